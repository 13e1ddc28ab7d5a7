/*
 * A playback timer: Play rewinds and starts it, Update advances it, and reaching the duration or
 * being disabled ends it.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/time/Time.h"

namespace engine::render {

void ParticleSystem::Play() {
    if (_playing) return;
    _time = 0.0f;
    _playing = true;
}

void ParticleSystem::Stop() {
    _playing = false;
    _time = 0.0f;
}

void ParticleSystem::Update() {
    if (!_playing) return;
    const float duration = main.duration;
    // `!(x > 0)` also ends a NaN duration instead of playing for ever.
    if (!(duration > 0.0f)) {
        _time = 0.0f;
        _playing = false;
        return;
    }
    _time += Time::DeltaTime();
    if (_time >= duration) {
        // A natural end holds the time at the duration, unlike Stop, which rewinds: with a
        // duration of 5, 4.99 + 0.02 is stored as 5.
        _time = duration;
        _playing = false;
    }
}

void ParticleSystem::OnDisable() { Stop(); }

}  // namespace engine::render
