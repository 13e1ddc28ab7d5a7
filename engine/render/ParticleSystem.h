#pragma once

#include "engine/core/Fields.h"
#include "engine/render/Curves.h"
#include "engine/scene/Component.h"

namespace engine::render {

// An effect that plays for a main duration and ends by itself. No particles exist headless:
// what a frame would show is the playback time, the start size and the size over lifetime,
// which the game reads to follow the effect.
class ParticleSystem : public Component {
public:
    struct MainModule {
        // Seconds of game time one playback lasts.
        float duration = 5.0f;
        // The size particles are born with (world units).
        float startSize = 1.0f;

        ENGINE_FIELDS(MainModule, duration, startSize)
    };

    // A factor on the start size over the playback, read at the normalised time (0 at the start,
    // 1 at the end). Disabled, the factor is 1 throughout.
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size;

        float Evaluate(float normalizedTime) const { return enabled ? size.Evaluate(normalizedTime) : 1.0f; }

        ENGINE_FIELDS(SizeOverLifetimeModule, enabled, size)
    };

    MainModule main;
    SizeOverLifetimeModule sizeOverLifetime;

    // Starts from the beginning unless it is already playing. A duration that is not a positive
    // number ends the playback at the next frame.
    void Play();
    // Ends the playback and rewinds it.
    void Stop();
    bool IsPlaying() const { return _playing; }
    // Seconds since the playback began, at most the duration.
    float GetTime() const { return _time; }

    ENGINE_FIELDS(ParticleSystem, main, sizeOverLifetime)

protected:
    // Advances by the frame's scaled delta, so a paused game holds the effect.
    void Update() override;
    // An inactive effect shows nothing: its playback ends.
    void OnDisable() override;

private:
    float _time = 0.0f;
    bool _playing = false;
};

}  // namespace engine::render
