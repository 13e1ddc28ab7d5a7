#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "harness/TestApp.h"

namespace harness {

// A headless application with a scene and a unit service, for building units in code:
// Spawn makes an object with a UnitView of the given kind, injected unless asked otherwise;
// it registers on the next frame (its first), as placed units do.
struct UnitWorld : TestApp {
    UnitWorld() {
        scene = &engine::SceneManager::Current().CreateScene("Units");
        statsData = std::make_shared<game::PlayerStatsData>();
        service = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(), statsData);
    }

    // One data asset per type id, as the catalogue holds them.
    std::shared_ptr<game::UnitData> Data(const std::string& typeId, game::CategoryFlag category,
                                         game::SubcategoryFlag subcategory = game::SubcategoryFlag::None,
                                         game::FeatureFlag features = game::FeatureFlag::None) {
        auto& data = kinds[typeId];
        if (!data) {
            data = std::make_shared<game::UnitData>();
            data->typeId = typeId;
            data->category = category;
            data->subcategory = subcategory;
            data->features = features;
        }
        return data;
    }

    game::UnitView& Spawn(const std::shared_ptr<game::UnitData>& data, const std::string& name = "Unit",
                          bool inject = true) {
        engine::GameObject& object = engine::GameObject::Create(name);
        auto& view = object.AddComponent<game::UnitView>();
        view.data.asset = data;
        if (inject) view.Construct(service);
        return view;
    }

    game::UnitView& SpawnPlayer(const std::string& name = "Player") {
        return Spawn(Data("player", game::CategoryFlag::Player), name);
    }
    game::UnitView& SpawnItem(const std::string& name = "Item") {
        return Spawn(Data("loot", game::CategoryFlag::Item), name);
    }

    void Frame(int64_t frames = 1) { app.StepFrames(frames); }

    engine::Scene* scene = nullptr;
    std::shared_ptr<game::PlayerStatsData> statsData;
    std::shared_ptr<game::UnitService> service;
    std::map<std::string, std::shared_ptr<game::UnitData>> kinds;
};

}  // namespace harness
