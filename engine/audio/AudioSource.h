#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine::audio {

// Plays a clip at its object's position. A play lasts the clip's length divided by the pitch,
// counted in unscaled time (sound goes on while game time is paused; the mixer is what mutes
// it), and is over by itself unless it loops. Every Play is entered in the application's
// AudioSystem record. Deactivating or disabling the source stops it.
class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    // 0 to 1.
    float volume = 1.0f;
    // Playback rate; its size is used (a negative pitch plays as fast as the positive one).
    float pitch = 1.0f;
    bool loop = false;
    // Plays each time the source becomes active and enabled.
    bool playOnAwake = false;
    // 0 is heard the same everywhere (2D), 1 comes from the object's position (3D).
    float spatialBlend = 0.0f;

    ENGINE_FIELDS(AudioSource, clip, volume, pitch, loop, playOnAwake, spatialBlend)

    // Starts the clip from its beginning (again, if it plays already). Nothing plays without a
    // clip; a disabled or inactive source warns and plays nothing.
    void Play();
    void Stop();
    // Holds the play where it is; UnPause goes on from there.
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    // Seconds into the clip while playing or paused, else 0.
    float GetTime() const;
    // Moves the play head (clamped to the clip); it keeps playing or paused as it was.
    void SetTime(float seconds);

    const AssetRef<AudioClip>& GetClip() const { return clip; }
    // A new clip stops what played.
    // Copied into the clip the source holds, so a pooled source that plays clip after clip reuses
    // the room its address already takes.
    void SetClip(const AssetRef<AudioClip>& value);
    void SetClip(std::shared_ptr<AudioClip> value);
    // Files may hold any number; what is heard is the clamped value.
    float GetVolume() const { return volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume); }
    void SetVolume(float value);
    float GetPitch() const { return pitch; }
    void SetPitch(float value);
    bool IsLooping() const { return loop; }
    void SetLoop(bool value);
    float GetSpatialBlend() const { return spatialBlend; }
    void SetSpatialBlend(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class PlayState : uint8_t { Stopped, Playing, Paused };

    double Now() const;
    float Rate() const;
    // Seconds into the clip at `now` of a playing source, unbounded (loops not folded).
    double RawTime(double now) const;
    // Restarts the time count from the current clip time (before a rate or clip-time change).
    void Rebase();

    PlayState _state = PlayState::Stopped;
    // Clip seconds at _anchorTime (playing) or where the play was held (paused).
    double _anchorClipTime = 0.0;
    double _anchorTime = 0.0;
};

}  // namespace engine::audio
