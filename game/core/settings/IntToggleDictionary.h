#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Toggle.h"
#include "game/core/utils/VessorSerializedDictionary.h"

namespace game {

// A setting's value to the toggle that picks it (quality level, frame rate).
class IntToggleDictionary : public VessorSerializedDictionary<int32_t, engine::Ref<engine::ui::Toggle>> {
public:
    ENGINE_FIELDS(IntToggleDictionary, keyData, valueData)
};

}  // namespace game
