#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/market/MarketView.h"

namespace engine {
class Transform;
namespace physics {
class Collider;
}
}  // namespace engine

namespace game {

class UnitView;

// Turns the zone's trigger contacts into item events. An item made of several colliders is
// one item: it is added when its first collider enters and removed when its last one leaves.
class MarketPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<MarketView>;

    explicit MarketPresenter(std::shared_ptr<MarketView> view);

    engine::Event<UnitView&> OnItemAddedEvent;
    engine::Event<UnitView&> OnItemRemovedEvent;

    void Dispose() override;
    // Plain decimal digits.
    void SetCost(int32_t cost);
    engine::Transform& GetTransform() const;

private:
    struct Contact {
        engine::Ref<UnitView> view;
        int colliders = 0;
    };

    void OnTriggerEnter(engine::physics::Collider& other);
    void OnTriggerExit(engine::physics::Collider& other);
    static UnitView* ItemOf(engine::physics::Collider& collider);
    Contact* FindContact(const UnitView& view);

    std::shared_ptr<MarketView> _view;
    // The items with colliders inside now; contacts of objects gone meanwhile are dropped.
    std::vector<Contact> _contacts;
    engine::Subscription _enter;
    engine::Subscription _exit;
};

}  // namespace game
