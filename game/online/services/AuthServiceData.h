#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// Sign-in settings: whether each sign-in attempt first switches to a random profile (so that one
// device can be several players, as when testing a crew on one machine).
class AuthServiceData : public engine::DataAsset {
public:
    bool randomizeProfile = false;

    bool RandomizeProfile() const { return randomizeProfile; }

    ENGINE_FIELDS(AuthServiceData, randomizeProfile)
};

}  // namespace game
