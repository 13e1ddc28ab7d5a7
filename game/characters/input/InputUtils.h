#pragma once

#include <cstdint>

namespace game {

class InputUtils {
public:
    // Whether the touch of that id should count as being on the UI: the event system has its
    // pointer over a UI element, and its selected object (not the element under the touch)
    // does not carry UIPropagateOverTouch. No event system: never over UI.
    static bool IsOverUI(int32_t touchId);
};

}  // namespace game
