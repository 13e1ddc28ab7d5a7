/*
 * Decides whether a touch counts as being on the UI by asking the current event system first about
 * the pointer, then about the selected object.
 */
#include "game/characters/input/InputUtils.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/characters/input/UIPropagateOverTouch.h"

namespace game {

bool InputUtils::IsOverUI(int32_t touchId) {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (!events || !events->IsPointerOverGameObject(touchId)) return false;
    const engine::GameObject* selected = events->GetSelectedGameObject();
    // With nothing selected there is no marker that could let the touch through.
    if (!selected) return true;
    return selected->GetComponent<UIPropagateOverTouch>() == nullptr;
}

}  // namespace game
