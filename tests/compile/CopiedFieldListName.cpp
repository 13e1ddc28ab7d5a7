// Must not compile: the field list line was copied from another class and names it.
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

struct DoorData : engine::DataAsset {
    int angle = 0;
    ENGINE_FIELDS(DoorData, angle)
};

struct LampData : engine::DataAsset {
    int brightness = 0;
    ENGINE_FIELDS(DoorData, brightness)
};
