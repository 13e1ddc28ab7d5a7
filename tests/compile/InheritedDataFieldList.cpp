// Must not compile: a data asset derived from another without a field list of its own.
#include "engine/assets/TypeRegistry.h"

struct DoorData : engine::DataAsset {
    int angle = 0;
    ENGINE_FIELDS(DoorData, angle)
};

struct HeavyDoorData : DoorData {
    float weight = 1.0f;
};

void Register(engine::TypeRegistry& registry) { registry.RegisterDataAsset<HeavyDoorData>(); }
