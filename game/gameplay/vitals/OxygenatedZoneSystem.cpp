/*
 * Casts for zones around the local player's body before each controller update and writes the
 * result into the player's oxygen-use stat. The facade's events decide which body is followed: a
 * new presenter is bound only if it has the stat and a character view, and Release undoes the
 * binding.
 */
#include "game/gameplay/vitals/OxygenatedZoneSystem.h"

#include "engine/physics/Collider.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitFlags.h"
#include "game/core/units/UnitView.h"

namespace game {

OxygenatedZoneSystem::OxygenatedZoneSystem(std::shared_ptr<IPlayerFacade> player)
    : _player(std::move(player)) {
    _playerSubscriptions.push_back(_player->OnPlayerPresenterInitializedEvent().Connect(
        this, &OxygenatedZoneSystem::OnPlayerPresenterInitialized));
    _playerSubscriptions.push_back(
        _player->OnPlayerPresenterDisposedEvent().Connect(this, &OxygenatedZoneSystem::Release));
}

void OxygenatedZoneSystem::Dispose() {
    Release();
    _playerSubscriptions.clear();
}

void OxygenatedZoneSystem::OnPlayerPresenterInitialized(const std::shared_ptr<PlayerPresenter>& presenter) {
    // The old binding goes first, so a presenter that fails a check below leaves the system idle
    // rather than tied to the previous body.
    Release();
    if (!presenter || !presenter->Model) return;
    const ContainerModel& stats = presenter->Model->stats;
    if (!ContainerExtensions::HasUseOxygen(stats)) return;
    PlayerCharacterView* body = presenter->GetCharacterView<PlayerCharacterView>();
    if (!body) return;
    _presenter = presenter;
    _useOxygen = ContainerExtensions::GetUseOxygen(stats);
    // Borrowed from the body, not owned; Release clears both pointers when the presenter is
    // disposed or replaced.
    _casts = &body->GetCasts();
    _subscriptions = &body->GetControllerSubscriptions();
    _beforeUpdate =
        _subscriptions->OnBeforeUpdateEvent().Connect(this, &OxygenatedZoneSystem::OnBeforeUpdate);
}

void OxygenatedZoneSystem::Release() {
    _beforeUpdate.Reset();
    _presenter.reset();
    _useOxygen.reset();
    _casts = nullptr;
    _subscriptions = nullptr;
}

void OxygenatedZoneSystem::OnBeforeUpdate(float) {
    if (!_casts || !_useOxygen) return;
    // The unit is looked up through the parents, since a zone's collider may sit on a child
    // object.
    const bool inZone = _casts->CastZone([](engine::physics::Collider& collider) {
        const UnitView* unit = collider.GetComponentInParent<UnitView>();
        return unit && unit->data.Get() &&
               unit->GetUnitData().Subcategory() == SubcategoryFlag::ZoneOxygenated;
    });
    // The stat is set only when it differs from the cast's result, not on every step.
    if (inZone && _useOxygen->value)
        _useOxygen->Set(false);
    else if (!inZone && !_useOxygen->value)
        _useOxygen->Set(true);
}

}  // namespace game
