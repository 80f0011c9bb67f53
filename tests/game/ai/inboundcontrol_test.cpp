// A person's throw-in in a running playable match: the controller is moved onto the player nearest
// the ball, that player takes the ball on his spot, and CROSS passes it in; the catch restarts play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/inboundcontrol.h"
#include "game/ai/screentrans.h"
#include "game/ai/player.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "libraries/utilities/ul_pad.h"
#include "tests/game/ai/players_fixture.h"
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

namespace {

class InboundButtons : public PlayersTest {
 protected:
  void TearDown() override {
    for (ulPad &pad : ulpadMgr.m_pad) {
      pad.m_newPress = pad.m_held = pad.m_released = 0;
      pad.m_leftMag = 0.0f;
    }
    transition.m_active = 0;
    GameState.m_state = t_GameState::PreGame;
    PlayersTest::TearDown();
  }
};

// The inbounder on his spot: which presses pass, and to whom. With L2 and L1 both held the icons
// are off and CROSS passes to the nearest; nothing passes during the wipe.
TEST_F(InboundButtons, TheInboundersPressesAndTheirReceivers) {
  const struct {
    const char *name;
    unsigned held, pressed;
    bool wipe;
    int receiver;  // -1 no pass
  } cases[] = {
      {"cross, stick centred", 0, PAD_CROSS, false, 3},
      {"L2 and L1 held, cross", PAD_L2 | PAD_L1, PAD_CROSS, false, 3},
      {"no press", 0, 0, false, -1},
      {"circle alone", 0, PAD_CIRCLE, false, -1},
      {"cross during the wipe", 0, PAD_CROSS, true, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ConnectPad(0, 0, 1);
    GameState.m_state = t_GameState::Inbound;
    t_Player &p = Player[1];
    std::vector<Vec3> where(kPlayers);
    for (int i = 0; i < kPlayers; ++i) where[i] = Vec3(-400.0f + 80.0f * float(i), 0.0f, i < 5 ? 150.0f : -150.0f);
    where[1] = Vec3(0.0f, 0.0f, -370.0f);  // out over the sideline
    where[3] = Vec3(60.0f, 0.0f, -250.0f);  // his nearest team-mate
    Place(where);
    GiveBall(p);
    p.m_action.ClearAction();  // the pass of the case before
    p.ChangeAISelected(t_Player::AIHuman);
    transition.m_active = c.wipe ? 1 : 0;
    ulPad &pad = ulpadMgr.m_pad[0];
    pad.m_held = uint16_t(c.held | c.pressed);
    pad.m_newPress = uint16_t(c.pressed);
    pad.m_leftMag = 0.0f;
    host::TraceCapture trace;
    g_inboundControlHandler.InboundRDPlayerWithBall(&p, 0);
    const auto passes = trace.linesStartingWith("human 1 pad 0: inbound pass to");
    if (c.receiver < 0) {
      EXPECT_TRUE(passes.empty());
    } else {
      ASSERT_EQ(passes.size(), 1u);
      EXPECT_EQ(passes[0], "human 1 pad 0: inbound pass to " + std::to_string(c.receiver));
    }
  }
}

}  // namespace
