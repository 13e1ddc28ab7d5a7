/*
 * Lists the UI component types for the type registry, one call per type.
 */
#include "engine/ui/UiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

// A new UI component needs its own line here. Selectable has none, although Button, Toggle and the
// other controls are listed: registering a derived control does not register its base, so a base
// meant to be named in files would need a separate call.
void RegisterUiTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Canvas>();
    registry.RegisterComponent<CanvasGroup>();
    registry.RegisterComponent<Image>();
    registry.RegisterComponent<Text>();
    registry.RegisterComponent<GradientEffect>();
    registry.RegisterComponent<ShadowEffect>();
    registry.RegisterComponent<RectTransform>();
    registry.RegisterComponent<Button>();
    registry.RegisterComponent<Toggle>();
    registry.RegisterComponent<ToggleGroup>();
    registry.RegisterComponent<Slider>();
    registry.RegisterComponent<InputField>();
    registry.RegisterComponent<EventSystem>();
}

}  // namespace engine::ui
