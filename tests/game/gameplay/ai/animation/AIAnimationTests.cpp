/*
 * These tests check how the agent picks its next animation variant and how long it waits for that
 * variant's clip. A test fills the collections in the agent data, builds the animation over a real
 * animator, starts its routines on a scene host and reads back the state numbers or the waits.
 * Collections have to be filled before Build, because the waits are worked out at that point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/gameplay/ai/animation/AIAnimation.h"
#include "harness/TestApp.h"

namespace {

using game::AIAnimation;
using game::CollectionOrder;

// The speed multiplies the wait instead of dividing it: a length of 2 with a speed of 1.5 is
// awaited for 3 seconds.
std::shared_ptr<game::AIAnimationData> ClipData(float length, float speed) {
    auto data = std::make_shared<game::AIAnimationData>();
    data->SetClip(engine::anim::AnimationClip::Create("Clip", length));
    data->speed = speed;
    return data;
}

// A count of 0 still sets the order and leaves the collection empty, which is how the empty case
// is made.
void Fill(game::AnimationCollection& collection, int count, CollectionOrder order, float length = 1.0f,
          float speed = 1.0f) {
    collection.order = order;
    for (int i = 0; i < count; ++i) collection.clips.push_back({"", ClipData(length, speed)});
}

void Fill(game::AttackCollection& collection, int count, CollectionOrder order) {
    collection.order = order;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<game::AIAttackItem>();
        // The lengths differ by index, 1 s for item 0 and 2 s for item 1, so a wait can be matched
        // to its variant.
        item->clip.asset = ClipData(1.0f + static_cast<float>(i), 1.0f);
        collection.items.push_back({"", item});
    }
}

// The test app is the base class, so it is up before the constructor creates a scene. The
// animation refers to the animator and the animator is given the events, so the members are
// declared in that order and torn down in reverse.
struct Monster : harness::TestApp {
    Monster() {
        engine::SceneManager::Current().CreateScene("AI");
        host = &engine::GameObject::Create("Seeker").AddComponent<engine::RoutineHost>();
    }

    AIAnimation& Build() {
        animator = std::make_unique<game::AICharacterAnimator>(events, nullptr, nullptr);
        animation = std::make_unique<AIAnimation>(*animator, data);
        return *animation;
    }

    game::AIAgentData data;
    game::ControllerEvents events;
    std::unique_ptr<game::AICharacterAnimator> animator;
    std::unique_ptr<AIAnimation> animation;
    engine::RoutineHost* host = nullptr;
};

// The pointers are copied into the coroutine, but what they point to must outlive it. The time is
// written once the inner taunt routine has ended.
engine::Routine AwaitTaunt(AIAnimation* animation, float* finishedAt) {
    co_await animation->TriggerTaunt();
    *finishedAt = engine::Time::GameTime();
}

TEST(AIAnimation, SequencesWalkOnFromTheCurrentVariantAndWrap) {
    Monster m;
    Fill(m.data.tauntAnimationCollection, 3, CollectionOrder::Sequence);
    Fill(m.data.idleAnimationCollection, 2, CollectionOrder::Sequence);
    Fill(m.data.meleeAttackCollection, 2, CollectionOrder::Sequence);
    AIAnimation& animation = m.Build();
    std::vector<int32_t> taunts, idles, melee;
    for (int i = 0; i < 4; ++i) {
        // A started routine runs up to its first wait at once, so the new state can be read on the
        // next line without a frame.
        m.host->StartRoutine(animation.TriggerTaunt());
        taunts.push_back(m.animator->GetTauntState());
        animation.SetNextIdleState();
        idles.push_back(m.animator->GetIdleState());
        m.host->StartRoutine(animation.TriggerMeleeAttack());
        melee.push_back(animation.GetMeleeAttackState());
    }
    // The state starts at 0 and moves on before it is played, so three taunts give 1, 2, then 3 %
    // 3 = 0, then 1.
    EXPECT_EQ(taunts, (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(idles, (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(melee, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST(AIAnimation, NextStateTable) {
    const struct {
        int32_t current, count;
        CollectionOrder order;
        int32_t next;
    } cases[] = {
        {0, 3, CollectionOrder::Sequence, 1},
        {2, 3, CollectionOrder::Sequence, 0},
        {0, 1, CollectionOrder::Sequence, 0},
        // Nothing to walk through: the variant stays (no modulo by zero).
        {2, 0, CollectionOrder::Sequence, 2},
        {5, 1, CollectionOrder::Random, 0},
        {5, 0, CollectionOrder::Random, 0},
    };
    harness::TestApp app;
    // The repeats matter for the Random rows: with one variant or none the answer has to be 0 on
    // every draw, even from a current state of 5 that lies outside the collection.
    for (const auto& c : cases)
        for (int repeat = 0; repeat < 8; ++repeat)
            EXPECT_EQ(AIAnimation::GetNextState(c.current, c.count, c.order), c.next)
                << c.current << " of " << c.count;
    // A draw from three variants is checked for its range alone, not for how evenly the picks
    // fall.
    for (int repeat = 0; repeat < 50; ++repeat) {
        const int32_t pick = AIAnimation::GetNextState(0, 3, CollectionOrder::Random);
        EXPECT_GE(pick, 0);
        EXPECT_LT(pick, 3);
    }
}

TEST(AIAnimation, AnEmptySequencedIdleCollectionChangesNothing) {
    Monster m;
    Fill(m.data.idleAnimationCollection, 0, CollectionOrder::Sequence);
    AIAnimation& animation = m.Build();
    int raised = 0;
    auto subscription = m.animator->OnIntParameterChangedEvent.Connect([&](int32_t, int32_t) { ++raised; });
    animation.SetNextIdleState();
    // With no idle clips the animator's parameter must not be written at all, so the count of
    // change events is checked as well as the value.
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(m.animator->GetIdleState(), 0);
    EXPECT_FALSE(animation.HasTaunt());
    EXPECT_FALSE(animation.HasMeleeAttack());
    EXPECT_FALSE(animation.HasRangeAttack());
    EXPECT_FALSE(animation.HasHit());
}

TEST(AIAnimation, AClipOfTwoSecondsAtSpeedOneAndAHalfIsAwaitedForThreeSeconds) {
    Monster m;
    Fill(m.data.tauntAnimationCollection, 1, CollectionOrder::Random, 2.0f, 1.5f);
    AIAnimation& animation = m.Build();
    EXPECT_EQ(animation.TauntWaiters(), std::vector<float>{3.0f});
    // A negative time marks the taunt as unfinished and keeps the loop below going.
    float finishedAt = -1.0f;
    const float start = engine::Time::GameTime();
    m.host->StartRoutine(AwaitTaunt(&animation, &finishedAt));
    EXPECT_TRUE(m.animator->GetTauntState() == 0);
    // The 5 second bound ends the loop if the taunt fails to finish.
    while (finishedAt < 0.0f && engine::Time::GameTime() - start < 5.0f) {
        // Checked before the step, so a taunt still running at 3 seconds or later is reported.
        EXPECT_LT(engine::Time::GameTime() - start, 3.0f) << "still waiting";
        m.app.Step();
    }
    EXPECT_GE(finishedAt - start, 3.0f - 1e-4f);
    // The upper bound leaves room for the frame on which the wait is noticed: 1/30 s is two frames
    // at 60 a second.
    EXPECT_LT(finishedAt - start, 3.0f + 1.0f / 30.0f);
}

TEST(AIAnimation, WaitsAreTakenOnceFromEachVariantsClip) {
    Monster m;
    Fill(m.data.meleeAttackCollection, 2, CollectionOrder::Sequence);
    Fill(m.data.rangeAttackCollection, 1, CollectionOrder::Random);
    Fill(m.data.hitAnimationCollection, 2, CollectionOrder::Sequence, 0.5f, 2.0f);
    AIAnimation& animation = m.Build();
    // Emptied after Build to show that the waits and HasMeleeAttack rest on what was taken when
    // the agent was built.
    m.data.meleeAttackCollection.items.clear();
    EXPECT_EQ(animation.MeleeAttackWaiters(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(animation.RangeAttackWaiters(), std::vector<float>{1.0f});
    // A half-second clip at speed 2 is awaited for 0.5 * 2 = 1 second.
    EXPECT_EQ(animation.HitWaiters(), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_TRUE(animation.HasMeleeAttack()) << "later edits of the data do not reach a built agent";
}

TEST(AIAnimationData, AssigningAClipTakesItsLengthAndClearingKeepsTheLast) {
    game::AIAnimationData data;
    data.speed = 1.5f;
    data.SetClip(engine::anim::AnimationClip::Create("Roar", 2.0f));
    EXPECT_EQ(data.duration, 2.0f);
    EXPECT_EQ(data.Duration(), 3.0f);
    // Removing the clip leaves the duration at 2, so the wait stays usable, while the events come
    // back empty.
    data.SetClip(nullptr);
    EXPECT_EQ(data.duration, 2.0f);
    EXPECT_TRUE(data.Events().empty());
}

}  // namespace
