/*
 * Runs the day clock and derives the ambient light, sky, sun and shadows from it. StartGame must
 * run before Tick does anything; from then on each unpaused tick advances and wraps the time,
 * shows it, and evaluates the outdoor look. The player's dungeon stat switches between outdoor and
 * indoor lights, sky and sound, and holds back that evaluation while inside. A change of the
 * simple-sky setting reselects the sky source and then reapplies the dungeon state.
 */
#include "game/gameplay/weather/WeatherSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/QualitySettings.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

namespace {

bool PositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

WeatherSystem::WeatherSystem(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<WeatherView> weatherView,
                             std::shared_ptr<LightingView> lightingView,
                             std::shared_ptr<BackgroundSoundView> backgroundSoundView,
                             std::shared_ptr<UITimePresenter> timePresenter,
                             std::shared_ptr<MainCameraView> camera, std::shared_ptr<WeatherSystemData> data,
                             std::shared_ptr<SettingsService> settingsService)
    : _player(std::move(player)),
      _camera(std::move(camera)),
      _data(std::move(data)),
      _settingsService(std::move(settingsService)),
      _lightingView(std::move(lightingView)),
      _backgroundSoundView(std::move(backgroundSoundView)),
      _timePresenter(std::move(timePresenter)),
      _light(weatherView ? weatherView->Sun() : nullptr),
      _cycle(weatherView ? weatherView->Cycle() : nullptr) {
    // The presenter needs the cycle length before the first SetTime, or it would scale the time by
    // its own default.
    _timePresenter->SetTimeCycle(_data->timeCycle);
    UpdateSkySource();
    _subscriptions.push_back(
        _player->OnInDungeonChangedEvent().Connect(this, &WeatherSystem::OnInDungeonChanged));
    _subscriptions.push_back(_player->OnPlayerPresenterInitializedEvent().Connect(
        this, &WeatherSystem::OnPlayerPresenterInitialized));
    _subscriptions.push_back(
        _settingsService->OnSimpleSkyStateChangedEvent.Connect([this] { UpdateSkySource(); }));
}

void WeatherSystem::Dispose() { _subscriptions.clear(); }

bool WeatherSystem::CanRun() const {
    return PositiveFinite(_data->timeCycle) && PositiveFinite(_data->timeSpeed);
}

float WeatherSystem::Wrap(float t) const {
    const float cycle = _data->timeCycle;
    if (!PositiveFinite(cycle)) return 0.0f;
    if (!std::isfinite(t)) return 0.0f;
    // Rounding down wraps both ways: with a cycle of 24, 50 becomes 2 and -3 becomes 21. The clamp
    // below catches rounding at the edges.
    t = t - cycle * std::floor(t / cycle);
    return std::clamp(t, 0.0f, cycle);
}

void WeatherSystem::Tick() {
    if (_paused || !_initialized) return;
    if (CanRun()) {
        const float t = _time + engine::Time::DeltaTime() * _data->timeSpeed;
        // A sum that is not finite is dropped, leaving the clock at its last good time.
        if (std::isfinite(t)) {
            // The end of the cycle was reached in this frame, whether it spans a day or several:
            // one day change, as many as the clock's wrap shows.
            const bool wrapped = t >= _data->timeCycle;
            _time = Wrap(t);
            _timePresenter->SetTime(_time);
            // Raised after the time is wrapped and shown, so listeners find the clock already in
            // the new day.
            if (wrapped) OnDayChangedEvent.Raise();
        }
    } else {
        _timePresenter->SetTime(_time);
    }
    // The clock runs on inside a dungeon, but evaluating it there would overwrite the dungeon's
    // ambient and fog colours.
    if (!_inDungeon) Evaluate(_time);
}

void WeatherSystem::StartGame() {
    float start = _data->timeInitial;
    // A time set before the start is moved on by the game time passed since: set to 5 at stamp 10
    // and started at 13, the clock begins at 8. Without such a time the data's initial time is
    // used.
    if (_isTimeInitialized) start = Wrap(_time + (engine::Time::GameTime() - _timeInitializationStamp));
    StartGame(start);
}

void WeatherSystem::StartGame(float time) {
    _time = time;
    _timePresenter->SetTime(_time);
    const engine::render::Light* light = _light.Get();
    // Taken from the light itself, so that Evaluate changes the shadow mode only when the
    // intensity crosses the threshold.
    _castShadow = light && light->GetShadows() != engine::render::LightShadows::None;
    Evaluate(_time);
    _initialized = true;
}

void WeatherSystem::SetTime(float time) {
    _time = time;
    // Before the start the moment is stamped as well, for StartGame to make up the wait. Once
    // running, the new time is simply picked up by the next tick.
    if (!_initialized) {
        _isTimeInitialized = true;
        _timeInitializationStamp = engine::Time::GameTime();
    }
}

void WeatherSystem::Reset() {
    _time = _data->timeInitial;
    _timePresenter->SetTime(_time);
    OnResetEvent.Raise();
}

engine::render::Camera* WeatherSystem::Camera() const {
    return _camera && !_camera->IsDestroyed() ? _camera->Camera() : nullptr;
}

engine::render::Sky* WeatherSystem::CycleSky() const {
    engine::render::SkyCycle* cycle = _cycle.Get();
    return cycle ? cycle->GetSky() : nullptr;
}

void WeatherSystem::Evaluate(float t) {
    const float cycle = _data->timeCycle;
    // A zero cycle, a negative ratio or NaN all give 0, and the top is held at 1, so the curve and
    // gradients are read only within 0 to 1.
    const float fraction = cycle == 0.0f || !(t / cycle >= 0.0f) ? 0.0f : std::min(t / cycle, 1.0f);
    const float intensity = _data->sunIntensityCurve.Evaluate(fraction);
    engine::render::RenderSettings::SetAmbientLight(_data->ambientColorGradient.Evaluate(fraction));

    if (!_settingsService->GetSimpleSky()) {
        // The sky takes the time in cycle units, not the fraction.
        if (auto* sky = _cycle.Get()) sky->SetTimeOfDay(t);
    } else {
        // With the simple sky, one colour serves as both background and fog, so the horizon blends
        // in.
        const engine::Color color = _data->simpleSkyColorGradient.Evaluate(fraction);
        if (auto* camera = Camera()) camera->SetBackgroundColor(color);
        engine::render::RenderSettings::SetFogColor(color);
    }

    engine::render::Light* light = _light.Get();
    if (!light) return;
    light->SetIntensity(intensity);
    // An intensity equal to the threshold counts as too weak, so shadows go off at it and return
    // only above it.
    if (_castShadow && intensity <= _data->shadowMinimalSunIntensity) {
        light->SetShadows(engine::render::LightShadows::None);
        _castShadow = false;
    } else if (!_castShadow && intensity > _data->shadowMinimalSunIntensity) {
        light->SetShadows(engine::render::LightShadows::Hard);
        _castShadow = true;
    }
}

void WeatherSystem::OnPlayerPresenterInitialized(const std::shared_ptr<PlayerPresenter>& presenter) {
    if (!presenter || !presenter->GetModel()) return;
    const ContainerModel& stats = presenter->GetModel()->stats;
    // The change event does not report a value that was already set, so the current one is handled
    // here as if it had just changed.
    if (ContainerExtensions::HasInDungeon(stats))
        OnInDungeonChanged(*ContainerExtensions::GetInDungeon(stats));
}

void WeatherSystem::OnInDungeonChanged(IStats<bool>& stat) {
    _inDungeon = stat.GetValue();
    if (auto* outdoor = _lightingView->OutdoorLights()) outdoor->SetActive(!_inDungeon);
    if (auto* indoor = _lightingView->IndoorLights()) indoor->SetActive(_inDungeon);

    if (_inDungeon)
        DeactivateStreetSky();
    else
        ActivateStreetSky();

    if (_inDungeon) {
        ChangeVolume(_backgroundSoundView->IndoorSource(), _data->indoorVolume);
        ChangeVolume(_backgroundSoundView->OutdoorSource(), 0.0f);
        ChangeVolume(_backgroundSoundView->ShipSource(), 0.0f);
    } else {
        ChangeVolume(_backgroundSoundView->IndoorSource(), 0.0f);
        ChangeVolume(_backgroundSoundView->OutdoorSource(), _data->outdoorVolume);
        ChangeVolume(_backgroundSoundView->ShipSource(), _data->shipEngineVolume);
    }
}

void WeatherSystem::DeactivateStreetSky() {
    const engine::Color& color = _data->dungeonAmbientColor;
    if (auto* camera = Camera()) {
        camera->SetClearFlags(engine::render::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(color);
    }
    engine::render::RenderSettings::SetAmbientLight(color);
    engine::render::RenderSettings::SetFogColor(color);
    // With the simple sky, UpdateSkySource has already disabled the cycle and its sky.
    if (_settingsService->GetSimpleSky()) return;
    if (auto* cycle = _cycle.Get()) cycle->SetEnabled(false);
    if (auto* sky = CycleSky()) sky->SetEnabled(false);
}

void WeatherSystem::ActivateStreetSky() {
    // The simple sky keeps the solid clear flags; its background and fog colours come back with
    // the next Evaluate.
    if (_settingsService->GetSimpleSky()) return;
    if (auto* camera = Camera()) camera->SetClearFlags(engine::render::CameraClearFlags::Skybox);
    if (auto* sky = CycleSky()) sky->SetEnabled(true);
    if (auto* cycle = _cycle.Get()) cycle->SetEnabled(true);
}

void WeatherSystem::UpdateSkySource() {
    const bool simple = _settingsService->GetSimpleSky();
    if (auto* camera = Camera())
        camera->SetClearFlags(simple ? engine::render::CameraClearFlags::SolidColor
                                     : engine::render::CameraClearFlags::Skybox);
    if (auto* cycle = _cycle.Get()) cycle->SetEnabled(!simple);
    if (auto* sky = CycleSky()) sky->SetEnabled(!simple);
    // The settings above ignore the dungeon, so the current player's state is applied again on
    // top. This also picks up a player who existed before the constructor subscribed.
    OnPlayerPresenterInitialized(_player->GetPlayerPresenter());
}

void WeatherSystem::ChangeVolume(engine::audio::AudioSource* source, float volume) {
    if (!source) return;
    // A fade replaces the one still running on the source, so that an earlier fade out cannot
    // stop the source after a later fade in started it.
    engine::tween::KillAll(*source);
    // The callbacks run later, when the source may be gone, so they hold a reference that they
    // check instead of the raw pointer.
    engine::Ref<engine::audio::AudioSource> ref(source);
    engine::tween::VolumeTo(*source, volume, _data->fadeVolumeDuration)
        .SetEase(engine::tween::Ease::OutQuad)
        .SetOnStart([ref, volume] {
            // A source already playing is not started again, so a change between two audible
            // volumes does not restart its clip.
            if (auto* s = ref.Get(); s && volume > 0.0f && !s->IsPlaying()) s->Play();
        })
        .SetOnComplete([ref, volume] {
            // Stopped only after the fade to silence has finished, so the sound is not cut off.
            if (auto* s = ref.Get(); s && volume <= 0.0f) s->Stop();
        });
}

}  // namespace game
