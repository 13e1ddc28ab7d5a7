#include "GameRunner.h"

#include <atomic>
#include <exception>
#include <optional>
#include <ostream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/math/Math.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/time/Time.h"
#include "game/app/GameLifetimeScope.h"
#include "game/app/GameTypes.h"
#include "game/core/scenes/SceneLoaderView.h"

namespace app {

namespace {

std::atomic<bool> g_quitRequested{false};

constexpr const char* kBootstrapScene = "scenes/Bootstrap";

class Reporter {
public:
    explicit Reporter(std::ostream& out) : _out(out) {}

    void AfterFrame() {
        const int64_t frame = engine::Time::FrameCount();
        float progress = -1.0f;
        if (auto* view = engine::FindObjectOfType<game::SceneLoaderView>(true))
            if (auto* slider = view->progressSlider.Get()) progress = slider->GetValue();
        if (progress >= 0.0f && progress != _lastProgress)
            Line(frame) << "loading " << engine::FormatFloat(progress, 3) << '\n';
        _lastProgress = progress;

        const engine::Scene* active = engine::SceneManager::Current().GetActiveScene();
        const std::string name = active && active->IsValid() ? active->GetName() : std::string("(none)");
        if (name != _lastScene) Line(frame) << "active scene: " << name << '\n';
        _lastScene = name;
    }

    const std::string& ActiveScene() const { return _lastScene; }

private:
    std::ostream& Line(int64_t frame) { return _out << "[frame " << frame << "] "; }

    std::ostream& _out;
    float _lastProgress = -1.0f;
    std::string _lastScene;
};

}  // namespace

GameRunner::GameRunner(RunnerOptions options, std::ostream& out) : _options(std::move(options)), _out(out) {}

void GameRunner::RequestQuit() { g_quitRequested = true; }

int GameRunner::Run() {
    engine::ApplicationSettings settings;
    settings.realTime = _options.realTime;
    engine::Application application(settings);
    Reporter reporter(_out);
    std::optional<engine::input::InputScriptPlayer> script;

    try {
        engine::render::Screen::SetCurrentResolution(_options.screenWidth, _options.screenHeight);
        engine::storage::DeviceStorage::Current().OpenFileStore(_options.dataDirectory);
        auto& assets = engine::AssetDatabase::Current();
        assets.SetRoot(_options.assetsDirectory);
        game::RegisterGameTypes(engine::TypeRegistry::Current());
        // Read before anything starts, so that a bad script stops the run at once.
        if (!_options.script.empty())
            script.emplace(application, engine::input::InputScript::Load(application, _options.script));

        _out << "data directory: " << _options.dataDirectory.string() << '\n';
        if (!game::GameLifetimeScope::StartFromTemplate().IsBuilt()) {
            _out << "start-up failed: the root scope could not be built (see the log)\n";
            return 1;
        }
        assets.LoadSceneNow(kBootstrapScene);
        if (script) script->Start();
    } catch (const std::exception& e) {
        _out << "start-up failed: " << e.what() << '\n';
        return 1;
    }
    reporter.AfterFrame();

    for (;;) {
        if (g_quitRequested) application.Quit();
        if (application.IsQuitRequested()) break;
        const auto& clock = application.GetClock();
        if (_options.frames && clock.frameCount >= *_options.frames) break;
        if (_options.seconds && clock.time >= *_options.seconds) break;
        application.Step();
        reporter.AfterFrame();
    }

    const auto& clock = application.GetClock();
    _out << "summary: " << clock.frameCount << " frames, " << engine::FormatFloat(clock.time, 2)
         << " s of game time, active scene " << reporter.ActiveScene() << '\n';
    return 0;
}

}  // namespace app
