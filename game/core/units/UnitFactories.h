#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "game/core/presenters/InteractablePresenter.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/units/UnitCreationData.h"
#include "game/core/units/UnitFlags.h"
#include "game/core/units/UnitModel.h"

namespace game {

class UnitView;

// Builds a player model with its nine stats, full, the flags clear.
class PlayerFactory {
public:
    std::shared_ptr<PlayerModel> CreateModel(const PlayerCreationData& data) const;
};

class MonsterFactory {
public:
    std::shared_ptr<MonsterModel> CreateModel(const MonsterCreationData& data) const;
};

// Items: the model and the presenter class by subcategory; a subcategory without an entry gets
// the plain item ("owned" only) and the plain presenter.
class ItemFactory {
public:
    using PresenterCreator =
        std::function<std::shared_ptr<ItemPresenter>(UnitView&, std::shared_ptr<ItemModel>)>;
    using ModelCreator = std::function<std::shared_ptr<ItemModel>(const ItemCreationData&)>;

    ItemFactory();

    std::shared_ptr<ItemModel> CreateModel(const ItemCreationData& data) const;
    std::shared_ptr<ItemPresenter> CreatePresenter(UnitView& view, std::shared_ptr<ItemModel> model) const;

    static std::shared_ptr<ItemModel> CreateSimpleItem(const ItemCreationData& data);
    static std::shared_ptr<ItemModel> CreateFlashlightItem(const ItemCreationData& data);

    // A new T, initialised with the view and model.
    template <class T>
    static std::shared_ptr<ItemPresenter> CreateTypedPresenter(UnitView& view,
                                                               std::shared_ptr<ItemModel> model) {
        auto presenter = std::make_shared<T>();
        presenter->Initialize(view, std::move(model));
        return presenter;
    }

private:
    std::unordered_map<SubcategoryFlag, PresenterCreator> _presenterCreators;
    std::unordered_map<SubcategoryFlag, ModelCreator> _creators;
};

// Interactables: doors get their "state", doors and entrances their own presenters.
class InteractableFactory {
public:
    using PresenterCreator =
        std::function<std::shared_ptr<InteractablePresenter>(UnitView&, std::shared_ptr<InteractableModel>)>;
    using ModelCreator = std::function<std::shared_ptr<InteractableModel>(const UnitView&)>;

    InteractableFactory();

    std::shared_ptr<InteractableModel> CreateModel(const UnitView& view) const;
    std::shared_ptr<InteractablePresenter> CreatePresenter(UnitView& view,
                                                           std::shared_ptr<InteractableModel> model) const;

    static std::shared_ptr<InteractableModel> CreateSimpleInteractable(const UnitView& view);
    static std::shared_ptr<InteractableModel> CreateDoorInteractable(const UnitView& view);

    template <class T>
    static std::shared_ptr<InteractablePresenter> CreateTypedPresenter(
        UnitView& view, std::shared_ptr<InteractableModel> model) {
        auto presenter = std::make_shared<T>();
        presenter->Initialize(view, std::move(model));
        return presenter;
    }

private:
    std::unordered_map<SubcategoryFlag, PresenterCreator> _presenterCreators;
    std::unordered_map<SubcategoryFlag, ModelCreator> _creators;
};

}  // namespace game
