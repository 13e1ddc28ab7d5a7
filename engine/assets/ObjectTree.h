#pragma once

#include <vector>

#include "engine/assets/FieldContext.h"
#include "engine/assets/Json.h"
#include "engine/assets/Template.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

namespace assets {

// Where built object trees go. With neither a scene nor a parent, roots go to the active scene.
struct BuildTarget {
    Scene* scene = nullptr;
    Transform* parent = nullptr;
    // Ids resolved besides the file's own (a clone's references to objects outside it).
    const RefTable* seed = nullptr;
    // Templates instanced by the file: looked up here before the database, and every one the
    // file instances is added.
    InstancedTemplates* templates = nullptr;
    // The file's own address when it is a template, so that instancing itself is caught at once.
    std::string ownTemplate;
};

// Reads the OBJECT trees of a scene or template file. An object written as an instance
// ({"template": "templates/Name", ...}) is the template's root tree, built in its place, with the
// instance's keys overriding the root's; the template's ids form their own scope, and the
// instance's "id" names its root in the file's scope. With checkOnly nothing is built: every
// key, type, id and field is checked against detached instances. Otherwise the objects are built
// inside a scene batch, so that Awake and OnEnable run only after every field and reference is
// set. Problems are appended to ctx.errors; a build that meets any destroys what it made and
// returns no roots.
std::vector<GameObject*> BuildObjectTrees(const std::vector<const Json*>& objects, ReadContext& ctx,
                                          const BuildTarget& target, bool checkOnly);

}  // namespace assets
}  // namespace engine
