#include "engine/ui/ToggleGroup.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

void ToggleGroup::OnToggleOn(const Toggle& on, bool notify) {
    Scene* scene = GetGameObject().GetScene();
    if (scene == nullptr) return;
    std::vector<Toggle*> toggles;
    scene->VisitRoots([&](GameObject& root) {
        root.GetComponentsInChildren<Toggle>(toggles, true);
        return false;
    });
    // Turning a member off can run handlers that change the scene, so the list is gathered
    // first and each member is looked at through its own group field again.
    for (Toggle* toggle : toggles) {
        if (toggle == &on || toggle->group.Get() != this || !toggle->GetIsOn()) continue;
        if (notify)
            toggle->SetIsOn(false);
        else
            toggle->SetIsOnWithoutNotify(false);
    }
}

}  // namespace engine::ui
