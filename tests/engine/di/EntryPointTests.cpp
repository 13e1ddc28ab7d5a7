/*
 * Checks when a container's entry points are created, initialized, started, ticked and stopped,
 * and where those calls fall among the component callbacks of a frame. Test entry points and a
 * probe component write short lines into one journal, which Build() registers as an instance so it
 * can be injected. A test builds a container, steps the app one frame at a time and compares the
 * lines that Take() drains. Since Take() empties the journal, a comparison covers only what
 * happened after the previous one, so the order of Step() and Take() calls matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/EntryPoints.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

namespace di = engine::di;
using di::Lifetime;
using Lines = std::vector<std::string>;

struct Journal {
    Lines entries;
    void Write(std::string entry) { entries.push_back(std::move(entry)); }
};

// Every phase, each logged with the entry point's name.
template <char Id>
struct Everything : di::IInitializable,
                    di::IPostInitializable,
                    di::IStartable,
                    di::IPostStartable,
                    di::IFixedTickable,
                    di::IPostFixedTickable,
                    di::ITickable,
                    di::IPostTickable,
                    di::ILateTickable,
                    di::IPostLateTickable {
    using Inject = di::Inject<Journal>;
    // The parameter hides the member of the same name and is empty after the move, so the body has
    // to go through this->journal. The ".new" line dates the construction, which lets tests tell
    // it apart from Initialize.
    explicit Everything(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {
        this->journal->Write(Name() + ".new");
    }
    std::string Name() const { return std::string(1, Id); }
    void Initialize() override { journal->Write(Name() + ".Initialize"); }
    void PostInitialize() override { journal->Write(Name() + ".PostInitialize"); }
    void Start() override { journal->Write(Name() + ".Start"); }
    void PostStart() override { journal->Write(Name() + ".PostStart"); }
    void FixedTick() override { journal->Write(Name() + ".FixedTick"); }
    void PostFixedTick() override { journal->Write(Name() + ".PostFixedTick"); }
    void Tick() override { journal->Write(Name() + ".Tick"); }
    void PostTick() override { journal->Write(Name() + ".PostTick"); }
    void LateTick() override { journal->Write(Name() + ".LateTick"); }
    void PostLateTick() override { journal->Write(Name() + ".PostLateTick"); }
    std::shared_ptr<Journal> journal;
};

// Marks where the components' callbacks run, so the ticks are seen at their place in the frame.
struct FrameProbe : engine::Component {
    // Not owned, and null until the test sets it. It must be set before the first Step(), because
    // the callbacks use it unchecked.
    Journal* journal = nullptr;
    void FixedUpdate() override { journal->Write("FixedUpdate"); }
    void Update() override { journal->Write("Update"); }
    void LateUpdate() override { journal->Write("LateUpdate"); }
};

class EntryPointTest : public ::testing::Test {
protected:
    // The app is constructed first, as the member t, so the body can already use the current
    // SceneManager.
    EntryPointTest() : t(Settings()) { engine::SceneManager::Current().CreateScene("Level"); }

    // Static because it is called while t is being initialized, before the rest of the fixture
    // exists.
    static engine::ApplicationSettings Settings() {
        engine::ApplicationSettings s;
        // Exactly one fixed step per frame.
        s.frameTime = 0.02f;
        // Equal to the frame time, 0.02 / 0.02 = 1, so the expected lists name FixedTick once per
        // entry point and frame.
        s.fixedDeltaTime = 0.02f;
        return s;
    }

    // The journal is registered ahead of the test's own registrations, so whatever configure adds
    // can have it injected. configure is called before this returns, so lambdas that capture by
    // reference are fine here. The returned container has already created and initialized its
    // entry points.
    std::shared_ptr<di::Container> Build(const std::function<void(di::ContainerBuilder&)>& configure) {
        di::ContainerBuilder builder;
        builder.RegisterInstance(journal);
        configure(builder);
        return builder.Build();
    }

    Lines Take() {
        Lines out;
        // Swapping the lines out leaves the Journal object in place, so entry points and probes
        // that hold a pointer to it keep writing to the right one.
        out.swap(journal->entries);
        return out;
    }

    harness::TestApp t;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(EntryPointTest, PhasesRunInFrameOrderAndRegistrationOrder) {
    auto& probe = engine::GameObject::Create("Probe").AddComponent<FrameProbe>();
    probe.journal = journal.get();
    auto container = Build([](di::ContainerBuilder& b) {
        // B goes in before A so that registration order differs from name order; sorting by name
        // would fail the test.
        b.RegisterEntryPoint<Everything<'B'>>();
        b.RegisterEntryPoint<Everything<'A'>>();
    });
    // No frame has run yet. Construction finishes for both, then one phase completes for both
    // before the next begins.
    EXPECT_EQ(Take(), (Lines{"B.new", "A.new", "B.Initialize", "A.Initialize", "B.PostInitialize",
                             "A.PostInitialize"}));
    // The names a phase lists are the order it runs in.
    EXPECT_EQ(container->EntryPointNames(di::EntryPhase::Tick),
              (Lines{di::TypeName<Everything<'B'>>(), di::TypeName<Everything<'A'>>()}));

    t.app.Step();
    // The ticks enclose the component callbacks: FixedTick comes before FixedUpdate and
    // PostFixedTick after it, and likewise around Update and LateUpdate.
    const Lines ticks{"B.FixedTick", "A.FixedTick", "FixedUpdate", "B.PostFixedTick", "A.PostFixedTick",
                      "B.Tick",      "A.Tick",      "Update",      "B.PostTick",      "A.PostTick",
                      "B.LateTick",  "A.LateTick",  "LateUpdate",  "B.PostLateTick",  "A.PostLateTick"};
    // The start phases appear once, ahead of the first fixed tick: 4 + 15 = 19 lines in the first
    // frame, then 15 in the second.
    Lines first{"B.Start", "A.Start", "B.PostStart", "A.PostStart"};
    first.insert(first.end(), ticks.begin(), ticks.end());
    EXPECT_EQ(Take(), first);

    t.app.Step();
    EXPECT_EQ(Take(), ticks);
    container->Dispose();
}

TEST_F(EntryPointTest, ContainersRunInBuildOrderAndStopWhenDisposed) {
    auto first = Build([](di::ContainerBuilder& b) { b.RegisterEntryPoint<Everything<'1'>>(); });
    // The child scope registers no journal of its own; its entry point receives the one registered
    // in the parent container.
    auto second =
        first->CreateScope([](di::ContainerBuilder& b) { b.RegisterEntryPoint<Everything<'2'>>(); });
    t.app.Step();
    // Drops the first frame, whose start lines would otherwise push the fixed ticks away from the
    // front.
    Take();
    t.app.Step();
    auto frame = Take();
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(Lines(frame.begin(), frame.begin() + 4),
              (Lines{"1.FixedTick", "2.FixedTick", "1.PostFixedTick", "2.PostFixedTick"}));

    // Disposing the parent does not stop the child. A line begins with the Id of its writer, so
    // line[0] shows which container is still ticking.
    first->Dispose();
    t.app.Step();
    for (const auto& line : Take()) EXPECT_EQ(line[0], '2') << line;
    second->Dispose();
    t.app.Step();
    EXPECT_TRUE(Take().empty());
    // The dispatcher must have let go of both containers, not merely skip them.
    EXPECT_EQ(t.app.Module<di::EntryPointDispatcher>().ActiveCount(), 0u);
}

// Disposes another container in its Tick; that container's entries later in the same phase must
// not run any more.
struct Closer : di::ITickable {
    using Inject = di::Inject<Journal>;
    explicit Closer(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    void Tick() override {
        journal->Write("Closer.Tick");
        // The weak pointer is empty in the first frame, so nothing is closed until the test
        // assigns it. In the third frame the test still holds the victim, so Dispose() is called
        // again and must not log a second time.
        if (auto target = victim.lock()) target->Dispose();
    }
    std::shared_ptr<Journal> journal;
    std::weak_ptr<di::Container> victim;
};

struct DisposableTicker : di::ITickable, engine::IDisposable {
    using Inject = di::Inject<Journal>;
    explicit DisposableTicker(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    void Tick() override { journal->Write("Victim.Tick"); }
    void Dispose() override { journal->Write("Victim.Dispose"); }
    std::shared_ptr<Journal> journal;
};

TEST_F(EntryPointTest, DisposeDuringAPhaseRemovesTheEntryPointsFirst) {
    // Built before the victim, so Closer.Tick runs ahead of Victim.Tick in the same phase.
    auto closerContainer = Build([](di::ContainerBuilder& b) { b.RegisterEntryPoint<Closer>(); });
    auto victim = Build([](di::ContainerBuilder& b) { b.RegisterEntryPoint<DisposableTicker>(); });
    t.app.Step();
    EXPECT_EQ(Take(), (Lines{"Closer.Tick", "Victim.Tick"}));
    // This has to be the very instance that ticks, or the victim would never be closed.
    closerContainer->Resolve<Closer>()->victim = victim;
    t.app.Step();
    EXPECT_EQ(Take(), (Lines{"Closer.Tick", "Victim.Dispose"}));
    t.app.Step();
    EXPECT_EQ(Take(), (Lines{"Closer.Tick"}));
    closerContainer->Dispose();
}

struct Thrower : di::IStartable, di::ITickable {
    void Start() override { throw std::runtime_error("no start"); }
    void Tick() override { throw std::runtime_error("boom"); }
};

TEST_F(EntryPointTest, AThrowingEntryPointIsLoggedAndTheOthersStillRun) {
    auto container = Build([](di::ContainerBuilder& b) {
        // Registered first, so in both phases the exception comes before A's turn.
        b.RegisterEntryPoint<Thrower>();
        b.RegisterEntryPoint<Everything<'A'>>();
    });
    t.app.Step();
    const Lines frame = Take();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "A.Start"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "A.Tick"), frame.end());
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "[di] Thrower.Start failed: no start"));
    // A failed Start does not take the entry point out of later phases: its Tick is still called,
    // and logged when it throws.
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "[di] Thrower.Tick failed: boom"));
    container->Dispose();
}

TEST_F(EntryPointTest, BuildCallbacksRunFirstAndEntryPointsTheyCreateAreReused) {
    auto container = Build([&](di::ContainerBuilder& b) {
        b.RegisterBuildCallback([&](di::IObjectResolver&) { journal->Write("callback 1"); });
        b.RegisterEntryPoint<Everything<'A'>>();
        b.RegisterEntryPoint<Everything<'B'>>().AsSelf();
        b.RegisterBuildCallback([&](di::IObjectResolver& r) {
            journal->Write("callback 2");
            // Creates B early, during the callback. A second "B.new" below would mean the
            // container had built another instance instead of using this one.
            r.Resolve<Everything<'B'>>();
        });
    });
    // Initialize keeps registration order even though B was made first.
    EXPECT_EQ(Take(), (Lines{"callback 1", "callback 2", "B.new", "A.new", "A.Initialize", "B.Initialize",
                             "A.PostInitialize", "B.PostInitialize"}));
    container->Dispose();
}

TEST_F(EntryPointTest, AContainerBuiltDuringAFrameStartsInTheNextOne) {
    std::shared_ptr<di::Container> late;
    struct Builder : engine::Component {
        std::function<void()> onUpdate;
        void Update() override {
            // Clears the member before calling the old value, so the build happens in one frame
            // only and later updates find nothing to call.
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
    };
    t.app.Step();
    engine::GameObject::Create("Builder").AddComponent<Builder>().onUpdate = [&] {
        late = Build([](di::ContainerBuilder& b) { b.RegisterEntryPoint<Everything<'L'>>(); });
    };
    t.app.Step();
    // The build happens in Update, yet PostTick and LateTick of that same frame do not reach L;
    // only construction and the two initialize phases are logged.
    EXPECT_EQ(Take(), (Lines{"L.new", "L.Initialize", "L.PostInitialize"}));
    t.app.Step();
    const Lines next = Take();
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(Lines(next.begin(), next.begin() + 2), (Lines{"L.Start", "L.PostStart"}));
    late->Dispose();
}

}  // namespace
