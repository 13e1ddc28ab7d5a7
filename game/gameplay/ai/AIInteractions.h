#pragma once

#include <memory>
#include <string>

#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/routines/Routine.h"

namespace game {

class AIAgent;
class AIAgentData;
class BoolStatsModel;
class InteractableRegister;
class UnitView;

// Opens the closed doors a monster walks into, and closes each again a few seconds later
// unless someone closed it meanwhile.
class AIInteractions {
public:
    // Height of the ray's origin above the monster's position.
    static constexpr float DefaultHeightOffset = 0.2f;
    // Seconds before a door the monster opened is closed again.
    static constexpr float CloseDoorDelay = 3.0f;

    // What the last cast was.
    struct Ray {
        engine::Vector3 origin{0.0f, 0.0f, 0.0f};
        engine::Vector3 direction{0.0f, 0.0f, 0.0f};
    };

    AIInteractions(AIAgent& agent, std::shared_ptr<InteractableRegister> interactables);

    // Once per frame, after sensing: a ray along the monster's velocity.
    void Execute();
    // Opens the unit if it is a closed door; false otherwise.
    bool TryInteractWithDoor(UnitView& unit);
    // Waits and closes the door if it is still open. Holds the stat, so it never touches a
    // door whose unit is gone.
    static engine::Routine TryCloseDoorRoutine(std::shared_ptr<BoolStatsModel> doorStateModel);

    const Ray& GetRay() const { return _ray; }
    const engine::physics::RaycastHit& GetHit() const { return _hit; }

private:
    AIAgent& _agent;
    const AIAgentData& _data;
    std::shared_ptr<InteractableRegister> _interactables;
    Ray _ray;
    engine::physics::RaycastHit _hit;
    std::string _message;
};

}  // namespace game
