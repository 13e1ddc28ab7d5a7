#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/render/Light.h"
#include "engine/render/Sky.h"
#include "engine/scene/Ref.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/camera/MainCameraView.h"
#include "game/core/settings/SettingsService.h"
#include "game/core/stats/IStats.h"
#include "game/gameplay/weather/UITimePresenter.h"
#include "game/gameplay/weather/WeatherSystemData.h"
#include "game/gameplay/weather/WeatherViews.h"

namespace game {

class PlayerPresenter;

// The time of day and what follows from it: the day change that drives the mission, the sun,
// the ambient colour and the sky, and what changes when the local player goes into the
// dungeon or comes back (light groups, dungeon colour, background sounds).
//
// The clock stands still until a start, and while paused. A cycle length or a clock speed
// that is not a positive finite number stops it (rather than filling it with NaN); a frame
// that reaches the end of the cycle, however many days it spans, is one day change.
class WeatherSystem final : public engine::di::ITickable, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IPlayerFacade, WeatherView, LightingView, BackgroundSoundView,
                                      UITimePresenter, MainCameraView, WeatherSystemData, SettingsService>;

    WeatherSystem(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<WeatherView> weatherView,
                  std::shared_ptr<LightingView> lightingView,
                  std::shared_ptr<BackgroundSoundView> backgroundSoundView,
                  std::shared_ptr<UITimePresenter> timePresenter, std::shared_ptr<MainCameraView> camera,
                  std::shared_ptr<WeatherSystemData> data, std::shared_ptr<SettingsService> settingsService);

    engine::Event<> OnDayChangedEvent;
    engine::Event<> OnResetEvent;

    void StartGame();
    void StartGame(float time);
    void Tick() override;
    void Reset();
    void SetTime(float time);
    float GetTime() const { return _time; }
    bool IsInitialized() const { return _initialized; }
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    bool IsPaused() const { return _paused; }
    bool IsInDungeon() const { return _inDungeon; }
    void SetInDungeon(IStats<bool>& stats) { OnInDungeonChanged(stats); }

    void Dispose() override;

private:
    // Whether the clock can move at all with this data.
    bool CanRun() const;
    // Wraps a clock value into [0, timeCycle].
    float Wrap(float t) const;
    void Evaluate(float t);
    void OnInDungeonChanged(IStats<bool>& stat);
    void OnPlayerPresenterInitialized(const std::shared_ptr<PlayerPresenter>& presenter);
    void UpdateSkySource();
    void ActivateStreetSky();
    void DeactivateStreetSky();
    void ChangeVolume(engine::audio::AudioSource* source, float volume);
    engine::render::Camera* Camera() const;
    engine::render::Sky* CycleSky() const;

    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<MainCameraView> _camera;
    std::shared_ptr<WeatherSystemData> _data;
    std::shared_ptr<SettingsService> _settingsService;
    std::shared_ptr<LightingView> _lightingView;
    std::shared_ptr<BackgroundSoundView> _backgroundSoundView;
    std::shared_ptr<UITimePresenter> _timePresenter;
    engine::Ref<engine::render::Light> _light;
    engine::Ref<engine::render::SkyCycle> _cycle;
    float _time = 0.0f;
    bool _isTimeInitialized = false;
    float _timeInitializationStamp = 0.0f;
    bool _initialized = false;
    bool _paused = false;
    bool _castShadow = false;
    bool _inDungeon = false;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
