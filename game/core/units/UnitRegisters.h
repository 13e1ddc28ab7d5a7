/*
 * Binds the shared AbstractUnitRegister template to four kinds of unit, fixing the model and
 * presenter type for each. A concrete register keeps the factory it was constructed with and
 * overrides CreateModel, the step that supplies the model for a view. The item and interactable
 * registers override CreatePresenter as well, while the player and monster registers use the one
 * they inherit.
 */
#pragma once

#include <memory>

#include "game/core/presenters/InteractablePresenter.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/units/AbstractUnitRegister.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/core/units/UnitFactories.h"

namespace game {

// Players start with the stats of PlayerStatsData, full.
class PlayerRegister final : public AbstractUnitRegister<PlayerModel, PlayerPresenter> {
public:
    PlayerRegister(std::shared_ptr<PlayerFactory> factory, std::shared_ptr<PlayerStatsData> playerStatsData);

protected:
    std::shared_ptr<PlayerModel> CreateModel(UnitView& view) override;

private:
    std::shared_ptr<PlayerFactory> _factory;
    // Held by shared_ptr like the factory, so the stats stay alive at least as long as this
    // register holds them.
    std::shared_ptr<PlayerStatsData> _playerStatsData;
};

class MonsterRegister final : public AbstractUnitRegister<MonsterModel, MonsterPresenter> {
public:
    explicit MonsterRegister(std::shared_ptr<MonsterFactory> factory);

protected:
    std::shared_ptr<MonsterModel> CreateModel(UnitView& view) override;

private:
    std::shared_ptr<MonsterFactory> _factory;
};

class ItemRegister final : public AbstractUnitRegister<ItemModel, ItemPresenter> {
public:
    explicit ItemRegister(std::shared_ptr<ItemFactory> factory);

protected:
    std::shared_ptr<ItemModel> CreateModel(UnitView& view) override;
    // Takes the finished model as an argument, so CreateModel has to run before this for the same
    // view.
    std::shared_ptr<ItemPresenter> CreatePresenter(UnitView& view, std::shared_ptr<ItemModel> model) override;

private:
    std::shared_ptr<ItemFactory> _factory;
};

class InteractableRegister final : public AbstractUnitRegister<InteractableModel, InteractablePresenter> {
public:
    explicit InteractableRegister(std::shared_ptr<InteractableFactory> factory);

protected:
    std::shared_ptr<InteractableModel> CreateModel(UnitView& view) override;
    std::shared_ptr<InteractablePresenter> CreatePresenter(UnitView& view,
                                                           std::shared_ptr<InteractableModel> model) override;

private:
    std::shared_ptr<InteractableFactory> _factory;
};

}  // namespace game
