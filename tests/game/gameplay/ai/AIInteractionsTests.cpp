/*
 * Walks a monster down a straight path towards a door and checks when the door's boolean state
 * opens, closes or is left alone. Corridor builds the scene on AIWorld and its constructor already
 * runs the first frame, so each test starts with the monster on its way. The tests step frames and
 * read the state model or the log, counting 60 frames to the second.
 */
#include <gtest/gtest.h>

#include "AIWorld.h"
#include "engine/physics/Colliders.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/ai/AIInteractions.h"

namespace {

using ai_test::AIWorld;
using ai_test::At;

constexpr int32_t kInteractionLayer = 6;

// A monster walking at 2 m/s towards a door (or another interactable) 4 m ahead.
struct Corridor {
    explicit Corridor(game::SubcategoryFlag kind = game::SubcategoryFlag::InteractionDoor) {
        w.data->interactionLayers = engine::physics::LayerBit(kInteractionLayer);
        game::UnitView& unit =
            w.Spawn(w.Data(kind == game::SubcategoryFlag::InteractionDoor ? "door" : "ladder",
                           game::CategoryFlag::Interaction, kind),
                    "Door");
        engine::GameObject& object = unit.GetGameObject();
        object.GetTransform().SetPosition(At(0.0f, 4.0f));
        // As in the level: the collider is on the swinging leaf, below the unit.
        engine::GameObject& leaf = engine::GameObject::Create("Leaf");
        leaf.GetTransform().SetParent(&object.GetTransform(), false);
        leaf.SetLayer(kInteractionLayer);
        // Centred at 4 m and 0.2 m thick, so its near face is at 3.9 m. A 3 m ray from the body
        // first touches it near z = 0.9, and the 1.05 bound in the first test leaves a few frames
        // of 2/60 m each.
        leaf.AddComponent<engine::physics::BoxCollider>().SetSize(engine::Vector3{2.0f, 3.0f, 0.2f});
        leaf.AddComponent<game::DoorView>();
        door = &unit;
        monster = &w.AddMonster();
        monster->handler.speed = 2.0f;
        monster->Agent().Follow(At(0.0f, 10.0f));
        // The agent runs once after Follow, so that it has asked for its path before the scripted
        // seeker completes it.
        w.Run();
        monster->seeker->CompleteStraight();
    }

    bool HasState() { return game::ContainerExtensions::HasState(Model().stats); }
    // Dereferences the result, so it is for units whose stats carry a state.
    game::BoolStatsModel& State() { return *game::ContainerExtensions::GetState(Model().stats); }
    game::InteractableModel& Model() { return *w.service->GetInteractables()->GetModel(*door); }
    // Runs until the door opens; false when it never does within the frames.
    bool RunUntilOpen(int frames) {
        // Checks after each frame and returns on the one that opened the door, so callers can
        // count the closing delay from there. At 2 m/s, 60 frames cover 2 m, more than the monster
        // needs.
        for (int i = 0; i < frames; ++i) {
            w.Run();
            if (State().GetValue()) return true;
        }
        return false;
    }

    AIWorld w;
    game::UnitView* door = nullptr;
    ai_test::Monster* monster = nullptr;
};

TEST(AIInteractions, AMonsterOpensAClosedDoorInItsWayAndClosesItThreeSecondsLater) {
    Corridor c;
    ASSERT_FALSE(c.State().GetValue());
    ASSERT_TRUE(c.RunUntilOpen(60));
    EXPECT_LE(c.monster->motor->TransientPosition().z, 1.05f) << "opened once the 3 m ray reached it";
    EXPECT_TRUE(c.w.log->Contains("[AIInteractions] 'Monster' opened 'Door'"));
    // The monster stands from here on. 175 frames later the door is still open, and at 185 it is
    // closed, which brackets the 180 frames of the delay by five on each side.
    c.monster->handler.speed = 0.0f;
    c.w.Run(3 * 60 - 5);
    EXPECT_TRUE(c.State().GetValue());
    c.w.Run(10);
    EXPECT_FALSE(c.State().GetValue());
}

TEST(AIInteractions, ADoorClosedDuringTheDelayStaysClosedAndOneReopenedIsClosedAllTheSame) {
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "closed and reopened" : "closed");
        Corridor c;
        ASSERT_TRUE(c.RunUntilOpen(60));
        c.monster->handler.speed = 0.0f;
        c.w.Run(60);
        c.State().Change(false);
        if (reopened) {
            c.w.Run(30);
            c.State().Change(true);
        }
        int changes = 0;
        // Connected after the test's own changes, so it counts only what happens when the delay
        // ends: one change for the reopened door, none for the door that is already closed.
        auto counting = c.State().OnChangedEvent.Connect([&](game::IStats<bool>&) { ++changes; });
        c.w.Run(3 * 60);
        EXPECT_FALSE(c.State().GetValue());
        EXPECT_EQ(changes, reopened ? 1 : 0);
    }
}

TEST(AIInteractions, OpenDoorsAndInteractablesThatAreNotDoorsAreLeftAlone) {
    {
        Corridor c;
        // Only one frame has run, so the door is opened while the monster is still too far away to
        // do it.
        c.State().Change(true);
        int changes = 0;
        auto counting = c.State().OnChangedEvent.Connect([&](game::IStats<bool>&) { ++changes; });
        c.w.Run(60);
        EXPECT_EQ(changes, 0);
    }
    {
        Corridor c(game::SubcategoryFlag::InteractionLadder);
        // A separate instance lets the test ask directly; the monster's own agent then walks 2 m
        // closer, and the log shows that it opened nothing either.
        game::AIInteractions interactions(c.monster->Agent(), c.w.service->GetInteractables());
        EXPECT_FALSE(interactions.TryInteractWithDoor(*c.door));
        c.w.Run(60);
        EXPECT_FALSE(c.w.log->Contains("opened"));
    }
}

}  // namespace
