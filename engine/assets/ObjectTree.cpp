/*
 * Builds game objects from JSON trees, or only checks that they can be built. TreeReader first
 * parses everything into ObjectNode trees, expanding template instances in place; nothing is
 * created if that reports a problem. Then the instances are created, entered in the reference
 * tables by id, and only after that have their fields read, so that a reference can point
 * forwards, backwards or to its own object. Ids belong to scopes, one for the file and one for
 * each expanded instance, and a node remembers the index of its own. Problems go to ctx.errors,
 * and a live build that adds to them is destroyed again.
 */
#include "engine/assets/ObjectTree.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine::assets {

namespace {

// Objects plus components one file may hold.
constexpr size_t MaxNodes = 100000;

struct ComponentNode {
    const ComponentType* type = nullptr;
    bool hasId = false;
    int64_t id = 0;
    bool enabled = true;
    // Points into the parsed JSON, which has to outlive the node. Null means that no fields were
    // given, and the component keeps what its constructor set.
    const Json* fields = nullptr;
    std::shared_ptr<Component> instance;
};

struct ObjectNode {
    std::string name;
    std::string path;
    // The id scope of this object's and its components' ids and references: the file's (0) or
    // one instance's.
    size_t scope = 0;
    bool hasId = false;
    int64_t id = 0;
    // An instance's root: the ids the instance has in the scopes around it (more than one when
    // a template's root is itself an instance).
    std::vector<std::pair<size_t, int64_t>> instanceIds;
    bool active = true;
    int32_t layer = 0;
    std::string tag = "Untagged";
    Vector3 position{0.0f, 0.0f, 0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    std::vector<ComponentNode> components;
    std::vector<std::unique_ptr<ObjectNode>> children;
    // Filled in by a check without live objects, where it serves as the target for references to
    // the transform. A real build sets live instead.
    std::shared_ptr<Transform> detachedTransform;
    GameObject* live = nullptr;
};

// The ids of the file, or of one instance: each names one object or component.
struct IdScope {
    std::unordered_map<int64_t, std::string> seenIds;
    RefTable table;
};

class TreeReader {
public:
    TreeReader(ReadContext& ctx, const BuildTarget& target) : _ctx(ctx), _templates(target.templates) {
        scopes.emplace_back();
        // A template being read starts the chain itself, so an instance of it further down is
        // reported as a cycle and not loaded.
        if (!target.ownTemplate.empty()) _expanding.push_back(target.ownTemplate);
    }

    // Turns one JSON object into a node with its subtree, or returns null if it cannot make one.
    // Wrong keys and failed children do not stop it, so that one run lists as many problems as
    // possible.
    std::unique_ptr<ObjectNode> Parse(const Json& json, const std::string& parentPath, int depth,
                                      size_t scope = 0, const std::string* nameOverride = nullptr) {
        auto node = std::make_unique<ObjectNode>();
        node->scope = scope;
        if (!json.is_object()) {
            Problem("object under '" + parentPath + "'",
                    std::string("expected an object, got ") + JsonTypeName(json));
            return nullptr;
        }
        // Tested before the name, which an instance may leave out, and before counting: the
        // template's root that takes its place is counted by the nested call.
        if (json.contains("template")) return ParseInstance(json, parentPath, depth, scope, nameOverride);
        if (++_nodes > MaxNodes) {
            if (_nodes == MaxNodes + 1)
                Problem("file", "more than " + std::to_string(MaxNodes) + " objects and components");
            return nullptr;
        }
        const auto name = json.find("name");
        if (name == json.end() || !name->is_string()) {
            Problem("object under '" + (parentPath.empty() ? std::string("/") : parentPath) + "'",
                    "every object needs a \"name\" string");
            return nullptr;
        }
        // The override is the name given by the enclosing instance; the template's root still has
        // to have one of its own.
        node->name = nameOverride ? *nameOverride : name->get<std::string>();
        node->path = parentPath.empty() ? node->name : parentPath + "/" + node->name;
        _ctx.owner = "object '" + node->path + "'";
        if (depth > MaxNestingDepth) {
            Problem(_ctx.owner, "objects nested deeper than " + std::to_string(MaxNestingDepth) + " levels");
            return nullptr;
        }

        // Checks every key first. The arrays are then read below under the same type and length
        // conditions, so a bad one is reported here and skipped there.
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            if (key == "name") continue;
            if (key == "id") {
                ReadId(value, scope, node->hasId, node->id, "object '" + node->path + "'");
            } else if (ReadPlacement(key, value, *node)) {
                continue;
            } else if (key == "components" || key == "children") {
                if (!value.is_array()) {
                    _ctx.FieldError(key, std::string("expected an array, got ") + JsonTypeName(value));
                } else if (value.size() > MaxArrayLength) {
                    _ctx.FieldError(key,
                                    "array of " + std::to_string(value.size()) + " elements is too long");
                }
            } else {
                _ctx.FieldError(key, "unknown key");
            }
        }

        if (auto components = json.find("components");
            components != json.end() && components->is_array() && components->size() <= MaxArrayLength) {
            for (const Json& c : *components) {
                _ctx.owner = "object '" + node->path + "'";
                ParseComponent(c, *node);
            }
        }
        if (auto children = json.find("children");
            children != json.end() && children->is_array() && children->size() <= MaxArrayLength) {
            for (const Json& c : *children)
                if (auto child = Parse(c, node->path, depth + 1, scope))
                    node->children.push_back(std::move(child));
        }
        return node;
    }

    // Entry 0 is the file. Nodes hold an index and not a pointer, because adding a scope may move
    // the others. Public because BuildObjectTrees goes on to fill the tables after parsing.
    std::vector<IdScope> scopes;

private:
    void Problem(const std::string& where, const std::string& message) {
        _ctx.errors->push_back(_ctx.file + ": " + where + ": " + message);
    }

    // The object keys besides name, id and contents; false for any other key.
    bool ReadPlacement(const std::string& key, const Json& value, ObjectNode& node) {
        if (key == "active") {
            Read(value, node.active, _ctx, key);
        } else if (key == "layer") {
            // Read into a local first, so a layer out of range, such as 32, leaves the node's own
            // value in place.
            int32_t layer = 0;
            if (ReadInteger(value, layer, _ctx, key)) {
                if (layer < 0 || layer > 31)
                    _ctx.FieldError(key, "layer " + std::to_string(layer) + " is not in 0..31");
                else
                    node.layer = layer;
            }
        } else if (key == "tag") {
            Read(value, node.tag, _ctx, key);
        } else if (key == "position") {
            Read(value, node.position, _ctx, key);
        } else if (key == "rotation") {
            Read(value, node.rotation, _ctx, key);
        } else if (key == "scale") {
            Read(value, node.scale, _ctx, key);
        } else {
            return false;
        }
        return true;
    }

    // The template an instance names, checked (through the database) before it is expanded.
    std::shared_ptr<const Template> FindTemplate(const std::string& address, const std::string& owner) {
        if (_templates)
            if (auto it = _templates->find(address); it != _templates->end()) return it->second;
        if (!_ctx.database) {
            Problem(owner, "templates can only be instanced through an asset database");
            return nullptr;
        }
        // Its problems are listed once; every further instance of it only points at them.
        if (_failed.count(address)) {
            Problem(owner, "template '" + address + "' does not load (see above)");
            return nullptr;
        }
        // Marked as failed before loading and cleared on success, so both catch blocks leave the
        // mark without setting it themselves.
        _failed.insert(address);
        try {
            auto loaded = _ctx.database->LoadTemplate(address);
            _failed.erase(address);
            if (_templates) {
                _templates->emplace(address, loaded);
                // Takes over the templates that the loaded one instances, so expanding it finds
                // them in the map. insert keeps entries that are already there.
                for (const auto& nested : loaded->Instanced()) _templates->insert(nested);
            }
            return loaded;
        } catch (const AssetException& e) {
            for (const std::string& problem : e.Problems())
                Problem(owner, "template '" + address + "' does not load: " + problem);
        } catch (const std::exception& e) {
            Problem(owner, "template '" + address + "' does not load: " + e.what());
        }
        return nullptr;
    }

    // Expands an instance: the template's root is parsed in its place, then the instance's own
    // keys are laid over it. The checks on the address and for a cycle come before FindTemplate,
    // so that a failing one does not reach the database.
    std::unique_ptr<ObjectNode> ParseInstance(const Json& json, const std::string& parentPath, int depth,
                                              size_t scope, const std::string* nameOverride) {
        const auto under = [&] { return parentPath.empty() ? std::string("/") : parentPath; };
        const Json& address = json.at("template");
        const auto name = json.find("name");
        const bool named = name != json.end() && name->is_string();
        if (name != json.end() && !named) {
            Problem("instance under '" + under() + "'",
                    std::string("\"name\" must be a string, got ") + JsonTypeName(*name));
            return nullptr;
        }
        // A name given from outside (an instance of a template whose root is this instance) wins.
        const std::string shownName = nameOverride ? *nameOverride
                                      : named      ? name->get<std::string>()
                                                   : std::string();
        const bool renamed = nameOverride || named;
        const std::string owner =
            renamed ? "object '" + (parentPath.empty() ? shownName : parentPath + "/" + shownName) + "'"
                    : "instance under '" + under() + "'";
        if (!address.is_string()) {
            Problem(owner, std::string("\"template\" must be a template address string, got ") +
                               JsonTypeName(address));
            return nullptr;
        }
        const std::string templateAddress = address.get<std::string>();
        try {
            AssetDatabase::CheckAddress(templateAddress);
        } catch (const AssetException& e) {
            Problem(owner, std::string("\"template\": ") + e.what());
            return nullptr;
        }
        if (templateAddress.rfind("templates/", 0) != 0) {
            Problem(owner,
                    "\"template\": '" + templateAddress + "' is not a template address (templates/...)");
            return nullptr;
        }
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() == "components" || it.key() == "children") {
                Problem(owner, "an instance of a template cannot have \"" + it.key() +
                                   "\" (change the template, or write the object out)");
                return nullptr;
            }
        // The chain runs from the earlier use to the present one: with a and b being expanded, an
        // instance of a inside b gives "a -> b -> a".
        if (std::find(_expanding.begin(), _expanding.end(), templateAddress) != _expanding.end()) {
            std::string chain;
            for (auto it = std::find(_expanding.begin(), _expanding.end(), templateAddress);
                 it != _expanding.end(); ++it)
                chain += *it + " -> ";
            Problem(owner,
                    "template '" + templateAddress + "' instances itself (" + chain + templateAddress + ")");
            return nullptr;
        }
        const std::shared_ptr<const Template> source = FindTemplate(templateAddress, owner);
        if (!source) return nullptr;
        _held.push_back(source);

        // Taken before the scope is added, so it is the new scope's index. Two instances of one
        // template get separate scopes and can use the same ids without clashing.
        const size_t inner = scopes.size();
        scopes.emplace_back();
        _expanding.push_back(templateAddress);
        auto node = Parse(source->Root(), parentPath, depth, inner, renamed ? &shownName : nullptr);
        _expanding.pop_back();
        if (!node) return nullptr;

        _ctx.owner = "object '" + node->path + "'";
        // A key given here replaces the value from the template's root; one left out keeps it.
        // With position [0, 1, 0] in the template and only "layer": 3 here, the position stays and
        // the layer becomes 3.
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template" || key == "name") continue;
            if (key == "id") {
                bool hasId = false;
                int64_t id = 0;
                ReadId(it.value(), scope, hasId, id, "object '" + node->path + "'");
                // The id belongs to the scope around the instance, not the one inside. If the file
                // gives id 5 to an instance of A, whose root is an instance of B with id 2, and
                // these are the first scopes added, the node has scope 2 and ends up with (1, 2)
                // and then (0, 5).
                if (hasId) node->instanceIds.emplace_back(scope, id);
            } else if (!ReadPlacement(key, it.value(), *node)) {
                _ctx.FieldError(key, "unknown key");
            }
        }
        return node;
    }

    // Sets hasId and id only if the number can be read and is new in this scope. A duplicate
    // leaves them alone, and the first holder keeps the id.
    void ReadId(const Json& value, size_t scope, bool& hasId, int64_t& id, const std::string& description) {
        int64_t read = 0;
        if (!ReadInteger(value, read, _ctx, "id")) return;
        auto [it, added] = scopes[scope].seenIds.emplace(read, description);
        if (!added) {
            _ctx.FieldError("id", "id " + std::to_string(read) + " is already used by " + it->second);
            return;
        }
        hasId = true;
        id = read;
    }

    // Adds a node for the component to its owner without creating the component. The fields are
    // only pointed at, since the references in them cannot be resolved until the instances exist.
    void ParseComponent(const Json& json, ObjectNode& owner) {
        if (!json.is_object()) {
            Problem(_ctx.owner, std::string("a component must be an object, got ") + JsonTypeName(json));
            return;
        }
        if (++_nodes > MaxNodes) return;
        const auto type = json.find("type");
        if (type == json.end() || !type->is_string()) {
            Problem(_ctx.owner, "every component needs a \"type\" string");
            return;
        }
        const std::string typeName = type->get<std::string>();
        ComponentNode node;
        node.type = _ctx.registry->FindComponent(typeName);
        if (!node.type) {
            Problem(_ctx.owner, "unknown component type '" + typeName + "' (not registered)");
            return;
        }
        _ctx.owner = "object '" + owner.path + "' component " + typeName;
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "id") {
                ReadId(it.value(), owner.scope, node.hasId, node.id, typeName + " on '" + owner.path + "'");
            } else if (key == "enabled") {
                Read(it.value(), node.enabled, _ctx, key);
            } else if (key == "fields") {
                if (it.value().is_object())
                    node.fields = &it.value();
                else
                    _ctx.FieldError(key, std::string("expected an object, got ") + JsonTypeName(it.value()));
            } else {
                _ctx.FieldError(key, "unknown key");
            }
        }
        owner.components.push_back(std::move(node));
    }

    ReadContext& _ctx;
    // May be null. Otherwise it is the caller's map, to which FindTemplate adds the templates it
    // loads.
    InstancedTemplates* _templates;
    // The templates being expanded, outermost first.
    std::vector<std::string> _expanding;
    std::unordered_set<std::string> _failed;
    // Keeps the expanded templates' JSON alive while the nodes point into it.
    std::vector<std::shared_ptr<const Template>> _held;
    size_t _nodes = 0;
};

// Visits a node before its children. f is passed down as an lvalue, so one callable serves the
// whole tree.
template <class F>
void ForEachNode(ObjectNode& node, F&& f) {
    f(node);
    for (auto& child : node.children) ForEachNode(*child, f);
}

// Makes the component's instance; a constructor that throws is reported against the object.
bool CreateInstance(ComponentNode& c, const ObjectNode& node, ReadContext& ctx) {
    try {
        c.instance = c.type->create();
        return true;
    } catch (const std::exception& e) {
        ctx.errors->push_back(ctx.file + ": object '" + node.path + "': creating " + c.type->name +
                              " failed: " + e.what());
        return false;
    }
}

// The counterpart of CreateLive for a check: makes the components and a bare transform, with no
// game object around them.
void CreateDetached(ObjectNode& node, ReadContext& ctx) {
    node.detachedTransform = std::make_shared<Transform>();
    for (auto& c : node.components) CreateInstance(c, node, ctx);
    for (auto& child : node.children) CreateDetached(*child, ctx);
}

// The scene counts only for a root, since a child is created under its parent. The object's own
// settings, including being inactive, are in place before the first component joins it.
void CreateLive(ObjectNode& node, SceneManager& scenes, Transform* parent, Scene* scene, ReadContext& ctx) {
    GameObject& go = scenes.CreateGameObject(node.name, parent, parent ? nullptr : scene);
    node.live = &go;
    go.SetLayer(node.layer);
    go.SetTag(node.tag);
    Transform& t = go.GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    if (!node.active) go.SetActive(false);
    for (auto& c : node.components) {
        // Goes on with the next component, so that each failing constructor is reported; the build
        // is undone at the end.
        if (!CreateInstance(c, node, ctx)) continue;
        // Before attaching, so that a disabled component never sees OnEnable.
        c.instance->SetEnabled(c.enabled);
        go.AddComponent(c.instance);
    }
    for (auto& child : node.children) CreateLive(*child, scenes, &go.GetTransform(), scene, ctx);
}

// Enters the node in the table of each scope that has an id for it. An object or component without
// an id gets no entry, as nothing could name it.
void AddTargets(ObjectNode& node, std::vector<IdScope>& scopes) {
    RefTable& table = scopes[node.scope].table;
    if (node.hasId || !node.instanceIds.empty()) {
        RefTarget target;
        target.isObject = true;
        target.object = node.live;
        // The transform goes first and the components follow in file order, which matters for a
        // reference that takes the first component of its type.
        target.components.push_back(node.live ? &node.live->GetTransform() : node.detachedTransform.get());
        for (auto& c : node.components)
            if (c.instance) target.components.push_back(c.instance.get());
        target.description = "object '" + node.path + "'";
        // The copies for the surrounding scopes come first, because the node's own table then
        // takes the target by move.
        for (const auto& [scope, id] : node.instanceIds) scopes[scope].table[id] = target;
        if (node.hasId) table[node.id] = std::move(target);
    }
    for (auto& c : node.components) {
        if (!c.hasId || !c.instance) continue;
        RefTarget target;
        target.component = c.instance.get();
        target.description = c.type->name + " on '" + node.path + "'";
        table[c.id] = std::move(target);
    }
}

void ReadComponentFields(ObjectNode& node, ReadContext& ctx, const std::vector<IdScope>& scopes) {
    // References are looked up in the node's scope, so id 1 inside an instance finds the
    // instance's own object 1.
    ctx.refs = &scopes[node.scope].table;
    for (auto& c : node.components) {
        if (!c.instance || !c.fields) continue;
        ctx.owner = "object '" + node.path + "' component " + c.type->name;
        // Reset for each component, so that a read that threw part way cannot pass its depth on to
        // the next.
        ctx.depth = 0;
        try {
            c.type->read(*c.instance, *c.fields, ctx);
        } catch (const std::exception& e) {
            ctx.errors->push_back(ctx.file + ": " + ctx.owner + ": reading fields failed: " + e.what());
        }
    }
}

}  // namespace

// Returns the live roots in input order. The result is empty for a check as well as for a failure,
// so callers have to look at ctx.errors to tell them apart.
std::vector<GameObject*> BuildObjectTrees(const std::vector<const Json*>& objects, ReadContext& ctx,
                                          const BuildTarget& target, bool checkOnly) {
    // The list may already hold problems from before; only growth counts as failure here.
    const size_t errorsBefore = ctx.errors->size();
    TreeReader reader(ctx, target);
    std::vector<std::unique_ptr<ObjectNode>> roots;
    for (const Json* json : objects)
        if (auto root = reader.Parse(*json, "", 0)) roots.push_back(std::move(root));
    if (ctx.errors->size() != errorsBefore) return {};
    std::vector<IdScope>& scopes = reader.scopes;
    // The seed holds outside objects under ids in the file's scope. An id used on both sides is
    // refused, because AddTargets would otherwise overwrite the seeded entry and redirect its
    // references.
    if (target.seed) {
        for (const auto& [id, _] : *target.seed)
            if (scopes[0].seenIds.count(id)) {
                ctx.errors->push_back(ctx.file + ": id " + std::to_string(id) +
                                      " collides with an outside reference");
                return {};
            }
        scopes[0].table = *target.seed;
    }
    const auto addTargets = [&](ObjectNode& n) { AddTargets(n, scopes); };
    const auto readFields = [&](ObjectNode& n) { ReadComponentFields(n, ctx, scopes); };

    if (checkOnly) {
        for (auto& root : roots) CreateDetached(*root, ctx);
        // One pass covers all the trees before the next begins, so references between roots
        // resolve too.
        for (auto& root : roots) ForEachNode(*root, addTargets);
        for (auto& root : roots) ForEachNode(*root, readFields);
        ctx.refs = nullptr;
        return {};
    }

    SceneManager& scenes = SceneManager::Current();
    std::vector<GameObject*> built;
    // Held open while the objects are created and their fields read, so that nothing awakes with
    // references still unset and a failed build can be removed first.
    SceneManager::Batch batch(scenes);
    for (auto& root : roots) {
        CreateLive(*root, scenes, target.parent, target.scene, ctx);
        built.push_back(root->live);
    }
    for (auto& root : roots) ForEachNode(*root, addTargets);
    for (auto& root : roots) ForEachNode(*root, readFields);
    ctx.refs = nullptr;
    if (ctx.errors->size() != errorsBefore) {
        // Never awoken, so nothing of them runs.
        for (GameObject* go : built) scenes.DestroyImmediate(*go);
        return {};
    }
    return built;
}

}  // namespace engine::assets
