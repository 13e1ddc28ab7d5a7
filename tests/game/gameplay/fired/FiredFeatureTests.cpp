#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/di/Container.h"
#include "engine/math/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/utils/Vector3Extensions.h"
#include "game/gameplay/fired/FiredFeature.h"
#include "game/gameplay/fired/FiredView.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "harness/GameHarness.h"
#include "harness/UnitWorld.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using game::FiredFeature;

// A ship 30 m up at the origin with its beam and sounds, the shared routine runner and a unit
// world for players.
struct Ship : harness::UnitWorld {
    Ship() {
        auto& runner = GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        coroutines = std::make_shared<game::CoroutinesService>(
            std::shared_ptr<game::CoroutineView>(runner.shared_from_this(), &runner));

        data = std::make_shared<game::FiredFeatureData>();
        data->introClip.asset = engine::audio::AudioClip::Create("Intro", 4.0f);
        data->blastClip.asset = engine::audio::AudioClip::Create("Blast", 2.0f);

        GameObject& shipObject = GameObject::Create("Ship");
        ship = &shipObject.GetTransform();
        ship->SetPosition({0.0f, 30.0f, 0.0f});
        shipSound = &shipObject.AddComponent<engine::audio::AudioSource>();
        shipObject.SetActive(false);
        beamStart = &GameObject::Create("BeamStart", ship).GetTransform();
        beamStart->SetLocalPosition({0.0f, -1.0f, 0.0f});

        GameObject& beamObject = GameObject::Create("Beam");
        line = &beamObject.AddComponent<engine::render::LineRenderer>();
        line->SetPositionCount(2);
        beamObject.SetActive(false);
        beamEnd = &GameObject::Create("BeamEnd").GetTransform();
        GameObject& fireObject = GameObject::Create("BeamSound");
        fire = &fireObject.AddComponent<engine::audio::AudioSource>();
        fire->clip.asset = engine::audio::AudioClip::Create("Fire", 1.0f);
        fire->loop = true;

        GameObject& viewObject = GameObject::Create("Fired");
        auto& beamView = viewObject.AddComponent<game::FiredBeamView>();
        beamView.beam = line;
        beamView.beamStart = beamStart;
        beamView.beamEnd = beamEnd;
        beamView.fire = fire;
        view = &viewObject.AddComponent<game::FiredView>();
        view->beamView = &beamView;
        view->spaceShip = ship;
        view->shipSound = shipSound;

        feature = std::make_shared<FiredFeature>(
            std::shared_ptr<game::FiredView>(view->shared_from_this(), view), data, service, coroutines);
    }

    ~Ship() { feature->Dispose(); }

    // A registered player standing at `position`, its body's view direction 1.6 m up looking
    // along +z.
    struct Player {
        std::shared_ptr<game::PlayerPresenter> presenter;
        Transform* camera = nullptr;
        float damage = 0.0f;
        int hits = 0;
        engine::Subscription damaged;
    };
    std::unique_ptr<Player> AddPlayer(const Vector3& position, const std::string& name = "Player",
                                      bool withBody = true) {
        auto player = std::make_unique<Player>();
        game::UnitView& unit = SpawnPlayer(name);
        unit.GetTransform().SetPosition(position);
        player->camera = &GameObject::Create("CameraDirection", &unit.GetTransform()).GetTransform();
        player->camera->SetLocalPosition({0.0f, 1.6f, 0.0f});
        if (withBody)
            unit.GetGameObject().AddComponent<game::PlayerCharacterView>().cameraDirection = player->camera;
        Frame();
        player->presenter = service->GetPlayers()->GetPresenter(unit);
        Player* raw = player.get();
        player->damaged = player->presenter->OnPlayerDamagedEvent.Connect(
            [raw](game::PlayerPresenter&, game::UnitView* attacker, float amount) {
                EXPECT_EQ(attacker, nullptr);
                raw->damage += amount;
                ++raw->hits;
            });
        return player;
    }

    engine::RoutineHandle Run(engine::Routine routine) {
        return coroutines->StartCoroutine(std::move(routine));
    }

    // Steps until `done` holds; the number of frames it took, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 60 * 120) {
        for (int frames = 0; frames <= limit; ++frames) {
            if (done()) return frames;
            Frame();
        }
        return -1;
    }

    int Plays(const std::string& clip) {
        int count = 0;
        for (const auto& record : engine::audio::AudioSystem::Of(app).Records())
            if (record.clip && record.clip->GetName() == clip) ++count;
        return count;
    }

    float ToAim(const Player& player) const {
        return game::Vector3Extensions::DistancePlain(ship->GetPosition(),
                                                      feature->GetTarget(*player.camera));
    }

    std::shared_ptr<game::CoroutinesService> coroutines;
    std::shared_ptr<game::FiredFeatureData> data;
    Transform* ship = nullptr;
    Transform* beamStart = nullptr;
    Transform* beamEnd = nullptr;
    engine::audio::AudioSource* shipSound = nullptr;
    engine::audio::AudioSource* fire = nullptr;
    engine::render::LineRenderer* line = nullptr;
    game::FiredView* view = nullptr;
    std::shared_ptr<FiredFeature> feature;
};

TEST(FiredFeatureData, DefaultsAreTheTuningOfTheSequence) {
    const game::FiredFeatureData data;
    const std::vector<float> values{
        data.shipStartDelay,          data.shipMinDistance, data.shipMinFinishDistance,
        data.shipSoundDistance,       data.shipSpeed,       data.beamDelay,
        data.beamMinDistance,         data.beamOffset,      data.beamSpeed,
        data.beamDamageRatePerSecond, data.beamFinishDelay};
    EXPECT_EQ(values, (std::vector<float>{5, 15, 0.5f, 20, 0.1f, 3, 0.1f, 1, 1, 20, 3}));
    EXPECT_FALSE(data.blastClip.IsValid());
    EXPECT_FALSE(data.introClip.IsValid());
}

TEST(FiredFeature, TheAimPointLiesInFrontOfTheCamera) {
    Ship s;
    s.data->beamOffset = 2.0f;
    Transform& camera = GameObject::Create("Camera").GetTransform();
    camera.SetPosition({1.0f, 2.0f, 3.0f});
    camera.SetRotation(engine::quat::Euler(0.0f, 90.0f, 0.0f));  // facing +x
    const Vector3 aim = s.feature->GetTarget(camera);
    EXPECT_NEAR(aim.x, 3.0f, 1e-5f);
    EXPECT_NEAR(aim.y, 2.0f, 1e-5f);
    EXPECT_NEAR(aim.z, 3.0f, 1e-5f);
}

// The ship flies level towards the point above the aim and stops 15 m short of it
// horizontally; the approach sound plays once, on the first step after it was measured
// within 20 m, and not at all when the ship starts within 15 m.
TEST(FiredFeature, TheApproachStopsShortAtTheShipsHeightWithOneSound) {
    struct Case {
        float playerZ;
        bool moves;
        int introPlays;
    };
    for (const Case& c : {Case{40.0f, true, 1}, Case{18.0f, true, 1}, Case{10.0f, false, 0}}) {
        SCOPED_TRACE(c.playerZ);
        Ship s;
        auto player = s.AddPlayer({0.0f, 0.0f, c.playerZ});
        const Vector3 origin = s.ship->GetPosition();
        float closest = 1e9f;
        bool heardBeforeClose = false;
        engine::RoutineHandle approach = s.Run(s.feature->ShipIn(origin, player->camera));
        EXPECT_TRUE(s.ship->GetGameObject().ActiveSelf());
        const int frames = s.FramesUntil([&] {
            const float distance = s.ToAim(*player);
            if (s.Plays("Intro") > 0 && !heardBeforeClose)
                heardBeforeClose = closest < s.data->shipSoundDistance;
            closest = std::min(closest, distance);
            return !approach.IsRunning();
        });
        ASSERT_GE(frames, 0);
        EXPECT_EQ(s.Plays("Intro"), c.introPlays);
        if (c.introPlays > 0) {
            EXPECT_TRUE(heardBeforeClose);
        }
        EXPECT_FLOAT_EQ(s.ship->GetPosition().y, origin.y);
        EXPECT_NEAR(s.ship->GetPosition().x, 0.0f, 1e-5f);
        if (c.moves) {
            EXPECT_LE(s.ToAim(*player), s.data->shipMinDistance);
            EXPECT_GT(s.ToAim(*player), s.data->shipMinDistance - 0.2f);
        } else {
            EXPECT_EQ(s.ship->GetPosition(), origin);
        }
    }
}

TEST(FiredFeature, TheApproachFollowsARunningPlayer) {
    Ship s;
    auto player = s.AddPlayer({0.0f, 0.0f, 60.0f});
    Transform& body = *player->presenter->GetTransform();
    engine::RoutineHandle approach = s.Run(s.feature->ShipIn(s.ship->GetPosition(), player->camera));
    const int frames = s.FramesUntil([&] {
        body.SetPosition(body.GetPosition() + Vector3(0.05f, 0.0f, 0.0f));  // 3 m/s sideways
        return !approach.IsRunning();
    });
    ASSERT_GT(frames, 0);
    EXPECT_GT(s.ship->GetPosition().x, 10.0f);
    EXPECT_LE(s.ToAim(*player), s.data->shipMinDistance);
}

// With 100 health and the defaults: the beam shows 3 s after arriving, grows for about a
// second, burns 20 health a second until death, and goes 3 s after the death.
TEST(FiredFeature, TheBeamBurnsThePlayerToDeathAndGoesLater) {
    Ship s;
    auto player = s.AddPlayer({0.0f, 0.0f, 10.0f});
    s.ship->GetGameObject().SetActive(true);
    engine::RoutineHandle blast = s.Run(s.feature->Blast(player->presenter, player->camera));

    const int shown = s.FramesUntil([&] { return s.line->GetGameObject().ActiveSelf(); });
    EXPECT_NEAR(shown / 60.0f, s.data->beamDelay, 2.0f / 60.0f);
    EXPECT_EQ(s.Plays("Blast"), 1);
    EXPECT_EQ(s.shipSound->GetClip().Get(), s.data->blastClip.Get());
    EXPECT_TRUE(s.fire->IsPlaying());
    EXPECT_EQ(player->hits, 0);

    const int dead = s.FramesUntil([&] { return player->presenter->IsDead(); });
    EXPECT_NEAR(dead / 60.0f, 6.0f, 0.2f);
    EXPECT_NEAR(player->damage, 100.0f, 0.5f);
    // The line runs from the ship to the aim point.
    EXPECT_EQ(s.line->GetPosition(0), s.beamStart->GetPosition());
    EXPECT_EQ(s.line->GetPosition(1), s.beamEnd->GetPosition());
    EXPECT_LT(engine::vec::Distance(s.beamEnd->GetPosition(), s.feature->GetTarget(*player->camera)), 1e-4f);

    const int hits = player->hits;
    const int gone = s.FramesUntil([&] { return !s.line->GetGameObject().ActiveSelf(); });
    EXPECT_NEAR(gone / 60.0f, s.data->beamFinishDelay, 2.0f / 60.0f);
    EXPECT_EQ(player->hits, hits);  // the dead are hurt no further
    EXPECT_FALSE(s.fire->IsPlaying());
    EXPECT_FALSE(blast.IsRunning());
}

// The beam ends without the hold when the player is dead already, or when the camera
// transform goes; either way it goes beamFinishDelay later and hurts no one further.
TEST(FiredFeature, TheBeamEndsForADeadPlayerOrALostCamera) {
    enum class Loss { AlreadyDead, CameraWhileGrowing, CameraWhileHolding };
    for (Loss loss : {Loss::AlreadyDead, Loss::CameraWhileGrowing, Loss::CameraWhileHolding}) {
        SCOPED_TRACE(static_cast<int>(loss));
        Ship s;
        auto player = s.AddPlayer({0.0f, 0.0f, 10.0f});
        if (loss == Loss::AlreadyDead) player->presenter->Kill();
        const int killHits = player->hits;
        engine::RoutineHandle blast = s.Run(s.feature->Blast(player->presenter, player->camera));
        s.FramesUntil([&] { return s.line->GetGameObject().ActiveSelf(); });
        if (loss == Loss::CameraWhileGrowing) {
            s.Frame(10);
            engine::Object::Destroy(&player->camera->GetGameObject());
        } else if (loss == Loss::CameraWhileHolding) {
            s.FramesUntil([&] { return player->hits > 0; });
            engine::Object::Destroy(&player->camera->GetGameObject());
        }
        const int hitsAtLoss = player->hits;
        const int gone = s.FramesUntil([&] { return !blast.IsRunning(); });
        EXPECT_NEAR(gone / 60.0f,
                    loss == Loss::AlreadyDead ? 1.0f + s.data->beamFinishDelay : s.data->beamFinishDelay,
                    loss == Loss::AlreadyDead ? 0.2f : 4.0f / 60.0f);
        EXPECT_FALSE(s.line->GetGameObject().ActiveSelf());
        EXPECT_LE(player->hits, hitsAtLoss + 1);
        if (loss == Loss::AlreadyDead) {
            EXPECT_EQ(player->hits, killHits);
        } else {
            EXPECT_FALSE(player->presenter->IsDead());
        }
    }
}

TEST(FiredFeature, TheShipFliesBackAndVanishes) {
    Ship s;
    s.ship->GetGameObject().SetActive(true);
    s.ship->SetPosition({0.0f, 30.0f, 25.0f});
    const Vector3 home{0.0f, 40.0f, 0.0f};
    engine::RoutineHandle leave = s.Run(s.feature->ShipOut(home));
    const int frames = s.FramesUntil([&] { return !leave.IsRunning(); });
    EXPECT_NEAR(frames / 60.0f, 0.98f * 10.0f, 0.1f);  // 0.5 m short of 25 m at a tenth a second
    EXPECT_FALSE(s.ship->GetGameObject().ActiveSelf());
    EXPECT_LE(game::Vector3Extensions::DistancePlain(s.ship->GetPosition(), home),
              s.data->shipMinFinishDistance);
    EXPECT_NEAR(s.ship->GetPosition().y, 30.0f + 10.0f * 0.98f, 0.1f);  // it flies in 3D
}

// The ship visits the players in register order, skips one whose body has no view direction,
// and flies home only once the last one is dead. A player who registers meanwhile is not
// visited and one who leaves is skipped: the walk is over the players of its start.
TEST(FiredFeature, TheShipVisitsThePlayersInTurnAndReturnsAfterTheLast) {
    Ship s;
    auto first = s.AddPlayer({0.0f, 0.0f, 40.0f}, "First");
    auto bodiless = s.AddPlayer({-30.0f, 0.0f, 40.0f}, "Bodiless", false);
    auto leaving = s.AddPlayer({-30.0f, 0.0f, -40.0f}, "Leaving");
    auto second = s.AddPlayer({30.0f, 0.0f, 40.0f}, "Second");
    const Vector3 home = s.ship->GetPosition();
    std::vector<std::string> deaths;
    std::vector<engine::Subscription> watch;
    for (auto* p : {first.get(), second.get()})
        watch.push_back(p->presenter->OnPlayerDeadEvent.Connect(
            [&deaths](game::PlayerPresenter& dead) { deaths.push_back(dead.GetView()->GetName()); }));

    s.feature->StartFiring();
    s.Frame(60 * 6);
    engine::Object::Destroy(&leaving->presenter->GetView()->GetGameObject());
    auto late = s.AddPlayer({0.0f, 0.0f, 20.0f}, "Late");
    bool leftBeforeSecondDeath = false;
    const int frames = s.FramesUntil([&] {
        if (deaths.size() < 2 && s.ship->GetPosition() == home && !s.ship->GetGameObject().ActiveSelf())
            leftBeforeSecondDeath = true;
        return !s.feature->IsFiring();
    });
    ASSERT_GE(frames, 0);
    EXPECT_EQ(deaths, (std::vector<std::string>{"First", "Second"}));
    EXPECT_FALSE(leftBeforeSecondDeath);
    EXPECT_EQ(s.Plays("Blast"), 2);
    EXPECT_EQ(s.Plays("Intro"), 2);
    for (auto* untouched : {bodiless.get(), late.get()}) {
        EXPECT_EQ(untouched->hits, 0);
        EXPECT_FALSE(untouched->presenter->IsDead());
    }
    EXPECT_LE(game::Vector3Extensions::DistancePlain(s.ship->GetPosition(), home),
              s.data->shipMinFinishDistance);
    EXPECT_FALSE(s.ship->GetGameObject().ActiveSelf());
}

// A new StartFiring replaces the sequence under way, and Dispose stops it: the ship is put
// back where it set off from and hidden, the beam and its sound stop.
TEST(FiredFeature, ARestartOrDisposeStopsTheSequenceUnderWay) {
    for (bool dispose : {false, true}) {
        SCOPED_TRACE(dispose);
        Ship s;
        auto player = s.AddPlayer({0.0f, 0.0f, 50.0f});
        const Vector3 home = s.ship->GetPosition();
        s.feature->StartFiring();
        EXPECT_TRUE(s.feature->IsFiring());
        s.Frame(60 * 7);  // set off and under way
        if (dispose) {
            s.feature->Dispose();
            EXPECT_FALSE(s.feature->IsFiring());
        } else {
            s.feature->StartFiring();
            EXPECT_TRUE(s.feature->IsFiring());
        }
        EXPECT_EQ(s.ship->GetPosition(), home);
        EXPECT_FALSE(s.ship->GetGameObject().ActiveSelf());
        EXPECT_FALSE(s.line->GetGameObject().ActiveSelf());
        EXPECT_FALSE(s.shipSound->IsPlaying());
        // Whatever runs now is one whole sequence: one visit, one death, and home.
        const int frames = s.FramesUntil([&] { return !s.feature->IsFiring(); });
        ASSERT_GE(frames, 0);
        EXPECT_EQ(s.Plays("Blast"), dispose ? 0 : 1);
        EXPECT_EQ(player->presenter->IsDead(), !dispose);
        EXPECT_LE(game::Vector3Extensions::DistancePlain(s.ship->GetPosition(), home),
                  s.data->shipMinFinishDistance);
    }
}

// In the game scene the ship and its beam are out of sight until the crew is fired; then the
// ship shows when it sets off and the beam when it fires.
TEST(FiredFeature, TheGameScenesShipAndBeamShowOnlyWhenTheyCome) {
    harness::GameHarness h;
    h.StartRoot();
    const auto container = h.LoadGame();
    ASSERT_TRUE(container);
    h.app.StepFrames(2);
    const auto view = container->Resolve<game::FiredView>();
    const GameObject& ship = view->SpaceShip()->GetGameObject();
    const GameObject& beam = view->BeamView()->GetGameObject();
    EXPECT_FALSE(ship.ActiveInHierarchy());
    EXPECT_FALSE(beam.ActiveInHierarchy());

    container->Resolve<FiredFeature>()->StartFiring();
    h.app.StepFrames(60 * 5 + 2);  // the ship's start delay
    EXPECT_TRUE(ship.ActiveInHierarchy());
    EXPECT_FALSE(beam.ActiveInHierarchy());
    int frames = 0;
    while (!beam.ActiveInHierarchy() && frames < 60 * 30) {
        h.app.Step();
        ++frames;
    }
    EXPECT_TRUE(beam.ActiveInHierarchy());
}

}  // namespace
