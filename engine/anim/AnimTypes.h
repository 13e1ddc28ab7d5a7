#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::anim {

// Makes clips, controllers, timelines, animators, timeline players and the IK rig nameable in
// asset files.
void RegisterAnimTypes(TypeRegistry& registry);

}  // namespace engine::anim
