#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace engine {
class Transform;
}

namespace engine::anim {

// What a track animates on its target. Euler angles are degrees, interpolated as numbers (0 to
// 360 turns once round).
enum class TimelineProperty : int32_t { LocalPosition = 0, LocalEulerAngles = 1, LocalScale = 2 };

struct TimelineKey {
    // Seconds from the timeline's start.
    float time = 0.0f;
    Vector3 value{0.0f, 0.0f, 0.0f};

    ENGINE_FIELDS(TimelineKey, time, value)
};

// One animated property of one object: linear between keys, holding the first key's value
// before it and the last one's after it.
struct TimelineTrack {
    // Path of the object below the player's object ("Arm/Hand"); empty for the player's own.
    std::string target;
    TimelineProperty property = TimelineProperty::LocalPosition;
    // In time order; at least one.
    std::vector<TimelineKey> keys;

    ENGINE_FIELDS(TimelineTrack, target, property, keys)
};

// A sequence of animated properties over time, played by a PlayableDirector. Its duration is
// the time of its last key.
class TimelineAsset : public DataAsset {
public:
    std::vector<TimelineTrack> tracks;

    ENGINE_FIELDS(TimelineAsset, tracks)

    // Seconds; 0 for a timeline without keys after its start.
    double GetDuration() const { return _duration; }

    // The value of `track` at `time` (clamped to the keys).
    Vector3 Sample(const TimelineTrack& track, double time) const;
    // Writes the track's value at `time` to `target`.
    void Apply(const TimelineTrack& track, double time, Transform& target) const;

    // Checks and measures the tracks: the reader does it; code that fills them calls it.
    // Throws AssetException listing every problem.
    void Prepare();
    bool IsPrepared() const { return _prepared; }
    // Changes with every preparation, so that players resolve the tracks' objects again.
    uint64_t GetVersion() const { return _version; }
    void OnFieldsRead(FieldProblems& problems);

private:
    double _duration = 0.0;
    bool _prepared = false;
    uint64_t _version = 0;
};

}  // namespace engine::anim
