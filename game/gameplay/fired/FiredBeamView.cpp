/*
 * Copies two scene points into a line renderer on request and shows or hides the line's object.
 * The line does not follow by itself: whoever moves an end must call Sync again.
 */
#include "game/gameplay/fired/FiredBeamView.h"

#include "engine/scene/GameObject.h"

namespace game {

void FiredBeamView::Sync() {
    engine::render::LineRenderer* line = beam.Get();
    engine::Transform* start = beamStart.Get();
    engine::Transform* end = beamEnd.Get();
    // Index 1 exists only when the line has at least two positions.
    if (!line || !start || !end || line->GetPositionCount() <= 1) return;
    line->SetPosition(0, start->GetPosition());
    line->SetPosition(1, end->GetPosition());
}

void FiredBeamView::Show() {
    if (engine::render::LineRenderer* line = beam.Get()) line->GetGameObject().SetActive(true);
}

void FiredBeamView::Hide() {
    if (engine::render::LineRenderer* line = beam.Get()) line->GetGameObject().SetActive(false);
}

}  // namespace game
