#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// Game feedback configured as data (a door opening, a footstep on sand). The base of every
// kind of reaction; it holds nothing itself, and the reactions service plays each kind with
// the handler registered for its exact class.
class Reaction : public engine::DataAsset {
public:
    ENGINE_FIELDS(Reaction)

protected:
    Reaction() = default;
};

}  // namespace game
