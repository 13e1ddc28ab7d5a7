#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/anim/TimelineAsset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine::anim {

// GameTime: a playing director advances by the frame's scaled delta in the Animation phase.
// Manual: time moves only when code sets it; Evaluate applies it.
enum class DirectorUpdateMode : int32_t { GameTime = 0, Manual = 1 };

// What a playing director does at the timeline's end: Hold stays on the last frame and keeps
// playing, Loop starts over, None stops (leaving the last frame applied).
enum class DirectorWrapMode : int32_t { Hold = 0, Loop = 1, None = 2 };

// Plays a TimelineAsset on its object and the objects below it.
class PlayableDirector : public Component {
public:
    AssetRef<TimelineAsset> playableAsset;
    bool playOnAwake = true;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;

    ENGINE_FIELDS(PlayableDirector, playableAsset, playOnAwake, timeUpdateMode, extrapolationMode)

    void Play();
    void Pause();
    // Back to time 0, not playing; the objects keep what was last applied.
    void Stop();
    bool IsPlaying() const { return _playing; }

    double GetTime() const { return _time; }
    // Takes effect at the next Evaluate or step; a time that is not a number counts as 0.
    void SetTime(double seconds);
    // The timeline's duration; 0 without one.
    double GetDuration() const;
    DirectorUpdateMode GetTimeUpdateMode() const { return timeUpdateMode; }
    void SetTimeUpdateMode(DirectorUpdateMode mode) { timeUpdateMode = mode; }

    // Applies the timeline at the current time to every track's target now.
    void Evaluate();

    // One game-time step (the Animation phase calls it): advances a playing director in
    // GameTime mode, wraps and applies.
    void Advance(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    // Resolves the tracks' targets when the timeline is not the one resolved; false without a
    // usable timeline.
    bool EnsureBound();

    bool _playing = false;
    double _time = 0.0;
    const TimelineAsset* _bound = nullptr;
    uint64_t _boundVersion = 0;
    std::vector<Ref<Transform>> _targets;
    size_t _systemIndex = SIZE_MAX;
};

}  // namespace engine::anim
