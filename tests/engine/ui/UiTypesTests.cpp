/*
 * Registers the UI components with the type registry and checks that they can be created by name
 * and filled from JSON, the way scene files describe them. Creation comes first, then fields are
 * read into an instance, and the slider's are written back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTypes.h"
#include "harness/TestApp.h"

namespace {

using engine::Json;
using engine::TypeRegistry;
using namespace engine::ui;

TEST(UiTypes, EveryComponentIsNameableAndReadsItsFieldsFromSceneJson) {
    harness::TestApp t;
    auto& registry = TypeRegistry::Current();
    // Creating by name works from what is registered, so this has to come before the loop.
    RegisterUiTypes(registry);
    for (const char* name : {"Canvas", "CanvasGroup", "Image", "Text", "Button", "Toggle", "Slider",
                             "InputField", "EventSystem"})
        EXPECT_NE(registry.CreateComponent(name), nullptr) << name;

    auto image = std::dynamic_pointer_cast<Image>(registry.CreateComponent("Image"));
    // The color lists three numbers and leaves out alpha, which is then read as 1.
    registry.ReadFields(*image, Json::parse(R"({"color": [1, 0, 0], "fillAmount": 0.5, "sprite": "bar",
        "raycastTarget": false, "rect": {"x": 1, "y": 2, "width": 3, "height": 4}})"));
    EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(image->sprite, "bar");
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(image->rect, (Rect{1, 2, 3, 4}));

    // The base class's interactable is read too, and a stored value is shown clamped.
    auto slider = std::dynamic_pointer_cast<Slider>(registry.CreateComponent("Slider"));
    // The value 9 is above the maximum of 5, so GetValue() answers 5.
    registry.ReadFields(*slider, Json::parse(R"({"interactable": false, "minValue": 1, "maxValue": 5,
        "wholeNumbers": true, "value": 9})"));
    EXPECT_FALSE(slider->interactable);
    EXPECT_FLOAT_EQ(slider->GetValue(), 5.0f);
    // The field from the base class is the first key in the written object.
    EXPECT_EQ(registry.WriteFields(*slider).begin().key(), "interactable");
}

}  // namespace
