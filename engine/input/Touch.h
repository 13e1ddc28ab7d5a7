#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Types.h"

namespace engine::input {

enum class TouchPhase : int32_t { None = 0, Began = 1, Moved = 2, Ended = 3, Canceled = 4, Stationary = 5 };

const char* ToString(TouchPhase phase);

namespace detail {

// One finger's contact from the frame it began to the frame after it ended.
struct TouchRecord {
    uint64_t serial = 0;
    int32_t touchId = 0;
    TouchPhase phase = TouchPhase::None;
    Vector2 startPosition{0.0f, 0.0f};
    Vector2 position{0.0f, 0.0f};
    // Where it was when the frame's input read began, so that the delta is this frame's.
    Vector2 framePosition{0.0f, 0.0f};
    double startTime = 0.0;
};

// The touchscreen's contacts in the order they began, shared with the Touch handles.
struct TouchRecords {
    std::vector<TouchRecord> records;
    uint64_t nextSerial = 1;

    const TouchRecord* Find(uint64_t serial) const {
        for (const auto& record : records)
            if (record.serial == serial) return &record;
        return nullptr;
    }
};

}  // namespace detail

// A handle on one contact of the active-touch list. It is a small value that can be copied and
// kept: it reads the contact's current state each time, and becomes invalid (phase None, zero
// vectors) once the contact is gone from the list, which happens in the frame after it ended.
// A default-constructed Touch is invalid.
class Touch {
public:
    Touch() = default;
    Touch(std::weak_ptr<const detail::TouchRecords> records, uint64_t serial)
        : _records(std::move(records)), _serial(serial) {}

    bool IsValid() const { return Record() != nullptr; }
    TouchPhase GetPhase() const;
    // Began, Moved or Stationary.
    bool IsInProgress() const;
    int32_t GetTouchId() const;
    Vector2 GetStartScreenPosition() const;
    Vector2 GetScreenPosition() const;
    // Movement since the previous frame, in screen pixels.
    Vector2 GetDelta() const;
    double GetStartTime() const;

    // The same contact (both invalid counts as the same).
    friend bool operator==(const Touch& a, const Touch& b) { return a.Serial() == b.Serial(); }

private:
    const detail::TouchRecord* Record() const;
    uint64_t Serial() const { return IsValid() ? _serial : 0; }

    std::weak_ptr<const detail::TouchRecords> _records;
    uint64_t _serial = 0;
};

}  // namespace engine::input
