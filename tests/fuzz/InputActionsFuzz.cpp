/*
 * Decodes the input as an input-actions asset, then drives an accepted asset through a fixed run
 * of keyboard, stick and touch changes. Text that is not JSON is dropped early, and a refused
 * asset only has its problem messages checked. An accepted one is enabled, stepped, read, disabled
 * and destroyed, in that order.
 */
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetException.h"
#include "engine/assets/Json.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "tests/fuzz/AssetFuzzSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {}  // namespace

// The bytes as an input-actions file. Only AssetException may escape the decoder; an asset it
// accepts must build, enable, read every kind of device change and disable without fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    // With exceptions turned off, the parser returns a discarded value for malformed text, so such
    // input leaves before an Application is built.
    const engine::Json document = engine::Json::parse(text, nullptr, false);
    if (document.is_discarded()) return 0;

    engine::Application app;
    app.SetLogSink(std::make_shared<fuzz::SilentLog>());
    app.MakeCurrent();
    // Declared after the application, so this reference is released before the application is
    // destroyed.
    std::shared_ptr<engine::input::InputActionAsset> asset;
    try {
        asset = engine::input::InputActionAsset::FromJson(app, document, "fuzz.json");
    } catch (const engine::AssetException& e) {
        FUZZ_CHECK(!e.Problems().empty(), "a refused file names no problem");
        // rfind with position 0 tests for a prefix: "fuzz.json: x" passes, "x fuzz.json: " does
        // not.
        for (const auto& problem : e.Problems())
            FUZZ_CHECK(problem.rfind("fuzz.json: ", 0) == 0, "a problem does not name the file: " + problem);
        return 0;
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the decoder threw something other than an AssetException: ") +
                              e.what() + "\n  input: " + fuzz::Hex(text, 256));
    }

    auto& input = engine::input::InputSystem::Of(app);
    input.EnableTouchTracking();
    asset->Enable();
    for (const auto* action : *asset) FUZZ_CHECK(action->IsEnabled(), "an action did not enable");
    input.GetKeyboard().Press(engine::input::Key::W);
    input.GetKeyboard().Press(engine::input::Key::Space);
    input.GetGamepad().SetStick(engine::input::GamepadStick::LeftStick, {0.5f, 1.0f});
    input.GetTouchscreen().BeginTouch(1, {100.0f, 100.0f});
    app.StepFrames(2);
    // Only Space is let go. W, the stick and touch 1 stay active to the end, so the check after
    // Disable runs while devices are still held.
    input.GetKeyboard().Release(engine::input::Key::Space);
    input.GetTouchscreen().MoveTouch(1, {120.0f, 90.0f});
    app.StepFrames(30);
    for (auto* action : *asset) {
        if (action->ReadsVector2())
            (void)action->ReadValue<engine::Vector2>();
        else
            (void)action->ReadValue<float>();
    }
    asset->Disable();
    for (const auto* action : *asset) FUZZ_CHECK(!action->IsPressed(), "a disabled action reads pressed");
    asset->Destroy();
    // One more frame runs after Destroy, with the devices still held.
    app.Step();
    return 0;
}
