#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace engine {
class Application;
}

namespace engine::input {

class InputAction;

// Names an action of an input-actions asset in scene data:
//   {"asset": "Controls", "action": "Driving/Horn"}
// It resolves against the assets alive in the application when asked, so a scene may name an
// action of an asset that is built after the scene loads.
struct InputActionReference {
    // The asset's name; empty means any live asset.
    std::string asset;
    // "Map/Action", or a bare action name.
    std::string action;

    // The action in the newest live asset of that name that has it; null when there is none.
    InputAction* Resolve(Application& app) const;

    ENGINE_FIELDS(InputActionReference, asset, action)
};

}  // namespace engine::input
