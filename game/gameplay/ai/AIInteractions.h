#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/routines/Routine.h"

namespace engine {
class Application;
}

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
    // A door this monster opened and when it is to be closed (scaled seconds of the clock).
    struct PendingClose {
        std::shared_ptr<BoolStatsModel> state;
        double at = 0.0;
    };
    // The doors waiting to be closed, shared with the routine that closes them.
    struct PendingCloses {
        std::vector<PendingClose> doors;
    };

    // The monster's one door closer, on its routine host (so it ends with the monster's object,
    // leaving its doors open): each door still open when its time comes is closed. One routine
    // for every door, not one per opening, so that using a door allocates nothing. Holds the
    // stats, so it never touches a door whose unit is gone.
    // The application is the host's, which outlives the routine.
    static engine::Routine TryCloseDoorRoutine(std::shared_ptr<PendingCloses> pending,
                                               engine::Application* app);

    const Ray& GetRay() const { return _ray; }
    const engine::physics::RaycastHit& GetHit() const { return _hit; }

private:
    AIAgent& _agent;
    const AIAgentData& _data;
    std::shared_ptr<InteractableRegister> _interactables;
    Ray _ray;
    engine::physics::RaycastHit _hit;
    std::string _message;
    std::shared_ptr<PendingCloses> _pending;
    bool _closerStarted = false;
};

}  // namespace game
