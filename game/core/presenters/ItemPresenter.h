#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/presenters/AbstractUnitPresenter.h"
#include "game/core/units/UnitModel.h"

namespace game {

// Shows, hides and switches the colliders of a carriable item for the character inventory.
class ItemPresenter : public AbstractUnitPresenter<ItemModel> {
public:
    void Initialize(UnitView& view, std::shared_ptr<ItemModel> model) override;

    // Into the hands: colliders off, object shown.
    void Pick();
    // Back into the world: colliders on, object shown.
    void Drop();
    // Carried but not in the hands: object hidden, colliders as they were.
    void Postpone() { Hide(); }
    void Show();
    void Hide();
    void EnableColliders() { SetCollidersState(true); }
    void DisableColliders() { SetCollidersState(false); }
    // In the order the colliders were found; colliders destroyed since are skipped.
    void SetCollidersState(bool state);

    size_t ColliderCount() const { return _colliders.size(); }

private:
    // Every collider on the unit's object and its children, inactive ones included.
    static std::vector<engine::Ref<engine::Component>> CollectColliders(UnitView& view);

    std::vector<engine::Ref<engine::Component>> _colliders;
};

}  // namespace game
