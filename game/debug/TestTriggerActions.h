#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace Test::Scripts {

// Logs every collider that enters or leaves the trigger on its object, to see what a trigger
// meets: "[Trigger] <own name> enters: <other>" / "... exits: <other>".
class TestTriggerActions : public engine::Component {
public:
    ENGINE_FIELDS(TestTriggerActions)

protected:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;
};

}  // namespace Test::Scripts
