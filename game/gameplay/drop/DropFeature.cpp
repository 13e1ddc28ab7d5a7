/*
 * An item leaving the inventory arrives through the removal event and goes to DropItem, which
 * chooses a start point, asks the placement service for a resting pose and then either has the
 * view destroyed or starts AnimateItemDrop. That routine hands the motion to a tween and raises
 * OnItemDropEvent a frame later. The routines live on a shared runner, so the feature keeps their
 * handles in _drops and gives each a weak copy of the _alive token; Dispose uses both to end them.
 */
#include "game/gameplay/drop/DropFeature.h"

#include <algorithm>
#include <utility>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/units/UnitView.h"
#include "game/core/utils/MathUtils.h"

namespace game {

DropFeature::DropFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<IPlayerFacade> player,
                         std::shared_ptr<UnitService> units, std::shared_ptr<DropFeatureData> data,
                         std::shared_ptr<PlacementService> placement,
                         std::shared_ptr<IDespawnService> despawn,
                         std::shared_ptr<CoroutinesService> coroutines)
    : _input(std::move(input)),
      _player(std::move(player)),
      _items(units ? units->GetItems() : nullptr),
      _data(std::move(data)),
      _placement(std::move(placement)),
      _despawn(std::move(despawn)),
      _coroutines(std::move(coroutines)) {
    if (_input) _dropSubscription = _input->DropButton().OnStarted.Connect(this, &DropFeature::OnDrop);
    if (_player)
        _removedSubscription = _player->OnItemRemovedEvent().Connect(this, &DropFeature::OnItemRemoved);
}

DropFeature::~DropFeature() { Dispose(); }

// Also runs from the destructor, so it may run twice; the second pass finds an empty list and
// nothing left to stop.
void DropFeature::Dispose() {
    _dropSubscription.Reset();
    _removedSubscription.Reset();
    // The token expires before the handles are stopped, so a routine that still resumed would
    // return at its next check.
    _alive.reset();
    // A drop of this scene's item ends with the scene, not on the shared routine runner.
    if (_coroutines)
        for (const engine::RoutineHandle& drop : _drops) _coroutines->StopCoroutine(drop);
    _drops.clear();
}

void DropFeature::OnDrop(const InputMaster::CallbackContext&) {
    if (!_player) return;
    if (const auto inventory = _player->GetInventoryController()) inventory->Remove();
}

void DropFeature::OnItemRemoved(const std::shared_ptr<ItemModel>& item) {
    DropItem(_player ? _player->GetPlayerPresenter() : nullptr, item);
}

void DropFeature::DropItem(const std::shared_ptr<PlayerPresenter>& playerPresenter,
                           const std::shared_ptr<ItemModel>& item) {
    // An item without a registered presenter has no view to place, so this test must come before
    // the GetPresenter result is used.
    if (!item || !_items || !_items->ContainsPresenter(item.get())) return;
    UnitView* view = _items->GetPresenter(*item)->GetView();
    if (!view || view->IsDestroyed()) return;
    const engine::Transform& transform = view->GetTransform();
    const engine::Quaternion rotation = transform.GetRotation();
    const engine::Vector3 position = transform.GetPosition();
    // Used both for the placement query and as the first animated position, so an item that was
    // too far away jumps here before it moves.
    const engine::Vector3 start = GetStartPositionNearToPlayer(playerPresenter, position);
    const PlaceResult place = _placement ? _placement->TryGetPlace(transform, start) : PlaceResult{};
    if (!place.HasResult) {
        if (_despawn) _despawn->Destroy(*view);
        return;
    }
    if (!_coroutines) return;
    // Finished handles are cleared out only when another drop starts, so between drops the list
    // may hold handles that no longer run.
    std::erase_if(_drops, [](const engine::RoutineHandle& drop) { return !drop.IsRunning(); });
    engine::RoutineHandle drop = _coroutines->StartCoroutine(
        AnimateItemDrop(engine::Ref<UnitView>(view), start, rotation, place.Position, place.Rotation));
    if (drop.IsRunning()) _drops.push_back(std::move(drop));
}

engine::Vector3 DropFeature::GetStartPositionNearToPlayer(
    const std::shared_ptr<PlayerPresenter>& playerPresenter, const engine::Vector3& position) const {
    if (!playerPresenter) return position;
    const auto* character = playerPresenter->GetCharacterView<PlayerCharacterView>();
    const engine::Transform* follow = character ? character->CameraFollow() : nullptr;
    if (!follow) return position;
    const engine::Vector3 point = follow->GetPosition();
    // Without data the limit is 2, the same as the asset's default. With that limit an item 1.5
    // from the follow point starts where it is, while one 5 away starts at a random offset from
    // the follow point.
    const float maxDistance = _data ? _data->MaxItemDistanceFromPlayer() : 2.0f;
    // A distance that cannot be compared (NaN) falls to the point near the player too.
    if (engine::vec::Distance(position, point) <= maxDistance) return position;
    return point + MathUtils::RandomOnCircleRadius(maxDistance);
}

// The arguments are taken by value because DropItem returns while the routine is still suspended,
// and references to its locals would dangle.
engine::Routine DropFeature::AnimateItemDrop(engine::Ref<UnitView> view, engine::Vector3 startPosition,
                                             engine::Quaternion startRotation, engine::Vector3 finalPosition,
                                             engine::Quaternion finalRotation) {
    // A local copy of the token can still be read after a wait, when this feature, and its _alive
    // member with it, may be gone.
    const std::weak_ptr<int> alive = _alive;
    co_await engine::NextFrame();
    UnitView* unit = view.Get();
    if (!unit || alive.expired()) co_return;
    const engine::Ref<engine::Transform> transform(unit->GetTransform());
    // The tween callback captures values and a Ref but not this feature, so it can go on moving
    // the item after the routine has ended.
    engine::tween::TweenSystem::Of(*unit)
        .Value(0.0f, 1.0f, DropDuration,
               [transform, startPosition, startRotation, finalPosition, finalRotation](float value) {
                   engine::Transform* target = transform.Get();
                   if (!target) return;
                   target->SetPositionAndRotation(
                       startPosition + (finalPosition - startPosition) * engine::Mathf::Clamp01(value),
                       engine::quat::Slerp(startRotation, finalRotation, value));
               })
        .SetEase(engine::tween::Ease::Linear)
        .SetLink(unit->GetTransform());
    co_await engine::NextFrame();
    UnitView* dropped = view.Get();
    if (!dropped || alive.expired()) co_return;
    // The tween usually still runs here: at 60 frames per second one frame is about 0.017 s of the
    // 0.2 s. Listeners therefore get the final pose as arguments and must not read it from the
    // view.
    OnItemDropEvent.Raise(*dropped, finalPosition, finalRotation);
}

}  // namespace game
