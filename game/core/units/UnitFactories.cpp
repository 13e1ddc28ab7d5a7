/*
 * Builds the models and presenters of units. Each model draws a runtime id from Ids, copies the
 * type id and the optional unit id, and receives the stats its kind needs. Items and interactables
 * choose a creator by subcategory from two separate tables, one for models and one for presenters,
 * which the constructor fills and later calls only read. A subcategory absent from a table falls
 * back to the plain version, so the two halves of a unit are chosen independently.
 */
#include "game/core/units/UnitFactories.h"

#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/FlashlightPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/stats/Ids.h"
#include "game/core/units/UnitView.h"

namespace game {

using Stats = ContainerExtensions;

// Current and maximum values arrive separately, so the caller decides whether a player starts
// full; PlayerRegister sets both to the same default.
std::shared_ptr<PlayerModel> PlayerFactory::CreateModel(const PlayerCreationData& data) const {
    ContainerModel stats;
    Stats::AddHealth(stats, data.CurrentHealth, data.MaxHealth);
    Stats::AddStamina(stats, data.CurrentStamina, data.MaxStamina);
    Stats::AddOxygen(stats, data.CurrentOxygen, data.MaxOxygen);
    Stats::AddUseOxygen(stats, false);
    Stats::AddChargeOxygen(stats, false);
    Stats::AddUseStamina(stats, false);
    Stats::AddInDungeon(stats, false);
    Stats::AddLives(stats, data.CurrentLives, data.MaxLives);
    Stats::AddAdrenaline(stats, data.CurrentAdrenaline, data.MaxAdrenaline);
    auto model = std::make_shared<PlayerModel>();
    model->runtimeId = Ids::Id();
    model->typeId = data.TypeId;
    model->unitId = data.UnitId;
    model->stats = std::move(stats);
    return model;
}

// Health is the only stat added to a monster.
std::shared_ptr<MonsterModel> MonsterFactory::CreateModel(const MonsterCreationData& data) const {
    auto model = std::make_shared<MonsterModel>();
    model->runtimeId = Ids::Id();
    model->typeId = data.TypeId;
    model->unitId = data.UnitId;
    Stats::AddHealth(model->stats, data.CurrentHealth, data.MaxHealth);
    return model;
}

// A new kind of item needs an entry in each table where it differs from the plain one. With an
// entry in one table only, the special half is paired with the plain other half.
ItemFactory::ItemFactory() {
    _creators[SubcategoryFlag::None] = &ItemFactory::CreateSimpleItem;
    _creators[SubcategoryFlag::ItemFlashlight] = &ItemFactory::CreateFlashlightItem;
    _presenterCreators[SubcategoryFlag::None] = &ItemFactory::CreateTypedPresenter<ItemPresenter>;
    _presenterCreators[SubcategoryFlag::ItemFlashlight] =
        &ItemFactory::CreateTypedPresenter<FlashlightPresenter>;
}

// The subcategory must already have been fetched from the view: left at None, it selects the plain
// item.
std::shared_ptr<ItemModel> ItemFactory::CreateModel(const ItemCreationData& data) const {
    auto it = _creators.find(data.Subcategory);
    return it != _creators.end() ? it->second(data) : CreateSimpleItem(data);
}

// Reads the subcategory from the view itself, the same unit data that FetchDataFromView copies for
// CreateModel, so both lookups use the same key.
std::shared_ptr<ItemPresenter> ItemFactory::CreatePresenter(UnitView& view,
                                                            std::shared_ptr<ItemModel> model) const {
    auto it = _presenterCreators.find(view.GetUnitData().Subcategory());
    if (it != _presenterCreators.end()) return it->second(view, std::move(model));
    return CreateTypedPresenter<ItemPresenter>(view, std::move(model));
}

// Serves as the None entry, as the fallback and as the base of the flashlight; the item starts
// unowned.
std::shared_ptr<ItemModel> ItemFactory::CreateSimpleItem(const ItemCreationData& data) {
    ContainerModel stats;
    Stats::AddOwnedState(stats, false);
    auto model = std::make_shared<ItemModel>();
    model->runtimeId = Ids::Id();
    model->typeId = data.TypeId;
    model->unitId = data.UnitId;
    model->stats = std::move(stats);
    return model;
}

// Extends the plain item rather than building anew, so only one runtime id is drawn and the owned
// stat is kept. Untouched creation data gives an energy of 100 out of 100.
std::shared_ptr<ItemModel> ItemFactory::CreateFlashlightItem(const ItemCreationData& data) {
    auto model = CreateSimpleItem(data);
    Stats::AddEnergy(model->stats, data.CurrentEnergy, data.MaxEnergy);
    Stats::AddChargeEnergy(model->stats, false);
    // The light starts off.
    Stats::AddState(model->stats, false);
    return model;
}

// Entrances have a presenter entry but no model entry: InteractionEntrance misses in _creators and
// gets the simple model, then finds EntrancePresenter. InteractionLadder misses in both tables and
// is plain throughout.
InteractableFactory::InteractableFactory() {
    _creators[SubcategoryFlag::None] = &InteractableFactory::CreateSimpleInteractable;
    _creators[SubcategoryFlag::InteractionDoor] = &InteractableFactory::CreateDoorInteractable;
    _presenterCreators[SubcategoryFlag::None] =
        &InteractableFactory::CreateTypedPresenter<InteractablePresenter>;
    _presenterCreators[SubcategoryFlag::InteractionDoor] =
        &InteractableFactory::CreateTypedPresenter<DoorPresenter>;
    _presenterCreators[SubcategoryFlag::InteractionEntrance] =
        &InteractableFactory::CreateTypedPresenter<EntrancePresenter>;
}

std::shared_ptr<InteractableModel> InteractableFactory::CreateModel(const UnitView& view) const {
    auto it = _creators.find(view.GetUnitData().Subcategory());
    return it != _creators.end() ? it->second(view) : CreateSimpleInteractable(view);
}

std::shared_ptr<InteractablePresenter> InteractableFactory::CreatePresenter(
    UnitView& view, std::shared_ptr<InteractableModel> model) const {
    auto it = _presenterCreators.find(view.GetUnitData().Subcategory());
    if (it != _presenterCreators.end()) return it->second(view, std::move(model));
    return CreateTypedPresenter<InteractablePresenter>(view, std::move(model));
}

// Adds no stats; a view without an id leaves unitId empty.
std::shared_ptr<InteractableModel> InteractableFactory::CreateSimpleInteractable(const UnitView& view) {
    auto model = std::make_shared<InteractableModel>();
    model->runtimeId = Ids::Id();
    model->typeId = view.GetUnitData().TypeId();
    if (const UnitId* id = view.GetId()) model->unitId = id->Id();
    return model;
}

std::shared_ptr<InteractableModel> InteractableFactory::CreateDoorInteractable(const UnitView& view) {
    auto model = CreateSimpleInteractable(view);
    // Closed.
    Stats::AddState(model->stats, false);
    return model;
}

}  // namespace game
