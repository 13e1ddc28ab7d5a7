#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Ref.h"
#include "game/characters/data/PlayerRaycastData.h"

namespace game {

class UnitView;

// The interaction ray: a thin sphere cast from the camera along the view, once a frame, that
// remembers the interactable unit it meets (the receiver). What Interact acts on is the
// receiver of the last cast; the HUD's context buttons follow its change event.
class KPlayerInteractionRaycast {
public:
    using Inject = engine::di::Inject<PlayerRaycastData>;

    // The origin and unit direction of a cast.
    struct Ray {
        engine::Vector3 origin{0.0f, 0.0f, 0.0f};
        engine::Vector3 direction{0.0f, 0.0f, 0.0f};
    };

    // The new receiver, null for none. Raised once per change, and also when the receiver's
    // object was destroyed and the next cast finds nothing.
    engine::Event<UnitView*> OnReceiverChangedEvent;

    explicit KPlayerInteractionRaycast(std::shared_ptr<PlayerRaycastData> data);

    // A receiver is held and its object still exists.
    bool HasReceiver() const { return _receiver.Get() != nullptr; }
    // Null when there is none or its object was destroyed.
    UnitView* GetReceiver() const { return _receiver.Get(); }
    // Raises the change event unless `receiver` already is the receiver.
    void SetReceiver(UnitView* receiver);
    // Receiver = the unit with the Interact feature on the object of the first collider hit
    // within reach, or none.
    void Raycast(const engine::Vector3& position, const engine::Vector3& direction);

    const Ray& GetRay() const { return _ray; }
    const engine::physics::RaycastHit& GetHit() const { return _hit; }

private:
    std::shared_ptr<PlayerRaycastData> _data;
    engine::physics::RaycastHit _hit{};
    Ray _ray{};
    engine::Ref<UnitView> _receiver;
    // Whether the last receiver set was a unit: once that unit's object is destroyed the ref
    // reads none, and this tells that the loss still has to be reported.
    bool _holdsUnit = false;
};

}  // namespace game
