#include "GameRunner.h"

#include <atomic>
#include <exception>
#include <ostream>

#include "GameReport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/di/LifetimeScope.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/math/Math.h"
#include "engine/online/OnlineServices.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/time/Time.h"
#include "game/app/GameLifetimeScope.h"
#include "game/app/GameTypes.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"

namespace app {

namespace {

std::atomic<bool> g_quitRequested{false};

// A run asked for S seconds stops at the first frame whose time reaches S. Frame times do not
// add up exactly in binary (6 x 1/60 is 0.09999999999999999), so a tolerance far below one
// frame keeps that frame from being missed.
constexpr double kSecondsTolerance = 1e-9;
// How far (m) from the player's camera a sound in the world is still written to the log.
constexpr float kHearingDistance = 30.0f;

const std::string kNoScene = "(none)";

}  // namespace

// Prints a line when the loading bar or the active scene changes, and one per sound that played.
// A frame where nothing changed allocates nothing: the program's steady frame stays free of
// allocations.
class GameRunner::Reporter {
public:
    explicit Reporter(std::ostream& out) : _out(out), _game(out) {}

    void AfterFrame() {
        const int64_t frame = engine::Time::FrameCount();
        float progress = -1.0f;
        if (auto* view = engine::FindObjectOfType<game::SceneLoaderView>(true))
            if (auto* slider = view->progressSlider.Get()) progress = slider->GetValue();
        if (progress >= 0.0f && progress != _lastProgress)
            Line(frame) << "loading " << engine::FormatFloat(progress, 3) << '\n';
        _lastProgress = progress;

        const engine::Scene* active = engine::SceneManager::Current().GetActiveScene();
        const std::string& name = active && active->IsValid() ? active->GetName() : kNoScene;
        if (name != _lastScene) {
            Line(frame) << "active scene: " << name << '\n';
            _lastScene = name;
            // The scene's own scope is built while the scene activates: whether it was is what
            // decides if the scene can run at all.
            engine::di::LifetimeScope* scope = nullptr;
            if (active && active->IsValid())
                if ((scope = engine::FindObjectInScene<engine::di::LifetimeScope>(*active, true)))
                    Line(frame) << "scene scope: " << scope->GetTypeName()
                                << (scope->IsBuilt() ? " built" : " not built") << '\n';
            if (auto* game = dynamic_cast<game::GameplayLifetimeScope*>(scope))
                _game.Attach(*game);
            else
                _game.Detach();
        }
        _game.AfterFrame();

        // What the player would hear: the plays since the last frame that the record still holds.
        const auto& audio = engine::audio::AudioSystem::Of(engine::Application::Require());
        const int64_t fresh = audio.TotalPlays() - _lastPlays;
        const size_t kept = audio.Count();
        const size_t first = fresh < static_cast<int64_t>(kept) ? kept - static_cast<size_t>(fresh) : 0;
        const engine::render::Camera* ears = first < kept ? engine::render::Camera::Main() : nullptr;
        for (size_t i = first; i < kept; ++i) {
            const engine::audio::AudioPlayRecord& play = audio.At(i);
            // A sound in the world reaches the player from near enough only: the monsters'
            // steps across the dungeon are not what the player hears on the ship.
            if (play.spatialBlend > 0.0f && ears &&
                engine::vec::Distance(play.position, ears->GetTransform().GetPosition()) > kHearingDistance)
                continue;
            Line(frame) << "sound: " << engine::audio::AudioSystem::Describe(play) << '\n';
        }
        _lastPlays = audio.TotalPlays();
    }

    const std::string& ActiveScene() const { return _lastScene; }
    GameReport& Game() { return _game; }

private:
    std::ostream& Line(int64_t frame) { return _out << "[frame " << frame << "] "; }

    std::ostream& _out;
    float _lastProgress = -1.0f;
    std::string _lastScene;
    int64_t _lastPlays = 0;
    GameReport _game;
};

GameRunner::GameRunner(RunnerOptions options, std::ostream& out)
    : _options(std::move(options)), _out(out), _reporter(std::make_unique<Reporter>(out)) {}

GameRunner::~GameRunner() = default;

void GameRunner::RequestQuit() { g_quitRequested = true; }

int GameRunner::Run() {
    if (!Start()) return 1;
    while (!IsOver()) Frame();
    return Finish();
}

bool GameRunner::Start() {
    engine::ApplicationSettings settings;
    settings.realTime = _options.realTime;
    settings.randomSeed = _options.seed;
    _application = std::make_unique<engine::Application>(settings);

    try {
        engine::render::Screen::SetCurrentResolution(_options.screenWidth, _options.screenHeight);
        engine::storage::DeviceStorage::Current().OpenFileStore(_options.dataDirectory);
        auto& assets = engine::AssetDatabase::Current();
        assets.SetRoot(_options.assetsDirectory);
        game::RegisterGameTypes(engine::TypeRegistry::Current());
        if (!_options.servicesAddress.empty())
            engine::online::OnlineServices::Current().SetAddress(_options.servicesAddress);
        _sceneLoadFailed =
            assets.OnSceneLoadFailed.Connect([this](const std::string& address, const std::string& error) {
                if (_startingUp && _startUpFailure.empty())
                    _startUpFailure = "scene '" + address + "' could not be loaded: " + error;
            });
        // Read before anything starts, so that a bad script stops the run at once.
        if (!_options.script.empty())
            _script = std::make_unique<engine::input::InputScriptPlayer>(
                *_application, engine::input::InputScript::Load(*_application, _options.script));

        if (!game::GameLifetimeScope::StartFromTemplate().IsBuilt()) {
            _out << "start-up failed: the root scope could not be built (see the log)\n";
            return false;
        }
        // The device starts in the first scene of the build: the bootstrap.
        _bootstrapScene = assets.BuildSceneAddress(0);
        assets.LoadSceneNow(_options.scene.empty() ? _bootstrapScene : _options.scene);
        if (_script) _script->Start();
    } catch (const std::exception& e) {
        _out << "start-up failed: " << e.what() << '\n';
        return false;
    }
    if (_options.days) _reporter->Game().SetDayLimit(*_options.days);
    _reporter->AfterFrame();
    return true;
}

void GameRunner::Frame() {
    _application->Step();
    _reporter->AfterFrame();
    if (_startingUp) {
        const engine::Scene* active = engine::SceneManager::Current().GetActiveScene();
        _startingUp = active && active->IsValid() && active->GetAddress() == _bootstrapScene;
    }
}

bool GameRunner::IsOver() const {
    if (!_startUpFailure.empty()) return true;
    if (g_quitRequested || _application->IsQuitRequested()) return true;
    if (_options.days && _reporter->Game().DayChanges() >= *_options.days) return true;
    const auto& clock = _application->GetClock();
    if (_options.frames && clock.frameCount >= *_options.frames) return true;
    return _options.seconds && clock.time + kSecondsTolerance >= *_options.seconds;
}

int GameRunner::Finish() {
    if (!_startUpFailure.empty()) {
        _out << "start-up failed: " << _startUpFailure << '\n';
        return 1;
    }
    const auto& clock = _application->GetClock();
    if (const std::string game = _reporter->Game().Summary(); !game.empty()) _out << game << '\n';
    _out << "summary: " << clock.frameCount << " frames, "
         << engine::FormatFloat(static_cast<float>(clock.time), 2) << " s of game time, active scene "
         << _reporter->ActiveScene() << '\n';
    return 0;
}

}  // namespace app
