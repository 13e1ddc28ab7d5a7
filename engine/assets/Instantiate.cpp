/*
 * Copies objects by way of JSON: a live hierarchy is written out through the registered field
 * lists and built again by BuildObjectTrees, while a template's stored JSON goes straight to that
 * builder. Writing takes two passes, first numbering the objects and their live components and
 * then writing them, so a reference can name something that comes later in the tree. Both kinds of
 * copy end in Finish, which renames, places and checks the root while the caller's batch is still
 * open. Dumping and saving use just the writing half, each with its own mode.
 */
#include "engine/assets/Instantiate.h"

#include <optional>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTree.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace assets {

namespace {

// Leaves out slot 0, since the callers deal with the transform on its own, and components already
// destroyed. The order is kept, and CorrespondingComponent relies on it.
std::vector<Component*> LiveComponents(const GameObject& go) {
    std::vector<Component*> out;
    const auto& all = go.GetAllComponents();
    for (size_t i = 1; i < all.size(); ++i)
        if (!all[i]->IsDestroyed()) out.push_back(all[i].get());
    return out;
}

// Numbers depth first: the object, its live components, then each child's subtree. From next = 1,
// a root with two components and one child gives root 1, components 2 and 3, child 4.
void AssignIds(const GameObject& go, WriteContext& ctx, int64_t& next) {
    const int64_t id = next++;
    ctx.ids[&go] = id;
    // A reference to the transform is written as the object's id; it resolves back to the
    // first component of the field's type, the transform.
    ctx.ids[&go.GetTransform()] = id;
    for (Component* c : LiveComponents(go)) ctx.ids[c] = next++;
    const Transform& t = go.GetTransform();
    for (size_t i = 0; i < t.GetChildCount(); ++i) AssignIds(t.GetChild(i)->GetGameObject(), ctx, next);
}

Json WriteTree(const GameObject& go, WriteContext& ctx, const TypeRegistry& registry) {
    Json json = Json::object();
    json["name"] = go.GetName();
    json["id"] = ctx.ids.at(&go);
    json["active"] = go.ActiveSelf();
    json["layer"] = go.GetLayer();
    json["tag"] = go.GetTag();
    const Transform& t = go.GetTransform();
    json["position"] = Write(t.GetLocalPosition(), ctx);
    json["rotation"] = Write(t.GetLocalRotation(), ctx);
    json["scale"] = Write(t.GetLocalScale(), ctx);
    Json components = Json::array();
    for (Component* c : LiveComponents(go)) {
        // Looked up by the component's dynamic type. A dump notes an unregistered type and goes
        // on; the other modes throw, since the result would lack that component.
        const ComponentType* type = registry.FindComponent(typeid(*c));
        if (!type) {
            if (ctx.mode != WriteContext::Mode::Dump)
                throw AssetException("Cannot copy '" + go.GetName() + "': its component type " +
                                     c->GetTypeName() + " is not registered");
            components.push_back(Json{{"type", c->GetTypeName()}, {"registered", false}});
            continue;
        }
        Json entry = Json::object();
        entry["type"] = type->name;
        entry["id"] = ctx.ids.at(c);
        entry["enabled"] = c->IsEnabled();
        entry["fields"] = type->write(*c, ctx);
        components.push_back(std::move(entry));
    }
    json["components"] = std::move(components);
    Json children = Json::array();
    for (size_t i = 0; i < t.GetChildCount(); ++i)
        children.push_back(WriteTree(t.GetChild(i)->GetGameObject(), ctx, registry));
    json["children"] = std::move(children);
    return json;
}

Json WriteWithIds(const GameObject& go, WriteContext& ctx) {
    int64_t next = 1;
    AssignIds(go, ctx, next);
    // Outside objects are numbered from the first unused id, so theirs cannot match an id in the
    // tree, which BuildObjectTrees would reject.
    ctx.nextExternalId = next;
    return WriteTree(go, ctx, TypeRegistry::Current());
}

ReadContext BuildContext(const std::string& file, std::vector<std::string>& errors) {
    ReadContext ctx;
    ctx.database = &AssetDatabase::Current();
    ctx.registry = &TypeRegistry::Current();
    ctx.file = file;
    ctx.errors = &errors;
    return ctx;
}

GameObject& Finish(const std::vector<GameObject*>& roots, std::vector<std::string>& errors,
                   const InstantiateOptions& options, const std::string& what) {
    // An empty result means that building failed; the collected problems become the exception,
    // with a general one added if there are none.
    if (roots.empty()) {
        if (errors.empty()) errors.push_back(what + ": nothing was built");
        throw AssetException(std::move(errors));
    }
    GameObject& root = *roots.front();
    root.SetName(root.GetName() + "(Clone)");
    // The pose is in world space and is applied only when both parts are given; otherwise the root
    // keeps the local pose it was built with.
    if (options.position && options.rotation)
        root.GetTransform().SetPositionAndRotation(*options.position, *options.rotation);
    if (options.rootCheck && !options.rootCheck(root)) {
        SceneManager::Current().DestroyImmediate(root);
        throw AssetException(what + ": the root object has no " + options.rootTypeName + " component");
    }
    return root;
}

}  // namespace

GameObject& InstantiateTemplate(const Template& source, const InstantiateOptions& options) {
    // A copy made under a parent belongs to the parent's application.
    std::optional<CurrentApplicationScope> current;
    // Declared before the batch and so destroyed after it: the batch also closes under this
    // application. Without a parent the current application stays in force.
    if (options.parent) current.emplace(options.parent->GetGameObject().GetApplication());
    SceneManager::Batch batch(SceneManager::Current());
    std::vector<std::string> errors;
    ReadContext ctx = BuildContext(source.GetAddress() + ".json", errors);
    // A local copy, because the builder adds the templates it loads to this map.
    InstancedTemplates templates = source.Instanced();
    BuildTarget target;
    target.parent = options.parent;
    target.templates = &templates;
    const auto roots = BuildObjectTrees({&source.Root()}, ctx, target, false);
    return Finish(roots, errors, options, "template '" + source.GetAddress() + "'");
}

GameObject& CloneObject(const GameObject& original, const InstantiateOptions& options) {
    if (original.IsDestroyed()) throw AssetException("Cannot copy a destroyed object");
    const CurrentApplicationScope current(options.parent ? options.parent->GetGameObject().GetApplication()
                                                         : original.GetApplication());
    WriteContext written;
    written.mode = WriteContext::Mode::Clone;
    // The parsed nodes point into this JSON and ctx into the held lists of written, so both have
    // to last until the build is done.
    const Json json = WriteWithIds(original, written);

    RefTable seed;
    // Outside objects are entered under the ids they were written with, so those references
    // resolve to the originals and not to copies. A game object lists its transform first and then
    // its live components, the same layout the builder gives its own objects.
    for (const auto& [id, object] : written.externals) {
        RefTarget target;
        target.description = DescribeObject(*object);
        if (auto* go = dynamic_cast<GameObject*>(object)) {
            target.isObject = true;
            target.object = go;
            target.components.push_back(&go->GetTransform());
            for (Component* c : LiveComponents(*go)) target.components.push_back(c);
        } else {
            target.component = dynamic_cast<Component*>(object);
        }
        seed.emplace(id, std::move(target));
    }

    SceneManager::Batch batch(SceneManager::Current());
    std::vector<std::string> errors;
    ReadContext ctx = BuildContext("copy of '" + original.GetName() + "'", errors);
    ctx.heldAssets = &written.heldAssets;
    ctx.heldTemplates = &written.heldTemplates;
    BuildTarget target;
    target.parent = options.parent;
    target.seed = &seed;
    const auto roots = BuildObjectTrees({&json}, ctx, target, false);
    InstantiateOptions placed = options;
    Vector3 position;
    Quaternion rotation;
    if (!options.position && !options.parent) {
        // A root copy of an object somewhere in a hierarchy stays where the original is seen.
        position = original.GetTransform().GetPosition();
        rotation = original.GetTransform().GetRotation();
        placed.position = &position;
        placed.rotation = &rotation;
    }
    return Finish(roots, errors, placed, "copy of '" + original.GetName() + "'");
}

// Pairs components by their position in the two live lists: if the source has A and B and the
// component is B, index 1 of the copy is returned. The transform is handled first because those
// lists leave it out.
Component& CorrespondingComponent(const GameObject& source, const Component& component, GameObject& copy) {
    if (&component == &source.GetTransform()) return copy.GetTransform();
    const auto from = LiveComponents(source);
    const auto to = LiveComponents(copy);
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i] == &component) return *to[i];
    throw AssetException("The copy of '" + source.GetName() + "' has no counterpart of its " +
                         component.GetTypeName());
}

}  // namespace assets

namespace {

// The options hold the caller's pointers, not copies of the values, so they are good only while
// the call lasts.
assets::InstantiateOptions Placed(Transform* parent, const Vector3* position = nullptr,
                                  const Quaternion* rotation = nullptr) {
    assets::InstantiateOptions options;
    options.parent = parent;
    options.position = position;
    options.rotation = rotation;
    return options;
}

}  // namespace

GameObject& Instantiate(const Template& source, Transform* parent) {
    return assets::InstantiateTemplate(source, Placed(parent));
}

GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return assets::InstantiateTemplate(source, Placed(parent, &position, &rotation));
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return assets::CloneObject(original, Placed(parent));
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return assets::CloneObject(original, Placed(parent, &position, &rotation));
}

std::string DumpObject(const GameObject& object) {
    assets::WriteContext ctx;
    ctx.mode = assets::WriteContext::Mode::Dump;
    // Invalid UTF-8 in a name or field is replaced instead of making dump throw.
    return assets::WriteWithIds(object, ctx).dump(2, ' ', false, Json::error_handler_t::replace);
}

Json WriteObject(const GameObject& object) {
    assets::WriteContext ctx;
    ctx.mode = assets::WriteContext::Mode::Save;
    return assets::WriteWithIds(object, ctx);
}

}  // namespace engine
