#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

// Pressing F1 returns to the first scene of the build, the bootstrap, from wherever the game
// is: it is loaded at once in place of every loaded scene, so the application starts over as
// it does on the device, under the same root scope. A developer's tool; release builds leave it
// out.
class BuildManager : public engine::Component {
public:
    ENGINE_FIELDS(BuildManager)

protected:
    void Update() override;
};
