/*
 * Keeps two lists of raw pointers, movers and motors, which components join and leave, and hooks
 * two frame phases: one steps both lists by the clock's delta, the other blends poses. A step
 * first copies a list into weak references, so a component that a callback destroys or disables
 * before its turn is passed over. An exception from one component is logged and the others still
 * get their step.
 */
#include "engine/motor/MotorSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/motor/PlatformMover.h"

namespace engine::motor {

MotorSystem::MotorSystem(Application& app) : _app(app) {
    app.AddPhaseHook(FramePhase::Motors, [this] { Simulate(_app.GetClock().deltaTime); });
    // Once the frame's fixed steps are done and before anything of the frame reads poses.
    app.AddPhaseHook(FramePhase::Input, [this] { Interpolate(); });
}

MotorSystem& MotorSystem::Of(Application& app) { return app.Module<MotorSystem>(); }

void MotorSystem::Add(CharacterMotor& motor) {
    // Adding the same motor twice changes nothing, so it is not stepped twice.
    if (std::find(_motors.begin(), _motors.end(), &motor) == _motors.end()) _motors.push_back(&motor);
}

void MotorSystem::Remove(CharacterMotor& motor) {
    _motors.erase(std::remove(_motors.begin(), _motors.end(), &motor), _motors.end());
}

void MotorSystem::Add(PlatformMover& mover) {
    if (std::find(_movers.begin(), _movers.end(), &mover) == _movers.end()) _movers.push_back(&mover);
}

void MotorSystem::Remove(PlatformMover& mover) {
    _movers.erase(std::remove(_movers.begin(), _movers.end(), &mover), _movers.end());
}

void MotorSystem::Simulate(float deltaTime) {
    _moverPass.assign(_movers.begin(), _movers.end());
    for (const auto& ref : _moverPass) {
        PlatformMover* mover = ref.Get();
        if (!mover || !mover->IsActiveAndEnabled()) continue;
        try {
            mover->Simulate(deltaTime);
        } catch (...) {
            LogCurrentException("[motor] A platform mover's step");
        }
    }
    // Copied after the movers have run, so a motor that a mover's step enables still moves in this
    // step, while one enabled by another motor waits for the next.
    _motorPass.assign(_motors.begin(), _motors.end());
    for (const auto& ref : _motorPass) {
        CharacterMotor* motor = ref.Get();
        if (!motor || !motor->IsActiveAndEnabled()) continue;
        try {
            motor->Simulate(deltaTime);
        } catch (...) {
            LogCurrentException("[motor] A character motor's step");
        }
    }
}

void MotorSystem::Interpolate() {
    // With a fixed step of 0.02, a time of 1.01 and a fixed time of 1.0, alpha is 0.5.
    const Clock& clock = _app.GetClock();
    // How far scaled time has run past the last fixed step, as a part of a step.
    const float alpha = clock.fixedDeltaTime > 0.0
                            ? static_cast<float>((clock.time - clock.fixedTime) / clock.fixedDeltaTime)
                            : 1.0f;
    for (CharacterMotor* motor : _motors)
        if (motor->interpolate) motor->ApplyInterpolation(alpha);
}

}  // namespace engine::motor
