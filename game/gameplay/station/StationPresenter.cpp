/*
 * Turns door state calls into text, sound and movement on the station view. Each method fetches
 * the view through View() first, so calls that arrive after the view is destroyed or without one
 * do nothing visible. The door methods play their reaction before starting the slide.
 */
#include "game/gameplay/station/StationPresenter.h"

#include <utility>

#include "game/core/localization/LnFormat.h"

namespace game {

StationPresenter::StationPresenter(std::shared_ptr<StationView> view,
                                   std::shared_ptr<StationFeatureData> data,
                                   std::shared_ptr<ReactionsService> reactionsService)
    : _view(std::move(view)), _data(std::move(data)), _reactionsService(std::move(reactionsService)) {}

// The shared pointer can outlive the scene object, so a non-null _view alone is not enough.
StationView* StationPresenter::View() const { return _view && !_view->IsDestroyed() ? _view.get() : nullptr; }

void StationPresenter::SetPercents(float value) {
    StationView* view = View();
    engine::ui::Text* text = view ? view->EnergyValue() : nullptr;
    if (text) text->SetText(LnFormat::Percents(value));
}

void StationPresenter::OpenDoors() {
    if (_data) React(_data->doorOpenReaction);
    if (StationView* view = View()) view->OpenDoors();
}

void StationPresenter::CloseDoors() {
    if (_data) React(_data->doorCloseReaction);
    if (StationView* view = View()) view->CloseDoors();
}

void StationPresenter::React(const engine::AssetRef<Reaction>& reaction) const {
    StationView* view = View();
    // Checked here because the sound position comes from the view: no view means no sound either.
    if (!view || !_reactionsService) return;
    _reactionsService->React(view->SoundSourcePosition(), reaction);
}

}  // namespace game
