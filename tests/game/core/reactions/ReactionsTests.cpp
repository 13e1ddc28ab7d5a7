/*
 * Checks how a reaction becomes a sound and how a surface table picks the reaction for a contact.
 * ReactionsService takes a reaction, chooses one of its sounds and plays it through the audio
 * service; SurfacesService sits on top and looks up a reaction by initiator and by the receiver's
 * layer, tag or material. The tests read the result from the audio system's play record, by clip
 * name. Reading the record through Played also empties it, so each check sees just the plays since
 * the one before. The last test builds both services in a container over the real table.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/physics/Colliders.h"
#include "engine/pool/PoolSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/audio/AudioService.h"
#include "game/core/audio/AudioServiceData.h"
#include "game/core/reactions/ReactionSound.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfaceView.h"
#include "game/core/reactions/SurfacesService.h"
#include "harness/GameHarness.h"

namespace {

using engine::Vector3;
using game::OrderType;
using game::ReactionSound;
using game::SoundType;
using game::SurfaceMaterial;

// A kind of reaction the service has no handler for.
class ReactionLight final : public game::Reaction {};

std::shared_ptr<game::SoundData> Sound(const std::string& clip, float length = 0.1f) {
    auto sound = std::make_shared<game::SoundData>();
    // The clip is created in memory and put straight into the reference, so no asset has to be
    // loaded for it.
    sound->clip.asset = engine::audio::AudioClip::Create(clip, length);
    return sound;
}

// A sound reaction whose sounds play clips of the given names.
std::shared_ptr<ReactionSound> Reaction(const std::vector<std::string>& clips,
                                        OrderType order = OrderType::Random, float length = 0.1f) {
    auto reaction = std::make_shared<ReactionSound>();
    reaction->orderType = order;
    for (const auto& clip : clips) reaction->sounds.push_back({"", Sound(clip, length)});
    return reaction;
}

// The root scope over the real assets (the audio service and its pool), with a scene for the
// pooled sources, and the services of a game scope built over it.
class ReactionsTest : public ::testing::Test {
protected:
    ReactionsTest() {
        // The root has to run before anything is resolved from it, and the audio service must
        // exist before the reactions service that is built on it.
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
        audio = h.Resolve<game::AudioService>();
        // A new service for each test, so ordered reactions start from their first sound.
        reactions = std::make_shared<game::ReactionsService>(audio);
    }

    // The clip names of every play since the last call.
    std::vector<std::string> Played() {
        // Collects the names and then clears the record, so a second call in a row returns an
        // empty list. A play without a clip appears as "(none)".
        auto& record = engine::audio::AudioSystem::Of(h.app);
        std::vector<std::string> names;
        for (const auto& play : record.Records())
            names.push_back(play.clip ? play.clip->GetName() : "(none)");
        record.Clear();
        return names;
    }

    // Declared before the two services and so destroyed after them.
    harness::GameHarness h;
    std::shared_ptr<game::AudioService> audio;
    std::shared_ptr<game::ReactionsService> reactions;
};

TEST_F(ReactionsTest, OrderedReactionsCycleThroughTheirSoundsWithACounterPerAsset) {
    auto steps = Reaction({"Step0", "Step1", "Step2"}, OrderType::Ordered);
    auto clanks = Reaction({"Clank0", "Clank1"}, OrderType::Ordered);
    // Five plays over three sounds give 0, 1, 2, 0, 1. The next play of this reaction is therefore
    // Step2, even though Clank0 is played in between, because the counters are kept apart.
    for (int i = 0; i < 5; ++i) reactions->React({1.0f, 2.0f, 3.0f}, steps.get());
    reactions->React(clanks.get());
    reactions->React(steps.get());
    reactions->React(clanks.get());
    EXPECT_EQ(Played(), (std::vector<std::string>{"Step0", "Step1", "Step2", "Step0", "Step1", "Clank0",
                                                  "Step2", "Clank1"}));

    // A reaction field of a data asset plays the same way; an empty one plays nothing.
    reactions->React(engine::AssetRef<game::Reaction>{"", steps});
    // Logs no play and moves no counter.
    reactions->React({}, engine::AssetRef<game::Reaction>{});
    reactions->React(*clanks);
    // The counters go on whichever form of React is used: steps had six plays, 6 mod 3 = 0, and
    // clanks two, 2 mod 2 = 0, so both are back at their first sound.
    EXPECT_EQ(Played(), (std::vector<std::string>{"Step0", "Clank0"}));

    // A new scene's service starts every counter again.
    game::ReactionsService next(audio);
    // The old service has now played steps seven times and would give Step1; the new one keeps its
    // own counters and gives Step0.
    next.React(steps.get());
    EXPECT_EQ(Played(), (std::vector<std::string>{"Step0"}));
}

TEST_F(ReactionsTest, RandomReactionsDrawEachOfTheirSoundsAndOnlyThose) {
    // A fixed seed makes the draws, and so the counts below, the same on every run.
    engine::Random::Current().InitState(7);
    auto single = Reaction({"Only"});
    for (int i = 0; i < 5; ++i) reactions->React(single.get());
    EXPECT_EQ(Played(), std::vector<std::string>(5, "Only"));

    auto three = Reaction({"A", "B", "C"});
    std::map<std::string, int> counts;
    for (int i = 0; i < 300; ++i) reactions->React(three.get());
    for (const auto& name : Played()) ++counts[name];
    ASSERT_EQ(counts.size(), 3u) << "every sound is drawn, the last one included";
    // 300 draws over three sounds average 100 each. The spread is about 8, so limits of 60 and 140
    // leave wide room for chance but still catch a sound that is favoured or neglected.
    for (const auto& [name, count] : counts) {
        EXPECT_GT(count, 60) << name;
        EXPECT_LT(count, 140) << name;
    }
}

TEST_F(ReactionsTest, SoundsPlayAtThePositionWithTheReactionsTypeOnSourcesReusedFromThePool) {
    auto steps = Reaction({"Step"}, OrderType::Ordered, 0.1f);
    steps->soundType = SoundType::Default2D;
    reactions->React({4.0f, 0.0f, 1.0f}, steps.get());
    // No frame passes between the two calls, so the first 0.1 s clip is still playing and the
    // second needs a source of its own.
    reactions->React({5.0f, 0.0f, 1.0f}, steps.get());
    auto& record = engine::audio::AudioSystem::Of(h.app);
    ASSERT_EQ(record.Count(), 2u);
    EXPECT_EQ(record.At(0).position, (Vector3{4.0f, 0.0f, 1.0f}));
    EXPECT_EQ(record.At(0).spatialBlend, 0.0f) << "the Default2D source template";
    const uint64_t first = record.At(0).sourceId;
    EXPECT_NE(record.At(1).sourceId, first) << "a sound still playing keeps its source";

    // Steps spaced wider than the clip: once the overlap is over, one source serves them all
    // and the spare goes back to the pool.
    std::set<uint64_t> sources;
    for (int i = 0; i < 6; ++i) {
        // Ten frames outlast the clip, so the source of the previous step is free again before the
        // next one starts.
        h.app.StepFrames(10);
        reactions->React({static_cast<float>(i), 0.0f, 0.0f}, steps.get());
        // The record is not cleared in this test, so the newest play is the last entry.
        sources.insert(record.At(record.Count() - 1).sourceId);
    }
    EXPECT_EQ(sources, (std::set<uint64_t>{first}));
    const auto& settings = h.Resolve<game::AudioServiceData>()->types[1]->GetTemplate();
    // Two sources were made. One is serving the steps, so exactly one lies free in the pool kept
    // for this template.
    EXPECT_EQ(h.Resolve<engine::pool::PoolSystem>()->FreeCount(settings.asset), 1u);
}

TEST_F(ReactionsTest, AReactionThatCannotPlayIsLoggedOnceAndPlaysNothing) {
    auto light = std::make_shared<ReactionLight>();
    auto silent = Reaction({});
    auto hollow = std::make_shared<ReactionSound>();
    hollow->orderType = OrderType::Ordered;
    // The sounds are taken in order, so three calls go to index 0, 1 and 0: Real, the empty one,
    // Real. That gives two plays and a single error.
    hollow->sounds = {{"", Sound("Real")}, {"", nullptr}};
    const struct {
        const char* name;
        // A plain pointer that owns nothing; the shared pointers above keep the reactions alive
        // while the table is used.
        const game::Reaction* reaction;
        const char* logged;
        std::vector<std::string> played;
    } cases[] = {
        {"a kind without a handler", light.get(), "Invalid reaction type", {}},
        {"a sound reaction without sounds", silent.get(), "has no sounds", {}},
        {"a missing reaction", nullptr, "A reaction is missing", {}},
        {"an empty sound among others", hollow.get(), "has no sound at 1", {"Real", "Real"}},
    };
    for (const auto& c : cases) {
        // Cleared for every row, so the count of one error belongs to that row alone. In the first
        // three rows all three calls fail, and the repeats must stay quiet.
        h.log->Clear();
        for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(reactions->React({}, c.reaction)) << c.name;
        EXPECT_EQ(Played(), c.played) << c.name;
        EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 1u) << c.name;
        EXPECT_TRUE(h.log->Contains(engine::LogLevel::Error, c.logged)) << c.name;
    }
}

// A surface table built in code; each entry's reaction plays a clip named after the entry.
class SurfacesTest : public ReactionsTest {
protected:
    static constexpr auto Foot = SurfaceMaterial::InitiatorPlayerFoot;
    static constexpr auto Body = SurfaceMaterial::InitiatorPlayerBody;

    struct Entry {
        // The defaults mean "not keyed by this": no material, an empty tag, an empty layer mask.
        // An entry with only a name and an initiator serves as a default reaction.
        Entry(std::string entryName, SurfaceMaterial entryInitiator,
              SurfaceMaterial entryMaterial = SurfaceMaterial::None, std::string entryTag = "",
              engine::physics::LayerMask entryLayer = 0)
            : name(std::move(entryName)),
              initiator(entryInitiator),
              material(entryMaterial),
              tag(std::move(entryTag)),
              layer(entryLayer) {}
        std::string name;
        SurfaceMaterial initiator;
        SurfaceMaterial material;
        std::string tag;
        engine::physics::LayerMask layer;
    };

    static engine::AssetRef<game::SurfaceMaterialReaction> Make(const Entry& e) {
        auto entry = std::make_shared<game::SurfaceMaterialReaction>();
        entry->initiatorMaterial = e.initiator;
        entry->receiverMaterial = e.material;
        entry->receiverTag = e.tag;
        entry->receiverLayer = e.layer;
        // One sound, named after the entry, so the clip that was played tells which entry won.
        entry->reaction.asset = Reaction({e.name});
        return {"", entry};
    }

    game::SurfacesService Build(const std::vector<Entry>& entries, const std::vector<Entry>& defaults) {
        auto data = std::make_shared<game::SurfacesServiceData>();
        for (const auto& e : entries) data->reactions.push_back(Make(e));
        for (const auto& e : defaults) data->defaultReactions.push_back(Make(e));
        // Uses the fixture's reactions service, so what the surfaces play ends up in the record
        // that Played reads.
        return game::SurfacesService(reactions, data);
    }

    // What a lookup played (the entry's name, or "" for nothing), checked against its answer.
    template <class Receiver>
    std::string React(game::SurfacesService& surfaces, SurfaceMaterial initiator, const Receiver& receiver,
                      bool useDefault) {
        // Plays still in the record from earlier would be counted as this lookup's, so a test that
        // plays something by another route has to call Played first.
        const bool answered = surfaces.TryReact({}, initiator, receiver, useDefault);
        const auto played = Played();
        EXPECT_EQ(answered, !played.empty());
        EXPECT_LE(played.size(), 1u);
        return played.empty() ? "" : played[0];
    }

    static engine::GameObject& Object(const std::string& name, int32_t layer, const std::string& tag,
                                      SurfaceMaterial material) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetLayer(layer);
        object.SetTag(tag);
        // For None no component is added at all, so those rows test an object without a
        // SurfaceView, not a view holding None.
        if (material != SurfaceMaterial::None)
            object.AddComponent<game::SurfaceView>().surfaceMaterial = material;
        return object;
    }
};

TEST_F(SurfacesTest, AnObjectIsMatchedByLayerThenTagThenMaterialThenTheDefault) {
    auto surfaces = Build(
        {
            {"Grate", Foot, SurfaceMaterial::None, "", engine::physics::LayerBit(9)},
            {"Deck", Foot, SurfaceMaterial::None, "Deck"},
            {"Sand", Foot, SurfaceMaterial::ReceiverSand},
            {"Metal", Foot, SurfaceMaterial::ReceiverMetal},
            // Entries of another initiator never answer for the foot.
            {"BodyOnDeck", Body, SurfaceMaterial::None, "Crate"},
        },
        {{"FootDefault", Foot}});
    // The search of an object moves on when a step finds nothing. In the row with tag Crate and
    // metal, the tag has an entry for the body only, so the foot goes on to the material. The
    // default comes last and only when allowed, even though the foot has entries of all three
    // kinds.
    const struct {
        int32_t layer;
        const char* tag;
        SurfaceMaterial material;
        bool useDefault;
        const char* played;
    } cases[] = {
        {9, "Deck", SurfaceMaterial::ReceiverSand, true, "Grate"},  // the layer wins over tag and material
        {0, "Deck", SurfaceMaterial::ReceiverSand, true, "Deck"},   // then the tag
        {0, "Untagged", SurfaceMaterial::ReceiverSand, false, "Sand"},
        {0, "Crate", SurfaceMaterial::ReceiverMetal, false, "Metal"},
        {0, "Untagged", SurfaceMaterial::ReceiverConcrete, true, "FootDefault"},  // a material without entry
        {0, "Untagged", SurfaceMaterial::ReceiverConcrete, false, ""},
        {0, "Untagged", SurfaceMaterial::None, true, "FootDefault"},  // no SurfaceView
        {0, "Untagged", SurfaceMaterial::None, false, ""},
        {3, "Crate", SurfaceMaterial::None, true, "FootDefault"},
    };
    for (const auto& c : cases) {
        engine::GameObject& object = Object("Ground", c.layer, c.tag, c.material);
        // Names the row in a failure message, since every row runs the same two checks.
        const std::string where = std::to_string(c.layer) + " " + c.tag + " " +
                                  std::to_string(static_cast<int>(c.material)) +
                                  (c.useDefault ? " default" : "");
        EXPECT_EQ(React(surfaces, Foot, object, c.useDefault), c.played) << where;
        // The collider form asks the collider's object.
        auto& box = object.AddComponent<engine::physics::BoxCollider>();
        EXPECT_EQ(React(surfaces, Foot, static_cast<const engine::physics::Collider&>(box), c.useDefault),
                  c.played)
            << where;
    }
    // An initiator without a default plays nothing where nothing matches.
    EXPECT_EQ(React(surfaces, Body, Object("Floor", 0, "Untagged", SurfaceMaterial::ReceiverSand), true), "");
    // Despite its name, this entry is keyed by the tag Crate. It answers for the body with the
    // default switched off, and the same tag gave the foot nothing above.
    EXPECT_EQ(React(surfaces, Body, Object("Box", 0, "Crate", SurfaceMaterial::None), false), "BodyOnDeck");
}

TEST_F(SurfacesTest, AnInitiatorWithEntriesOfAKindNeverFallsBackToItsDefaultForThatKind) {
    // Asking by a single material, tag or layer differs from asking by object: once the initiator
    // has any entry of that kind, a miss is final. Here the foot has a material entry and no
    // others, and the body has none at all.
    auto surfaces = Build({{"Sand", Foot, SurfaceMaterial::ReceiverSand}},
                          {{"FootDefault", Foot}, {"BodyDefault", Body}});
    EXPECT_EQ(React(surfaces, Foot, SurfaceMaterial::ReceiverSand, true), "Sand");
    // The foot has material entries, so a material without one plays nothing, default or not.
    EXPECT_EQ(React(surfaces, Foot, SurfaceMaterial::ReceiverMetal, true), "");
    // The body has none: its default plays when asked for.
    EXPECT_EQ(React(surfaces, Body, SurfaceMaterial::ReceiverMetal, true), "BodyDefault");
    EXPECT_EQ(React(surfaces, Body, SurfaceMaterial::ReceiverMetal, false), "");
    // The foot has no tag entries either.
    EXPECT_EQ(React(surfaces, Foot, std::string("Deck"), true), "FootDefault");
    // The tag is wrapped in std::string because a bare literal would reach the template as a
    // character array.
    EXPECT_EQ(React(surfaces, Body, std::string("Deck"), false), "");
    // Asks for the default directly, with no receiver and so no entries to rule it out.
    EXPECT_TRUE(surfaces.TryDefaultReaction({}, Foot));
    EXPECT_EQ(Played(), (std::vector<std::string>{"FootDefault"}));
    // A receiver material passed as the initiator has no default, so the answer is false.
    EXPECT_FALSE(surfaces.TryDefaultReaction({}, SurfaceMaterial::ReceiverWater));
}

TEST_F(SurfacesTest, LayerNumbersAreTakenModulo32AndTheLastLayerMatchesToo) {
    auto surfaces = Build({{"Low", Foot, SurfaceMaterial::None, "", engine::physics::LayerBit(2)},
                           {"Top", Foot, SurfaceMaterial::None, "", engine::physics::LayerBit(31)}},
                          {{"FootDefault", Foot}});
    EXPECT_EQ(React(surfaces, Foot, 2, false), "Low");
    // 34 mod 32 = 2, the same layer as the line above.
    EXPECT_EQ(React(surfaces, Foot, 34, false), "Low");
    EXPECT_EQ(React(surfaces, Foot, 31, false), "Top");
    // -1 wraps to 31, the top layer. The % operator of C++ would give -1 here, so the wrap has to
    // work for negative numbers too.
    EXPECT_EQ(React(surfaces, Foot, -1, false), "Top");
    // The foot has layer entries: another layer plays nothing, even with the default allowed.
    EXPECT_EQ(React(surfaces, Foot, 5, true), "");
}

TEST_F(SurfacesTest, TableProblemsAreReportedWhenBuiltAndTheFirstEntryOfAKeyWins) {
    auto data = std::make_shared<game::SurfacesServiceData>();
    // The two Sand entries carry both a material and a tag, so each is entered under two keys. The
    // second one clashes on both and costs two warnings.
    data->reactions = {
        Make({"FirstGrate", Foot, SurfaceMaterial::None, "", engine::physics::LayerBit(9)}),
        Make({"SecondGrate", Foot, SurfaceMaterial::None, "", engine::physics::LayerBit(9)}),
        Make({"FirstSand", Foot, SurfaceMaterial::ReceiverSand, "Beach"}),
        Make({"SecondSand", Foot, SurfaceMaterial::ReceiverSand, "Beach"}),
        Make({"Wide", Foot, SurfaceMaterial::None, "",
              engine::physics::LayerBit(3) | engine::physics::LayerBit(4)}),
        {"", nullptr},
    };
    auto silent = Make({"Silent", Foot, SurfaceMaterial::ReceiverMetal});
    // Make always sets a reaction, so it is taken out again here to get an entry that matches but
    // has nothing to play.
    silent.asset->reaction = {};
    data->reactions.push_back(silent);
    data->defaultReactions = {Make({"FirstDefault", Body}), Make({"SecondDefault", Body})};
    // The table is checked in the constructor below, so the log is emptied just before it.
    h.log->Clear();
    game::SurfacesService surfaces(reactions, data);

    EXPECT_EQ(React(surfaces, Foot, 9, false), "FirstGrate");
    EXPECT_EQ(React(surfaces, Foot, SurfaceMaterial::ReceiverSand, false), "FirstSand");
    // The same entry that answered for the sand answers for its tag, each key on its own.
    EXPECT_EQ(React(surfaces, Foot, std::string("Beach"), false), "FirstSand");
    EXPECT_EQ(React(surfaces, Foot, 3, false), "") << "a mask of two layers matches neither";
    EXPECT_EQ(React(surfaces, Foot, SurfaceMaterial::ReceiverMetal, false), "")
        << "skipped, not played empty";
    EXPECT_TRUE(surfaces.TryDefaultReaction({}, Body));
    EXPECT_EQ(Played(), (std::vector<std::string>{"FirstDefault"}));
    // One warning each: the layer, the material, the tag, the default, the wide mask, the empty
    // entry and the entry without a reaction. Entries that name no layer share key 0 quietly.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Warning), 7u);
    // Both counts are taken after the lookups, so asking for skipped entries must add no message
    // either.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(SurfacesTest, AGameScopeBuildsBothServicesOverTheShippedTable) {
    engine::di::ContainerBuilder builder;
    // The audio service and the table go in as ready objects. The two services are left for the
    // container to create, which has to hand the first to the second.
    builder.RegisterInstance(audio);
    builder.RegisterInstance(engine::AssetDatabase::Current().LoadDataAsset<game::SurfacesServiceData>(
        "data/SurfacesServiceData"));
    builder.Register<game::ReactionsService>(engine::di::Lifetime::Singleton);
    builder.Register<game::SurfacesService>(engine::di::Lifetime::Singleton);
    h.log->Clear();
    auto container = builder.Build();
    auto surfaces = container->Resolve<game::SurfacesService>();
    // Counted after the resolve, because the table is checked when the service is constructed: the
    // real table must have no double, wide or empty entries.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Warning), 0u);
    // Every initiator the bodies use has a default, so every step and landing sounds.
    for (SurfaceMaterial initiator :
         {SurfaceMaterial::InitiatorPlayerFoot, SurfaceMaterial::InitiatorPlayerBody})
        EXPECT_TRUE(surfaces->TryDefaultReaction({}, initiator)) << static_cast<int>(initiator);
    // One play for each of the two initiators. Reading them here also empties the record for the
    // lookups below.
    EXPECT_EQ(Played().size(), 2u);
    // Ladder steps go by the ladder's tag, splashes by the water's material.
    EXPECT_EQ(React(*surfaces, Foot, Object("Ladder", 0, "Ladder", SurfaceMaterial::None), true),
              "LadderStep_0");
    // The expected names are clips of the real assets, not built in this test, so editing the
    // table or its sounds can call for new names here.
    EXPECT_EQ(React(*surfaces, Foot, Object("Pool", 0, "Untagged", SurfaceMaterial::ReceiverWater), true),
              "Splash_0");
}

}  // namespace
