/*
 * Routes views to one of four registers by the category in their unit data. The constructor builds
 * the registers and enters them in a lookup table, and both Register and Unregister go through
 * RegisterOf. A view therefore reaches the same register both times only if its category stays the
 * same in between.
 */
#include "game/core/units/UnitService.h"

namespace game {

UnitService::UnitService(std::shared_ptr<PlayerFactory> playerFactory,
                         std::shared_ptr<MonsterFactory> monsterFactory,
                         std::shared_ptr<ItemFactory> itemFactory,
                         std::shared_ptr<InteractableFactory> interactableFactory,
                         std::shared_ptr<PlayerStatsData> playerStatsData)
    : _players(std::make_shared<PlayerRegister>(std::move(playerFactory), std::move(playerStatsData))),
      _monsters(std::make_shared<MonsterRegister>(std::move(monsterFactory))),
      _items(std::make_shared<ItemRegister>(std::move(itemFactory))),
      _interactables(std::make_shared<InteractableRegister>(std::move(interactableFactory))) {
    // The table holds raw pointers and the shared_ptr members own the registers, so anything
    // entered here needs an owner that lives as long as the table.
    _registers[CategoryFlag::Player] = _players.get();
    _registers[CategoryFlag::Monster] = _monsters.get();
    _registers[CategoryFlag::Item] = _items.get();
    _registers[CategoryFlag::Interaction] = _interactables.get();
}

// GetUnitData throws for a view without data, so null here means only that the category has no
// register.
IRegister* UnitService::RegisterOf(const UnitView& view) const {
    auto it = _registers.find(view.GetUnitData().Category());
    return it == _registers.end() ? nullptr : it->second;
}

void UnitService::Register(UnitView& view) {
    if (IRegister* target = RegisterOf(view)) target->Register(view);
}

void UnitService::Unregister(UnitView& view) {
    // A view without data failed to register (loudly); its destruction has nothing to undo.
    if (!view.data) return;
    if (IRegister* target = RegisterOf(view)) target->Unregister(view);
}

}  // namespace game
