#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {

// What a player would see, one line per item, in hierarchy order across the loaded scenes
// (persistent scene last), indented two spaces per hierarchy level:
//   Text <object> "<text>"
//   Button <object> "<label>" interactable|not interactable
//   Toggle <object> "<label>" on|off
//   Slider <object> <value>
//   InputField <object> "<text>"
//   Image <object> fill <amount>        (only partly filled images)
// Inactive objects, disabled components, subtrees under a disabled Canvas or a CanvasGroup
// faded to alpha 0 are left out; a Text that labels a Button or Toggle is folded into its line.
std::string DumpVisibleUi();
// The same for one object and its descendants (depth counted from that object).
std::string DumpVisibleUi(const GameObject& root);

}  // namespace engine::ui
