#pragma once

namespace game {

class UnitView;

// Where attacks are routed to the unit they hit. The game scopes bind their damage system as
// it, so that bodies (which sit below the gameplay systems) can hurt what they touch.
class IDamageSystem {
public:
    virtual ~IDamageSystem() = default;
    // Nothing for a receiver that may not be damaged on this peer; the attacker may be null.
    virtual void Damage(UnitView* attackerView, UnitView* receiverView, float amount) = 0;
};

}  // namespace game
