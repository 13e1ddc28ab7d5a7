/*
 * Holds the current settings in memory, pushes some of them to the engine and keeps the stored
 * record in step. The constructor fills them from the data asset; InitializeSettings then applies
 * those defaults and replaces them if a stored record can be read. After that each setter changes
 * one field, writes the whole record and raises an event without a value, so listeners read the
 * new one through the getter.
 */
#include "game/core/settings/SettingsService.h"

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/DeviceStorage.h"

namespace game {

namespace {

// Starts the first-run message as well as the real load warnings.
constexpr const char* LoadFailedPrefix = "[Settings] Unable to load settings: ";
constexpr const char* SaveFailedPrefix = "[Settings] Unable to save settings: ";
constexpr const char* CreatedMessage = "File Was Created";

// A feature that is not assigned is skipped, so its setting is still kept and saved.
void SetFeature(engine::render::RendererFeature* feature, bool active) {
    if (feature) feature->SetActive(active);
}

}  // namespace

// Defaults() reads _data, so _data must be initialized before _settings; the declaration order in
// the class ensures this.
SettingsService::SettingsService(std::shared_ptr<SettingsServiceData> data)
    : _app(engine::Application::Require()), _data(std::move(data)), _settings(Defaults()) {}

// Builds a new copy on each call: once for the starting values and again in Load as the fallback
// for single fields.
SettingsData SettingsService::Defaults() const {
    SettingsData defaults;
    defaults.quality = _data->DefaultQualityLevel();
    defaults.fps = _data->DefaultTargetFrameRate();
    defaults.colorCorrection = _data->DefaultColorCorrection();
    defaults.interference = _data->DefaultInterference();
    defaults.shadows = _data->DefaultShadows();
    defaults.simpleSky = _data->DefaultSimpleSky();
    defaults.sensitivity = _data->DefaultSensitivity();
    return defaults;
}

engine::storage::SaveUtility SettingsService::Storage() const {
    return engine::storage::SaveUtility(_app.Module<engine::storage::DeviceStorage>().Store());
}

// The defaults are applied first because Load returns early when there is no usable record; with
// one, Update runs a second time.
void SettingsService::InitializeSettings() {
    Update();
    Load();
}

// Shadows, simple sky and sensitivity are not pushed from here; their users read them from the
// getters.
void SettingsService::Update() {
    engine::render::QualitySettings::SetQualityLevel(_settings.quality);
    engine::render::RenderSettings::SetTargetFrameRate(_settings.fps);
    SetFeature(_data->FeatureColors(), _settings.colorCorrection);
    SetFeature(_data->FeatureVhs(), _settings.interference);
}

void SettingsService::Load() {
    const engine::storage::LoadResult loaded = Storage().Load(SettingsPath);
    if (loaded.success && !loaded.found) {
        // A first run: the defaults stay and nothing is written until a setting changes.
        engine::Log::Info(std::string(LoadFailedPrefix) + CreatedMessage);
        return;
    }
    if (!loaded.success) {
        // An unreadable record stays as it is (a setter's save replaces it) and the defaults
        // stay in force.
        engine::Log::Warning(LoadFailedPrefix + loaded.message);
        return;
    }
    std::string error;
    // A partial record is accepted: {"fps":60} gives 60 frames and takes the other six fields from
    // the defaults.
    const std::optional<SettingsData> record = SettingsFromJson(loaded.json, Defaults(), error);
    if (!record) {
        engine::Log::Warning(LoadFailedPrefix + error);
        return;
    }
    // Update reads _settings, so the record must be in place before the call.
    _settings = *record;
    Update();
}

// A failed write is only logged; the new value stays in force for this run.
void SettingsService::Save() {
    const engine::storage::SaveResult saved = Storage().Save(SettingsPath, ToJson(_settings));
    if (!saved.success) engine::Log::Error(SaveFailedPrefix + saved.message);
}

// The number is passed on and stored without a range check here. The event comes last, so
// listeners find the new value both applied and saved.
void SettingsService::SetQuality(int32_t quality) {
    engine::render::QualitySettings::SetQualityLevel(quality);
    _settings.quality = quality;
    Save();
    OnQualityChangedEvent.Raise();
}

void SettingsService::SetFps(int32_t fps) {
    engine::render::RenderSettings::SetTargetFrameRate(fps);
    _settings.fps = fps;
    Save();
    OnFpsTargetChangedEvent.Raise();
}

// The slider's changes end up here, so each value it reports writes the record once.
void SettingsService::SetSensitivity(float sensitivity) {
    _settings.sensitivity = sensitivity;
    Save();
    OnSensitivityChangedEvent.Raise();
}

void SettingsService::SetColorCorrectionState(bool state) {
    _settings.colorCorrection = state;
    SetFeature(_data->FeatureColors(), state);
    Save();
    OnColorCorrectionStateChangedEvent.Raise();
}

void SettingsService::SetInterferenceState(bool state) {
    _settings.interference = state;
    SetFeature(_data->FeatureVhs(), state);
    Save();
    OnInterferenceStateChangedEvent.Raise();
}

// Only stored and announced; drawing the shadows differently is up to the listeners.
void SettingsService::SetShadowsState(bool state) {
    _settings.shadows = state;
    Save();
    OnShadowsStateChangedEvent.Raise();
}

void SettingsService::SetSimpleSky(bool state) {
    _settings.simpleSky = state;
    Save();
    OnSimpleSkyStateChangedEvent.Raise();
}

}  // namespace game
