#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace anim = engine::anim;

constexpr int64_t kWarmUpFrames = 16;

const int32_t kSpeed = anim::Animator::StringToHash("Speed");
const int32_t kHit = anim::Animator::StringToHash("Hit");

// Counts the footsteps and hits its animator raises.
struct StepCounter : engine::Component, anim::IAnimationEventReceiver {
    int64_t steps = 0;
    int64_t hits = 0;
    void OnFootstep() { ++steps; }
    void OnHit(const std::string& id) { hits += static_cast<int64_t>(id.size()); }
    bool ReceiveAnimationEvent(const anim::AnimationEvent& event) override {
        static constexpr std::array handlers{anim::Handler("OnFootstep", &StepCounter::OnFootstep),
                                             anim::Handler("OnHit", &StepCounter::OnHit)};
        return anim::Dispatch(*this, handlers, event);
    }
};

anim::AnimatorState State(const char* name, std::shared_ptr<anim::AnimationClip> clip) {
    anim::AnimatorState state;
    state.name = name;
    state.clip.asset = std::move(clip);
    return state;
}

anim::AnimatorTransition To(const char* destination, const char* parameter, anim::AnimatorConditionMode mode,
                            float threshold = 0.0f) {
    anim::AnimatorTransition transition;
    transition.destination = destination;
    transition.conditions.push_back({parameter, mode, threshold});
    return transition;
}

// Idle, walk and a hit reaction: looping clips with footsteps, a hit that raises an event with
// a string and leaves by exit time.
std::shared_ptr<anim::AnimatorController> CrowdController() {
    using M = anim::AnimatorConditionMode;
    auto controller = std::make_shared<anim::AnimatorController>();
    controller->parameters = {{"Speed", anim::AnimatorParameterType::Float, 0.0f, 0, false},
                              {"Hit", anim::AnimatorParameterType::Trigger, 0.0f, 0, false}};
    auto idle = State("Idle", anim::AnimationClip::Create("Idle", 1.0f, true, {{0.5f, "OnFootstep", ""}}));
    idle.transitions.push_back(To("Walk", "Speed", M::Greater, 0.5f));
    auto walk = State("Walk", anim::AnimationClip::Create(
                                  "Walk", 0.4f, true, {{0.0f, "OnFootstep", ""}, {0.2f, "OnFootstep", ""}}));
    walk.transitions.push_back(To("Idle", "Speed", M::Less, 0.5f));
    auto hit = State("Hurt", anim::AnimationClip::Create("Hurt", 0.3f, false, {{0.1f, "OnHit", "left_arm"}}));
    anim::AnimatorTransition back;
    back.destination = "Idle";
    back.hasExitTime = true;
    controller->states = {idle, walk, hit};
    controller->states[2].transitions.push_back(back);
    controller->anyStateTransitions.push_back(To("Hurt", "Hit", M::If));
    controller->Prepare();
    return controller;
}

std::shared_ptr<anim::TimelineAsset> PlatformTimeline() {
    auto timeline = std::make_shared<anim::TimelineAsset>();
    anim::TimelineTrack move;
    move.keys = {{0.0f, {0.0f, 0.0f, 0.0f}}, {2.0f, {0.0f, 3.0f, 0.0f}}, {4.0f, {0.0f, 0.0f, 0.0f}}};
    anim::TimelineTrack turn;
    turn.property = anim::TimelineProperty::LocalEulerAngles;
    turn.keys = {{0.0f, {0.0f, 0.0f, 0.0f}}, {4.0f, {0.0f, 360.0f, 0.0f}}};
    timeline->tracks = {move, turn};
    timeline->Prepare();
    return timeline;
}

// N characters whose animators change state every few frames (walk, stop, get hit) and raise
// their events, beside N/10 looping timeline platforms: the steady frame of a busy level.
class AnimatedCrowd : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        _app = std::make_unique<engine::Application>();
        _app->MakeCurrent();
        engine::SceneManager::Current().CreateScene("Bench");
        const auto controller = CrowdController();
        const auto timeline = PlatformTimeline();
        for (int64_t i = 0; i < state.range(0); ++i) {
            engine::GameObject& body = engine::GameObject::Create("Body");
            auto& animator = body.AddComponent<anim::Animator>();
            animator.SetController(controller);
            _counters.push_back(&body.AddComponent<StepCounter>());
            _animators.push_back(&animator);
            if (i % 10 == 0) {
                auto& director =
                    engine::GameObject::Create("Platform").AddComponent<anim::PlayableDirector>();
                director.playableAsset.asset = timeline;
                director.extrapolationMode = anim::DirectorWrapMode::Loop;
            }
        }
        for (int64_t i = 0; i < kWarmUpFrames; ++i) Frame();
    }

    void TearDown(benchmark::State&) override {
        _animators.clear();
        _counters.clear();
        _app.reset();
    }

protected:
    void Frame() {
        ++_frame;
        for (size_t i = 0; i < _animators.size(); ++i) {
            const int64_t phase = (_frame + static_cast<int64_t>(i)) % 60;
            _animators[i]->SetFloat(kSpeed, phase < 30 ? 1.0f : 0.0f);
            if (phase == 45) _animators[i]->SetTrigger(kHit);
        }
        _app->Step();
    }

    int64_t Steps() const {
        int64_t total = 0;
        for (const StepCounter* counter : _counters) total += counter->steps;
        return total;
    }

    int64_t _frame = 0;
    std::vector<anim::Animator*> _animators;
    std::vector<StepCounter*> _counters;
    std::unique_ptr<engine::Application> _app;
};

BENCHMARK_DEFINE_F(AnimatedCrowd, Step)(benchmark::State& state) {
    const int64_t stepsBefore = Steps();
    bench::AllocationScope allocations;
    for (auto _ : state) Frame();
    allocations.Report(state);
    state.counters["events_per_frame"] =
        static_cast<double>(Steps() - stepsBefore) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_REGISTER_F(AnimatedCrowd, Step)->ArgName("animators")->Arg(10)->Arg(100)->Arg(1000);

// Every frame N sources start a short sound again (footsteps, hits): each play is recorded in
// the ring of the application's audio record, which allocates nothing once made.
void BM_SoundChurn(benchmark::State& state) {
    engine::Application app;
    app.MakeCurrent();
    engine::SceneManager::Current().CreateScene("Bench");
    const auto clip = engine::audio::AudioClip::Create("Step", 0.05f);
    std::vector<engine::audio::AudioSource*> sources;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& source = engine::GameObject::Create("Speaker").AddComponent<engine::audio::AudioSource>();
        source.SetClip(clip);
        sources.push_back(&source);
    }
    const auto frame = [&] {
        for (auto* source : sources)
            if (!source->IsPlaying()) source->Play();
        app.Step();
    };
    for (int64_t i = 0; i < kWarmUpFrames; ++i) frame();
    const int64_t before = engine::audio::AudioSystem::Of(app).TotalPlays();
    bench::AllocationScope allocations;
    for (auto _ : state) frame();
    allocations.Report(state);
    state.counters["plays_per_frame"] =
        static_cast<double>(engine::audio::AudioSystem::Of(app).TotalPlays() - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_SoundChurn)->ArgName("sources")->Arg(10)->Arg(100);

}  // namespace
