/*
 * Feeds made-up pad input to the game control handler and checks what it does to the players, the
 * shot meter, the time-out and the play-call popups. No real pad is polled: the fixture's helpers
 * write magnitudes, directions and button history into ulpadMgr, and a test then calls a reader or
 * one of the GamePlay handlers for one player and pad. The stick reader keeps its progress in
 * static fields and the handlers write to global objects, so both need clearing between cases and
 * after each test.
 */
#include "game/ai/gamecontrol.h"

#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/fouls.h"
#include "game/ai/gameglobals.h"
#include "game/ai/padmgr.h"
#include "game/ai/playcoach.h"
#include "game/ai/shooting.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class GameControlTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    ResetReader();
  }
  // Pads, popups, shot meter and time-out are globals that outlive the fixture, so a press or an
  // open popup left here would act in the next test. The base class is torn down last, the reverse
  // of SetUp.
  void TearDown() override {
    for (ulPad &pad : ulpadMgr.m_pad) {
      pad.m_newPress = pad.m_held = pad.m_released = 0;
      pad.m_leftMag = pad.m_rightMag = 0.0f;
      std::memset(pad.m_history, 0, sizeof pad.m_history);
      std::memset(pad.m_magHistory, 0, sizeof pad.m_magHistory);
    }
    GameGlobals::g_bShowOffensePlaybook = GameGlobals::g_bShowDefensePlaybook = 0;
    GameGlobals::g_bHoldOPlaybook = GameGlobals::g_bHoldDPlaybook = 0;
    Controller.ResetRightAnalogPad();
    // An opened play call arms the play coach's call timer; the play coach's tests start plays.
    PlayCoach.m_callTimer.Clear();
    PlayCoach.m_setChosen = 0;
    ShootingManager.Reset();
    Timeout.Init();
    Timeout.m_called = 0;
    ResetReader();
    PlayersTest::TearDown();
  }
  // The reader carries a sweep or flick from one call to the next in these statics. Tests that
  // loop over cases call this before each one, so that no case starts halfway through the previous
  // gesture.
  static void ResetReader() {
    GameControlHandler::s_spinDir = GameControlHandler::s_lastDir = 0.0f;
    GameControlHandler::s_spinFrames = GameControlHandler::s_jukeFrames = 0;
  }
  static ulPad &Pad(int i) { return ulpadMgr.m_pad[i]; }
  // One tick of a stick: its magnitude now and one tick earlier (0 the right stick, 1 the left).
  static void Stick(int pad, int stick, float dir, float mag, float lastMag) {
    ulPad &p = Pad(pad);
    // The index stays at 1, so slot 1 is this tick and slot 0 the one before. Each call rewrites
    // both slots, which lets a test state any change of magnitude without playing the ticks before
    // it.
    p.m_magIndex = 1;
    p.m_magHistory[stick][1] = mag;
    p.m_magHistory[stick][0] = lastMag;
    (stick == 0 ? p.m_rightDir : p.m_leftDir) = dir;
    (stick == 0 ? p.m_rightMag : p.m_leftMag) = mag;
  }
  // The held history: the buttons held in the last `held` samples, none before.
  static void HeldHistory(int pad, unsigned short buttons, int held, bool releasedNow) {
    ulPad &p = Pad(pad);
    std::memset(p.m_history, 0, sizeof p.m_history);
    p.m_historyIndex = 15;
    // The history is a ring of 16 samples with the newest at 15. On a release the newest sample
    // stays empty and the hold ends one tick earlier: held = 4 with releasedNow fills slots 14,
    // 13, 12 and 11.
    const int first = releasedNow ? 1 : 0;
    for (int k = first; k < first + held; ++k) p.m_history[(15 - k) & 15] = buttons;
    p.m_held = releasedNow ? 0 : buttons;
    p.m_released = releasedNow ? buttons : 0;
  }
  // The right stick flicked out at dir for `ticks` ticks, then let go; the last result.
  static int Flick(float dir, int ticks, float facing) {
    int g = 0;
    for (int t = 0; t < ticks; ++t) {
      // The first tick reports a previous magnitude of 0, so the stick is seen leaving its rest;
      // later ticks report a stick already out.
      Stick(0, 0, dir, 1.0f, t == 0 ? 0.0f : 1.0f);
      g = GameControlHandler::InterpretRtAnalog(0, facing);
      if (g) return g;
    }
    Stick(0, 0, dir, 0.0f, 1.0f);
    return GameControlHandler::InterpretRtAnalog(0, facing);
  }
};

TEST_F(GameControlTest, ARightStickFlickGivesItsQuadrantFromTheFacing) {
  const float dir = 30.0f;
  // The stick's direction is relative to the camera while the facing is not, so 30 degrees is
  // converted first. A player facing that way gets 1, one turned by 180 degrees gets 3.
  const float ahead = CameraMgr.GetRelDir(dir);
  const struct {
    const char *what;
    float facing;
    int ticks, expected;
  } cases[] = {
      {"ahead", ahead, 3, 1},
      {"behind", ahead + 180.0f, 3, 3},
      {"held 7 ticks", ahead, 7, 1},
      {"held 8 ticks is no flick", ahead, 8, 0},
  };
  for (const auto &c : cases) {
    ResetReader();
    EXPECT_EQ(Flick(dir, c.ticks, t_Physic::ClampDirection(c.facing)), c.expected) << c.what;
  }
}

TEST_F(GameControlTest, SweepingTheRightStickPast80DegreesSpinsAndItsReleaseIsNoFlick) {
  const struct {
    float from, to;
    // Rising directions give 6 and falling ones 5. The turn is measured across the wrap at 360:
    // 350 to 80 counts as +90, not -270. From 10 to 80 is just 70 degrees, too little for a spin.
    int expected;
  } cases[] = {{10.0f, 100.0f, 6}, {100.0f, 10.0f, 5}, {350.0f, 80.0f, 6}, {80.0f, 350.0f, 5}, {10.0f, 80.0f, 0}};
  for (const auto &c : cases) {
    ResetReader();
    Stick(0, 0, c.from, 1.0f, 0.0f);
    EXPECT_EQ(GameControlHandler::InterpretRtAnalog(0, 0.0f), 0);
    Stick(0, 0, c.to, 1.0f, 1.0f);
    EXPECT_EQ(GameControlHandler::InterpretRtAnalog(0, 0.0f), c.expected) << c.from << " -> " << c.to;
    if (c.expected) {
      EXPECT_EQ(GameControlHandler::s_jukeFrames, 10);
      // Letting go after a spin must give 0, or one sweep would produce two moves.
      Stick(0, 0, c.to, 0.0f, 1.0f);
      EXPECT_EQ(GameControlHandler::InterpretRtAnalog(0, 0.0f), 0);
    }
  }
}

TEST_F(GameControlTest, RapidAnalogMovementIsTheStickSlammedOut) {
  ConnectPad(0, 0, 1);
  const struct {
    float mag, last;
    bool rapid;
  } cases[] = {{0.9f, 0.0f, true}, {0.9f, 0.05f, true}, {0.3f, 0.25f, false}, {0.2f, 0.0f, false}, {0.5f, 0.6f, false}};
  for (const auto &c : cases) {
    Stick(0, 1, 0.0f, c.mag, c.last);
    EXPECT_EQ(GameControlHandler::RapidAnalogMovement(&Player[1], 0.1f, 0.1f), c.rapid) << c.mag << " " << c.last;
  }
}

TEST_F(GameControlTest, R1ForcesTheCloseFinishWithin167Inches) {
  ConnectPad(0, 0, 1);
  t_Player &p = Player[1];
  const Vec3 rim = t_Basket::GetPosition();
  const struct {
    float distance;
    bool r1, mayDribble, forced;
  } cases[] = {{167.0f, true, true, true},  {168.0f, true, true, false}, {100.0f, false, true, false},
               {100.0f, true, false, false}, {0.0f, true, true, true}};
  for (const auto &c : cases) {
    // The list goes by player index, so the second place is Player[1]'s. His offset runs along z
    // alone, which makes his distance from the rim the table's figure.
    Place({Vec3(), rim + Vec3(0.0f, 0.0f, c.distance > 0.0f ? (rim.z > 0 ? -c.distance : c.distance) : 0.0f)});
    Pad(0).m_held = c.r1 ? PAD_R1 : 0;
    p.m_personRecord.m_mayDribble = c.mayDribble;
    EXPECT_EQ(GameControlHandler::ForcesCloseFinish(&p, 0), c.forced) << c.distance << " " << c.r1;
  }
}

TEST_F(GameControlTest, CirclePressArmsTheMeter) {
  ConnectPad(0, 0, 1);
  t_Player &p = Player[1];
  GiveBall(p);
  p.ChangeAISelected(t_Player::AIHuman);
  Pad(0).m_newPress = Pad(0).m_held = PAD_CIRCLE;
  g_gameControlHandler.GamePlayRDPlayerWithBall(&p, 0);
  EXPECT_EQ(ShootingManager.m_active, 1);
  EXPECT_EQ(ShootingManager.m_pad, 0);
  // CIRCLE is still down, so no release has been recorded yet.
  EXPECT_EQ(ShootingManager.m_releaseFrame, -1);
}

TEST_F(GameControlTest, ADefendersL2TapSwitchesToTheTeamMateNearestTheBasket) {
  ConnectPad(2, 1);
  ASSERT_TRUE(Controller.AssignPlayerController(&Player[6], 2));
  const Vec3 rim = t_Basket::GetPosition();
  // Everyone shares one distant spot except Player[8], 40 in from the rim, so the expected choice
  // is unambiguous.
  std::vector<Vec3> where(kPlayers, Vec3(0.0f, 0.0f, 200.0f));
  where[8] = rim + Vec3(rim.x > 0 ? -40.0f : 40.0f, 0.0f, 0.0f);
  const struct {
    int heldTicks;
    bool switches;
  } cases[] = {{1, true}, {4, true}, {6, false}};
  for (const auto &c : cases) {
    Place(where);
    ASSERT_TRUE(Controller.AssignPlayerController(&Player[6], 2));
    HeldHistory(2, PAD_L2, c.heldTicks, true);
    g_gameControlHandler.GamePlayRDPlayerDefense(&Player[6], 2);
    EXPECT_EQ(Player[8].m_pad == 2, c.switches) << c.heldTicks;
    EXPECT_EQ(Player[6].m_pad == 2, !c.switches) << c.heldTicks;
    // Takes the pad off Player[8] before the next case hands it to Player[6] again.
    if (c.switches) Player[8].m_pad = -1;
  }
}

TEST_F(GameControlTest, ABoundPadCannotSwitchThroughTheIcons) {
  for (bool bound : {true, false}) {
    ConnectPad(2, 1, bound ? 6 : -1);
    if (!bound) ASSERT_TRUE(Controller.AssignPlayerController(&Player[6], 2));
    Pad(2).m_held = PAD_L2;
    Pad(2).m_newPress = PAD_CROSS;  // icon 0: the first of his team's list
    // Ten samples with no release make this a hold, not a tap, so the CROSS press picks an icon.
    // HeldHistory leaves m_newPress alone, so the press set above survives.
    HeldHistory(2, PAD_L2, 10, false);
    g_gameControlHandler.GamePlayRDPlayerDefense(&Player[6], 2);
    EXPECT_EQ(Player[6].m_pad == 2, bound) << bound;
    EXPECT_EQ(Player[5].m_pad == 2, !bound) << bound;
    Player[5].m_pad = -1;
  }
}

TEST_F(GameControlTest, SelectCallsATimeOutAndClosesThePlayCall) {
  ConnectPad(0, 0, 1);
  t_Player &p = Player[1];
  GiveBall(p);
  Timeout.m_mayCall[0] = 1;
  Timeout.m_remaining[0] = 3;
  GameGlobals::g_bShowOffensePlaybook = 1;
  // Gives the right stick to the play call first, so the -1 expected below shows that the time-out
  // released it.
  Controller.ReadRightAnalogPad(0);
  Pad(0).m_newPress = PAD_SELECT;
  g_gameControlHandler.GamePlayRDPlayerWithBall(&p, 0);
  EXPECT_EQ(Timeout.m_called, 1);
  EXPECT_EQ(GameGlobals::g_bShowOffensePlaybook, 0);
  EXPECT_EQ(Controller.m_rightAnalogPad, -1);
  // Not allowed: no call.
  Timeout.m_called = 0;
  Timeout.m_mayCall[0] = 0;
  g_gameControlHandler.GamePlayRDPlayerWithBall(&p, 0);
  EXPECT_EQ(Timeout.m_called, 0);
}

TEST_F(GameControlTest, L1ReleaseTogglesTheOffensivePlayCallUnlessR1OrTheOtherPopup) {
  ConnectPad(0, 0, 1);
  t_Player &p = Player[1];
  GiveBall(p);
  const struct {
    const char *what;
    unsigned short held;
    int defensePopup, before, after;
  } cases[] = {
      {"opens", 0, 0, 0, 1}, {"closes", 0, 0, 1, 0}, {"R1 held", PAD_R1, 0, 0, 0}, {"defence popup up", 0, 1, 0, 0}};
  for (const auto &c : cases) {
    GameGlobals::g_bShowOffensePlaybook = c.before;
    GameGlobals::g_bShowDefensePlaybook = c.defensePopup;
    Pad(0).m_newPress = 0;
    Pad(0).m_released = PAD_L1;
    Pad(0).m_held = c.held;
    g_gameControlHandler.GamePlayRDPlayerWithBall(&p, 0);
    EXPECT_EQ(GameGlobals::g_bShowOffensePlaybook, c.after) << c.what;
    // While the popup is open this holds the number of the pad whose right stick it reads, here 0;
    // otherwise it is -1.
    EXPECT_EQ(Controller.m_rightAnalogPad, c.after ? 0 : -1) << c.what;
    Controller.ResetRightAnalogPad();
  }
}

TEST_F(GameControlTest, WithThePlayCallUpOnlyAStickPushBeyondAQuarterMovesTheBallHandler) {
  ConnectPad(0, 0, 1);
  t_Player &p = Player[1];
  GiveBall(p);
  for (float m : {0.25f, 0.26f}) {
    GameGlobals::g_bShowOffensePlaybook = 1;
    Controller.ReadRightAnalogPad(0);
    // Equal magnitudes now and a tick ago make a steady push, so the size of the push decides, not
    // its speed. The limit is strict: 0.25 leaves the popup up and 0.26 closes it.
    Stick(0, 1, 0.0f, m, m);
    g_gameControlHandler.GamePlayLDPlayerWithBall(&p, 0);
    EXPECT_EQ(GameGlobals::g_bShowOffensePlaybook, m > 0.25f ? 0 : 1) << m;
  }
}

}  // namespace

namespace {

TEST_F(GameControlTest, CrossWithTheStickAtRestPassesToTheNearestTeamMate) {
  ConnectPad(0, 0, 1);
  t_Player &p = Player[1];
  std::vector<Vec3> where(kPlayers);
  // Player[3] ends up about 98 in from the passer and Player[4], the next team-mate, 170 in.
  // Player[5] of the other side is 150 in away, nearer than Player[4].
  for (int i = 0; i < kPlayers; ++i) where[i] = Vec3(-400.0f + 80.0f * float(i), 0.0f, i < 5 ? 150.0f : -150.0f);
  where[1] = Vec3(0.0f, 0.0f, 0.0f);
  where[3] = Vec3(90.0f, 0.0f, 40.0f);  // the nearest team-mate, beyond the 48 in minimum
  Place(where);
  GiveBall(p);
  p.ChangeAISelected(t_Player::AIHuman);
  // No stick is set here: the test relies on the zero magnitudes that TearDown leaves behind.
  Pad(0).m_newPress = PAD_CROSS;
  g_gameControlHandler.GamePlayRDPlayerWithBall(&p, 0);
  EXPECT_EQ(p.m_ballSkill->m_passReceiver, &Player[3]);
}

}  // namespace
