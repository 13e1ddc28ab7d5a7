#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/Disposable.h"
#include "engine/di/Lifetime.h"
#include "game/core/presenters/IDamageSystem.h"
#include "game/core/units/IUnitListeners.h"

namespace game {

class IDamageable;
class MonsterPresenter;
class MonsterRegister;
class PlayerPresenter;
class PlayerRegister;
class UnitService;
class UnitView;

// The single entry through which attacks reach players and monsters. On every peer only the
// local player and the monsters take damage here.
class DamageSystem final : public IDamageSystem,
                           public engine::IDisposable,
                           public IUnitListener<PlayerPresenter>,
                           public IUnitListener<MonsterPresenter> {
public:
    using Inject = engine::di::Inject<UnitService>;

    explicit DamageSystem(std::shared_ptr<UnitService> unitService);

    void Dispose() override;

    void OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<MonsterPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<MonsterPresenter>& presenter) override;

    // Nothing for a receiver that is not registered or may not be damaged on this peer.
    void Damage(UnitView* attackerView, UnitView* receiverView, float amount) override;

private:
    bool CanReceiveDamage(const UnitView& receiver) const;

    std::shared_ptr<PlayerRegister> _playerRegister;
    std::shared_ptr<MonsterRegister> _monsterRegister;
    // Owning: a stored receiver stays valid until its unit unregisters.
    std::unordered_map<const UnitView*, std::shared_ptr<IDamageable>> _receivers;
    bool _listening = false;
};

}  // namespace game
