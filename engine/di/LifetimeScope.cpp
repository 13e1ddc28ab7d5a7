/*
 * Builds a container for a scene component, under a parent that was set explicitly, taken from a
 * stack of pending parents, or found by type name in the loaded scenes. Awake consults the stack
 * when no parent was set, then Build settles the parent, fills a builder through Configure and
 * stores the resulting container. The stack lives in an application module, which lets code that
 * instantiates objects pass a parent to scopes it has no pointer to yet.
 */
#include "engine/di/LifetimeScope.h"

#include <typeinfo>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::di {

namespace {

// The parents given to scopes that are about to awake (CreateChildFromTemplate, EnqueueParent).
struct PendingScopeParents {
    explicit PendingScopeParents(Application&) {}
    std::vector<Ref<LifetimeScope>> parents;
};

}  // namespace

LifetimeScope::ParentOverride::ParentOverride(LifetimeScope& parent) : _app(&Application::Require()) {
    _app->Module<PendingScopeParents>().parents.emplace_back(parent);
}

LifetimeScope::ParentOverride::~ParentOverride() {
    // Removes the last entry without checking whose it is, so overrides must end in the reverse
    // order of their creation, as nested locals do.
    if (auto* pending = _app->FindModule<PendingScopeParents>(); pending && !pending->parents.empty())
        pending->parents.pop_back();
}

void LifetimeScope::Configure(ContainerBuilder&) {}

void LifetimeScope::SetParentScope(LifetimeScope* parent) {
    // Tests the pointer rather than IsBuilt, so a scope whose container was disposed is refused as
    // well.
    if (_container)
        throw InvalidOperationException(GetTypeName() + " is already built; its parent cannot change");
    _explicitParent.Reset(parent);
    // Kept apart from the reference, so Build can tell a given parent that has since been
    // destroyed from no parent at all. Passing null returns the scope to the lookup by name.
    _hasExplicitParent = parent != nullptr;
}

void LifetimeScope::Awake() {
    if (!_hasExplicitParent)
        if (auto* pending = GetApplication().FindModule<PendingScopeParents>();
            pending && !pending->parents.empty())
            SetParentScope(pending->parents.back().Get());
    // With autoRun off, the pending parent has still been recorded above and a later Build uses
    // it.
    if (autoRun) Build();
}

void LifetimeScope::OnDestroy() {
    if (_container) _container->Dispose();
}

LifetimeScope* LifetimeScope::FindNamedParent() {
    LifetimeScope* unbuilt = nullptr;
    for (LifetimeScope* scope : FindObjectsOfType<LifetimeScope>(true)) {
        if (scope == this || scope->IsDestroyPending() || scope->GetTypeName() != parentScope) continue;
        if (scope->IsBuilt()) return scope;
        // Skips disposed scopes and those already being built. If A names B and B names A,
        // building A tries B, B finds no candidate and stays unbuilt, and A then gets null instead
        // of recursing forever.
        if (!scope->_container && !scope->_building && !unbuilt) unbuilt = scope;
    }
    // A parent later in the scene's order than its child is built first, so the order of
    // objects in a scene does not matter.
    if (unbuilt) {
        unbuilt->Build();
        // Build can return after only logging an error, so the result is checked.
        if (unbuilt->IsBuilt()) return unbuilt;
    }
    return nullptr;
}

void LifetimeScope::Build() {
    // Everything the build reaches (registrations, resolves, new objects) is this scope's
    // application's.
    const CurrentApplicationScope current(GetApplication());
    const std::string where = GetTypeName() + " on '" + GetName() + "'";
    if (_container) throw InvalidOperationException(where + " is already built");
    if (_building)
        throw InvalidOperationException(where + " is already being built (its parents form a cycle)");
    _building = true;
    // Resets the flag on every exit, early returns and exceptions included, so a build that stored
    // no container can be tried again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_building};

    LifetimeScope* parent = nullptr;
    if (_hasExplicitParent) {
        parent = _explicitParent.Get();
        // Unlike a named parent, a given one is not built on demand; it has to be built already.
        if (!parent || !parent->IsBuilt()) {
            Log::Error("[di] " + where + ": the parent scope it was given is " +
                       (parent ? "not built" : "destroyed") + "; the scope is not built");
            return;
        }
    } else if (!parentScope.empty()) {
        parent = FindNamedParent();
        if (!parent) {
            Log::Error("[di] " + where + ": its parent scope '" + parentScope +
                       "' was not found built in the loaded scenes; the scope is not built");
            return;
        }
    }
    _parent.Reset(parent);

    ContainerBuilder builder;
    if (parent) builder._parent = parent->_container;
    builder.SetScene(GetGameObject().GetScene());
    // Served as its own type (what it builds may take its scope) and as LifetimeScope.
    std::vector<detail::Binding> bindings;
    // A plain LifetimeScope needs no second binding, as both types would be the same.
    if (typeid(*this) != typeid(LifetimeScope)) {
        // Gives the address of the complete object, which can differ from that of its
        // LifetimeScope base under multiple inheritance. Resolve casts straight from void to the
        // requested type, so the address must match that type exactly.
        void* mostDerived = dynamic_cast<void*>(this);
        bindings.push_back(
            detail::Binding{typeid(*this), GetTypeName(), [mostDerived](const std::shared_ptr<void>& scope) {
                                // The aliasing constructor shares ownership with the scope pointer
                                // but points at the complete object.
                                return std::shared_ptr<void>(scope, mostDerived);
                            }});
    }
    builder.RegisterScope(*this, std::move(bindings));
    Configure(builder);
    // Storing through a callback lets the builder hand over the container before its Build
    // returns, so code it runs after that finds the scope built.
    builder.Build([this](const std::shared_ptr<Container>& container) { _container = container; });
}

void LifetimeScope::RequireBuiltForChild() const {
    if (!IsBuilt())
        throw InvalidOperationException(GetTypeName() + " on '" + GetName() +
                                        "' is not built; it cannot have a child");
}

LifetimeScope& LifetimeScope::CreateChildFromTemplate(const std::shared_ptr<const Template>& source) {
    if (!source) throw ArgumentNullException("CreateChildFromTemplate was given no template");
    RequireBuiltForChild();
    // Checked inside the batch so that a template without a scope never awakes.
    GameObject* root = nullptr;
    {
        const CurrentApplicationScope current(GetApplication());
        auto parent = EnqueueParent(*this);
        SceneManager& scenes = GetGameObject().GetManager();
        // Declared after the override, so it is destroyed first: scopes that awake as the batch
        // closes still find this parent on the stack.
        SceneManager::Batch batch(scenes);
        root = &Instantiate(*source);
        if (!root->GetComponent<LifetimeScope>()) {
            scenes.DestroyImmediate(*root);
            throw ArgumentException("The template '" + source->GetAddress() +
                                    "' has no LifetimeScope on its root object");
        }
        // Set directly too, because inside an outer batch the child may awake after the override
        // is gone.
        root->GetComponent<LifetimeScope>()->SetParentScope(this);
    }
    return *root->GetComponent<LifetimeScope>();
}

void LifetimeScope::DisposeScope() {
    // Disposes at once, while the object is destroyed later; OnDestroy then calls Dispose again on
    // the same container.
    if (_container) _container->Dispose();
    Object::Destroy(&GetGameObject());
}

}  // namespace engine::di
