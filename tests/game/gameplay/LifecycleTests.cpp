/*
 * Checks the order in which the lifecycle system ticks its members and what an exception does to a
 * pass. Members write their name and phase to a journal, and each test compares the whole journal
 * with the expected sequence. The fixture collects registrations first and then builds the
 * container, which fills the system from them. The system is either run by the app's frame loop as
 * an entry point or resolved and ticked by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/lifecycle/LifecycleSystem.h"
#include "harness/Journal.h"
#include "harness/TestApp.h"

namespace {

using engine::di::ContainerBuilder;
using engine::di::Lifetime;
using game::IOrderedFinishTickable;
using game::IOrderedPostLateTickable;

// It implements both phases, but the fixture registers it under one interface at a time, so which
// list it joins depends on the registering call.
struct Member : IOrderedPostLateTickable, IOrderedFinishTickable {
    Member(harness::Journal& journal, std::string name, bool throws = false)
        : journal(journal), name(std::move(name)), throws(throws) {}
    void PostLateTick() override {
        // Journaled before the throw, so a failing member still leaves proof that it was reached.
        journal.Add(name + ".PostLateTick");
        if (throws) throw std::runtime_error(name);
    }
    void FinishTick() override { journal.Add(name + ".FinishTick"); }
    harness::Journal& journal;
    std::string name;
    bool throws;
};

// Marks the components' late update, so the post-late pass is seen at its place in the frame.
struct LateProbe : engine::Component {
    // Must be set before the first frame, because LateUpdate dereferences it unchecked.
    harness::Journal* journal = nullptr;
    void LateUpdate() override { journal->Add("LateUpdate"); }
};

// A scope's registrations in their order; the system is filled from them by the container.
struct LifecycleFixture {
    // All members have to be registered before a Build call, since that is when the container is
    // made from the builder.
    void PostLate(std::shared_ptr<Member> m) {
        builder.RegisterInstance(std::move(m)).As<IOrderedPostLateTickable>();
    }
    void Finish(std::shared_ptr<Member> m) {
        builder.RegisterInstance(std::move(m)).As<IOrderedFinishTickable>();
    }
    std::shared_ptr<Member> Make(std::string name, bool throws = false) {
        return std::make_shared<Member>(journal, std::move(name), throws);
    }
    // The system as the scope's post-late entry point.
    void BuildAsEntryPoint() {
        builder.RegisterEntryPoint<game::LifecycleSystem>();
        container = builder.Build();
    }
    // For tests that call PostLateTick themselves, with no frame loop involved, so an exception
    // reaches the test directly.
    std::shared_ptr<game::LifecycleSystem> Build() {
        builder.Register<game::LifecycleSystem>(Lifetime::Singleton);
        container = builder.Build();
        return container->Resolve<game::LifecycleSystem>();
    }

    harness::TestApp app;
    // Members keep a reference to this journal. It is declared before the builder and the
    // container, so it is destroyed after them.
    harness::Journal journal;
    ContainerBuilder builder;
    std::shared_ptr<engine::di::Container> container;
};

TEST(LifecycleSystem, RunsThePostLateListThenTheFinishListInRegistrationOrder) {
    LifecycleFixture f;
    // Registered interleaved on purpose: the finish ticks still all follow the post-late ticks.
    f.Finish(f.Make("brain"));
    f.PostLate(f.Make("rig"));
    f.Finish(f.Make("hud"));
    f.PostLate(f.Make("ray"));
    f.BuildAsEntryPoint();
    engine::SceneManager::Current().CreateScene("Level");
    auto& probe = engine::GameObject::Create("Probe").AddComponent<LateProbe>();
    probe.journal = &f.journal;

    // The finish members were registered first and third, yet both come last: the phase decides
    // first, and registration order counts within a phase.
    const std::vector<std::string> frame{"LateUpdate", "rig.PostLateTick", "ray.PostLateTick",
                                         "brain.FinishTick", "hud.FinishTick"};
    f.app.app.Step();
    EXPECT_EQ(f.journal, frame);
    // A second frame must give the same sequence, which shows that the lists are not used up by a
    // pass.
    f.journal.Clear();
    f.app.app.Step();
    EXPECT_EQ(f.journal, frame);
    f.container->Dispose();
}

TEST(LifecycleSystem, WithNoMembersThePhaseDoesNothing) {
    LifecycleFixture f;
    auto system = f.Build();
    // PostLateTick is the one call that runs both lists, so this covers an empty post-late list
    // and an empty finish list together.
    EXPECT_NO_THROW(system->PostLateTick());
    EXPECT_TRUE(f.journal.Empty());
}

TEST(LifecycleSystem, AThrowingMemberEndsThatFramesPassOnly) {
    LifecycleFixture f;
    f.PostLate(f.Make("rig", true));
    f.PostLate(f.Make("ray"));
    f.Finish(f.Make("brain"));
    auto system = f.Build();

    EXPECT_THROW(system->PostLateTick(), std::runtime_error);
    // Neither "ray", next in the same list, nor "brain" in the finish list is reached after "rig"
    // throws.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"rig.PostLateTick"}));

    // Nothing is retried, and the next frame starts the pass again.
    f.journal.Clear();
    EXPECT_THROW(system->PostLateTick(), std::runtime_error);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"rig.PostLateTick"}));
}

}  // namespace
