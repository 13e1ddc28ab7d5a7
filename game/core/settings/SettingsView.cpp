/*
 * Connects each control that is present to the matching handler of the view, which raises the
 * view's own event. Listeners therefore depend on the view's events and not on the controls.
 */
#include "game/core/settings/SettingsView.h"

namespace game {

void SettingsView::Awake() {
    // The level is copied into the handler, which outlives the loop. Moving from level 1 to level
    // 2 can report two changes; the one that switches off is ignored, so only 2 is raised.
    for (const auto& [level, toggle] : qualitiesToggles.Entries())
        if (auto* control = toggle.Get())
            _controls.push_back(control->OnValueChanged.Connect([this, level = level](bool on) {
                if (on) OnQualityChanged(level);
            }));
    for (const auto& [rate, toggle] : fpsToggles.Entries())
        if (auto* control = toggle.Get())
            _controls.push_back(control->OnValueChanged.Connect([this, rate = rate](bool on) {
                if (on) OnFpsChanged(rate);
            }));
    // Connects one on/off control to a member handler, or does nothing when the control is absent.
    const auto option = [this](engine::ui::Toggle* control, void (SettingsView::*handler)(bool)) {
        if (control)
            _controls.push_back(
                control->OnValueChanged.Connect([this, handler](bool state) { (this->*handler)(state); }));
    };
    option(ColorCorrectionToggle(), &SettingsView::OnColorCorrectionChanged);
    option(InterferenceToggle(), &SettingsView::OnInterferenceChanged);
    option(ShadowsToggle(), &SettingsView::OnShadowsChanged);
    option(AdvancedSkyToggle(), &SettingsView::OnAdvancedSkyChanged);
    if (auto* slider = SensitivitySlider())
        _controls.push_back(slider->OnValueChanged.Connect(this, &SettingsView::OnSensitivityChanged));
}

}  // namespace game
