// Must not compile: the derived component forgot its own field list and would be read under
// its base's name.
#include "engine/assets/TypeRegistry.h"

struct Door : engine::Component {
    int angle = 0;
    ENGINE_FIELDS(Door, angle)
};

struct SlidingDoor : Door {
    float speed = 1.0f;
};

void Register(engine::TypeRegistry& registry) { registry.RegisterComponent<SlidingDoor>(); }
