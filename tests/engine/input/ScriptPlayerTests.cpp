/*
 * Plays timed input scripts against a stepped app and checks which frame each step lands in. A
 * script is parsed from JSON, handed to a player together with the app, and started; from then on
 * stepping the app's frames is what moves it forward. The effects are read back through the
 * fixture's actions, and the player's own counters and log lines confirm how far it got.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/input/InputScriptPlayer.h"

namespace {

using engine::Json;
using engine::Vector2;
using input_test::InputFixture;

TEST(InputScriptPlayer, AppliesEachStepInTheFrameItsTimeComes) {
    InputFixture f;
    auto script = engine::input::InputScript::FromJson(Json::parse(R"({"steps": [
        {"at": 0, "press": "<Keyboard>/w"},
        {"at": 0.05, "press": "<Keyboard>/space"},
        {"at": 0.05, "release": "<Keyboard>/space"},
        {"at": 0.1, "release": "<Keyboard>/w"},
        {"at": 0.1, "stick": "<Gamepad>/leftStick", "value": [0.5, 0]},
        {"at": 0.15, "touch": "began", "id": 2, "position": [300, 40]}
    ]})"),
                                                       "script.json");
    auto& jump = f.Action("Player/Jump");
    auto& move = f.Action("Player/Move");
    auto& point = f.Action("Player/Point");
    f.asset->Enable();
    engine::input::InputScriptPlayer player(f.t.app, script);
    player.Start();

    // At 60 frames a second, 0.05 s is three frames in: the frame whose time reaches it.
    std::vector<int> jumpDown, moveFrames;
    // Twelve frames cover 0.2 s, which is past the last step at 0.15 s in frame 9.
    for (int frame = 1; frame <= 12; ++frame) {
        f.Step();
        // Press and release share the time 0.05, so both edges must show in one frame although the
        // key is up again by its end.
        if (jump.WasPressedThisFrame() && jump.WasReleasedThisFrame()) jumpDown.push_back(frame);
        if (move.ReadValue<Vector2>() == Vector2(0, 1)) moveFrames.push_back(frame);
    }
    EXPECT_EQ(jumpDown, (std::vector<int>{3}));
    // W goes down in frame 1 and up at 0.1 s, which is frame 6, so frame 5 is the last one that
    // reads (0, 1).
    EXPECT_EQ(moveFrames, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(point.ReadValue<Vector2>(), Vector2(300.0f, 40.0f));
    EXPECT_TRUE(player.IsFinished());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.StepsPlayed(), 6u);
    EXPECT_TRUE(f.t.log->Contains("[input] 0.050 s: press <Keyboard>/space"));
    EXPECT_TRUE(f.t.log->Contains("[input] Script finished after 6 steps"));
}

TEST(InputScriptPlayer, StoppedItPlaysNothingMore) {
    InputFixture f;
    auto script = engine::input::InputScript::FromJson(
        Json::parse(
            R"({"steps": [{"at": 0, "press": "<Keyboard>/w"}, {"at": 1, "release": "<Keyboard>/w"}]})"),
        "script.json");
    f.asset->Enable();
    engine::input::InputScriptPlayer player(f.t.app, script);
    player.Start();
    f.Step();
    player.Stop();
    // Two seconds take the app well past the release at 1 s. That step must stay unplayed, so W is
    // still held: stopping does not let go of what the script pressed.
    f.Step(120);
    EXPECT_EQ(player.StepsPlayed(), 1u);
    EXPECT_EQ(f.Action("Player/Move").ReadValue<Vector2>(), Vector2(0, 1));
}

}  // namespace
