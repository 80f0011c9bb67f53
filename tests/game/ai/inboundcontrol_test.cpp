// A person's throw-in in a running playable match: the controller is moved onto the player nearest
// the ball, that player takes the ball on his spot, and CROSS passes it in; the catch restarts play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/player.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using InboundControl = ShellTest;

TEST_F(InboundControl, APersonsInbounderPassesInWithCross) {
  withoutPictures();
  host::mutableSettings().seed = 11;
  // Controller 0 takes the home side; from then on the stick is pushed hard one way and CROSS is
  // pressed every 12 frames.
  std::string input = "0 0 connect pressure\n5 0 press RIGHT 2\n20 0 press CROSS 2\n1100 0 stick L 255 128\n";
  constexpr int kFrames = 9000;
  for (int f = 1100; f < kFrames; f += 12) input += std::to_string(f) + " 0 press CROSS 2\n";
  script(input);
  host::TraceCapture trace;
  launch(/*attract=*/false);

  // A person's inbounder holding the ball on his spot: the farthest he gets from the throw-in spot.
  float farthest = 0.0f;
  int held = 0;
  bool arrived = false;
  for (uint64_t f = 1; f < uint64_t(kFrames); ++f)
    at(f, [&] {
      t_Player *inbounder = InboundManager.m_inbounder;
      if (!GameState.IsState(t_GameState::Inbound, 0) || !inbounder || !inbounder->IsHumanPlayer() ||
          !inbounder->HoldsBall() || inbounder->m_tasks.IsInTask()) {
        arrived = false;
        return;
      }
      ++held;
      const Vec3 &at = inbounder->m_playerPhysic.m_position, &spot = InboundManager.m_spot;
      const float off = std::hypot(at.x - spot.x, at.z - spot.z);
      // From his arrival on: a violator may still hold the dead ball where play stopped.
      if (off < 12.0f) arrived = true;
      if (arrived) farthest = std::fmax(farthest, off);
    });
  run(kFrames);

  ASSERT_GT(held, 0) << "no throw-in by a person";
  EXPECT_LT(farthest, 24.0f) << "the stick moved the inbounder";
  // Each pass of a person's inbounder is followed by the catch that starts play.
  const std::vector<std::string> &lines = trace.lines();
  int passes = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(": inbound pass to ") == std::string::npos) continue;
    ++passes;
    bool restarted = false;
    for (size_t j = i + 1; j < lines.size() && !restarted; ++j) {
      if (lines[j].find("gamestate Inbound -> InPlay") != std::string::npos) restarted = true;
      if (lines[j].find(": inbound pass to ") != std::string::npos) break;
    }
    EXPECT_TRUE(restarted) << lines[i];
  }
  EXPECT_GT(passes, 0);
}

}  // namespace
