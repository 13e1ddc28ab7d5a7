#include <gtest/gtest.h>

#include "engine/input/InputScriptPlayer.h"
#include "game/characters/input/InputMaster.h"
#include "harness/GameHarness.h"

namespace {

using engine::Vector2;

// The game's walk script, played into the root scope's input as the program plays it.
TEST(InputScript, TheWalkScriptDrivesThePlayerActions) {
    harness::GameHarness h;
    h.StartRoot();
    auto master = h.Resolve<game::InputMaster>();
    master->EnablePlayer();
    engine::input::InputScriptPlayer player(h.app, engine::input::InputScript::Load(h.app, "scripts/Walk"));
    player.Start();

    int forwardFrames = 0, jumps = 0, sprintFrames = 0;
    Vector2 look{0, 0};
    for (int frame = 0; frame < 6 * 60 && !(player.IsFinished() && frame > 300); ++frame) {
        h.app.Step();
        const Vector2 move = master->MoveDirection();
        forwardFrames += move == Vector2(0, 1) ? 1 : 0;
        jumps += game::InputMaster::IsButtonDown(master->JumpButton()) ? 1 : 0;
        sprintFrames += game::InputMaster::IsButtonPressed(master->SprintButton()) ? 1 : 0;
        look += master->LookDelta();
    }
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(jumps, 1);
    EXPECT_NEAR(sprintFrames, 60, 1);
    // W from 1.0 s to 3.5 s, then the stick from 3.6 s to 4.6 s.
    EXPECT_NEAR(forwardFrames, 150 + 60, 2);
    // The drag moved 120 pixels right and 10 up; its first frame is only where it was found.
    EXPECT_EQ(look, Vector2(120, 10));
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
