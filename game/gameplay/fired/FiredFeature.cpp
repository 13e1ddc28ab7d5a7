/*
 * Shoot drives the whole sequence: after a delay it records where the ship stands, awaits ShipIn
 * and Blast for one player after another, then awaits ShipOut. Ship, beam and sound source are
 * shared by these steps, and _shipHome tells StopSequence whether a flight has to be undone. Scene
 * objects and players can vanish during a wait, so the steps hold weak references and look them up
 * again afterwards. Ship and beam move by interpolation over an accumulated fraction, so a longer
 * way means a faster motion, not a longer one.
 */
#include "game/gameplay/fired/FiredFeature.h"

#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/utils/Vector3Extensions.h"

namespace game {

namespace {

// A player whose unit left, or whose object is gone, is no longer visited.
std::shared_ptr<PlayerPresenter> Present(const std::weak_ptr<PlayerPresenter>& presenter) {
    // The returned pointer owns the presenter, so it cannot vanish between this check and the
    // caller's use of it.
    std::shared_ptr<PlayerPresenter> alive = presenter.lock();
    return alive && alive->GetView() ? alive : nullptr;
}

}  // namespace

FiredFeature::FiredFeature(std::shared_ptr<FiredView> view, std::shared_ptr<FiredFeatureData> data,
                           std::shared_ptr<UnitService> unitService,
                           std::shared_ptr<CoroutinesService> coroutines)
    : _view(std::move(view)),
      _data(std::move(data)),
      _coroutines(std::move(coroutines)),
      _playerRegister(unitService->GetPlayers()) {}

FiredFeature::~FiredFeature() {
    // The routines run on a runner that outlives this feature.
    if (_firedCoroutine.IsValid()) _coroutines->StopCoroutine(_firedCoroutine);
}

void FiredFeature::StartFiring() {
    StopSequence();
    _firedCoroutine = _coroutines->StartCoroutine(Shoot());
}

void FiredFeature::Dispose() { StopSequence(); }

void FiredFeature::StopSequence() {
    // The routine is stopped before the ship is touched, or a later step could move the ship away
    // from home again.
    if (_firedCoroutine.IsValid()) _coroutines->StopCoroutine(_firedCoroutine);
    _firedCoroutine = {};
    // No home means the sequence is still in its start delay or has finished, so there is nothing
    // to put away.
    if (!_shipHome) return;
    // The exchange also clears the member, so a second stop does not move the ship again.
    const engine::Vector3 home = *std::exchange(_shipHome, std::nullopt);
    if (engine::Transform* ship = Ship()) {
        ship->SetPosition(home);
        ship->GetGameObject().SetActive(false);
    }
    if (engine::audio::AudioSource* sound = _view->ShipSound()) sound->Stop();
    if (FiredBeamView* beam = _view->BeamView()) {
        if (engine::audio::AudioSource* fire = beam->Fire()) fire->Stop();
        beam->Hide();
    }
}

engine::Transform* FiredFeature::CameraDirectionOf(const PlayerPresenter& presenter) {
    PlayerCharacterView* body = presenter.GetCharacterView<PlayerCharacterView>();
    return body ? body->CameraDirection() : nullptr;
}

engine::Transform* FiredFeature::Ship() const { return _view->IsDestroyed() ? nullptr : _view->SpaceShip(); }

engine::Vector3 FiredFeature::GetTarget(const engine::Transform& camDirection) const {
    return camDirection.GetPosition() + camDirection.Forward() * _data->beamOffset;
}

engine::Routine FiredFeature::Shoot() {
    // Keeps this feature while its own step runs, should that step dispose the scope.
    const std::shared_ptr<FiredFeature> keep = weak_from_this().lock();
    co_await engine::WaitForSeconds(_data->shipStartDelay);
    engine::Transform* ship = Ship();
    if (!ship) co_return;
    const engine::Vector3 start = ship->GetPosition();
    // Recorded only after the delay, at the moment from which an interruption has to put the ship
    // back.
    _shipHome = start;

    // A copy: players may register or leave while the ship flies.
    std::vector<std::weak_ptr<PlayerPresenter>> players;
    // The copied pointers are weak, so the list keeps no departed player alive.
    for (const auto& [view, presenter] : _playerRegister->GetPresenters()) players.push_back(presenter);

    for (const std::weak_ptr<PlayerPresenter>& player : players) {
        engine::Ref<engine::Transform> camDirection;
        if (std::shared_ptr<PlayerPresenter> presenter = Present(player))
            camDirection = CameraDirectionOf(*presenter);
        if (!camDirection) continue;
        ship = Ship();
        if (!ship) co_return;
        // The flight starts from the ship's current position, so it goes from one player straight
        // to the next without returning home between them.
        engine::Routine approach = ShipIn(ship->GetPosition(), camDirection);
        co_await approach;
        // ShipIn also returns early when the camera transform goes, so its return alone does not
        // mean that the ship has arrived.
        if (!camDirection || !Present(player)) continue;
        engine::Routine blast = Blast(player, camDirection);
        co_await blast;
    }
    // If no player could be visited, the ship is still at its start, the flight back has no
    // distance to cover and ShipOut just hides it.
    engine::Routine leave = ShipOut(start);
    co_await leave;
    _shipHome.reset();
}

engine::Routine FiredFeature::ShipIn(engine::Vector3 origin, engine::Ref<engine::Transform> camDirection) {
    engine::Transform* ship = Ship();
    if (!ship || !camDirection) co_return;
    float t = 0.0f;
    ship->GetGameObject().SetActive(true);
    // Set on each approach because Blast leaves its own clip on this same source.
    if (engine::audio::AudioSource* sound = _view->ShipSound()) sound->SetClip(_data->introClip);
    bool introPlayed = false;
    float distance = Vector3Extensions::DistancePlain(ship->GetPosition(), GetTarget(*camDirection));
    // A ship already within range skips the loop, so the next player may be fired at without a
    // flight or an approach sound.
    while (distance > _data->shipMinDistance) {
        co_await engine::WaitForEndOfFrame();
        ship = Ship();
        if (!ship || !camDirection) co_return;
        if (distance < _data->shipSoundDistance && !introPlayed) {
            if (engine::audio::AudioSource* sound = _view->ShipSound()) sound->Play();
            introPlayed = true;
        }
        const engine::Vector3 aim = GetTarget(*camDirection);
        // With shipSpeed 0.1 and a still player 100 away, the ship covers 10 per second and stops
        // after about 8.5 s, 15 short of the aim point. The speed must be positive or t never
        // grows and the loop may not end.
        t += engine::Time::DeltaTime() * _data->shipSpeed;
        // The aim is read anew each frame, so the path bends after a moving player; at t = 1 the
        // horizontal distance is zero.
        const engine::Vector3 above(aim.x, origin.y, aim.z);
        ship->SetPosition(origin + (above - origin) * engine::Mathf::Clamp01(t));
        distance = Vector3Extensions::DistancePlain(ship->GetPosition(), aim);
    }
}

engine::Routine FiredFeature::Blast(std::weak_ptr<PlayerPresenter> presenter,
                                    engine::Ref<engine::Transform> camDirection) {
    co_await engine::WaitForSeconds(_data->beamDelay);
    engine::Ref<FiredBeamView> beam = _view->IsDestroyed() ? nullptr : _view->BeamView();
    if (!beam || !beam->BeamTarget() || !beam->BeamStart()) co_return;
    // The beam starts with no length before it is shown; otherwise its end would still lie where
    // the previous blast left it.
    beam->BeamTarget()->SetPosition(beam->BeamStart()->GetPosition());
    beam->Sync();
    beam->Show();
    if (engine::audio::AudioSource* sound = _view->ShipSound()) {
        sound->SetClip(_data->blastClip);
        sound->Play();
    }
    if (engine::audio::AudioSource* fire = beam->Fire()) fire->Play();
    float progress = 0.0f;

    // Grow towards the aim point, which follows the player.
    while (camDirection && engine::vec::Distance(beam->BeamTarget()->GetPosition(),
                                                 GetTarget(*camDirection)) > _data->beamMinDistance) {
        co_await engine::WaitForEndOfFrame();
        // Without the beam there is nothing left to hide, so the routine returns; losing only the
        // camera breaks out instead, so the beam still gets its delay and is hidden.
        if (!beam || !beam->BeamTarget() || !beam->BeamStart()) co_return;
        if (!camDirection) break;
        progress += engine::Time::DeltaTime() * _data->beamSpeed;
        // Read each frame because the start point rides on the ship.
        const engine::Vector3 from = beam->BeamStart()->GetPosition();
        beam->BeamTarget()->SetPosition(from +
                                        (GetTarget(*camDirection) - from) * engine::Mathf::Clamp01(progress));
        beam->Sync();
    }

    // Hold on the player until the player is dead.
    for (;;) {
        // Tested before the wait too, so a player who died while the beam grew takes no damage
        // from it.
        if (std::shared_ptr<PlayerPresenter> target = Present(presenter); !target || target->IsDead()) break;
        co_await engine::WaitForEndOfFrame();
        if (!beam || !beam->BeamTarget() || !beam->BeamStart()) co_return;
        if (!camDirection) break;
        beam->BeamTarget()->SetPosition(GetTarget(*camDirection));
        beam->Sync();
        // Another cause may have killed the player since the last frame: a dead player is
        // hurt no further.
        std::shared_ptr<PlayerPresenter> target = Present(presenter);
        if (!target || target->IsDead()) break;
        // Scaling by the frame time makes the damage independent of the frame rate: at 20 per
        // second, a frame of 0.02 s removes 0.4.
        target->Damage(nullptr, _data->beamDamageRatePerSecond * engine::Time::DeltaTime());
    }

    co_await engine::WaitForSeconds(_data->beamFinishDelay);
    if (!beam) co_return;
    if (engine::audio::AudioSource* fire = beam->Fire()) fire->Stop();
    beam->Hide();
}

engine::Routine FiredFeature::ShipOut(engine::Vector3 finishPosition) {
    engine::Transform* ship = Ship();
    if (!ship) co_return;
    const engine::Vector3 start = ship->GetPosition();
    float t = 0.0f;
    while (Vector3Extensions::DistancePlain(ship->GetPosition(), finishPosition) >
           _data->shipMinFinishDistance) {
        co_await engine::WaitForEndOfFrame();
        ship = Ship();
        if (!ship) co_return;
        // Both ends are fixed here, so with shipSpeed 0.1 a long way back takes just under ten
        // seconds, whatever its length.
        t += engine::Time::DeltaTime() * _data->shipSpeed;
        ship->SetPosition(start + (finishPosition - start) * engine::Mathf::Clamp01(t));
    }
    ship->GetGameObject().SetActive(false);
}

}  // namespace game
