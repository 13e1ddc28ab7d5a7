/*
 * Gathers the references to the settings screen's controls and turns their changes into typed
 * events. Awake connects the controls to the handlers, and each handler raises one event with the
 * value it was given. The view holds no settings itself: the current values are written into its
 * controls from outside, through the getters.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/settings/IntToggleDictionary.h"

namespace game {

// The settings screen: its controls, and one event per control that its handlers raise.
class SettingsView : public engine::Component {
public:
    // Keyed by quality level; the key, not the toggle's position, is the number that is raised and
    // stored.
    IntToggleDictionary qualitiesToggles;
    // Keyed by the target frame rate itself, so the key 60 asks for 60 frames per second.
    IntToggleDictionary fpsToggles;
    engine::Ref<engine::ui::Toggle> colorCorrectionToggle;
    engine::Ref<engine::ui::Toggle> interferenceToggle;
    engine::Ref<engine::ui::Toggle> shadowsToggle;
    // On means the full sky, the reverse of the simpleSky setting; the presenter does the
    // inversion.
    engine::Ref<engine::ui::Toggle> advancedSkyToggle;
    engine::Ref<engine::ui::Slider> sensitivitySlider;
    // The text beside the slider; the presenter writes the percentage into it.
    engine::Ref<engine::ui::Text> sensitivityValue;
    // The object switched on and off to show and hide the settings.
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::ui::Button> returnButton;
    engine::Ref<engine::ui::Button> quitButton;

    // These events carry the new value, unlike those of the settings service, which carry none.
    engine::Event<int32_t> OnQualityChangedEvent;
    engine::Event<bool> OnColorCorrectionChangedEvent;
    engine::Event<bool> OnInterferenceChangedEvent;
    engine::Event<bool> OnShadowsChangedEvent;
    engine::Event<float> OnSensitivityChangedEvent;
    engine::Event<int32_t> OnFpsChangedEvent;
    engine::Event<bool> OnAdvancedSkyChangedEvent;

    // The two dictionaries are returned by reference, so callers work on the view's own entries
    // and not on a copy.
    IntToggleDictionary& QualitiesToggles() { return qualitiesToggles; }
    IntToggleDictionary& FpsToggles() { return fpsToggles; }
    // The getters from here on return plain pointers that are null when no object is assigned;
    // check them before use.
    engine::ui::Toggle* ColorCorrectionToggle() const { return colorCorrectionToggle.Get(); }
    engine::ui::Toggle* InterferenceToggle() const { return interferenceToggle.Get(); }
    engine::ui::Toggle* ShadowsToggle() const { return shadowsToggle.Get(); }
    engine::ui::Toggle* AdvancedSkyToggle() const { return advancedSkyToggle.Get(); }
    engine::ui::Slider* SensitivitySlider() const { return sensitivitySlider.Get(); }
    engine::ui::Text* SensitivityValue() const { return sensitivityValue.Get(); }
    engine::GameObject* Screen() const { return screen.Get(); }
    engine::ui::Button* ReturnButton() const { return returnButton.Get(); }
    engine::ui::Button* QuitButton() const { return quitButton.Get(); }

    // Called by the screen's controls.
    void OnQualityChanged(int32_t index) { OnQualityChangedEvent.Raise(index); }
    // Passes on the slider's raw value; scaling to a percentage is done only for display.
    void OnSensitivityChanged(float value) { OnSensitivityChangedEvent.Raise(value); }
    void OnColorCorrectionChanged(bool state) { OnColorCorrectionChangedEvent.Raise(state); }
    void OnInterferenceChanged(bool state) { OnInterferenceChangedEvent.Raise(state); }
    void OnShadowsChanged(bool state) { OnShadowsChangedEvent.Raise(state); }
    // The count is the frame rate taken from the toggle's key.
    void OnFpsChanged(int32_t count) { OnFpsChangedEvent.Raise(count); }
    void OnAdvancedSkyChanged(bool state) { OnAdvancedSkyChangedEvent.Raise(state); }

protected:
    // The controls call the handlers: a quality or frame-rate toggle switched on with its
    // value, the option toggles with their state, the slider with its value.
    void Awake() override;
    // Drops the connections made in Awake, whose handlers hold a pointer to this view and must not
    // run after it is gone.
    void OnDestroy() override { _controls.clear(); }

public:
    ENGINE_FIELDS(SettingsView, qualitiesToggles, fpsToggles, colorCorrectionToggle, interferenceToggle,
                  shadowsToggle, advancedSkyToggle, sensitivitySlider, sensitivityValue, screen, returnButton,
                  quitButton)

private:
    // Holds the connections to the controls for as long as the handlers should be called.
    std::vector<engine::Subscription> _controls;
};

}  // namespace game
