/*
 * Works out playback from the clock instead of advancing it each frame. A play is stored as a clip
 * position and the time at which it held, and the position now follows from the time passed and
 * the rate. When a play runs out, _state stays Playing; IsPlaying finds the end by comparing the
 * position with the clip's length.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace engine::audio {

static_assert(tween::VolumeTarget<AudioSource>, "a source's volume can be tweened");

double AudioSource::Now() const { return GetApplication().GetClock().unscaledTime; }

float AudioSource::Rate() const { return std::fabs(pitch); }

double AudioSource::RawTime(double now) const {
    return _anchorClipTime + (now - _anchorTime) * static_cast<double>(Rate());
}

void AudioSource::Rebase() {
    // A paused source already holds its position, which must not grow with the clock.
    if (_state != PlayState::Playing) return;
    const double now = Now();
    _anchorClipTime = RawTime(now);
    _anchorTime = now;
}

void AudioSource::Play() {
    if (!clip.asset) {
        _state = PlayState::Stopped;
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("[audio] Cannot play '" + clip->GetName() + "' on '" + GetName() +
                     "': the source is disabled or inactive");
        return;
    }
    _state = PlayState::Playing;
    _anchorClipTime = 0.0;
    _anchorTime = Now();
    AudioSystem::Of(*this).RecordPlay(*this);
}

void AudioSource::Stop() {
    _state = PlayState::Stopped;
    _anchorClipTime = 0.0;
}

void AudioSource::Pause() {
    // Asks IsPlaying and not just _state, so a play that has run out cannot be paused.
    if (!IsPlaying()) return;
    _anchorClipTime = RawTime(Now());
    _state = PlayState::Paused;
}

void AudioSource::UnPause() {
    if (_state != PlayState::Paused) return;
    _state = PlayState::Playing;
    // Only the time is renewed, so the seconds spent paused are not counted.
    _anchorTime = Now();
}

bool AudioSource::IsPlaying() const {
    if (_state != PlayState::Playing || !clip.asset) return false;
    const double length = clip->GetLength();
    if (loop) return length > 0.0;
    return RawTime(Now()) < length;
}

float AudioSource::GetTime() const {
    if (!clip.asset) return 0.0f;
    const double length = clip->GetLength();
    double t = 0.0;
    if (_state == PlayState::Paused)
        t = _anchorClipTime;
    else if (IsPlaying())
        t = RawTime(Now());
    else
        return 0.0f;
    // At raw time 7 a looping 3 second clip is at second 1.
    if (loop && length > 0.0) t = std::fmod(t, length);
    return static_cast<float>(t < length ? t : length);
}

void AudioSource::SetTime(float seconds) {
    const double length = clip.asset ? clip->GetLength() : 0.0;
    double t = std::isfinite(seconds) ? seconds : 0.0;
    t = t < 0.0 ? 0.0 : (t > length ? length : t);
    _anchorClipTime = t;
    if (_state == PlayState::Playing) _anchorTime = Now();
}

void AudioSource::SetClip(const AssetRef<AudioClip>& value) {
    Stop();
    clip = value;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    AssetRef<AudioClip> ref;
    if (value) ref.address = value->GetAddress();
    ref.asset = std::move(value);
    SetClip(ref);
}

void AudioSource::SetVolume(float value) { volume = Mathf::Clamp01(value); }

void AudioSource::SetPitch(float value) {
    // Must come before the new pitch is stored, since RawTime applies one rate to all the time
    // since the anchor. Otherwise, going from pitch 1 to 2 after 2 seconds would jump from second
    // 2 to 4.
    Rebase();
    pitch = std::isfinite(value) ? value : 1.0f;
}

void AudioSource::SetLoop(bool value) {
    // Folds the loops already played, so that the play goes on from where it is heard.
    if (loop && !value && _state == PlayState::Playing && clip.asset && clip->GetLength() > 0.0f) {
        Rebase();
        // Raw time 7 in a 3 second clip becomes 1, leaving 2 seconds to play; unfolded, 7 would
        // count as past the end.
        _anchorClipTime = std::fmod(_anchorClipTime, static_cast<double>(clip->GetLength()));
    }
    loop = value;
}

void AudioSource::SetSpatialBlend(float value) { spatialBlend = Mathf::Clamp01(value); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine::audio
