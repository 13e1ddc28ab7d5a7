/*
 * Connects the registers to their factories. When a view is registered, CreateModel gathers what
 * the factory needs, and the result then goes to CreatePresenter. Factories are shared and used
 * without a null check, so each register needs a real one.
 */
#include "game/core/units/UnitRegisters.h"

namespace game {

PlayerRegister::PlayerRegister(std::shared_ptr<PlayerFactory> factory,
                               std::shared_ptr<PlayerStatsData> playerStatsData)
    : _factory(std::move(factory)), _playerStatsData(std::move(playerStatsData)) {}

// The stats asset must not be null. It is read anew for each player, so changed defaults reach
// players registered later. With a default health of 100, a player starts at 100 of 100.
std::shared_ptr<PlayerModel> PlayerRegister::CreateModel(UnitView& view) {
    const PlayerStatsData& defaults = *_playerStatsData;
    PlayerCreationData data;
    data.CurrentHealth = data.MaxHealth = defaults.DefaultHealth();
    data.CurrentStamina = data.MaxStamina = defaults.DefaultStamina();
    data.CurrentOxygen = data.MaxOxygen = defaults.DefaultOxygen();
    data.CurrentLives = data.MaxLives = defaults.DefaultLives();
    data.CurrentAdrenaline = data.MaxAdrenaline = defaults.DefaultAdrenaline();
    // Fills only the inherited kind and id fields, so the stats set above survive.
    data.FetchDataFromView(view);
    return _factory->CreateModel(data);
}

MonsterRegister::MonsterRegister(std::shared_ptr<MonsterFactory> factory) : _factory(std::move(factory)) {}

// Health stays at the initial values of MonsterCreationData, 100 of 100.
std::shared_ptr<MonsterModel> MonsterRegister::CreateModel(UnitView& view) {
    MonsterCreationData data;
    data.FetchDataFromView(view);
    return _factory->CreateModel(data);
}

ItemRegister::ItemRegister(std::shared_ptr<ItemFactory> factory) : _factory(std::move(factory)) {}

// The energy defaults travel along for every item, but only the flashlight creator uses them.
std::shared_ptr<ItemModel> ItemRegister::CreateModel(UnitView& view) {
    ItemCreationData data;
    data.FetchDataFromView(view);
    return _factory->CreateModel(data);
}

std::shared_ptr<ItemPresenter> ItemRegister::CreatePresenter(UnitView& view,
                                                             std::shared_ptr<ItemModel> model) {
    return _factory->CreatePresenter(view, std::move(model));
}

InteractableRegister::InteractableRegister(std::shared_ptr<InteractableFactory> factory)
    : _factory(std::move(factory)) {}

// Needs no creation data: the interactable factory reads the view directly.
std::shared_ptr<InteractableModel> InteractableRegister::CreateModel(UnitView& view) {
    return _factory->CreateModel(view);
}

std::shared_ptr<InteractablePresenter> InteractableRegister::CreatePresenter(
    UnitView& view, std::shared_ptr<InteractableModel> model) {
    return _factory->CreatePresenter(view, std::move(model));
}

}  // namespace game
