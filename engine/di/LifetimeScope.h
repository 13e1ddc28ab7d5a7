#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"

namespace engine {
class Application;
}

namespace engine::di {

// The component a scene's composition root derives from. In Awake (when autoRun) it builds its
// container: the parent is an explicitly given scope (see EnqueueParent) or else the built scope
// in the loaded scenes whose type name is `parentScope`. The container serves the scope itself,
// as its own type and as LifetimeScope. Destroying the scope disposes its container.
class LifetimeScope : public Component {
public:
    // Type name of the parent scope ("RootScope"); empty for a root scope.
    std::string parentScope;
    bool autoRun = true;
    ENGINE_FIELDS(LifetimeScope, parentScope, autoRun)

    // While one is alive, every scope that awakes takes `parent` as its parent. The innermost wins.
    class ParentOverride {
    public:
        explicit ParentOverride(LifetimeScope& parent);
        ~ParentOverride();
        ParentOverride(const ParentOverride&) = delete;
        ParentOverride& operator=(const ParentOverride&) = delete;

    private:
        Application* _app;
    };
    [[nodiscard]] static ParentOverride EnqueueParent(LifetimeScope& parent) {
        return ParentOverride(parent);
    }

    // Builds the container. A missing named parent is logged and leaves the scope unbuilt;
    // building twice throws InvalidOperationException.
    void Build();
    // Null until built.
    const std::shared_ptr<Container>& GetContainer() const { return _container; }
    // Built and not yet disposed.
    bool IsBuilt() const { return _container && !_container->IsDisposed(); }
    // The scope this one was built under, null for a root or once that scope is destroyed.
    LifetimeScope* GetParentScope() const { return _parent.Get(); }
    // Sets the parent before Build, overriding `parentScope`.
    void SetParentScope(LifetimeScope* parent);

    // Instantiates a template whose root carries a scope, built as a child of this one (which must
    // be built). Throws what Instantiate throws for a broken template.
    template <class T>
    T& CreateChildFromTemplate(const TemplateRef<T>& source) {
        static_assert(std::is_base_of_v<LifetimeScope, T>, "the template's root must carry a LifetimeScope");
        RequireBuiltForChild();
        T* child = nullptr;
        {
            const CurrentApplicationScope current(GetApplication());
            // Scopes nested in the template awake under this one too.
            auto parent = EnqueueParent(*this);
            // Awake waits for the batch, so the root scope has its parent even when this runs
            // inside an outer batch (a scene being built).
            SceneManager::Batch batch(GetGameObject().GetManager());
            child = &Instantiate(source);
            child->SetParentScope(this);
        }
        return *child;
    }
    LifetimeScope& CreateChildFromTemplate(const std::shared_ptr<const Template>& source);

    // Disposes the container and destroys the scope's game object (at the end of the frame).
    void DisposeScope();

protected:
    // Registers the scope's objects. Called once, while the container is built.
    virtual void Configure(ContainerBuilder& builder);

    void Awake() final;
    void OnDestroy() final;

private:
    LifetimeScope* FindNamedParent();
    void RequireBuiltForChild() const;

    std::shared_ptr<Container> _container;
    Ref<LifetimeScope> _explicitParent;
    Ref<LifetimeScope> _parent;
    bool _hasExplicitParent = false;
    bool _building = false;
};

}  // namespace engine::di
