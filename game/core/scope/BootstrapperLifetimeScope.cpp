#include "game/core/scope/BootstrapperLifetimeScope.h"

#include "engine/di/ContainerBuilder.h"
#include "game/core/scope/BootstrapperEntryPoint.h"

namespace game {

void BootstrapperLifetimeScope::Configure(engine::di::ContainerBuilder& builder) {
    // The container serves this scope itself, which the entry point gets as the parent of the
    // menu's loading screen.
    builder.RegisterEntryPoint<BootstrapperEntryPoint>(engine::di::Lifetime::Singleton);
}

}  // namespace game
