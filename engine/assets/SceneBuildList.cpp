/*
 * Reports an empty scene list or an entry without a valid scene, and registers the list's type
 * with the type registry.
 */
#include "engine/assets/SceneBuildList.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

void SceneBuildList::OnFieldsRead(FieldProblems& problems) const {
    if (scenes.empty())
        problems.Add("scenes", "the build lists no scene: index 0 is the one the application starts in");
    // The index goes into the field name, so a bad second entry is reported as scenes[1].
    for (size_t i = 0; i < scenes.size(); ++i)
        if (!scenes[i].IsValid())
            problems.Add("scenes[" + std::to_string(i) + "]", "a build scene names no scene");
}

void RegisterAssetTypes(TypeRegistry& registry) { registry.RegisterDataAsset<SceneBuildList>(); }

}  // namespace engine
