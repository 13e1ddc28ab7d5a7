/*
 * Times the character motor on a level of boxes, with 1, 8 or 32 characters walking at once. The
 * fixture builds an application, the level and the bodies, and gives each motor a controller that
 * steers it. Stepping the application runs the motors, which call back into their controllers for
 * a velocity. The application holds the motors while the fixture holds the controllers, and each
 * side refers to the other, so the order of teardown matters.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
namespace vec = engine::vec;

// Walks in a slow circle: on the ground along it, in the air falling.
class Circler final : public engine::motor::ICharacterMotorController {
public:
    // The motor is given this object's address, so a controller must not move or die while its
    // motor can still run.
    Circler(engine::motor::CharacterMotor& m, float phase) : motor(m), _phase(phase) {
        motor.SetController(this);
    }
    engine::motor::CharacterMotor& motor;

    void BeforeCharacterUpdate(float) override {}
    void PostGroundingUpdate(float) override {}
    void UpdateRotation(Quaternion&, float) override {}
    void UpdateVelocity(Vector3& velocity, float deltaTime) override {
        // Half a radian a second: a step of 0.02 s turns the heading by 0.01, and a full circle
        // takes about 12.6 s.
        _phase += deltaTime * 0.5f;
        const Vector3 desired{std::cos(_phase) * 4.0f, 0.0f, std::sin(_phase) * 4.0f};
        const auto& ground = motor.Grounding();
        // Stable ground replaces the velocity outright, following the slope. In the air the old
        // velocity is kept and gains 0.6 downwards per 0.02 s step.
        if (ground.isStableOnGround)
            velocity = motor.GetDirectionTangentToSurface(desired, ground.groundNormal) * 4.0f;
        else
            velocity += Vector3(0.0f, -30.0f, 0.0f) * deltaTime;
    }
    void OnMovementHit(engine::physics::Collider&, const Vector3&, const Vector3&,
                       engine::motor::HitStabilityReport&) override {}
    void AfterCharacterUpdate(float) override {}
    bool IsColliderValidForCollisions(const engine::physics::Collider&) override { return true; }

private:
    float _phase;
};

// N characters walking circles on a floor scattered with pillars and low steps; one frame is
// one fixed step, so one iteration is one motor step of every character.
class MotorLevel : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        engine::ApplicationSettings settings;
        // Keep this equal to the fixed step below, or a frame no longer stands for one motor step
        // and the item count loses its meaning.
        settings.frameTime = 0.02f;
        settings.fixedDeltaTime = 0.02f;
        _app = std::make_unique<engine::Application>(settings);
        _app->MakeCurrent();
        engine::SceneManager::Current().CreateScene("Bench");
        // Centred half its height below zero, so the floor's top lies at y = 0.
        Box({0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
        for (int i = -5; i <= 5; ++i)
            for (int j = -5; j <= 5; ++j) {
                // A chequerboard of 61 pillars and 60 steps. Negative odd sums give -1 here, not
                // 1, so the test compares with 0.
                if ((i + j) % 2 == 0)
                    Box({i * 6.0f, 1.5f, j * 6.0f}, {1.0f, 3.0f, 1.0f});
                else
                    Box({i * 6.0f, 0.15f, j * 6.0f}, {2.0f, 0.3f, 2.0f});
            }
        const int64_t count = state.range(0);
        for (int64_t k = 0; k < count; ++k) {
            const float angle = static_cast<float>(k) * 2.399f;
            // The radius cycles through ten rings from 3 to 25.5 while the angle keeps turning:
            // body 13 gets radius 10.5, and body 3 shares its ring at another angle.
            const float radius = 3.0f + static_cast<float>(k % 10) * 2.5f;
            engine::GameObject& body = engine::GameObject::Create("Body");
            body.GetTransform().SetPosition({std::cos(angle) * radius, 0.2f, std::sin(angle) * radius});
            auto& motor = body.AddComponent<engine::motor::CharacterMotor>();
            // Held by pointer so that growth of the vector leaves the address known to the motor
            // unchanged.
            _controllers.push_back(std::make_unique<Circler>(motor, angle));
        }
        // Twenty steps are 0.4 s, while a free fall from 0.2 takes about 0.12 s, so the drop onto
        // the floor is over before measuring.
        _app->StepFrames(20);
    }
    void TearDown(benchmark::State&) override {
        // The application goes first, while the controllers its motors point to still exist.
        _app.reset();
        _controllers.clear();
    }

private:
    static void Box(const Vector3& center, const Vector3& size) {
        engine::GameObject& object = engine::GameObject::Create("Box");
        object.GetTransform().SetPosition(center);
        object.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    }

protected:
    std::unique_ptr<engine::Application> _app;
    std::vector<std::unique_ptr<Circler>> _controllers;
};

BENCHMARK_DEFINE_F(MotorLevel, Step)(benchmark::State& state) {
    bench::AllocationScope allocations;
    for (auto _ : state) _app->Step();
    allocations.Report(state);
    // items: character steps, so 1 / items_per_second is the cost of one character's step.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_REGISTER_F(MotorLevel, Step)->ArgName("characters")->Arg(1)->Arg(8)->Arg(32);

}  // namespace
