#pragma once

#include <array>
#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/selection/SelectionService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/services/PoolService.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/scanner/ScannerFeatureData.h"

namespace game {

class UnitView;

// The Scan press sends a sonar wave out from the local player: every scannable unit the
// growing wave reaches is outlined for a while, so loot can be found through walls. Items
// someone carries are skipped. The candidates are fixed when the wave starts; while one wave's
// search runs, further scans only show a wave and play the sound.
class ScannerFeature final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<InputMaster, IPlayerFacade, UnitService, SelectionService,
                                      ReactionsService, PoolService, CoroutinesService, ScannerFeatureData>;

    // The size of the three buffers: the most colliders one scan considers.
    static constexpr int MaxScannedItems = 30;

    ScannerFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<IPlayerFacade> localPlayer,
                   std::shared_ptr<UnitService> unitService,
                   std::shared_ptr<SelectionService> selectionService,
                   std::shared_ptr<ReactionsService> reactionsService,
                   std::shared_ptr<PoolService> poolService,
                   std::shared_ptr<CoroutinesService> coroutinesService,
                   std::shared_ptr<ScannerFeatureData> data);
    ~ScannerFeature() override;

    // A scan from any point.
    void Scan(const engine::Vector3& position);
    // Stops the running search too: it belongs to this scene, not to the shared routine runner.
    void Dispose() override;

    // Raised at every scan, with its origin, after its wave and sound started.
    engine::Event<const engine::Vector3&> OnScanEvent;
    // Raised for each unit the wave outlines, after the outline is set.
    engine::Event<engine::Transform&> OnScannedEvent;

private:
    void Subscribe();
    void Unsubscribe();
    void OnScan(const InputMaster::CallbackContext& context);
    engine::render::ParticleSystem* SpawnWave(const engine::Vector3& position);
    // Ends early, touching nothing of this feature, once the feature is disposed or gone.
    engine::Routine SonarSimulation(std::weak_ptr<int> alive, engine::Vector3 position,
                                    engine::Ref<engine::render::ParticleSystem> wave);
    int FillFilteredCollidersBuffer(int count);
    bool CanScan(const UnitView& unit) const;
    void FillDistancesBuffer(const engine::Vector3& position, int count);
    void TrySelectItems(float distance, int count);

    std::shared_ptr<InputMaster> _input;
    std::shared_ptr<IPlayerFacade> _localPlayer;
    std::shared_ptr<SelectionService> _selectionService;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<PoolService> _poolService;
    std::shared_ptr<CoroutinesService> _coroutinesService;
    std::shared_ptr<ScannerFeatureData> _data;
    std::shared_ptr<UnitService> _unitService;
    // Held as references, so a collider destroyed during the wave is passed over.
    std::array<engine::Ref<engine::physics::Collider>, MaxScannedItems> _filtered;
    std::array<engine::physics::Collider*, MaxScannedItems> _colliders{};
    std::array<float, MaxScannedItems> _distances{};
    bool _simulated = false;

    engine::Subscription _scanSubscription;
    engine::RoutineHandle _sonar;
    // The running search holds it weakly and stops once it is gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace game
