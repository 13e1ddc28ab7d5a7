/*
 * Runs the player's scan: a button press spawns a wave at the player, plays a reaction and starts
 * a search for scannable units around that point. The search is a coroutine that collects the
 * colliders once, then selects them frame by frame as the wave's growing radius reaches them. Its
 * buffers are members shared by all scans, so one search runs at a time. Listeners may end this
 * feature in the middle of a scan, so the code watches the _alive token through weak pointers and
 * touches no member once it has expired.
 */
#include "game/gameplay/scanner/ScannerFeature.h"

#include <span>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitView.h"

namespace game {

ScannerFeature::ScannerFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<IPlayerFacade> localPlayer,
                               std::shared_ptr<UnitService> unitService,
                               std::shared_ptr<SelectionService> selectionService,
                               std::shared_ptr<ReactionsService> reactionsService,
                               std::shared_ptr<PoolService> poolService,
                               std::shared_ptr<CoroutinesService> coroutinesService,
                               std::shared_ptr<ScannerFeatureData> data)
    : _input(std::move(input)),
      _localPlayer(std::move(localPlayer)),
      _selectionService(std::move(selectionService)),
      _reactionsService(std::move(reactionsService)),
      _poolService(std::move(poolService)),
      _coroutinesService(std::move(coroutinesService)),
      _data(std::move(data)),
      _unitService(std::move(unitService)) {
    // Comes last, when all the members that OnScan uses are in place.
    Subscribe();
}

ScannerFeature::~ScannerFeature() { Dispose(); }

void ScannerFeature::Subscribe() {
    if (_input) _scanSubscription = _input->ScanButton().OnStarted.Connect(this, &ScannerFeature::OnScan);
}

void ScannerFeature::Unsubscribe() { _scanSubscription.Reset(); }

void ScannerFeature::Dispose() {
    Unsubscribe();
    // Expires the weak pointers held by a scan or search in progress, which is how they learn to
    // stop. An empty token also makes any later Scan return at once.
    _alive.reset();
    if (_coroutinesService && _sonar.IsRunning()) _coroutinesService->StopCoroutine(_sonar);
    _sonar = {};
    _simulated = false;
}

void ScannerFeature::OnScan(const InputMaster::CallbackContext&) {
    if (!_localPlayer) return;
    const std::shared_ptr<PlayerPresenter> player = _localPlayer->GetPlayerPresenter();
    if (!player) return;
    const UnitView* view = player->GetView();
    // The presenter may still hold a view whose object has been destroyed, so both are tested
    // before the position is read.
    if (!view || view->IsDestroyed()) return;
    Scan(view->GetPosition());
}

void ScannerFeature::Scan(const engine::Vector3& position) {
    if (!_alive || !_data) return;
    engine::render::ParticleSystem* wave = SpawnWave(position);
    if (wave) wave->Play();
    if (_reactionsService) _reactionsService->React(_data->scanReaction);
    // Kept in a local because a listener of the event may destroy this object, after which _alive
    // could not be read.
    const std::weak_ptr<int> alive = _alive;
    OnScanEvent.Raise(position);
    if (alive.expired()) return;
    // A scan during a running search still shows its wave and raises OnScanEvent, but starts no
    // second search, which would overwrite the buffers in use.
    if (_simulated || !_coroutinesService) return;
    engine::RoutineHandle sonar = _coroutinesService->StartCoroutine(
        SonarSimulation(_alive, position, engine::Ref<engine::render::ParticleSystem>(wave)));
    // The first step ran inside the start; a search that is over already needs no handle.
    if (_simulated) _sonar = std::move(sonar);
}

// Returns null without a pool or template, or when spawning throws. The search copes with that by
// selecting everything in range after one frame.
engine::render::ParticleSystem* ScannerFeature::SpawnWave(const engine::Vector3& position) {
    if (!_poolService || !_data->template_) return nullptr;
    try {
        engine::render::ParticleSystem& wave = _poolService->Spawn(_data->template_, position);
        wave.main.duration = _data->waveDuration;
        wave.main.startSize = _data->waveSize;
        _poolService->Despawn(wave, _data->waveDuration);
        return &wave;
    } catch (...) {
        // The scan goes on without its picture.
        engine::LogCurrentException("[ScannerFeature] Spawning the scan wave");
        return nullptr;
    }
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first wait.
engine::Routine ScannerFeature::SonarSimulation(std::weak_ptr<int> alive, engine::Vector3 position,
                                                engine::Ref<engine::render::ParticleSystem> wave) {
    _simulated = true;
    // The size is a diameter: a waveSize of 20 gives a radius of 10.
    const float radius = _data->waveSize * 0.5f;
    const float duration = _data->waveDuration;
    const int found = engine::physics::Physics::OverlapSphereNonAlloc(
        position, _data->waveSize, std::span<engine::physics::Collider*>(_colliders), _data->scanLayers,
        engine::physics::QueryTriggerInteraction::Collide);
    const int count = FillFilteredCollidersBuffer(found);
    FillDistancesBuffer(position, count);
    while (true) {
        co_await engine::NextFrame();
        // The feature may have gone during the wait, so this local copy of the token is tested
        // before any member is used.
        if (alive.expired()) co_return;
        const engine::render::ParticleSystem* playing = wave.Get();
        if (!playing || !playing->IsPlaying()) break;
        // Progress runs from 0 to 1: 1 second of a 4 second wave gives 0.25. If the curve gives
        // 0.5 there, a radius of 10 selects up to 5. A duration of zero counts as finished, which
        // avoids the division.
        const float time = duration > 0.0f ? playing->GetTime() / duration : 1.0f;
        TrySelectItems(radius * playing->sizeOverLifetime.Evaluate(time), count);
        if (alive.expired()) co_return;
    }
    // The last pass uses the full radius, so it picks up what the curve did not reach, and
    // everything in range when there was no wave.
    TrySelectItems(radius, count);
    if (alive.expired()) co_return;
    _simulated = false;
}

// Packs the accepted colliders at the front and returns their number: of three found with the
// second refused, slots 0 and 1 are filled and 2 is returned. The raw pointers are cleared on the
// way, so none outlives this call.
int ScannerFeature::FillFilteredCollidersBuffer(int count) {
    int filtered = 0;
    for (int i = 0; i < count && i < MaxScannedItems; ++i) {
        engine::physics::Collider* collider = _colliders[i];
        _colliders[i] = nullptr;
        if (!collider || collider->IsDestroyed()) continue;
        // A unit may keep its colliders on child objects, as the market and the zones see it.
        const UnitView* unit = collider->GetGameObject().GetComponentInParent<UnitView>();
        if (!unit || !unit->data.Get() || !unit->HasFeature(FeatureFlag::Scan) || !CanScan(*unit)) continue;
        _filtered[filtered++] = engine::Ref<engine::physics::Collider>(collider);
    }
    // Empties the rest, so no reference from an earlier scan stays behind.
    for (int i = filtered; i < MaxScannedItems; ++i) _filtered[i] = {};
    return filtered;
}

// Refuses only a registered item whose owned state is true. Units that are not items, and items
// without that state, may be scanned.
bool ScannerFeature::CanScan(const UnitView& unit) const {
    if (!_unitService) return true;
    const auto& items = _unitService->GetItems();
    if (!items || !items->ContainsPresenter(&unit)) return true;
    const std::shared_ptr<ItemModel>& model = items->GetModel(unit);
    if (!model || !ContainerExtensions::HasOwnedState(model->stats)) return true;
    return !ContainerExtensions::GetOwnedState(model->stats)->GetValue();
}

// Distances are measured once, when the search starts, so a unit that moves later is still judged
// by its first position.
void ScannerFeature::FillDistancesBuffer(const engine::Vector3& position, int count) {
    for (int i = 0; i < count; ++i) {
        const engine::physics::Collider* collider = _filtered[i].Get();
        _distances[i] = collider ? engine::vec::Distance(position, collider->GetTransform().GetPosition())
                                 : engine::Mathf::Infinity;
    }
}

void ScannerFeature::TrySelectItems(float distance, int count) {
    // A listener of the outline may end the scene and with it this feature.
    const std::weak_ptr<int> alive = _alive;
    for (int i = 0; i < count; ++i) {
        // Written as a negation so that a NaN distance is skipped as well.
        if (!(_distances[i] <= distance)) continue;
        // Infinity marks the collider as done, since no finite radius reaches it again. It is set
        // before the calls below, so each collider is selected at most once in a search.
        _distances[i] = engine::Mathf::Infinity;
        engine::physics::Collider* collider = _filtered[i].Get();
        if (!collider) continue;
        engine::Transform& target = collider->GetTransform();
        if (_selectionService) _selectionService->Select(target, _data->selectionDuration);
        OnScannedEvent.Raise(target);
        if (alive.expired()) return;
    }
}

}  // namespace game
