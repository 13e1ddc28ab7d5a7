/*
 * Turns a play request into a sounding source in two steps: SpawnSource picks the settings and
 * finds or spawns a source, then Start configures and plays it. Nothing here listens for a sound
 * ending; a finished source is noticed only when the next request walks its list. The constructor
 * fills the settings map that those lookups read, and an empty map simply makes requests return
 * null. Pausing and resuming share the saved mixer level and the muted flag, and are driven by the
 * subscriptions held until Dispose.
 */
#include "game/core/audio/AudioService.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// Gives the number of the type, not its name: Surface appears in the log as 2.
std::string TypeText(SoundType type) { return std::to_string(static_cast<int32_t>(type)); }

}  // namespace

AudioService::AudioService(std::shared_ptr<PoolService> pool, std::shared_ptr<AudioServiceData> data,
                           std::shared_ptr<TimeScaleService> timeScaleService)
    : _pool(std::move(pool)), _data(std::move(data)), _timeScaleService(std::move(timeScaleService)) {
    if (_data) {
        for (size_t i = 0; i < _data->types.size(); ++i) {
            const std::shared_ptr<SoundSettings>& settings = _data->types[i].asset;
            if (!settings) {
                engine::Log::Warning("[AudioService] Sound settings entry " + std::to_string(i) +
                                     " is empty; it is skipped");
                continue;
            }
            // emplace leaves an existing entry untouched and reports false in second, which is
            // what makes the first settings win.
            if (!_types.emplace(settings->GetSoundType(), settings).second) {
                engine::Log::Warning("[AudioService] Sound type " + TypeText(settings->GetSoundType()) +
                                     " has settings twice; the first entry is used");
                continue;
            }
            _sources[settings->GetSoundType()];
        }
        if (!_types.count(SoundType::Default3D))
            engine::Log::Error(
                "[AudioService] No settings for Default3D: sound types without their own settings "
                "play nothing");
    } else {
        engine::Log::Error("[AudioService] No AudioServiceData: nothing plays");
    }
    // The level in force before any pause, so that a resume without one changes nothing.
    if (engine::audio::AudioMixer* mixer = Mixer()) mixer->GetFloat(MixerParamVolume, _lastVolume);
    if (_timeScaleService) {
        _subscriptions.push_back(_timeScaleService->OnPauseEvent.Connect(this, &AudioService::OnTimePaused));
        _subscriptions.push_back(_timeScaleService->OnPlayEvent.Connect(this, &AudioService::OnTimeResumed));
    }
}

void AudioService::Dispose() {
    for (auto& subscription : _subscriptions) subscription.Reset();
    _subscriptions.clear();
}

engine::audio::AudioMixer* AudioService::Mixer() const { return _data ? _data->mixer.Get() : nullptr; }

engine::audio::AudioSource* AudioService::Play(const engine::Vector3& position, const SoundData& sound,
                                               SoundType soundType) {
    return Start(position, sound, soundType, false);
}

engine::audio::AudioSource* AudioService::PlayLoop(const engine::Vector3& position, const SoundData& sound,
                                                   SoundType soundType) {
    return Start(position, sound, soundType, true);
}

engine::audio::AudioSource* AudioService::Start(const engine::Vector3& position, const SoundData& sound,
                                                SoundType soundType, bool loop) {
    // A reused source still carries the clip, pitch, volume and loop flag of its previous sound,
    // so all four are set again before Play. Without SetLoop(false), a one-shot on a source that
    // last looped would repeat.
    engine::audio::AudioSource* source = SpawnSource(position, soundType);
    if (!source) return nullptr;
    source->SetClip(sound.Clip());
    source->SetPitch(sound.Pitch());
    source->SetVolume(sound.Volume());
    source->SetLoop(loop);
    source->Play();
    return source;
}

engine::audio::AudioSource* AudioService::SpawnSource(const engine::Vector3& position, SoundType soundType) {
    auto settings = _types.find(soundType);
    if (settings == _types.end()) settings = _types.find(SoundType::Default3D);
    // Reached when neither the type nor Default3D has settings, which includes a service built
    // without data.
    if (settings == _types.end()) return nullptr;
    // The list is chosen by the type of the settings found, not by the type requested. If Surface
    // has no settings, its sounds use the Default3D settings and share the Default3D list, so idle
    // sources made from that template serve both.
    auto& sources = _sources[settings->second->GetSoundType()];
    if (engine::audio::AudioSource* unused = GetUnused(sources)) {
        unused->GetTransform().SetPosition(position);
        return unused;
    }
    const auto& sourceTemplate = settings->second->GetTemplate();
    if (!sourceTemplate.IsValid()) {
        engine::Log::Error("[AudioService] The settings of sound type " + TypeText(settings->first) +
                           " have no source template");
        return nullptr;
    }
    // A failed spawn is logged and becomes a null result, so a missing sound does not interrupt
    // the caller. The source joins the list only after the pool has delivered it.
    try {
        engine::audio::AudioSource& spawned = _pool->Spawn(sourceTemplate, position);
        sources.emplace_back(spawned);
        return &spawned;
    } catch (...) {
        engine::LogCurrentException("[AudioService] Spawning a source from " + sourceTemplate.address);
        return nullptr;
    }
}

// Tidies the list while searching it. With the entries playing P, idle A, destroyed, idle B, it
// returns A, leaves P and A in the list and despawns B. With no idle source it returns null, and
// the caller spawns one.
engine::audio::AudioSource* AudioService::GetUnused(
    std::vector<engine::Ref<engine::audio::AudioSource>>& sources) {
    // Keeps the playing sources and the first idle one; destroyed entries leave the list, and
    // further idle sources go back to the pool at once.
    _buffer.clear();
    engine::audio::AudioSource* found = nullptr;
    for (const auto& entry : sources) {
        engine::audio::AudioSource* source = entry.Get();
        if (!source || source->IsPlaying()) continue;
        if (!found)
            found = source;
        else
            _buffer.push_back(entry);
    }
    // The spares were copied to the buffer first because this erase drops their entries.
    // Despawning waits until the erase is done, so the list is never being walked while the pool
    // is called.
    std::erase_if(sources, [found](const engine::Ref<engine::audio::AudioSource>& entry) {
        engine::audio::AudioSource* source = entry.Get();
        return !source || (source != found && !source->IsPlaying());
    });
    for (const auto& spare : _buffer)
        if (engine::audio::AudioSource* source = spare.Get()) _pool->Despawn(*source, 0.0f);
    _buffer.clear();
    return found;
}

void AudioService::OnTimePaused() {
    engine::audio::AudioMixer* mixer = Mixer();
    float current = 0.0f;
    // If the level cannot be read there is nothing to restore later, so the mixer is left alone
    // and _muted stays as it was.
    if (!mixer || !mixer->GetFloat(MixerParamVolume, current)) return;
    // Pauses do not nest: a second one finds the mixer muted and keeps the level from before.
    if (!_muted) _lastVolume = current;
    _muted = true;
    mixer->SetFloat(MixerParamVolume, ZeroVolume);
}

void AudioService::OnTimeResumed() {
    engine::audio::AudioMixer* mixer = Mixer();
    // A resume without a preceding mute is ignored. Otherwise the saved level is written back,
    // replacing whatever was set on the mixer during the pause: paused at -5, it returns to -5
    // even after two pause events.
    if (!mixer || !_muted) return;
    mixer->SetFloat(MixerParamVolume, _lastVolume);
    _muted = false;
}

}  // namespace game
