#pragma once

namespace game {

class UnitView;

// A unit that takes damage (players and monsters); the attacker is null for the environment.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void Damage(UnitView* attacker, float amount) = 0;
};

}  // namespace game
