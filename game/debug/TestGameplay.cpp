/*
 * Lets a developer act on the local player and the item register without going through normal
 * play. Inject resolves six services and Construct stores them. Each operation that touches the
 * game first asks IsInjected, which logs a warning and turns the call into a no-op while the
 * services are absent. The four oxygen operations are thin fronts for SetPlayerBool; TestVector3
 * is pure maths and runs without any injection.
 */
#include "game/debug/TestGameplay.h"

#include <string>

#include "engine/core/CompositeFormat.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/scope/GameplayPresenter.h"

namespace Test::Scripts {

namespace {

std::string FormatVector(const engine::Vector3& v) {
    return "(" + engine::FormatFloat(v.x, 2) + ", " + engine::FormatFloat(v.y, 2) + ", " +
           engine::FormatFloat(v.z, 2) + ")";
}

}  // namespace

void TestGameplay::Inject(engine::di::IObjectResolver& resolver) {
    Construct(resolver.Resolve<game::IPlayerFacade>(), resolver.Resolve<game::UnitService>(),
              resolver.Resolve<game::GameplayPresenter>(), resolver.Resolve<game::ISpawnService>(),
              resolver.Resolve<game::PlacementService>(), resolver.Resolve<game::SingleStorageService>());
}

void TestGameplay::Construct(std::shared_ptr<game::IPlayerFacade> player,
                             std::shared_ptr<game::UnitService> unitService,
                             std::shared_ptr<game::GameplayPresenter> gameplayPresenter,
                             std::shared_ptr<game::ISpawnService> spawnService,
                             std::shared_ptr<game::PlacementService> placementService,
                             std::shared_ptr<game::SingleStorageService> storageService) {
    _player = std::move(player);
    _unitService = std::move(unitService);
    _gameplayPresenter = std::move(gameplayPresenter);
    _spawnService = std::move(spawnService);
    _placementService = std::move(placementService);
    _storageService = std::move(storageService);
}

// Checks just the player and the unit service, since the operations use no other service. The
// operation's name goes into the warning, so a call that did nothing can be told apart from one
// that found nothing to do.
bool TestGameplay::IsInjected(const char* operation) const {
    if (_player && _unitService) return true;
    engine::Log::Warning(std::string("[TestGameplay] ") + operation + " does nothing: no scope injected '" +
                         GetName() + "'");
    return false;
}

// Goes from the scene reference to the register to the inventory, because the inventory takes a
// model while `item` refers to a view. The ContainsPresenter test has to stay ahead of GetModel,
// which dereferences the view and is asked only for views the register knows.
void TestGameplay::PickItem() {
    if (!IsInjected("PickItem")) return;
    const auto inventory = _player->GetInventoryController();
    if (!inventory) return;
    const auto& items = _unitService->GetItems();
    game::UnitView* view = item.Get();
    if (!items->ContainsPresenter(view)) return;
    inventory->Add(items->GetModel(*view));
}

void TestGameplay::DropItem() {
    if (!IsInjected("DropItem")) return;
    if (const auto inventory = _player->GetInventoryController()) inventory->Remove();
}

// `useOxygen` picks the stat and `value` is what gets written: (false, true) skips the first
// branch and sets the charging stat to true. Callers must have passed IsInjected, as _player is
// dereferenced at once. Without a presenter or model nothing happens and nothing is logged.
void TestGameplay::SetPlayerBool(bool useOxygen, bool value) {
    const auto presenter = _player->GetPlayerPresenter();
    if (!presenter || !presenter->Model) return;
    const game::ContainerModel& stats = presenter->Model->stats;
    // The Has test comes before the Get in both branches, so a player whose container lacks the
    // stat is left unchanged.
    if (useOxygen && game::ContainerExtensions::HasUseOxygen(stats))
        game::ContainerExtensions::GetUseOxygen(stats)->Set(value);
    else if (!useOxygen && game::ContainerExtensions::HasChargeOxygen(stats))
        game::ContainerExtensions::GetChargeOxygen(stats)->Set(value);
}

void TestGameplay::StartUseOxygen() {
    if (IsInjected("StartUseOxygen")) SetPlayerBool(true, true);
}

void TestGameplay::StopUseOxygen() {
    if (IsInjected("StopUseOxygen")) SetPlayerBool(true, false);
}

void TestGameplay::StartChargeOxygen() {
    if (IsInjected("StartChargeOxygen")) SetPlayerBool(false, true);
}

void TestGameplay::StopChargeOxygen() {
    if (IsInjected("StopChargeOxygen")) SetPlayerBool(false, false);
}

void TestGameplay::PrintItems() {
    if (!IsInjected("PrintItems")) return;
    for (const auto& [view, presenter] : _unitService->GetItems()->GetPresenters()) {
        // An entry without a view has no name to print and is skipped; one without a presenter is
        // still printed, as False.
        if (!view) continue;
        engine::Log::Info(engine::FormatComposite("[Presenter] {0} = {1}",
                                                  {view->GetName(), presenter ? "True" : "False"}));
    }
}

void TestGameplay::TestVector3() {
    const engine::Vector3 up = engine::vec::Up;
    const engine::Vector3 right = engine::vec::Right;
    // Dropping y before measuring gives the distance on the ground: up (0, 1, 0) becomes (0, 0, 0)
    // and right (1, 0, 0) stays, so D is 1, where the full distance would be about 1.41.
    const float distance =
        engine::vec::Distance(engine::Vector3(up.x, 0.0f, up.z), engine::Vector3(right.x, 0.0f, right.z));
    engine::Log::Info(engine::FormatComposite("V1: {0}, V2: {1}, D: {2}",
                                              {FormatVector(up), FormatVector(right), distance}));
}

}  // namespace Test::Scripts
