#pragma once

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// The identity of one placed unit or template.
class UnitId : public engine::DataAsset {
public:
    std::string id;

    const std::string& Id() const { return id; }

    ENGINE_FIELDS(UnitId, id)
};

}  // namespace game
