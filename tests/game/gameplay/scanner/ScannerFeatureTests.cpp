#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../FakePlayerFacade.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Colliders.h"
#include "engine/render/HighlightManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/input/InputMaster.h"
#include "game/core/audio/AudioService.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/selection/SelectionService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/services/PoolService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitModel.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/scanner/ScannerFeature.h"
#include "harness/GameHarness.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::FeatureFlag;

constexpr int32_t kScanLayer = 7;  // the one layer of the game's scanLayers

// The root scope of the real game (input, pool, shared routine runner, audio) with the game's
// scanner data, a unit service, an outline service ticked every frame and a fake local player.
struct ScannerWorld {
    ScannerWorld() {
        h.StartRoot();
        engine::SceneManager::Current().SetActiveScene(engine::SceneManager::Current().CreateScene("Level"));
        service = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            std::make_shared<game::PlayerStatsData>());
        auto& highlightObject =
            GameObject::Create("Highlight").AddComponent<engine::render::HighlightManager>();
        highlight = &highlightObject;
        selection =
            std::make_shared<game::SelectionService>(std::shared_ptr<engine::render::HighlightManager>(
                highlightObject.shared_from_this(), &highlightObject));
        input = h.Resolve<game::InputMaster>();
        facade = std::make_shared<gameplay_test::FakePlayerFacade>();
        data = engine::AssetDatabase::Current().LoadDataAsset<game::ScannerFeatureData>(
            "data/ScannerFeatureData");
        scanClip = engine::AssetDatabase::Current().LoadDataAsset<engine::audio::AudioClip>(
            "data/audio/clips/Scan_0");
        feature = std::make_shared<game::ScannerFeature>(
            input, facade, service, selection,
            std::make_shared<game::ReactionsService>(h.Resolve<game::AudioService>()),
            h.Resolve<game::PoolService>(), h.Resolve<game::CoroutinesService>(), data);
        scanned = feature->OnScannedEvent.Connect(
            [this](engine::Transform& target) { ++outlines[target.GetGameObject().GetName()]; });
    }

    // A unit with a 1 m box at `at`; scannable units are items unless told otherwise.
    game::UnitView& Unit(const std::string& name, const Vector3& at, int32_t layer = kScanLayer,
                         FeatureFlag features = FeatureFlag::Scan | FeatureFlag::Interact,
                         game::CategoryFlag category = game::CategoryFlag::Item) {
        auto& kind = kinds[name];
        kind = std::make_shared<game::UnitData>();
        kind->typeId = name;
        kind->category = category;
        kind->features = features;
        GameObject& object = GameObject::Create(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::physics::BoxCollider>();
        auto& view = object.AddComponent<game::UnitView>();
        view.data.asset = kind;
        view.Construct(service);
        return view;
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            h.app.Step();
            selection->Tick();
        }
    }
    // Seconds at 60 frames a second.
    void Seconds(float seconds) { Frame(static_cast<int>(seconds * 60.0f + 0.5f)); }

    bool Outlined(const game::UnitView& unit) const { return highlight->IsSelected(unit.GetTransform()); }
    int ScanSounds() {
        int count = 0;
        for (const auto& record : engine::audio::AudioSystem::Of(h.app).Records())
            if (record.clip == scanClip) ++count;
        return count;
    }
    int PlayingWaves() {
        int playing = 0;
        for (auto* wave : engine::FindObjectsOfType<engine::render::ParticleSystem>())
            playing += wave->IsPlaying();
        return playing;
    }

    harness::GameHarness h;
    std::shared_ptr<game::UnitService> service;
    engine::render::HighlightManager* highlight = nullptr;
    std::shared_ptr<game::SelectionService> selection;
    std::shared_ptr<game::InputMaster> input;
    std::shared_ptr<gameplay_test::FakePlayerFacade> facade;
    std::shared_ptr<game::ScannerFeatureData> data;
    std::shared_ptr<engine::audio::AudioClip> scanClip;
    std::shared_ptr<game::ScannerFeature> feature;
    engine::Subscription scanned;
    std::map<std::string, std::shared_ptr<game::UnitData>> kinds;
    std::map<std::string, int> outlines;
};

// With the game's data the wave's reach grows from 0 to 50 m over 2 s: a unit at 40 m is
// reached at 1.6 s and stays outlined 10 s; units beyond 50 m, without the scan bit or on
// another layer never are.
TEST(ScannerFeature, TheGrowingWaveOutlinesScannableUnitsWithinHalfItsSizeForTheSelectionDuration) {
    ScannerWorld w;
    auto& near = w.Unit("Near", {40, 0, 0});
    auto& far = w.Unit("Far", {0, 0, 60});
    auto& plain = w.Unit("Plain", {0, 0, 5}, kScanLayer, FeatureFlag::Interact);
    auto& wall = w.Unit("OnWallLayer", {5, 0, 0}, 0);
    auto& board =
        w.Unit("Board", {0, 0, -20}, kScanLayer, FeatureFlag::Scan, game::CategoryFlag::Interaction);
    w.Frame();

    w.feature->Scan({0, 0, 0});
    w.Seconds(1.55f);
    EXPECT_FALSE(w.Outlined(near)) << "not reached before 1.6 s";
    EXPECT_TRUE(w.Outlined(board)) << "any scannable unit, not only items";
    w.Seconds(0.1f);
    EXPECT_TRUE(w.Outlined(near));
    w.Seconds(9.8f);  // 11.45 s after the scan
    EXPECT_TRUE(w.Outlined(near));
    w.Seconds(0.3f);
    EXPECT_FALSE(w.Outlined(near)) << "ten seconds after it was reached";
    EXPECT_EQ(w.outlines, (std::map<std::string, int>{{"Board", 1}, {"Near", 1}}));
    EXPECT_FALSE(w.Outlined(far) || w.Outlined(plain) || w.Outlined(wall));
}

// A unit reached by the growing wave is not outlined again by the last pass (its outline ends
// 10 s after it was reached, not after the wave); one just short of 50 m is reached by the
// last pass alone.
TEST(ScannerFeature, TheLastPassOutlinesOnlyWhatTheGrowingWaveMissed) {
    ScannerWorld w;
    auto& mid = w.Unit("Mid", {30, 0, 0});
    auto& edge = w.Unit("Edge", {0, 0, 49.9f});
    w.Frame();
    w.feature->Scan({0, 0, 0});
    w.Seconds(119.0f / 60.0f);
    EXPECT_TRUE(w.Outlined(mid));
    EXPECT_FALSE(w.Outlined(edge));
    w.Frame();  // the wave ends: the last pass
    EXPECT_TRUE(w.Outlined(edge));
    EXPECT_EQ(w.outlines, (std::map<std::string, int>{{"Edge", 1}, {"Mid", 1}}));
    w.Seconds(11.5f - 2.0f);  // 11.5 s after the scan
    EXPECT_FALSE(w.Outlined(mid));
    EXPECT_TRUE(w.Outlined(edge));
}

TEST(ScannerFeature, ACarriedItemIsSkippedAndTheSameItemOnTheGroundIsOutlined) {
    ScannerWorld w;
    auto& item = w.Unit("Loot", {10, 0, 0});
    w.Frame();
    const auto& owned =
        game::ContainerExtensions::GetOwnedState(w.service->GetItems()->GetModel(item)->stats);
    owned->Change(true);
    w.feature->Scan({0, 0, 0});
    w.Seconds(2.5f);
    EXPECT_FALSE(w.Outlined(item));
    EXPECT_TRUE(w.outlines.empty());

    owned->Change(false);
    w.feature->Scan({0, 0, 0});
    w.Seconds(2.5f);
    EXPECT_TRUE(w.Outlined(item));
}

// The second press shows its wave and plays its sound; its search is skipped, so a unit in
// reach of the second press only is not outlined. After the first wave the next scan searches
// again, on a wave the pool hands out again.
TEST(ScannerFeature, TwoPressesInOneWaveGiveTwoWavesAndTwoSoundsButOneSearch) {
    ScannerWorld w;
    auto& first = w.Unit("First", {10, 0, 0});
    auto& second = w.Unit("Second", {100, 0, 0});
    w.Frame();
    w.feature->Scan({0, 0, 0});
    w.Seconds(0.5f);
    w.feature->Scan({95, 0, 0});
    w.Frame();
    EXPECT_EQ(w.PlayingWaves(), 2);
    EXPECT_EQ(w.ScanSounds(), 2);
    w.Seconds(2.0f);
    EXPECT_TRUE(w.Outlined(first));
    EXPECT_FALSE(w.Outlined(second));
    EXPECT_EQ(w.PlayingWaves(), 0);

    w.feature->Scan({95, 0, 0});
    EXPECT_EQ(w.PlayingWaves(), 1);
    w.Seconds(2.1f);
    EXPECT_TRUE(w.Outlined(second));
    EXPECT_EQ(w.ScanSounds(), 3);
}

TEST(ScannerFeature, TheScanPressScansFromTheLocalPlayerAndDoesNothingWithoutOne) {
    ScannerWorld w;
    auto& item = w.Unit("Loot", {52, 0, 0});
    auto& player = w.Unit("Player", {50, 0, 0}, 3, FeatureFlag::None, game::CategoryFlag::Player);
    w.Frame();
    w.input->EnablePlayer();
    auto& keyboard = engine::input::InputSystem::Of(w.h.app).GetKeyboard();
    const auto press = [&] {
        keyboard.Press(engine::input::Key::F);
        w.Frame();
        keyboard.Release(engine::input::Key::F);
    };
    press();
    EXPECT_EQ(w.PlayingWaves(), 0);
    EXPECT_EQ(w.ScanSounds(), 0);

    w.facade->presenter = w.service->GetPlayers()->GetPresenter(player);
    press();
    EXPECT_EQ(w.PlayingWaves(), 1);
    EXPECT_EQ(w.ScanSounds(), 1);
    w.Seconds(2.1f);
    EXPECT_TRUE(w.Outlined(item));

    w.feature->Dispose();
    press();
    EXPECT_EQ(w.ScanSounds(), 1) << "a disposed feature no longer listens";
}

// The search runs on the shared runner, which outlives the scene: ending the feature mid-wave
// ends it, and the outline service (disposed with the scene) is never called afterwards.
TEST(ScannerFeature, TheSearchEndsWithTheFeature) {
    for (const bool destroy : {false, true}) {
        ScannerWorld w;
        auto& item = w.Unit("Loot", {40, 0, 0});
        w.Frame();
        w.feature->Scan({0, 0, 0});
        w.Seconds(0.5f);
        if (destroy)
            w.feature.reset();
        else
            w.feature->Dispose();
        w.selection->Dispose();
        w.Seconds(2.0f);
        EXPECT_FALSE(w.Outlined(item)) << destroy;
        EXPECT_TRUE(w.outlines.empty()) << destroy;
        EXPECT_FALSE(w.h.log->Contains(engine::LogLevel::Error, "")) << destroy;
    }
}

// The search keeps the first 30 colliders the query returns (in the order they entered the
// world), the same in every run.
TEST(ScannerFeature, OnlyTheFirstThirtyCollidersFoundAreConsidered) {
    ScannerWorld w;
    std::vector<game::UnitView*> units;
    for (int i = 0; i < game::ScannerFeature::MaxScannedItems + 2; ++i)
        units.push_back(
            &w.Unit("Unit" + std::to_string(i), {static_cast<float>(i % 8), 0, static_cast<float>(i / 8)}));
    w.Frame();
    w.feature->Scan({0, 0, 0});
    w.Seconds(2.1f);
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(w.Outlined(*units[i]), i < game::ScannerFeature::MaxScannedItems) << i;
}

}  // namespace
