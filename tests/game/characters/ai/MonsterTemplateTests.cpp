#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MonsterBodyFixture.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/di/ContainerBuilder.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/ai/AICharacterLocal.h"
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"
#include "game/characters/ai/AIDash.h"
#include "game/characters/ai/AIHurtBoxActivator.h"
#include "game/core/audio/AudioService.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"
#include "game/core/reactions/SurfacesServiceData.h"
#include "game/core/units/UnitFactories.h"
#include "game/core/units/UnitService.h"
#include "harness/GameHarness.h"

namespace {

using engine::Vector3;
using monstertest::RecordingDamage;

// The test level with the monster templates injected the way a game scope injects its scene.
struct Monsters : ::testing::Test {
    // The order matters: the root must be running before the audio service is resolved from it,
    // and the reactions built on that service are then shared by the surfaces service and the
    // character factory.
    Monsters() : h(harness::PhysicsApp::OneStepPerFrame()) {
        h.StartRoot();
        auto& db = engine::AssetDatabase::Current();
        db.LoadSceneNow("scenes/TestLevel");
        auto reactions = std::make_shared<game::ReactionsService>(h.Resolve<game::AudioService>());
        auto surfaces = std::make_shared<game::SurfacesService>(
            reactions, db.LoadDataAsset<game::SurfacesServiceData>("data/SurfacesServiceData"));
        units = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            db.LoadDataAsset<game::PlayerStatsData>("data/PlayerStatsData"));
        // Registering the damage recorder and the factory under their interfaces lets injected
        // components ask for the interface and receive these instances. The test keeps its own
        // pointer to the recorder, so it sees the hits the monsters deal.
        engine::di::ContainerBuilder builder;
        builder.RegisterInstance(units);
        builder.RegisterInstance<game::IDamageSystem>(damage);
        builder.RegisterInstance<game::IAICharacterFactory>(
            std::make_shared<game::AICharacterSinglePlayerFactory>(surfaces, reactions));
        container = builder.Build();
    }

    // The options hold a pointer to the caller's position, which only has to live until the
    // instantiation returns. Injection follows instantiation, and the view is dereferenced
    // unchecked, so the address must name a template with an AICharacterView on its root object.
    game::AICharacterView& Spawn(const std::string& address, const Vector3& at) {
        auto source = engine::AssetDatabase::Current().LoadTemplate(address);
        engine::assets::InstantiateOptions options;
        options.position = &at;
        engine::GameObject& object = engine::assets::InstantiateTemplate(*source, options);
        container->InjectGameObject(object);
        return *object.GetComponent<game::AICharacterView>();
    }

    // An unchecked downcast: it relies on the factory registered in the fixture producing
    // AICharacterLocal. Call it only once the view has its character, which the tests establish by
    // stepping frames first.
    static game::AICharacterLocal& Local(game::AICharacterView& view) {
        return static_cast<game::AICharacterLocal&>(view.GetCharacter());
    }

    std::vector<std::string> Played() {
        std::vector<std::string> names;
        // A record without a clip still yields an entry, "?", so the list keeps one name per
        // record.
        for (const auto& record : engine::audio::AudioSystem::Of(h.app).Records())
            names.push_back(record.clip ? record.clip->GetName() : "?");
        return names;
    }

    // Declared first, so the harness outlives the services and the container when the fixture is
    // torn down.
    harness::GameHarness h;
    std::shared_ptr<game::UnitService> units;
    // Created by its initializer, before the constructor body runs, because the body registers it
    // in the container.
    std::shared_ptr<RecordingDamage> damage = std::make_shared<RecordingDamage>();
    std::shared_ptr<engine::di::Container> container;
};

TEST_F(Monsters, BothKindsBuildOnTheSharedControllerWithTheirOwnClipsIdsAndDashes) {
    game::AICharacterView& warden = Spawn("templates/monsters/Warden", {0.0f, 0.01f, 0.0f});
    game::AICharacterView& stalker = Spawn("templates/monsters/Stalker", {4.0f, 0.01f, 0.0f});
    h.app.StepFrames(2);
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
    ASSERT_TRUE(warden.HasCharacter());
    ASSERT_TRUE(stalker.HasCharacter());
    EXPECT_NE(warden.GetSeeker(), nullptr);
    EXPECT_NE(stalker.GetSeeker(), nullptr);
    // Both monsters must share one controller object; what sets them apart is the override clips
    // checked next.
    EXPECT_EQ(warden.Animations()->GetController(), stalker.Animations()->GetController());
    // Each row gives a placeholder slot and the name of the clip expected in it. The Warden's
    // Attack_Range_0 row expects the placeholder's own name, which is what a slot without a
    // replacement gives back.
    const struct {
        game::AICharacterView* view;
        const char* placeholder;
        const char* clip;
    } clips[] = {
        {&warden, "Idle_1", "WardenIdleLook"},         {&stalker, "Idle_1", "StalkerIdleSniff"},
        {&warden, "Attack_Melee_0", "WardenSwipe"},    {&stalker, "Attack_Melee_0", "StalkerClaw"},
        {&warden, "Attack_Range_0", "Attack_Range_0"}, {&stalker, "Attack_Range_1", "StalkerPounce"},
    };
    for (const auto& c : clips)
        EXPECT_EQ(c.view->GetAnimator().GetOverrideController()->GetClip(c.placeholder)->GetName(), c.clip)
            << c.view->GetName() << " " << c.placeholder;
    for (const char* id : {"warden_swipe", "warden_slam"})
        EXPECT_TRUE(Local(warden).GetHurtBoxActivator().IsMapped(id));
    for (const char* id : {"stalker_claw", "stalker_spit", "stalker_pounce"})
        EXPECT_TRUE(Local(stalker).GetHurtBoxActivator().IsMapped(id));
    EXPECT_TRUE(Local(warden).GetDash().IsMapped("warden_lunge"));
    EXPECT_TRUE(Local(stalker).GetDash().IsMapped("stalker_pounce"));
    // Hurt boxes must start disabled, or a monster would do harm by mere contact before it
    // attacks.
    for (const auto& box : warden.HurtBoxes()) EXPECT_FALSE(box->hurtbox->IsEnabled());
}

TEST_F(Monsters, AMeleeAttackPlaysItsSoundAndItsHurtBoxHurtsThePlayerInFrontOnce) {
    game::AICharacterView& warden = Spawn("templates/monsters/Warden", {0.0f, 0.01f, 0.0f});
    engine::GameObject& player = harness::Object("Player", {0.0f, 1.2f, 1.0f});
    auto& playerUnit = player.AddComponent<game::UnitView>();
    // The box is 0.6 deep and centred 1 ahead of the Warden, so its near face is at z = 0.7; it
    // spans heights 0.4 to 2.0.
    player.AddComponent<engine::physics::BoxCollider>().SetSize({0.6f, 1.6f, 0.6f});
    h.app.StepFrames(2);

    // The attack index is set before the trigger, so the transition already finds the swipe
    // selected.
    warden.GetAnimator().SetMeleeAttackState(0);
    warden.GetAnimator().TriggerMeleeAttack();
    h.app.StepFrames(75);  // the 1.2 s swipe with its lunge and its hit at 0.5 s
    // Exactly one hit over the whole swing: further contact during the same attack must not count
    // again. This is an ASSERT because the next lines read hits[0].
    ASSERT_EQ(damage->hits.size(), 1u);
    EXPECT_EQ(damage->hits[0].receiver, &playerUnit);
    EXPECT_GE(damage->hits[0].amount, 8.0f);
    EXPECT_LE(damage->hits[0].amount, 12.0f);
    const auto played = Played();
    EXPECT_NE(std::find(played.begin(), played.end(), "MonsterSwipe_0"), played.end());
    EXPECT_TRUE(warden.Animations()->IsInState("Idle_0")) << "back to idle after the swipe";
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
