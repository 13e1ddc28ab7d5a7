#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/gameplay/station/IStationPresenter.h"
#include "game/gameplay/station/StationFeatureData.h"
#include "game/gameplay/station/StationView.h"

namespace game {

// Shows the station's door state on its view: the energy text, and a door sound played where
// the view's sound source stands before the doors slide.
class StationPresenter final : public IStationPresenter {
public:
    using Inject = engine::di::Inject<StationView, StationFeatureData, ReactionsService>;

    StationPresenter(std::shared_ptr<StationView> view, std::shared_ptr<StationFeatureData> data,
                     std::shared_ptr<ReactionsService> reactionsService);

    void SetPercents(float value) override;
    void OpenDoors() override;
    void CloseDoors() override;

private:
    // Null once the view's object is gone.
    StationView* View() const;
    void React(const engine::AssetRef<Reaction>& reaction) const;

    std::shared_ptr<StationView> _view;
    std::shared_ptr<StationFeatureData> _data;
    std::shared_ptr<ReactionsService> _reactionsService;
};

}  // namespace game
