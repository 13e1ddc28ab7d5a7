/*
 * Times one application frame with an input action map loaded from JSON, either with the devices
 * left alone or with a key and a stick changing each frame. The set-up builds the application, the
 * asset and a handler, then presses one key that stays down. A single lambda makes the device
 * changes and steps the application. The warm-up and the measured loop both call it, so they run
 * the same path.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/engine/AllocationScope.h"
#include "engine/assets/Json.h"
#include "engine/core/Application.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int64_t kWarmUpFrames = 8;

// A player map shaped like the game's: a key composite and a stick on a two-axis value, and
// seven buttons, two of them held ones.
constexpr const char* kActions = R"({"name": "Bench", "maps": [{"name": "Player", "actions": [
  {"name": "Move", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
  {"name": "Jump", "type": "Button"}, {"name": "Sprint", "type": "Button"}, {"name": "Crouch", "type": "Button"},
  {"name": "Interact", "type": "Button"}, {"name": "Action", "type": "Button"}, {"name": "Scan", "type": "Button"},
  {"name": "Drop", "type": "Button"}], "bindings": [
  {"name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true},
  {"name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true},
  {"name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true},
  {"name": "left", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true},
  {"name": "right", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true},
  {"path": "<Gamepad>/leftStick", "action": "Move"},
  {"path": "<Keyboard>/space", "action": "Jump"}, {"path": "<Keyboard>/leftShift", "action": "Sprint", "interactions": "Hold"},
  {"path": "<Keyboard>/c", "action": "Crouch", "interactions": "Hold"}, {"path": "<Keyboard>/e", "action": "Interact"},
  {"path": "<Keyboard>/t", "action": "Action"}, {"path": "<Keyboard>/f", "action": "Scan"},
  {"path": "<Keyboard>/g", "action": "Drop"}]}]})";

// Arg 0: a steady frame, W held and the map read with nothing changing. Arg 1: every frame a
// key is tapped and the stick moves, with a handler on the tapped action.
void BM_InputFrame(benchmark::State& state) {
    engine::Application app;
    app.MakeCurrent();
    engine::SceneManager::Current().CreateScene("Bench");
    auto& input = engine::input::InputSystem::Of(app);
    input.EnableTouchTracking();
    auto asset = engine::input::InputActionAsset::FromJson(app, engine::Json::parse(kActions), "bench.json");
    asset->Enable();
    int64_t taps = 0;
    // The handler counts by reference, so the counter is declared first and outlives the
    // connection.
    auto handler = asset->FindAction("Jump")->OnStarted.Connect(
        [&taps](const engine::input::InputAction::CallbackContext&) { ++taps; });
    // Pressed once and not released, so the Move composite stays driven for the whole run.
    input.GetKeyboard().Press(engine::input::Key::W);
    const bool changing = state.range(0) != 0;
    float x = 0.0f;
    const auto frame = [&] {
        if (changing) {
            // The press and the release both fall between two steps, so the key is already up
            // again when the frame runs.
            input.GetKeyboard().Press(engine::input::Key::Space);
            input.GetKeyboard().Release(engine::input::Key::Space);
            // Climbs by 0.01 a frame and drops to zero once past 0.5, about fifty frames a sweep,
            // so the stick never repeats its previous position.
            x = x > 0.5f ? 0.0f : x + 0.01f;
            input.GetGamepad().SetStick(engine::input::GamepadStick::LeftStick, {x, 0.2f});
        }
        app.Step();
    };
    // In the changing case the first taps and stick moves happen here, before the allocation count
    // starts.
    for (int64_t i = 0; i < kWarmUpFrames; ++i) frame();
    bench::AllocationScope allocations;
    for (auto _ : state) frame();
    allocations.Report(state);
    benchmark::DoNotOptimize(taps);
}
BENCHMARK(BM_InputFrame)->ArgName("changing")->Arg(0)->Arg(1);

}  // namespace
