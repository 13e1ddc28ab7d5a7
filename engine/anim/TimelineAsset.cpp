/*
 * Checks timeline tracks, measures their length and turns a time into values written to a
 * transform. OnFieldsRead is the gate: it validates the tracks, sets the duration to the latest
 * key time and records whether the asset is usable, raising the version each time so that players
 * drop targets resolved earlier. Playback then calls Apply per track, which samples the keys and
 * sets the one local property the track names.
 */
#include "engine/anim/TimelineAsset.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace engine::anim {

void TimelineAsset::Prepare() { assets::CheckFieldsInCode(*this, "TimelineAsset '" + GetName() + "'"); }

void TimelineAsset::OnFieldsRead(FieldProblems& problems) {
    _duration = 0.0;
    ++_version;
    const size_t before = problems.Count();
    for (size_t t = 0; t < tracks.size(); ++t) {
        const TimelineTrack& track = tracks[t];
        const std::string at = "tracks[" + std::to_string(t) + "]";
        if (track.property != TimelineProperty::LocalPosition &&
            track.property != TimelineProperty::LocalEulerAngles &&
            track.property != TimelineProperty::LocalScale)
            problems.Add(at + ".property", "unknown property " +
                                               std::to_string(static_cast<int32_t>(track.property)) +
                                               " (0 local position, 1 local Euler angles, 2 local scale)");
        if (!track.target.empty()) {
            // Rejects '/Arm', 'Arm/' and 'Arm//Hand', which would contain an empty child name.
            bool wellFormed = track.target.front() != '/' && track.target.back() != '/' &&
                              track.target.find("//") == std::string::npos;
            if (!wellFormed)
                problems.Add(at + ".target", "'" + track.target + "' is not a path of child names");
        }
        if (track.keys.empty()) problems.Add(at + ".keys", "a track needs at least one key");
        for (size_t k = 0; k < track.keys.size(); ++k) {
            const float time = track.keys[k].time;
            const std::string key = at + ".keys[" + std::to_string(k) + "].time";
            // Written as a negation so that NaN is caught too. Equal times pass the order check
            // and make a jump in value.
            if (!(time >= 0.0f))
                problems.Add(key, "a key's time is 0 or more");
            else if (k > 0 && time < track.keys[k - 1].time)
                problems.Add(key, "keys are in time order");
            if (time > _duration) _duration = time;
        }
    }
    // Compares counts because the list may already hold problems from elsewhere; only those added
    // here decide.
    _prepared = problems.Count() == before;
}

Vector3 TimelineAsset::Sample(const TimelineTrack& track, double time) const {
    const auto& keys = track.keys;
    if (keys.empty()) return {0.0f, 0.0f, 0.0f};
    // A NaN time fails the comparison as well and gives the first value.
    if (!(time > static_cast<double>(keys.front().time))) return keys.front().value;
    for (size_t k = 1; k < keys.size(); ++k) {
        const TimelineKey& b = keys[k];
        // Moves on to the first key later than the time, so when keys after the first share one
        // time, the last of them wins at that moment.
        if (time >= static_cast<double>(b.time)) continue;
        const TimelineKey& a = keys[k - 1];
        const double span = static_cast<double>(b.time) - static_cast<double>(a.time);
        // Keys of 10 at 1 s and 20 at 3 s give t = 0.25 at 1.5 s, so 12.5.
        const double t = span > 0.0 ? (time - static_cast<double>(a.time)) / span : 1.0;
        // In double: keys far apart (near the float limits) must not overflow on the way.
        Vector3 value;
        for (int i = 0; i < 3; ++i) {
            const double from = a.value[i];
            value[i] = static_cast<float>(from + (static_cast<double>(b.value[i]) - from) * t);
        }
        return value;
    }
    return keys.back().value;
}

void TimelineAsset::Apply(const TimelineTrack& track, double time, Transform& target) const {
    const Vector3 value = Sample(track, time);
    switch (track.property) {
        case TimelineProperty::LocalPosition:
            target.SetLocalPosition(value);
            break;
        case TimelineProperty::LocalEulerAngles:
            target.SetLocalRotation(quat::Euler(value));
            break;
        case TimelineProperty::LocalScale:
            target.SetLocalScale(value);
            break;
    }
}

}  // namespace engine::anim
