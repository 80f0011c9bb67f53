// The controller's close finishes on the disc's clips: a shot press near the rim dunks or lays the
// ball up as the holder's moves allow, for the human holder and for a computer holder asked to shoot
// by his human team-mate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamecontrol.h"
#include "game/ai/padmgr.h"
#include "game/ai/shooting.h"
#include "game/ai/skill.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

constexpr uint8_t kDunksAndLayups = 0xDF;  // dunk categories 1..16, lay-up 64 and 128
constexpr uint8_t kLayupsOnly = 0xC0;

class GameControlFinishTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    SpecialAnim.Init();
  }
  void TearDown() override {
    for (ulPad &pad : ulpadMgr.m_pad) {
      pad.m_newPress = pad.m_held = pad.m_released = 0;
      std::memset(pad.m_history, 0, sizeof pad.m_history);
    }
    ShootingManager.Reset();
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  static void Moves(t_Player &p, uint8_t bits) {
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = bits;
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[1] = 0;
  }
  // The holder standing `d` in out in front of the rim he attacks, facing it, sure of a standing
  // dunk within 84 in.
  static void Holder(t_Player &p, float d) {
    const Vec3 &rim = t_Basket::GetPosition(&p);
    const float toRim = rim.x > 0.0f ? 90.0f : -90.0f;
    PlaceAt(p, Vec3(rim.x - (rim.x > 0.0f ? d : -d), 0.0f, rim.z), toRim);
    const_cast<int8_t *>(p.m_ratings)[8] = 99;
    p.m_playerPhysic.m_step = 0.0f;
  }
  static void Press(unsigned short buttons, unsigned short held = 0) {
    ulPad &pad = ulpadMgr.m_pad[0];
    pad.m_newPress = buttons;
    pad.m_held = buttons | held;
  }
  uint32_t m_savedRandom = 0;
};

TEST_F(GameControlFinishTest, AHumanHoldersShotPressNearTheRimDunksOrLaysUp) {
  const struct {
    const char *what;
    uint8_t moves;
    float distance;
    unsigned short held;
    int action, shotType;
  } cases[] = {
      {"a dunker", kDunksAndLayups, 60.0f, 0, t_Action::ActionDunk, t_BallAI::ShotDunk},
      // No created dunk in a slot: the table dunk follows.
      {"R1 and L1 held", kDunksAndLayups, 60.0f, PAD_R1 | PAD_L1, t_Action::ActionDunk, t_BallAI::ShotDunk},
      {"no dunks in his game", kLayupsOnly, 40.0f, 0, t_Action::ActionLayup, t_BallAI::ShotLayup},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    t_Player &p = Player[1];
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    Moves(p, c.moves);
    Holder(p, c.distance);
    GiveBall(p);
    ConnectPad(0, 0, 1);
    p.ChangeAISelected(t_Player::AIHuman);
    Random.SetState(11);
    Press(PAD_CIRCLE, c.held);
    g_gameControlHandler.GamePlayRDPlayerWithBall(&p, 0);
    EXPECT_EQ(p.m_action.m_type, c.action);
    EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, c.shotType);
    // The finish takes over from the shot meter the press armed.
    EXPECT_EQ(ShootingManager.m_active, 0);
    ShootingManager.Reset();
  }
}

TEST_F(GameControlFinishTest, AComputerHolderAskedToShootNearTheRimDunks) {
  t_Player &holder = Player[1], &mate = Player[2];
  Moves(holder, kDunksAndLayups);
  Holder(holder, 60.0f);
  GiveBall(holder);
  ConnectPad(0, 0, 2);
  mate.ChangeAISelected(t_Player::AIHuman);
  ASSERT_TRUE(holder.IsComputerPlayer());
  Random.SetState(11);
  Press(PAD_CIRCLE);
  g_gameControlHandler.GamePlayRDPlayerOffense(&mate, 0);
  EXPECT_EQ(holder.m_action.m_type, t_Action::ActionDunk);
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, t_BallAI::ShotDunk);
}

}  // namespace
