#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Application;
}

namespace engine::motor {

class CharacterMotor;
class PlatformMover;

// Steps the platform movers and then the character motors of one application, once per
// fixed step (the Motors phase), each list in the order its members were enabled, so that
// the same inputs give the same results every run. Between fixed steps it puts the
// interpolated poses of interpolating motors on their transforms.
class MotorSystem {
public:
    explicit MotorSystem(Application& app);
    MotorSystem(const MotorSystem&) = delete;
    MotorSystem& operator=(const MotorSystem&) = delete;

    static MotorSystem& Of(Application& app);

    void Add(CharacterMotor& motor);
    void Remove(CharacterMotor& motor);
    void Add(PlatformMover& mover);
    void Remove(PlatformMover& mover);

    void Simulate(float deltaTime);
    void Interpolate();

    size_t MotorCount() const { return _motors.size(); }

private:
    Application& _app;
    std::vector<CharacterMotor*> _motors;
    std::vector<PlatformMover*> _movers;
    // Snapshots for one pass: a callback may enable or disable motors while it runs.
    std::vector<Ref<CharacterMotor>> _motorPass;
    std::vector<Ref<PlatformMover>> _moverPass;
};

}  // namespace engine::motor
