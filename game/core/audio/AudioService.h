#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/core/audio/AudioServiceData.h"
#include "game/core/audio/SoundData.h"
#include "game/core/audio/SoundSettings.h"
#include "game/core/audio/SoundType.h"
#include "game/core/services/PoolService.h"
#include "game/core/services/TimeScaleService.h"

namespace game {

// Plays one-shot sounds at a world position on audio sources taken from the pool and reused,
// one list of sources per sound type, and mutes the mixer while game time is paused.
//
// Settings problems are reported once, when the service is built, and never thrown at a
// caller: a type named twice keeps its first entry; without Default3D settings a type that
// has none of its own plays nothing; a mixer without "Volume" (or none) is not muted.
class AudioService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<PoolService, AudioServiceData, TimeScaleService>;

    static constexpr const char* MixerParamVolume = "Volume";
    static constexpr float ZeroVolume = -80.0f;

    AudioService(std::shared_ptr<PoolService> pool, std::shared_ptr<AudioServiceData> data,
                 std::shared_ptr<TimeScaleService> timeScaleService);

    void Dispose() override;

    // The source used, or null when no settings serve the type or its source cannot be made.
    engine::audio::AudioSource* Play(const engine::Vector3& position, const SoundData& sound,
                                     SoundType soundType);
    // The same, looping; whoever plays it stops it.
    engine::audio::AudioSource* PlayLoop(const engine::Vector3& position, const SoundData& sound,
                                         SoundType soundType);

    void OnTimePaused();
    void OnTimeResumed();

private:
    engine::audio::AudioSource* Start(const engine::Vector3& position, const SoundData& sound,
                                      SoundType soundType, bool loop);
    engine::audio::AudioSource* SpawnSource(const engine::Vector3& position, SoundType soundType);
    engine::audio::AudioSource* GetUnused(std::vector<engine::Ref<engine::audio::AudioSource>>& sources);
    engine::audio::AudioMixer* Mixer() const;

    std::shared_ptr<PoolService> _pool;
    std::shared_ptr<AudioServiceData> _data;
    std::shared_ptr<TimeScaleService> _timeScaleService;
    std::map<SoundType, std::shared_ptr<SoundSettings>> _types;
    std::map<SoundType, std::vector<engine::Ref<engine::audio::AudioSource>>> _sources;
    std::vector<engine::Ref<engine::audio::AudioSource>> _buffer;
    // The level to restore on resume: the mixer's own until the first pause.
    float _lastVolume = 0.0f;
    // Set while a pause has muted the mixer, so that a second pause keeps the level to restore.
    bool _muted = false;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
