#pragma once

#include "engine/core/Fields.h"
#include "engine/di/LifetimeScope.h"

namespace game {

// The scope of the first scene; its one entry point loads the menu.
class BootstrapperLifetimeScope : public engine::di::LifetimeScope {
public:
    ENGINE_FIELDS_DERIVED(BootstrapperLifetimeScope, engine::di::LifetimeScope)

protected:
    void Configure(engine::di::ContainerBuilder& builder) override;
};

}  // namespace game
