/*
 * Connects the settings screen to the settings service in both directions. A change made on a
 * control arrives as a view event and goes to a service setter, directly or through a handler here
 * when the value must be inverted or echoed as text. Showing the screen pauses time and copies the
 * service's current values into the controls without notifying them, so opening it saves nothing.
 * The connections are made once, in the constructor, and are held until Dispose.
 */
#include "game/core/settings/SettingsPresenter.h"

#include <cmath>
#include <string>

#include "engine/math/Math.h"

namespace game {

// The service is connected through a raw pointer: _service keeps it alive, and _subscriptions is
// declared last, so it is destroyed before the service is released. The view is used at once and
// must not be null.
SettingsPresenter::SettingsPresenter(std::shared_ptr<SettingsView> view,
                                     std::shared_ptr<SettingsService> service,
                                     std::shared_ptr<TimeScaleService> timeScale)
    : _view(std::move(view)), _service(std::move(service)), _timeScale(std::move(timeScale)) {
    if (auto* back = _view->ReturnButton())
        _subscriptions.push_back(back->OnClick.Connect(this, &SettingsPresenter::Hide));
    SettingsService* s = _service.get();
    _subscriptions.push_back(_view->OnFpsChangedEvent.Connect(s, &SettingsService::SetFps));
    _subscriptions.push_back(_view->OnQualityChangedEvent.Connect(s, &SettingsService::SetQuality));
    _subscriptions.push_back(
        _view->OnSensitivityChangedEvent.Connect(this, &SettingsPresenter::OnSensitivityChanged));
    _subscriptions.push_back(
        _view->OnColorCorrectionChangedEvent.Connect(s, &SettingsService::SetColorCorrectionState));
    _subscriptions.push_back(
        _view->OnInterferenceChangedEvent.Connect(s, &SettingsService::SetInterferenceState));
    _subscriptions.push_back(_view->OnShadowsChangedEvent.Connect(s, &SettingsService::SetShadowsState));
    _subscriptions.push_back(
        _view->OnAdvancedSkyChangedEvent.Connect(this, &SettingsPresenter::OnAdvancedSkyChanged));
}

// The value is read back from the service, so the text shows what is held there.
void SettingsPresenter::OnSensitivityChanged(float value) {
    _service->SetSensitivity(value);
    UpdateSensitivityValue(_service->GetSensitivity());
}

void SettingsPresenter::OnAdvancedSkyChanged(bool enabled) { _service->SetSimpleSky(!enabled); }

// Shows the value as a whole percentage, rounded up: 0.253 becomes 25.3 and shows as 26.
void SettingsPresenter::UpdateSensitivityValue(float value) {
    // The product is rounded to a few decimals first: 0.15f * 100 is 15.000001 as a float,
    // which must show as 15, not 16.
    const double scaled = std::round(static_cast<double>(value) * 100.0 * 10000.0) / 10000.0;
    const int32_t shown = engine::Mathf::CeilToInt(static_cast<float>(scaled));
    if (auto* text = _view->SensitivityValue()) text->SetText(std::to_string(shown));
}

void SettingsPresenter::Show() {
    // Filling the controls first keeps the screen from appearing with values from an earlier
    // showing.
    Initialize();
    _timeScale->Pause();
    if (auto* screen = _view->Screen()) screen->SetActive(true);
}

void SettingsPresenter::Hide() {
    _timeScale->Play();
    if (auto* screen = _view->Screen()) screen->SetActive(false);
}

void SettingsPresenter::Initialize() {
    if (auto* t = _view->ColorCorrectionToggle())
        t->SetIsOnWithoutNotify(_service->GetColorCorrectionState());
    if (auto* t = _view->InterferenceToggle()) t->SetIsOnWithoutNotify(_service->GetInterferenceState());
    if (auto* t = _view->ShadowsToggle()) t->SetIsOnWithoutNotify(_service->GetShadowsState());
    // This toggle means the opposite of the stored flag: simpleSky false shows it on.
    // OnAdvancedSkyChanged inverts it again on the way back.
    if (auto* t = _view->AdvancedSkyToggle()) t->SetIsOnWithoutNotify(!_service->GetSimpleSky());
    Select(_view->QualitiesToggles(), _service->GetQuality());
    Select(_view->FpsToggles(), _service->GetFpsTarget());
    if (auto* slider = _view->SensitivitySlider()) slider->SetValueWithoutNotify(_service->GetSensitivity());
    UpdateSensitivityValue(_service->GetSensitivity());
}

// A value without a toggle changes nothing, and the other toggles are not touched here.
void SettingsPresenter::Select(IntToggleDictionary& items, int32_t value) {
    if (const auto* toggle = items.Find(value))
        if (auto* control = toggle->Get()) control->SetIsOnWithoutNotify(true);
}

void SettingsPresenter::Dispose() { _subscriptions.clear(); }

}  // namespace game
