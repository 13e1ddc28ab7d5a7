#pragma once

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/storage/SaveUtility.h"
#include "game/core/settings/SettingsData.h"
#include "game/core/settings/SettingsServiceData.h"

namespace game {

// Keeps the player's settings for the whole run, stored under "settings.storage". It applies
// what the engine holds (quality level, frame rate, the two render effects); everything else is
// applied by its users, which read the getters and listen to the change events. Every setter
// saves and raises its event, even for the value already set.
class SettingsService {
public:
    using Inject = engine::di::Inject<SettingsServiceData>;

    static constexpr const char* SettingsPath = "settings.storage";

    explicit SettingsService(std::shared_ptr<SettingsServiceData> data);

    engine::Event<> OnQualityChangedEvent;
    engine::Event<> OnShadowsStateChangedEvent;
    engine::Event<> OnColorCorrectionStateChangedEvent;
    engine::Event<> OnInterferenceStateChangedEvent;
    engine::Event<> OnFpsTargetChangedEvent;
    engine::Event<> OnSensitivityChangedEvent;
    engine::Event<> OnSimpleSkyStateChangedEvent;

    // The defaults, then the stored record when there is a readable one. Raises no event.
    void InitializeSettings();
    void Update();
    void Load();
    void Save();

    int32_t GetQuality() const { return _settings.quality; }
    int32_t GetFpsTarget() const { return _settings.fps; }
    float GetSensitivity() const { return _settings.sensitivity; }
    bool GetColorCorrectionState() const { return _settings.colorCorrection; }
    bool GetInterferenceState() const { return _settings.interference; }
    bool GetShadowsState() const { return _settings.shadows; }
    bool GetSimpleSky() const { return _settings.simpleSky; }

    void SetQuality(int32_t quality);
    void SetFps(int32_t fps);
    void SetSensitivity(float sensitivity);
    void SetColorCorrectionState(bool state);
    void SetInterferenceState(bool state);
    void SetShadowsState(bool state);
    void SetSimpleSky(bool state);

private:
    SettingsData Defaults() const;
    engine::storage::SaveUtility Storage() const;

    // The application whose device store holds the record (the one that built the service).
    engine::Application& _app;
    std::shared_ptr<SettingsServiceData> _data;
    SettingsData _settings;
};

}  // namespace game
