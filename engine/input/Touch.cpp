/*
 * Answers a touch handle's queries from the shared contact records. Each getter passes its serial
 * and a neutral fallback to one helper, which locks the weak pointer, looks the contact up and
 * extracts one property. Nothing is cached, so successive calls can differ as the records change.
 */
#include "engine/input/Touch.h"

namespace engine::input {

namespace {

// Reads one property of the contact while its records are held, or gives `fallback`.
template <class T, class Get>
T ReadRecord(const std::weak_ptr<const detail::TouchRecords>& weak, uint64_t serial, T fallback, Get get) {
    // The lock keeps the records alive until `get` has returned.
    const auto records = weak.lock();
    // Serials are handed out from 1, so 0 marks a handle that never had a contact.
    if (!records || serial == 0) return fallback;
    const detail::TouchRecord* record = records->Find(serial);
    return record ? get(*record) : fallback;
}

}  // namespace

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::None:
            return "None";
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
        case TouchPhase::Stationary:
            return "Stationary";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

// The pointer outlives the lock taken to find it, so use it at once: changing the records vector
// may leave it dangling.
const detail::TouchRecord* Touch::Record() const {
    return ReadRecord<const detail::TouchRecord*>(_records, _serial, nullptr,
                                                  [](const detail::TouchRecord& r) { return &r; });
}

TouchPhase Touch::GetPhase() const {
    return ReadRecord(_records, _serial, TouchPhase::None,
                      [](const detail::TouchRecord& r) { return r.phase; });
}

// False for an ended contact even while its record, and so the handle, is still valid.
bool Touch::IsInProgress() const {
    const TouchPhase phase = GetPhase();
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

int32_t Touch::GetTouchId() const {
    return ReadRecord(_records, _serial, int32_t{0}, [](const detail::TouchRecord& r) { return r.touchId; });
}

Vector2 Touch::GetStartScreenPosition() const {
    return ReadRecord(_records, _serial, Vector2{0.0f, 0.0f},
                      [](const detail::TouchRecord& r) { return r.startPosition; });
}

Vector2 Touch::GetScreenPosition() const {
    return ReadRecord(_records, _serial, Vector2{0.0f, 0.0f},
                      [](const detail::TouchRecord& r) { return r.position; });
}

// With framePosition (100, 40) and position (112, 37) this gives (12, -3).
Vector2 Touch::GetDelta() const {
    return ReadRecord(_records, _serial, Vector2{0.0f, 0.0f},
                      [](const detail::TouchRecord& r) { return r.position - r.framePosition; });
}

double Touch::GetStartTime() const {
    return ReadRecord(_records, _serial, 0.0, [](const detail::TouchRecord& r) { return r.startTime; });
}

}  // namespace engine::input
