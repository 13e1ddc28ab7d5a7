#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameProcess.h"

namespace {

// Started in the debug scene, the program returns to the bootstrap on F1, which loads the menu
// as at start-up.
TEST(DebugScene, F1ReturnsToTheBootstrapWhichLoadsTheMenu) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("salvage-crew-e2e-debug-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const e2e::RunResult run = e2e::RunGame(
        "--scene scenes/Debug --script scripts/PressF1 --seconds 3 --data-dir " + dataDir.string());
    std::filesystem::remove_all(dataDir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t debug = run.output.find("active scene: Debug");
    const size_t bootstrap = run.output.find("active scene: Bootstrap");
    const size_t menu = run.output.find("active scene: Menu");
    ASSERT_NE(debug, std::string::npos) << run.output;
    ASSERT_NE(bootstrap, std::string::npos) << run.output;
    ASSERT_NE(menu, std::string::npos) << run.output;
    EXPECT_LT(debug, bootstrap);
    EXPECT_LT(bootstrap, menu);
    // The debug scene's trigger saw the crate inside it before F1.
    EXPECT_LT(run.output.find("[Trigger] Trigger enters: Crate"), bootstrap) << run.output;
    EXPECT_NE(run.output.find("summary: 180 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("active scene Menu"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

}  // namespace
