#pragma once

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/units/UnitFactories.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"

namespace hud_test {

// A player unit registered with a unit service of its own in a new active scene of the current
// application, for HUD presenters that read the local player's stats.
struct HudPlayer {
    explicit HudPlayer(engine::Application& app) {
        auto& scenes = engine::SceneManager::Current();
        scenes.SetActiveScene(scenes.CreateScene("Hud"));
        units = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(), statsData);
        auto data = std::make_shared<game::UnitData>();
        data->typeId = "player";
        data->category = game::CategoryFlag::Player;
        auto& unit = engine::GameObject::Create("Player").AddComponent<game::UnitView>();
        unit.data.asset = data;
        unit.Construct(units);
        app.Step();
        presenter = units->GetPlayers()->GetPresenter(unit);
    }

    std::shared_ptr<game::PlayerStatsData> statsData = std::make_shared<game::PlayerStatsData>();
    std::shared_ptr<game::UnitService> units;
    std::shared_ptr<game::PlayerPresenter> presenter;
};

}  // namespace hud_test
