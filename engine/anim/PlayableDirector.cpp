/*
 * Keeps a playback clock and writes a timeline's values at that time to the transforms its tracks
 * name. While enabled, the component is registered with the AnimationSystem; Advance moves the
 * clock, handles the timeline's end and calls Evaluate, which code that sets the time itself can
 * also call. Both go through EnsureBound, which caches one target per track and rebuilds that list
 * when the timeline or its version changes.
 */
#include "engine/anim/PlayableDirector.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::anim {

void PlayableDirector::Awake() {
    if (playOnAwake) Play();
}

void PlayableDirector::OnEnable() { AnimationSystem::Of(*this).Add(*this); }

void PlayableDirector::OnDisable() { AnimationSystem::Of(*this).Remove(*this); }

void PlayableDirector::Play() { _playing = true; }

void PlayableDirector::Pause() { _playing = false; }

void PlayableDirector::Stop() {
    _playing = false;
    _time = 0.0;
}

void PlayableDirector::SetTime(double seconds) { _time = std::isfinite(seconds) ? seconds : 0.0; }

double PlayableDirector::GetDuration() const {
    const TimelineAsset* timeline = playableAsset.asset.get();
    return timeline ? timeline->GetDuration() : 0.0;
}

// Failure is remembered too: the version is stored after a failed Prepare, so later calls return
// false without preparing or logging again until the timeline changes.
bool PlayableDirector::EnsureBound() {
    TimelineAsset* timeline = playableAsset.asset.get();
    if (timeline == _bound && (!timeline || timeline->GetVersion() == _boundVersion))
        return _bound != nullptr && _bound->IsPrepared();
    _bound = timeline;
    _targets.clear();
    if (!timeline) return false;
    if (!timeline->IsPrepared()) {
        try {
            timeline->Prepare();
        } catch (const std::exception& e) {
            _boundVersion = timeline->GetVersion();
            Log::Error("[anim] Timeline player '" + GetName() + "' cannot play its timeline: " + e.what());
            return false;
        }
    }
    _boundVersion = timeline->GetVersion();
    _targets.reserve(timeline->tracks.size());
    for (size_t i = 0; i < timeline->tracks.size(); ++i) {
        const std::string& path = timeline->tracks[i].target;
        Transform* target = path.empty() ? &GetTransform() : GetTransform().Find(path);
        if (!target)
            Log::Warning("[anim] Timeline player '" + GetName() + "': track " + std::to_string(i) +
                         " animates '" + path + "', which is not below it; the track is skipped");
        // A missing target is stored as an empty entry, which keeps _targets parallel to the
        // tracks, as Evaluate pairs them by index.
        _targets.emplace_back(target);
    }
    return true;
}

void PlayableDirector::Evaluate() {
    if (!EnsureBound()) return;
    const auto& tracks = _bound->tracks;
    for (size_t i = 0; i < tracks.size() && i < _targets.size(); ++i)
        if (Transform* target = _targets[i].Get()) _bound->Apply(tracks[i], _time, *target);
}

void PlayableDirector::Advance(float deltaTime) {
    if (!_playing || timeUpdateMode != DirectorUpdateMode::GameTime) return;
    if (!EnsureBound()) return;
    const double duration = _bound->GetDuration();
    // A NaN, infinite or negative delta counts as no step, though the pose is still applied.
    const double step = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime : 0.0;
    _time += step;
    if (_time >= duration) {
        switch (extrapolationMode) {
            // With a duration of 2, a time of 5.5 wraps to 1.5 and exactly 2 wraps to 0.
            case DirectorWrapMode::Loop:
                // A timeline that lasts no time stands at its start.
                _time = duration > 0.0 ? std::fmod(_time, duration) : 0.0;
                break;
            case DirectorWrapMode::None:
                // Stop resets the time to 0, so the last frame has to be applied before it.
                _time = duration;
                Evaluate();
                Stop();
                return;
            case DirectorWrapMode::Hold:
            default:
                _time = duration;
                break;
        }
    }
    Evaluate();
}

}  // namespace engine::anim
