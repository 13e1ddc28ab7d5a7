#pragma once

#include <memory>
#include <unordered_map>

#include "engine/di/Lifetime.h"
#include "game/core/units/UnitRegisters.h"

namespace game {

// The only way systems find units: it sends each view, by category, to its register. Views of
// category None, Zone or Virtual have no register and are ignored.
class UnitService {
public:
    using Inject =
        engine::di::Inject<PlayerFactory, MonsterFactory, ItemFactory, InteractableFactory, PlayerStatsData>;

    UnitService(std::shared_ptr<PlayerFactory> playerFactory, std::shared_ptr<MonsterFactory> monsterFactory,
                std::shared_ptr<ItemFactory> itemFactory,
                std::shared_ptr<InteractableFactory> interactableFactory,
                std::shared_ptr<PlayerStatsData> playerStatsData);

    const std::shared_ptr<PlayerRegister>& GetPlayers() const { return _players; }
    const std::shared_ptr<MonsterRegister>& GetMonsters() const { return _monsters; }
    const std::shared_ptr<ItemRegister>& GetItems() const { return _items; }
    const std::shared_ptr<InteractableRegister>& GetInteractables() const { return _interactables; }

    void Register(UnitView& view);
    void Unregister(UnitView& view);

private:
    IRegister* RegisterOf(const UnitView& view) const;

    std::unordered_map<CategoryFlag, IRegister*> _registers;
    std::shared_ptr<PlayerRegister> _players;
    std::shared_ptr<MonsterRegister> _monsters;
    std::shared_ptr<ItemRegister> _items;
    std::shared_ptr<InteractableRegister> _interactables;
};

}  // namespace game
