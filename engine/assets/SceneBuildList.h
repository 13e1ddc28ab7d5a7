#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace engine {

class TypeRegistry;

// The scenes of the build, by index, read from "data/SceneBuildList". Index 0 is the scene the
// application starts in. Each entry must name an existing scene, and none may be empty.
class SceneBuildList : public DataAsset {
public:
    static constexpr const char* Address = "data/SceneBuildList";

    std::vector<SceneRef> scenes;

    ENGINE_FIELDS(SceneBuildList, scenes)

    void OnFieldsRead(FieldProblems& problems) const;
};

// Makes the data assets of this module readable.
void RegisterAssetTypes(TypeRegistry& registry);

}  // namespace engine
