/*
 * Follows the settings from the stored record to the places that use them. A record is written to
 * device storage before the root scope starts, the service loads it during that start, and the
 * tests then read the getters, the engine's quality and frame rate, and the render features. In
 * the other direction, setters and screen controls change the service, which writes the whole
 * record back. The last tests cover the camera's shadow setting and the serialized dictionary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Base64.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/storage/SaveUtility.h"
#include "engine/time/Time.h"
#include "game/core/services/TimeScaleService.h"
#include "game/core/settings/GameSettingsService.h"
#include "game/core/settings/SettingsPresenter.h"
#include "game/core/settings/SettingsService.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using game::SettingsData;
using game::SettingsService;

engine::storage::IKeyValueStore& Store() { return engine::storage::DeviceStorage::Current().Store(); }

// Saves through SaveUtility so that the text gets the encoding the service reads back. Tests of
// unreadable records bypass this and write the raw string themselves.
void StoreRecord(const std::string& json) {
    engine::storage::SaveUtility(Store()).Save("settings.storage", json);
}

// The root scope's settings service, as it is after the build callback loaded the record.
struct SettingsFixture {
    // The order matters: the harness member exists before this body runs, the record goes in next,
    // and only then does the root start and load it. A record stored after StartRoot would not be
    // seen by that load. With no argument nothing is stored, which is the first-run case.
    explicit SettingsFixture(const std::string& storedRecord = "") {
        if (!storedRecord.empty()) StoreRecord(storedRecord);
        h.StartRoot();
        service = h.Resolve<SettingsService>();
    }
    harness::GameHarness h;
    std::shared_ptr<SettingsService> service;
};

// Gathers the getters into one value so that a test can compare all settings at once. The values
// are given by position, so they must follow the field order of SettingsData; two swapped switches
// would still compile.
SettingsData Current(const SettingsService& s) {
    return {s.GetQuality(),      s.GetFpsTarget(), s.GetColorCorrectionState(), s.GetInterferenceState(),
            s.GetShadowsState(), s.GetSimpleSky(), s.GetSensitivity()};
}

// Quality 0 at 30 frames per second, with color correction, interference and shadows on, the
// simple sky off and a sensitivity of 0.25.
const SettingsData kDefaults{0, 30, true, true, true, false, 0.25f};

// A missing record is reported at Info level, while an unreadable one gives a Warning. Loading
// leaves the key absent, and the defaults still reach the engine's quality level and frame rate.
TEST(SettingsService, AFirstRunKeepsTheDefaultsAndWritesNothing) {
    SettingsFixture f;
    EXPECT_TRUE(
        f.h.log->Contains(engine::LogLevel::Info, "[Settings] Unable to load settings: File Was Created"));
    EXPECT_EQ(Current(*f.service), kDefaults);
    EXPECT_EQ(engine::render::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::render::RenderSettings::GetTargetFrameRate(), 30);
    EXPECT_FALSE(Store().HasKey("settings.storage"));
}

TEST(SettingsService, StoredRecordsLoadAndWhatCannotBeReadTakesTheDefault) {
    struct Case {
        const char* name;
        std::string json;
        SettingsData expected;
    };
    // Each field falls back on its own, so one bad or absent value does not discard the others.
    // The older record keeps quality 1 and 60 frames per second and takes the defaults for the
    // rest. A fractional 60.5 is not accepted as a frame rate and gives 30; 99999999999 does not
    // fit a 32-bit integer and 1e300 does not fit a float, so they give 0 and 0.25.
    const std::vector<Case> cases = {
        {"whole",
         R"({"quality":2,"fps":60,"colorCorrection":false,"interference":false,"shadows":false,"simpleSky":true,"sensitivity":0.5})",
         {2, 60, false, false, false, true, 0.5f}},
        {"older record without fields", R"({"quality":1,"fps":60})", {1, 60, true, true, true, false, 0.25f}},
        {"wrong types", R"({"quality":"high","fps":60.5,"shadows":1,"sensitivity":"fast"})", kDefaults},
        {"out of range", R"({"quality":99999999999,"sensitivity":1e300})", kDefaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f(c.json);
        EXPECT_EQ(Current(*f.service), c.expected);
    }
    // The loop checks only the getters. This run shows that loaded values are also applied to the
    // engine, without a setter being called.
    SettingsFixture f(cases[0].json);
    EXPECT_EQ(engine::render::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(engine::render::RenderSettings::GetTargetFrameRate(), 60);
}

TEST(SettingsService, AnUnreadableRecordKeepsTheDefaultsAndStaysUntilASetterSaves) {
    // One value for each stage at which reading can stop: decoding the text, parsing the JSON, and
    // finding an object at its top.
    const std::vector<std::pair<const char*, std::string>> stored = {
        {"not base64", "!!not-base64!!"},
        {"not json", engine::storage::Base64Encode("{quality")},
        {"not an object", engine::storage::Base64Encode("[1,2]")},
    };
    for (const auto& [name, value] : stored) {
        SCOPED_TRACE(name);
        // The fixture is not used here because it would encode the value. The raw string has to go
        // in between the creation of the harness and the start of the root.
        harness::GameHarness h;
        Store().SetString("settings.storage", value);
        h.StartRoot();
        auto service = h.Resolve<SettingsService>();
        EXPECT_EQ(Current(*service), kDefaults);
        EXPECT_TRUE(h.log->Contains(engine::LogLevel::Warning, "[Settings] Unable to load settings: "));
        // A failed load leaves the stored text as it was; the first setter then replaces it with a
        // full record.
        EXPECT_EQ(Store().GetString("settings.storage"), value);
        service->SetFps(60);
        EXPECT_NE(Store().GetString("settings.storage"), value);
    }
}

TEST(SettingsService, EverySetterSavesTheWholeRecordAndRaisesEvenForTheSameValue) {
    SettingsFixture f;
    int raised = 0;
    auto subscription = f.service->OnSensitivityChangedEvent.Connect([&] { ++raised; });
    f.service->SetSensitivity(0.251f);
    // Clears what the first call saved. Without this the final check would pass even if the second
    // call, with its equal value, had written nothing.
    Store().SetString("settings.storage", "");
    f.service->SetSensitivity(0.251f);
    EXPECT_EQ(raised, 2);
    // The text is compared exactly, so the key order and the number format count as well. The
    // sensitivity is written as 0.251, not with the long tail that the float has when widened to a
    // double.
    EXPECT_EQ(
        Store().GetString("settings.storage"),
        engine::storage::Base64Encode(R"({"quality":0,"fps":30,"colorCorrection":true,"interference":true,)"
                                      R"("shadows":true,"simpleSky":false,"sensitivity":0.251})"));
}

// Interference drives the Vhs feature and color correction drives the Colors feature. The check
// between the two calls shows that switching one leaves the other alone.
TEST(SettingsService, TheRenderEffectsFollowTheirSettings) {
    SettingsFixture f;
    auto data = f.h.Resolve<game::SettingsServiceData>();
    f.service->SetInterferenceState(false);
    EXPECT_FALSE(data->FeatureVhs()->IsActive());
    EXPECT_TRUE(data->FeatureColors()->IsActive());
    f.service->SetColorCorrectionState(false);
    EXPECT_FALSE(data->FeatureColors()->IsActive());
    f.service->SetQuality(1);
    EXPECT_EQ(engine::render::QualitySettings::GetQualityLevel(), 1);
}

// A settings screen with two quality toggles (levels 0 and 1), the option toggles, slider and label.
struct Screen {
    Screen() {
        auto& root = harness::ObjectBuilder("Settings").Object();
        screen = &engine::GameObject::Create("Screen", &root.GetTransform());
        // Starts hidden, so that a later check for an active screen can only pass through Show.
        screen->SetActive(false);
        const auto toggle = [&](const char* name) {
            return &engine::GameObject::Create(name, &root.GetTransform()).AddComponent<engine::ui::Toggle>();
        };
        low = toggle("Low");
        high = toggle("High");
        advancedSky = toggle("Sky");
        shadows = toggle("Shadows");
        slider =
            &engine::GameObject::Create("Slider", &root.GetTransform()).AddComponent<engine::ui::Slider>();
        label = &engine::GameObject::Create("Label", &root.GetTransform()).AddComponent<engine::ui::Text>();
        back = &engine::GameObject::Create("Back", &root.GetTransform()).AddComponent<engine::ui::Button>();
        view = &root.AddComponent<game::SettingsView>();
        // The key is the quality level that the toggle selects. Level 2 has no entry, which a
        // presenter test relies on.
        view->qualitiesToggles.Set(0, low);
        view->qualitiesToggles.Set(1, high);
        view->advancedSkyToggle = advancedSky;
        view->shadowsToggle = shadows;
        view->sensitivitySlider = slider;
        view->sensitivityValue = label;
        view->screen = screen;
        view->returnButton = back;
        // Activation comes last, when the view already has its controls and any code that runs on
        // activation can find them.
        root.SetActive(true);
    }
    engine::GameObject* screen;
    engine::ui::Toggle *low, *high, *advancedSky, *shadows;
    engine::ui::Slider* slider;
    engine::ui::Text* label;
    engine::ui::Button* back;
    game::SettingsView* view;
};

// The order of construction is essential: the base brings up the harness and the service, then the
// screen is built, and the presenter comes last because it takes both. The view's shared pointer
// shares the count of the object's own pointer and only changes the type it points to.
struct PresenterFixture : SettingsFixture {
    PresenterFixture()
        : presenter(std::shared_ptr<game::SettingsView>(ui.view->shared_from_this(), ui.view), service,
                    h.Resolve<game::TimeScaleService>()) {}
    Screen ui;
    game::SettingsPresenter presenter;
};

// The percentage is rounded up, so 0.251 gives 25.1 and shows 26. Float error must not count as a
// remainder: 0.15 is stored slightly above its decimal value, and plainly rounding up a hundred
// times that would show 16 instead of 15.
TEST(SettingsPresenter, TheSensitivityLabelShowsTheRoundedUpPercentage) {
    PresenterFixture f;
    for (const auto& [value, shown] : std::vector<std::pair<float, const char*>>{
             {0.25f, "25"}, {0.251f, "26"}, {0.15f, "15"}, {0.0f, "0"}, {1.0f, "100"}}) {
        f.presenter.UpdateSensitivityValue(value);
        EXPECT_EQ(f.ui.label->GetText(), shown) << value;
    }
}

TEST(SettingsPresenter, ShowMirrorsTheSettingsOverPausedTimeAndTheControlsChangeThem) {
    PresenterFixture f;
    f.presenter.Show();
    EXPECT_TRUE(f.ui.screen->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(f.ui.low->GetIsOn());
    EXPECT_TRUE(f.ui.advancedSky->GetIsOn());
    EXPECT_TRUE(f.ui.shadows->GetIsOn());
    EXPECT_EQ(f.ui.label->GetText(), "25");

    // The controls reach the service through the view.
    f.ui.high->SetIsOn(true);
    EXPECT_EQ(f.service->GetQuality(), 1);
    // The toggle is the inverse of the setting: advanced sky off means simple sky on. That is why
    // it was on after Show with the default of false.
    f.ui.advancedSky->SetIsOn(false);
    EXPECT_TRUE(f.service->GetSimpleSky());
    f.ui.slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(f.service->GetSensitivity(), 0.5f);
    EXPECT_EQ(f.ui.label->GetText(), "50");

    f.ui.back->Click();
    EXPECT_FALSE(f.ui.screen->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);

    // A level without a toggle leaves the toggles as they were.
    f.ui.low->SetIsOnWithoutNotify(false);
    // Both toggles are cleared without notification, so no handler changes the quality. Show then
    // finds no toggle for level 2 and must leave both off.
    f.ui.high->SetIsOnWithoutNotify(false);
    f.service->SetQuality(2);
    f.presenter.Show();
    EXPECT_FALSE(f.ui.low->GetIsOn());
    EXPECT_FALSE(f.ui.high->GetIsOn());

    // After disposal the controls no longer reach the service: the toggle goes off, but the shadow
    // setting stays on.
    f.presenter.Dispose();
    f.ui.shadows->SetIsOn(false);
    EXPECT_TRUE(f.service->GetShadowsState());
}

TEST(GameSettingsService, TheMainCameraRendersShadowsAsTheSettingSaysFromTheStart) {
    SettingsFixture f(R"({"shadows":false})");
    auto& object = engine::GameObject::Create("MainCamera");
    auto& view = object.AddComponent<game::MainCameraView>();
    auto& camera = object.AddComponent<engine::render::Camera>();
    view.cam = camera;
    game::GameSettingsService service(f.service,
                                      std::shared_ptr<game::MainCameraView>(view.shared_from_this(), &view));
    EXPECT_TRUE(camera.renderShadows) << "nothing before the start";
    // Start applies the stored value at once and from then on follows changes; the constructor
    // alone leaves the camera as it was.
    service.Start();
    EXPECT_FALSE(camera.renderShadows);
    f.service->SetShadowsState(true);
    EXPECT_TRUE(camera.renderShadows);

    service.Dispose();
    f.service->SetShadowsState(false);
    EXPECT_TRUE(camera.renderShadows);
    // A camera gone with its object is left alone.
    game::GameSettingsService again(f.service,
                                    std::shared_ptr<game::MainCameraView>(view.shared_from_this(), &view));
    // Only the camera component is destroyed, while the view that refers to it remains. Both Start
    // and the later change have to notice this and pass without touching the camera.
    engine::Object::DestroyImmediate(&camera);
    again.Start();
    f.service->SetShadowsState(true);
}

// A dictionary read from a file: key i belongs to value i.
struct NamesDictionary : game::VessorSerializedDictionary<int32_t, std::string> {
    ENGINE_FIELDS(NamesDictionary, keyData, valueData)
};
struct NamesData : engine::DataAsset {
    NamesDictionary names;
    ENGINE_FIELDS(NamesData, names)
};

// Pairs are taken in order: 1 gets "a", 2 gets "b", then 1 is overwritten with "c". Key 4 has no
// fourth value and is dropped, which leaves two entries. Writing them back gives two keys and two
// values, so the repeat and the surplus key do not return.
TEST(VessorSerializedDictionary, ARepeatedKeyKeepsItsLastValueAndSurplusEntriesAreIgnored) {
    harness::TestApp t;
    auto& registry = engine::TypeRegistry::Current();
    registry.RegisterDataAsset<NamesData>();
    NamesData data;
    registry.ReadFields(
        data, engine::Json::parse(R"({"names": {"keyData": [1, 2, 1, 4], "valueData": ["a", "b", "c"]}})"));
    ASSERT_EQ(data.names.Count(), 2u);
    EXPECT_EQ(*data.names.Find(1), "c");
    EXPECT_EQ(*data.names.Find(2), "b");
    EXPECT_FALSE(data.names.ContainsKey(4));
    // What is written back is what is held.
    const engine::Json written = registry.WriteFields(data);
    EXPECT_EQ(written["names"]["keyData"], engine::Json::parse("[1, 2]"));
    EXPECT_EQ(written["names"]["valueData"], engine::Json::parse(R"(["c", "b"])"));
}

}  // namespace
