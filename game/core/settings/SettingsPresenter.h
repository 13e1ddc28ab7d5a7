#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/core/services/TimeScaleService.h"
#include "game/core/settings/SettingsService.h"
#include "game/core/settings/SettingsView.h"

namespace game {

// Drives the settings screen: shows it over paused time, mirrors the settings into its
// controls, and hands the controls' changes to the settings service.
class SettingsPresenter : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<SettingsView, SettingsService, TimeScaleService>;

    SettingsPresenter(std::shared_ptr<SettingsView> view, std::shared_ptr<SettingsService> service,
                      std::shared_ptr<TimeScaleService> timeScale);

    void Show();
    void Hide();
    void OnSensitivityChanged(float value);
    void OnAdvancedSkyChanged(bool enabled);
    void UpdateSensitivityValue(float value);
    void Dispose() override;

    // Switches on the toggle of `value`, without raising its event, when there is one.
    static void Select(IntToggleDictionary& items, int32_t value);

private:
    void Initialize();

    std::shared_ptr<SettingsView> _view;
    std::shared_ptr<SettingsService> _service;
    std::shared_ptr<TimeScaleService> _timeScale;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
