#include <gtest/gtest.h>

#include <string>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::RunGame;
using e2e::RunResult;

// Outside the ship the oxygen runs low; the refill offer comes up with its countdown, the script
// taps its charge button, the advert stand-in pays with its reward and the oxygen fills up.
TEST(GameProgramOffers, TheOxygenOfferIsAcceptedAndPaidByARewardedAdvert) {
    harness::TempDirectory data("e2e-offers");
    const RunResult run =
        RunGame("--script scripts/OxygenOffer --seconds 115 --data-dir " + data.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    const size_t low = out.find("] oxygen 30/100");
    ASSERT_NE(low, std::string::npos) << out;
    const size_t shown = out.find("hud offer oxygen for 10 s", low);
    ASSERT_NE(shown, std::string::npos) << out;
    const size_t tap = out.find("98.100 s: touch 0 ended", shown);
    ASSERT_NE(tap, std::string::npos) << out;
    EXPECT_EQ(out.find("hud offer none", shown), out.find("hud offer none", tap))
        << "still on screen when tapped\n"
        << out;
    EXPECT_NE(out.find("hud offer none", tap), std::string::npos) << out;
    // Refilled by the charge, before the walk back aboard.
    const size_t full = out.find("] oxygen 100/100", tap);
    EXPECT_NE(full, std::string::npos) << out;
    EXPECT_LT(full, out.find("104.000 s: press", tap)) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

}  // namespace
