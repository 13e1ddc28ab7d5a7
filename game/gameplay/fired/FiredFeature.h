#pragma once

#include <memory>
#include <optional>

#include "engine/core/Disposable.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/fired/FiredFeatureData.h"
#include "game/gameplay/fired/FiredView.h"

namespace game {

class PlayerPresenter;

// The end of a fired crew: after a delay a ship flies to each player in turn, burns the player
// with its beam until the player is dead, and flies back to where it started. It plays on the
// shared routine service against the players registered on this peer; the deaths it causes go
// through the players' own death handling.
class FiredFeature : public engine::IDisposable, public std::enable_shared_from_this<FiredFeature> {
public:
    using Inject = engine::di::Inject<FiredView, FiredFeatureData, UnitService, CoroutinesService>;

    FiredFeature(std::shared_ptr<FiredView> view, std::shared_ptr<FiredFeatureData> data,
                 std::shared_ptr<UnitService> unitService, std::shared_ptr<CoroutinesService> coroutines);
    ~FiredFeature() override;

    // Starts the sequence. One that is already under way is stopped first (ship and beam put
    // away), so two sequences never fly the one ship.
    void StartFiring();
    // Stops the running sequence, if any.
    void Dispose() override;
    bool IsFiring() const { return _firedCoroutine.IsRunning(); }

    // The steps of the sequence; each nested one runs to its end before its caller goes on.
    // Every per-frame step runs at the end of the frame with the frame's delta time.
    engine::Routine Shoot();
    // Flies from `origin` towards the point above or below the aim point, at the origin's
    // height, until it is within `shipMinDistance` horizontally. Ends early when the camera
    // transform goes.
    engine::Routine ShipIn(engine::Vector3 origin, engine::Ref<engine::Transform> camDirection);
    // Flies back to `finishPosition` and hides the ship.
    engine::Routine ShipOut(engine::Vector3 finishPosition);
    // Grows the beam to the aim point and holds it there, damaging the player, until the player
    // is dead or gone or the camera transform goes; the beam goes `beamFinishDelay` later.
    engine::Routine Blast(std::weak_ptr<PlayerPresenter> presenter,
                          engine::Ref<engine::Transform> camDirection);

    // The aim point: `beamOffset` in front of the camera-direction transform.
    engine::Vector3 GetTarget(const engine::Transform& camDirection) const;

private:
    engine::Transform* Ship() const;
    // The transform a player's body pitches to its view; null when the body has none.
    static engine::Transform* CameraDirectionOf(const PlayerPresenter& presenter);
    // Puts an interrupted sequence's ship and beam away.
    void StopSequence();

    std::shared_ptr<FiredView> _view;
    std::shared_ptr<FiredFeatureData> _data;
    std::shared_ptr<CoroutinesService> _coroutines;
    std::shared_ptr<PlayerRegister> _playerRegister;
    engine::RoutineHandle _firedCoroutine;
    // Where the running sequence's ship started, once it set off.
    std::optional<engine::Vector3> _shipHome;
};

}  // namespace game
