#include <algorithm>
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
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class CountingLog final : public engine::ILogSink {
public:
    void Write(engine::LogLevel level, std::string_view) override {
        errors += level == engine::LogLevel::Error;
    }
    int errors = 0;
};

}  // namespace

// The bytes as an input script. Only AssetException may escape the decoder, and a script it
// accepts plays into the devices without a step failing: the checks it made at reading time
// are the ones the devices rely on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    const engine::Json document = engine::Json::parse(text, nullptr, false);
    if (document.is_discarded()) return 0;

    engine::input::InputScript script;
    try {
        script = engine::input::InputScript::FromJson(document, "fuzz.json");
    } catch (const engine::AssetException& e) {
        FUZZ_CHECK(!e.Problems().empty(), "a refused script names no problem");
        return 0;
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the decoder threw something other than an AssetException: ") +
                              e.what() + "\n  input: " + fuzz::Hex(text, 256));
    }
    for (size_t i = 1; i < script.steps.size(); ++i)
        FUZZ_CHECK(script.steps[i - 1].at <= script.steps[i].at, "accepted steps out of time order");

    engine::Application app;
    auto log = std::make_shared<CountingLog>();
    app.SetLogSink(log);
    app.MakeCurrent();
    // Every step squeezed into the first second, so that a long script still plays out.
    const double last = script.steps.empty() ? 0.0 : script.steps.back().at;
    for (auto& step : script.steps) step.at = last > 0.0 ? step.at / last : 0.0;
    engine::input::InputScriptPlayer player(app, script);
    player.Start();
    app.StepFrames(70);
    FUZZ_CHECK(player.IsFinished(), "an accepted script did not play out");
    FUZZ_CHECK(log->errors == 0, "a step of an accepted script failed\n  input: " + fuzz::Hex(text, 256));
    return 0;
}
