#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/core/units/UnitRegisters.h"

namespace game {

// Lets a player's body follow the presenter of its own unit across registrations: it relays
// the bound presenter's damage, death and revival without arguments.
class PlayerPresenterObserver : public engine::IDisposable, public IUnitListener<PlayerPresenter> {
public:
    engine::Event<> OnDeadEvent;
    engine::Event<> OnAliveEvent;
    engine::Event<> OnDamagedEvent;

    // Listens at once, so an already registered view is bound by the replay.
    PlayerPresenterObserver(std::shared_ptr<PlayerRegister> playerRegister, UnitView& view);
    ~PlayerPresenterObserver() override;

    void Dispose() override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;

    const std::shared_ptr<PlayerPresenter>& GetPresenter() const { return _presenter; }

private:
    void Bind(const std::shared_ptr<PlayerPresenter>& presenter);
    void Unbind();
    void OnPlayerDamaged(PlayerPresenter&, UnitView*, float) { OnDamagedEvent.Raise(); }
    void OnPlayerDead(PlayerPresenter&) { OnDeadEvent.Raise(); }
    void OnPlayerAlive(PlayerPresenter&) { OnAliveEvent.Raise(); }

    std::shared_ptr<PlayerRegister> _register;
    const UnitView* _view;
    std::shared_ptr<PlayerPresenter> _presenter;
    bool _disposed = false;
};

}  // namespace game
