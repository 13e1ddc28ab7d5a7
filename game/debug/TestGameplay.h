#pragma once

#include <memory>

#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/units/UnitView.h"

namespace game {
class GameplayPresenter;
class IPlayerFacade;
class ISpawnService;
class PlacementService;
class SingleStorageService;
class UnitService;
}  // namespace game

namespace Test::Scripts {

// Operations a developer triggers by hand in a test scene: give the local player an item, take
// the one in its hands, switch its oxygen use and charging, and print what the item register
// holds. They change the game's state directly, bypassing its rules, and do nothing until a
// scope has injected the object that carries this component.
class TestGameplay : public engine::Component, public engine::di::IInjectable {
public:
    // The item to pick up.
    engine::Ref<game::UnitView> item;
    ENGINE_FIELDS(TestGameplay, item)

    void Inject(engine::di::IObjectResolver& resolver) override;
    void Construct(std::shared_ptr<game::IPlayerFacade> player,
                   std::shared_ptr<game::UnitService> unitService,
                   std::shared_ptr<game::GameplayPresenter> gameplayPresenter,
                   std::shared_ptr<game::ISpawnService> spawnService,
                   std::shared_ptr<game::PlacementService> placementService,
                   std::shared_ptr<game::SingleStorageService> storageService);

    // Adds `item` to the local player's inventory when the player has one and the item is
    // registered; the inventory's own rules apply (a full one takes nothing).
    void PickItem();
    // Removes the item in the local player's hands, if any.
    void DropItem();
    void StartUseOxygen();
    void StopUseOxygen();
    void StartChargeOxygen();
    void StopChargeOxygen();
    // "[Presenter] <unit> = True|False" for every registered item.
    void PrintItems();
    // "V1: <up>, V2: <right>, D: <their distance on the ground plane>".
    void TestVector3();

private:
    bool IsInjected(const char* operation) const;
    void SetPlayerBool(bool useOxygen, bool value);

    std::shared_ptr<game::IPlayerFacade> _player;
    std::shared_ptr<game::UnitService> _unitService;
    // Kept with the others the scope hands over, though no operation needs them.
    std::shared_ptr<game::GameplayPresenter> _gameplayPresenter;
    std::shared_ptr<game::ISpawnService> _spawnService;
    std::shared_ptr<game::PlacementService> _placementService;
    std::shared_ptr<game::SingleStorageService> _storageService;
};

}  // namespace Test::Scripts
