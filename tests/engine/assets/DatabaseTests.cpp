/*
 * Exercises the asset database through its calls: which addresses it accepts, what validation
 * reports, how a root and an overlay folder combine, and how the scene build list is read. The
 * fixture tests write small JSON files, then compare loaded values or error text with what those
 * files should give. Loaded assets are cached by address, so a test that shadows or rewrites a
 * file relies on the cache being dropped in between. The test of the default root makes its own
 * applications, each after the environment variable has been changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AssetTestTypes.h"
#include "engine/assets/SceneBuildList.h"
#include "engine/core/Exceptions.h"

namespace assettest {
namespace {

class Database : public ::testing::Test, protected AssetsFixture {};

TEST_F(Database, AddressesThatCouldLeaveTheRootOrAreMalformedAreRejected) {
    files.Write("data/Fine", R"({"type": "OtherData"})");
    // The explicit length of 10 keeps the zero byte and the "ne" after it. Without it the string
    // would end at "data/Fi" and no longer test an embedded zero.
    const std::vector<std::string> bad = {
        "",
        "../data/Fine",
        "data/../data/Fine",
        "/etc/passwd",
        "C:/data/Fine",
        "data\\Fine",
        "data/Fine.json",
        "data//Fine",
        "./data/Fine",
        "data/Fine/",
        std::string("data/Fi\0ne", 10),
    };
    for (const auto& address : bad) {
        // A bad address makes a load throw, while Exists just answers false. Read as plain paths,
        // "./data/Fine" and "data//Fine" would reach the file written above, so a missing file is
        // not what rejects them.
        EXPECT_NE(AssetError([&] { db.LoadDataAsset<OtherData>(address); }).find("bad asset address"),
                  std::string::npos)
            << address;
        EXPECT_FALSE(db.Exists(address)) << address;
    }
    EXPECT_TRUE(db.Exists("data/Fine"));
    EXPECT_NE(db.LoadDataAsset<OtherData>("data/Fine"), nullptr);
}

TEST_F(Database, ValidateAllReportsOnlyTheBrokenFileOfAFolder) {
    db.SetRoot(ASSET_FIXTURES_DIR "/validate");
    const std::vector<std::string> problems = db.ValidateAll();
    ASSERT_EQ(problems.size(), 3u) << testing::PrintToString(problems);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // problem begins with this file name.
    for (const auto& problem : problems) EXPECT_EQ(problem.rfind("data/Broken.json: ", 0), 0u) << problem;
    for (const char* fragment :
         {"field 'cuont': unknown field", "field 'other': cannot load data asset 'data/Gone'",
          "field 'scene': no scene at address 'scenes/Gone'"}) {
        // Counting the matches, not stopping at the first, also catches a problem that is reported
        // twice.
        size_t matches = 0;
        for (const auto& problem : problems) matches += problem.find(fragment) != std::string::npos;
        EXPECT_EQ(matches, 1u) << fragment;
    }
    EXPECT_TRUE(db.Validate("scenes/Level").empty());
    EXPECT_FALSE(db.Validate("scenes/Gone").empty());
}

TEST_F(Database, AnOverlayShadowsSingleFilesAndGoesAwayWithoutATrace) {
    files.Write("data/Speed", R"({"type": "TuningData", "fields": {"speed": 2}})");
    files.Write("data/Label", R"({"type": "TuningData", "fields": {"label": "root"}})");
    harness::TempDirectory overlay("overlay");
    overlay.Write("data/Speed.json", R"({"type": "TuningData", "fields": {"speed": 9}})");
    overlay.Write("data/Extra.json", R"({"type": "TuningData", "fields": {"cuont": 1}})");
    EXPECT_FLOAT_EQ(db.LoadDataAsset<TuningData>("data/Speed")->speed, 2.0f);

    // Setting it forgets what was cached, so the shadowed file is read anew.
    db.SetOverlayRoot(overlay.Path());
    EXPECT_FLOAT_EQ(db.LoadDataAsset<TuningData>("data/Speed")->speed, 9.0f);
    EXPECT_EQ(db.LoadDataAsset<TuningData>("data/Label")->label, "root");
    EXPECT_TRUE(db.Exists("data/Extra"));
    // Validation covers both folders, each address once.
    const auto problems = db.ValidateAll();
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_EQ(problems[0].rfind("data/Extra.json: ", 0), 0u) << problems[0];

    // An empty path takes the overlay away. The speed of 9 cached above must go with it, or the
    // next load would not give 2 again.
    db.SetOverlayRoot({});
    EXPECT_FLOAT_EQ(db.LoadDataAsset<TuningData>("data/Speed")->speed, 2.0f);
    EXPECT_FALSE(db.Exists("data/Extra"));
}

TEST(DatabaseRoot, DefaultsToTheEnvironmentsAssetFolder) {
    const char* saved = std::getenv("ASSETS_DIR");
    // Copied before setenv runs, as that may change the memory getenv returned. From here on,
    // saved only tells whether the variable was set at all.
    const std::string restore = saved ? saved : "";
    ::setenv("ASSETS_DIR", "/some/where", 1);
    {
        harness::TestApp t;
        EXPECT_EQ(engine::AssetDatabase::Current().GetRoot(), "/some/where");
    }
    ::unsetenv("ASSETS_DIR");
    {
        harness::TestApp t;
        EXPECT_EQ(engine::AssetDatabase::Current().GetRoot(), "assets");
    }
    if (saved) ::setenv("ASSETS_DIR", restore.c_str(), 1);
}

TEST_F(Database, TheBuildListServesItsScenesByIndexAndLoadingOneReplacesTheLoadedScenes) {
    engine::RegisterAssetTypes(engine::TypeRegistry::Current());
    files.Write("scenes/First", R"({"name": "First", "objects": [{"name": "A"}]})");
    files.Write("scenes/Second", R"({"name": "Second", "objects": [{"name": "B"}]})");
    files.Write("data/SceneBuildList",
                R"({"type": "SceneBuildList", "fields": {"scenes": ["scenes/First", "scenes/Second"]}})");
    EXPECT_EQ(db.BuildSceneCount(), 2);
    EXPECT_EQ(db.BuildSceneAddress(1), "scenes/Second");
    // Gives the load by index something to replace: Second must be gone afterwards, leaving one
    // loaded scene.
    db.LoadSceneNow("scenes/Second");
    EXPECT_EQ(db.LoadBuildSceneNow(0).GetName(), "First");
    ASSERT_EQ(scenes.GetLoadedScenes().size(), 1u);
    EXPECT_EQ(scenes.GetActiveScene()->GetName(), "First");
    // Two scenes make 0 and 1 valid, so -1 and 2 are the nearest indices outside on either side.
    for (int32_t index : {-1, 2})
        EXPECT_THROW(db.BuildSceneAddress(index), engine::ArgumentOutOfRangeException);
}

TEST_F(Database, ABuildListWithoutAUsableSceneFailsToLoadAndSaysWhy) {
    engine::RegisterAssetTypes(engine::TypeRegistry::Current());
    struct Case {
        const char* scenes;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"[]", "the build lists no scene"},
        {R"(["scenes/Gone"])", "no scene at address 'scenes/Gone'"},
        {"[null]", "a build scene names no scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenes);
        // The cases share one address, so a list cached for one must not answer for the next.
        db.ClearCache();
        files.Write("data/SceneBuildList",
                    std::string(R"({"type": "SceneBuildList", "fields": {"scenes": )") + c.scenes + "}}");
        EXPECT_NE(AssetError([&] { db.BuildSceneCount(); }).find(c.problem), std::string::npos);
    }
}

}  // namespace
}  // namespace assettest
