/*
 * Fills an empty route list from the view's children on waking; a list with any entry stays
 * untouched.
 */
#include "engine/scene/GameObject.h"
#include "game/gameplay/ai/AIWaypointsView.h"

namespace game {

void AISystemView::Awake() {
    if (!waypoints.empty()) return;
    std::vector<AIWaypointsView*> found;
    GetGameObject().GetComponentsInChildren<AIWaypointsView>(found, true);
    for (AIWaypointsView* view : found) waypoints.emplace_back(view);
}

}  // namespace game
