/*
 * Follows a trip to the free-throw line from the foul that causes it to the ball dropping through
 * the net. InitPlayersForFreeThrow reads the violation and foul records, so a test fills those
 * first and then asks for spots, facings, tasks or referees. The aim tests skip the line-up and
 * write the manager's fields directly, feeding it one stick sample per call. The flight tests let
 * the real ball fly after the release. The manager, ball, rules and referees are global, so each
 * fixture resets what it used.
 */
#include "game/ai/freethrow.h"

#include <gtest/gtest.h>

#include "game/ai/fouls.h"
#include "game/ai/referee.h"
#include "game/ai/gameglobals.h"
#include "game/ai/roster.h"
#include "game/ai/cammgr.h"
#include "game/ai/rules.h"
#include "game/ai/handler.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "libraries/utilities/ul_rand.h"
#include "players_fixture.h"

namespace {

// In the first half the away side attacks the +x basket (s = +1), the home side the -x one.
class FreeThrowTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    Rules->m_rule[LowmemRules::FoulLevel] = 2;
    Rules->m_rule[LowmemRules::FoulOutLimit] = 6;
    Fouls.Init();
    Violation.Init();
    Substitute.Init();
    GameRules.Init();
  }
  void TearDown() override {
    FreeThrowManager.Init();
    Violation.Init();
    Fouls.Init();
    GameRules.Init();
    PlayersTest::TearDown();
  }
  // A defensive foul of fouler on the shooter, with n shots.
  static void Foul(t_Player &fouler, t_Player &shooter, int shots, bool shooting) {
    // Writes the records directly instead of going through Fouls.DefensiveFoul, so neither
    // personal nor team fouls change. SetViolation comes first, so the shooter and the number of
    // shots chosen here are what remains.
    Violation.SetViolation(&fouler, t_Violation::DefensiveFoul, shooting);
    Violation.m_shooter = &shooter;
    Violation.m_freeThrows = shots;
    Fouls.m_fouler = &fouler;
    Fouls.m_fouled = &shooter;
  }
  static void ExpectSpot(const t_Player &p, float x, float z, float facing) {
    const Vec3 at = FreeThrowManager.GetPlayerPosition(&p);
    EXPECT_FLOAT_EQ(at.x, x) << "player " << p.m_index;
    EXPECT_FLOAT_EQ(at.z, z) << "player " << p.m_index;
    EXPECT_FLOAT_EQ(FreeThrowManager.GetPlayerDirection(&p), facing) << "player " << p.m_index;
  }
};

// Only the team fouls of the violator's own side count, here side 0, and only for a defensive
// foul. Nine team fouls and the shooting flag together still do not bring an offensive foul to the
// line.
TEST_F(FreeThrowTest, WhichViolationsGoToTheLine) {
  struct Case {
    int kind, teamFouls;
    bool shooting, technical, line;
  } cases[] = {
      {t_Violation::DefensiveFoul, 5, false, false, true},  // in the penalty
      {t_Violation::DefensiveFoul, 4, false, false, false},
      {t_Violation::DefensiveFoul, 0, true, false, true},   // on a shot
      {t_Violation::OffensiveFoul, 9, true, false, false},
      {t_Violation::TechnicalFoul, 0, false, true, true},
      {t_Violation::DefensiveInKey, 0, false, true, true},  // defensive three seconds: one shot
      {t_Violation::OffensiveInKey, 9, false, false, false},
  };
  for (const Case &c : cases) {
    Violation.Init();
    Violation.SetViolation(&Player[1], c.kind, c.shooting);
    Violation.m_shooter = &Player[6];
    Fouls.m_teamFouls[0] = c.teamFouls;
    EXPECT_EQ(FreeThrowManager.IsFreeThrowViolation(), c.line) << c.kind << " " << c.teamFouls;
  }
}

// The spots hang on the shooter's slot, so the comments name his and the others' slots. Men on
// opposite sides of the lane mirror each other in z, with facing 0 at -109 against 180 at 109.
TEST_F(FreeThrowTest, SpotsAndFacingsTowardThePlusXBasket) {
  t_Player &shooter = Player[7];  // away slot 2
  Foul(Player[2], shooter, 2, false);
  FreeThrowManager.InitPlayersForFreeThrow();
  EXPECT_EQ(FreeThrowManager.m_shooter, &shooter);
  EXPECT_EQ(FreeThrowManager.m_shotsAwarded, 2);
  EXPECT_FLOAT_EQ(FreeThrowManager.m_direction, 1.0f);
  ExpectSpot(shooter, 310, 0, 81.2f);
  // Shooter slot 2: team-mates 1 and 4 on the lane, 3 and 0 outside.
  ExpectSpot(Player[6], 452, -109, 0);
  ExpectSpot(Player[9], 452, 109, 180);
  ExpectSpot(Player[8], 210, -150, 75);
  ExpectSpot(Player[5], 210, 150, 105);
  // Defenders by slot 0, 4, 2, 3, 1.
  ExpectSpot(Player[0], 417, 109, 180);
  ExpectSpot(Player[4], 497, -109, 0);
  ExpectSpot(Player[2], 497, 109, 180);
  ExpectSpot(Player[3], 250, -200, 25);
  ExpectSpot(Player[1], 250, 200, 155);
  // Indexed by referee zone. At this end the man of zone 2 has the spot at x 590 and is the one
  // under the basket.
  const Vec3 rows[3] = {{336, 0, 368}, {228, 0, -368}, {590, 0, -50}};
  for (int zone = 0; zone < 3; ++zone) {
    const Vec3 at = FreeThrowManager.GetRefereePosition(RefereeMgr::GetRefInZone(zone));
    EXPECT_FLOAT_EQ(at.x, rows[zone].x) << zone;
    EXPECT_FLOAT_EQ(at.z, rows[zone].z) << zone;
  }
  EXPECT_EQ(FreeThrowManager.UnderBasketReferee(), RefereeMgr::GetRefInZone(2));
}

// x changes sign and z does not. Lane men look straight across, so 0 and 180 serve both ends,
// while the slanted facings change sign: 75 becomes -75 and the shooter's 81.2 becomes -81.2.
TEST_F(FreeThrowTest, TheOtherEndMirrorsXAndTheTurnedFacings) {
  t_Player &shooter = Player[0];  // home slot 0: s = -1
  Foul(Player[5], shooter, 2, false);
  FreeThrowManager.InitPlayersForFreeThrow();
  EXPECT_EQ(FreeThrowManager.m_otherEnd, 1);
  ExpectSpot(shooter, -310, 0, -81.2f);
  ExpectSpot(Player[4], -452, -109, 0);     // a lane spot keeps its facing
  ExpectSpot(Player[3], -210, -150, -75);   // an outer one turns
  ExpectSpot(Player[8], -250, -200, -25);
  // Besides the sign of x, the spots of zones 1 and 2 change places, so here the referee of zone 1
  // stands under the basket.
  const Vec3 rows[3] = {{-336, 0, 368}, {-590, 0, -50}, {-228, 0, -368}};
  for (int zone = 0; zone < 3; ++zone) {
    const Vec3 at = FreeThrowManager.GetRefereePosition(RefereeMgr::GetRefInZone(zone));
    EXPECT_FLOAT_EQ(at.x, rows[zone].x) << zone;
    EXPECT_FLOAT_EQ(at.z, rows[zone].z) << zone;
  }
  EXPECT_EQ(FreeThrowManager.UnderBasketReferee(), RefereeMgr::GetRefInZone(1));
}

TEST_F(FreeThrowTest, ATechnicalLinesEverybodyUpAtMidCourt) {
  // Uses a real foul call, since the shooter of a technical is picked by Fouls and not named by
  // the test. The loop below therefore leaves him out by pointer.
  ASSERT_TRUE(Fouls.OffensiveFoul(&Player[1], &Player[6], t_Fouls::OffTechnical, 0));
  FreeThrowManager.InitPlayersForFreeThrow();
  t_Player *shooter = FreeThrowManager.m_shooter;
  ASSERT_NE(shooter, nullptr);
  EXPECT_EQ(shooter->m_team, 1);
  EXPECT_EQ(FreeThrowManager.m_shotsAwarded, 1);
  for (const t_Player &p : Player) {
    if (&p == shooter) continue;
    EXPECT_FLOAT_EQ(FreeThrowManager.GetPlayerPosition(&p).x, 0.0f) << p.m_index;
    EXPECT_FLOAT_EQ(FreeThrowManager.GetPlayerDirection(&p), 90.0f) << p.m_index;
  }
}

// The attempt was counted when the ball left his hand, so a shooting foul with two shots has to
// undo it for the man and his side alike: 1 becomes 0. A single shot means that the basket was
// good, and the attempt stays.
TEST_F(FreeThrowTest, AShootingFoulTakesBackOnlyTheFouledShootersAttempt) {
  struct Case {
    int shots;
    bool shooting, lastIsShooter;
    int attemptsLeft;
  } cases[] = {
      {2, true, true, 0},
      {2, false, true, 1},   // a foul in the penalty: no attempt to take back
      {2, true, false, 1},   // somebody else had the ball last
      {1, true, true, 1},    // an and-one keeps the made basket's attempt
  };
  t_Player &shooter = Player[6];
  for (const Case &c : cases) {
    shooter.m_gameStats->reset();
    Player[7].m_gameStats->reset();
    TeamGameStat[1].reset();
    t_Player &last = c.lastIsShooter ? shooter : Player[7];
    last.m_gameStats->add(StatTwoAttempts, 1);
    TeamGameStat[1].add(StatTwoAttempts, 1);
    // The last man in possession is the one whose attempt may be taken back, and only if he is
    // also the fouled shooter.
    GameRules.UpdateLastPossession(&last);
    Foul(Player[1], shooter, c.shots, c.shooting);
    FreeThrowManager.InitPlayersForFreeThrow();
    EXPECT_EQ(last.m_gameStats->add(StatTwoAttempts, 0), c.attemptsLeft) << c.shots << c.shooting << c.lastIsShooter;
    EXPECT_EQ(TeamGameStat[1].add(StatTwoAttempts, 0), c.attemptsLeft);
  }
}

// The two men in the foul play a reaction before they walk; everybody else walks at once.
TEST_F(FreeThrowTest, TheFoulerAndTheFouledReactFirst) {
  Foul(Player[1], Player[6], 2, false);
  FreeThrowManager.InitPlayersForFreeThrow();
  for (t_Player &p : Player) FreeThrowManager.SetPlayerTask(&p);
  EXPECT_EQ(Player[1].m_tasks.m_cpuSequence, &TaskFoulerReaction);
  EXPECT_EQ(Player[6].m_tasks.m_cpuSequence, &TaskFouleeReaction);
  // The task exists for players and for referees under the same name, so the cast picks the
  // player's version.
  EXPECT_EQ(Player[2].m_tasks.m_cpuSequence, static_cast<void (*)(t_Player *)>(TaskGotoFreeThrowPosition));
  // The reaction's end hands him his walk to the spot.
  fe_FoulerEndFrame(&Player[1]);
  // Clearing the fouler is what keeps the reaction from being handed out again the next time he is
  // given a task.
  EXPECT_EQ(Fouls.m_fouler, nullptr);
  EXPECT_EQ(Player[1].m_tasks.m_cpuSequence, static_cast<void (*)(t_Player *)>(TaskGotoFreeThrowPosition));

  // A fouler whose reaction cannot start goes straight to his spot.
  Fouls.m_fouler = &Player[3];
  // A shot counts as a critical action, which must not be interrupted, so the reaction is refused
  // and he would otherwise be left waiting for its end.
  Player[3].m_action.SetActionFlag(t_Action::ActionShot);
  ASSERT_TRUE(Player[3].m_action.IsActionCritical());
  FreeThrowManager.SetPlayerTask(&Player[3]);
  EXPECT_EQ(Fouls.m_fouler, nullptr);
  EXPECT_EQ(Player[3].m_tasks.m_cpuSequence, static_cast<void (*)(t_Player *)>(TaskGotoFreeThrowPosition));
}

TEST_F(FreeThrowTest, ArrivingWaitingAndDrifting) {
  Foul(Player[1], Player[6], 1, true);
  FreeThrowManager.InitPlayersForFreeThrow();
  GameState.m_state = t_GameState::FreeThrow;
  FreeThrowManager.SnapPlayersToPosition(true);
  for (t_Player &p : Player) {
    // Nine inches is the tolerance used here for standing at the spot.
    EXPECT_LT(t_Physic::CalcDistance(p.m_playerPhysic.GetPosition(), FreeThrowManager.GetPlayerPosition(&p)), 9.0f);
    EXPECT_EQ(p.m_tasks.m_cpuSequence, static_cast<void (*)(t_Player *)>(TaskWaitForFreeThrow));
    // Runs each waiting task once, as a tick of the game would, before asking whether the line-up
    // is complete.
    p.m_tasks.m_cpuSequence(&p);
  }
  EXPECT_TRUE(FreeThrowManager.IsAllPlayersAtPositions(false)) << "a single shot needs no referee at his spot";
  // With the argument true the shooter must also be holding the ball, which nobody has given him
  // here.
  EXPECT_FALSE(FreeThrowManager.IsAllPlayersAtPositions(true)) << "the shooter has no ball";

  // Thirteen inches off his spot is far enough that the waiting task sends him walking again.
  Vec3 away = FreeThrowManager.GetPlayerPosition(&Player[3]) + Vec3(13.0f, 0.0f, 0.0f);
  Player[3].m_playerPhysic.SnapToPosition(away, 0.0f);
  TaskWaitForFreeThrow(&Player[3]);
  EXPECT_EQ(Player[3].m_tasks.m_cpuSequence, static_cast<void (*)(t_Player *)>(TaskGotoFreeThrowPosition));

  GameState.m_state = t_GameState::InPlay;
  TaskWaitForFreeThrow(&Player[4]);
  EXPECT_EQ(Player[4].m_tasks.m_cpuSequence, nullptr) << "the task ends with the free throws";
}

// The pull is divided by 0.75 and raised to the power e: 0.6 / 0.75 is 0.8, and squared 0.64.
// Results close to 1 snap to it, as 0.9821 and 1.0179 do, while 0.96 stays as it is. A pull beyond
// the ideal is not shown here except inside that band, and anything at or below zero gives no
// power.
TEST(FreeThrowShot, PowerFromThePull) {
  struct Case {
    float x, e, power;
  } cases[] = {{0.75f, 2.5f, 1.0f}, {0.75f, 0.7f, 1.0f}, {-0.1f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
               {0.7366f, 1.0f, 1.0f},  // 0.9821
               {0.7634f, 1.0f, 1.0f},  // 1.0179
               {0.72f, 1.0f, 0.96f},   {0.6f, 2.0f, 0.64f}};
  for (const Case &c : cases)
    EXPECT_NEAR(CFreeThrowManager::AdjustPower(c.x, c.e), c.power, 1e-5f) << c.x << " " << c.e;
}

// Both arguments are changed in place. The aim may stray 3.5 degrees from straight, and the
// allowed power narrows with it, from 0.96 to 1.15 at the centre down to 1.025 to 1.03 at the
// edge. At 91.75 the lower limit is 0.96 + 0.065 / 2 = 0.9925. Negative aims mirror the positive
// ones.
TEST(FreeThrowShot, TheAimAndPowerThatDrop) {
  struct Case {
    float aim, power, aimOut, powerOut;
  } cases[] = {
      {90, 1.0f, 90, 1.0f},     {90, 0.5f, 90, 0.96f},   {90, 2.0f, 90, 1.15f},  {100, 1.0f, 93.5f, 1.025f},
      {80, 1.1f, 86.5f, 1.03f}, {-90, 1.2f, -90, 1.15f}, {-100, 0.9f, -93.5f, 1.025f},
      {91.75f, 0.9f, 91.75f, 0.9925f},  // halfway to the limit: the range halves
  };
  for (const Case &c : cases) {
    float a = c.aim, p = c.power;
    ClampShotToRim(a, p);
    EXPECT_NEAR(a, c.aimOut, 1e-4f) << c.aim << " " << c.power;
    EXPECT_NEAR(p, c.powerOut, 1e-4f) << c.aim << " " << c.power;
  }
}

class FreeThrowAimTest : public PlayersTest {
 protected:
  // Only what the aiming code needs is set: a shooter, the ball and a straight aim. The older
  // samples are set to 90 too, because a release uses the aim from two steps back.
  void SetUp() override {
    PlayersTest::SetUp();
    CFreeThrowManager &ft = FreeThrowManager;
    ft.Init();
    ft.m_shooter = &Player[6];
    GiveBall(Player[6]);
    ft.m_a1 = ft.m_a2 = ft.m_aim = 90.0f;
  }
  void TearDown() override {
    FreeThrowManager.Init();
    PlayersTest::TearDown();
  }
};

TEST_F(FreeThrowAimTest, AnEasingOfMoreThanAQuarterLetsGo) {
  struct Case {
    float h2, p;
    bool release;
  } cases[] = {{0.75f, 0.49f, true}, {0.75f, 0.5f, false}, {0.5f, 0.1f, false}, {0.51f, 0.2f, true}};
  for (const Case &c : cases) {
    CFreeThrowManager &ft = FreeThrowManager;
    ft.m_phase = CFreeThrowManager::PhaseAim;
    ft.m_h1 = 0.95f;
    ft.m_h2 = c.h2;
    ft.m_a1 = 92.0f;
    ft.m_a2 = 91.0f;
    ft.ModifyShot(c.p, 93.0f);
    EXPECT_EQ(ft.m_phase == CFreeThrowManager::PhaseRelease, c.release) << c.h2 << " " << c.p;
    if (c.release) {
      EXPECT_FLOAT_EQ(ft.m_aim, 91.0f) << "the aim two steps back";
      // The expected power goes through the same clamp. With the aim at 91 the lower limit is 0.96
      // + 0.065 / 3.5, about 0.979, so both 0.75 and 0.51 are lifted to that.
      float expect = c.h2, aim = 91.0f;
      ClampShotToRim(aim, expect);
      EXPECT_FLOAT_EQ(ft.m_h4, expect) << "the power two steps back, clamped";
    } else {
      // Without a release the samples move back one place: the new power enters h1, the old h1
      // goes to h2 and the old h2 to h3. The aims shift the same way.
      EXPECT_FLOAT_EQ(ft.m_h1, c.p);
      EXPECT_FLOAT_EQ(ft.m_h2, 0.95f);
      EXPECT_FLOAT_EQ(ft.m_h3, c.h2);
      EXPECT_FLOAT_EQ(ft.m_a2, 92.0f);
    }
  }
}

TEST_F(FreeThrowAimTest, HeldTooLongItGoesWithWhatTheArcShows) {
  CFreeThrowManager &ft = FreeThrowManager;
  ft.m_shotPending = ft.m_allowShot = 1;
  ft.m_rating = 0.8f;
  ft.m_phase = CFreeThrowManager::PhaseWait;
  // A steady pull of 0.75 of the range on both sticks: power 1, straight.
  const float stick = 0.2f + 0.8f * 0.75f;
  ft.ReleaseControl(&Player[6], stick, stick);
  ASSERT_EQ(ft.m_phase, CFreeThrowManager::PhaseAim);
  // The first pull only enters the aiming phase. After it the hold may last exactly kReleaseTicks
  // more calls; the next one releases the ball without any easing.
  for (int t = 0; t < CFreeThrowManager::kReleaseTicks; ++t) ft.ReleaseControl(&Player[6], stick, stick);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseAim);
  ft.ReleaseControl(&Player[6], stick, stick);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseRelease);
  EXPECT_FLOAT_EQ(ft.m_h4, 1.0f);
  EXPECT_FLOAT_EQ(ft.m_aim, 90.0f);
  // The release phase lasts for one call, and the next one closes the attempt and clears the
  // pending shot.
  ft.ReleaseControl(&Player[6], stick, stick);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseNone);
  EXPECT_EQ(ft.m_shotPending, 0);

  // Both sticks pushed forward never start an attempt.
  ft.m_shotPending = 1;
  ft.m_phase = CFreeThrowManager::PhaseWait;
  ft.ReleaseControl(&Player[6], -0.5f, -0.5f);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseWait);
}

// Replays the computer's random draws on a second generator to predict its arc. One draw decides
// whether the perfect arc is kept; if not, two more spoil speed and aim. A rating of 99 keeps all
// 200 arcs, and -1 means that the count is not checked.
TEST_F(FreeThrowAimTest, TheComputersPerfectArcByRating) {
  struct Case {
    int rating, kept;
  } cases[] = {{99, 200}, {50, -1}};
  for (const Case &c : cases) {
    overlay->m_playerInfo[1][Player[6].m_rosterSlot].m_rating[9] = int8_t(c.rating);
    FreeThrowManager.m_rating = float(c.rating) / 100.0f;
    int kept = 0;
    for (int i = 0; i < 200; ++i) {
      // ComputerTrajectory changes speed and aim in place, so both start from the same values in
      // every round.
      FreeThrowManager.m_speed = 30.0f;
      FreeThrowManager.m_aim = 90.0f;
      t_Random expect;
      expect.SetState(::Random.GetState());
      const bool keep = expect.Percent(t_Player::AdjustRating(c.rating));
      float speed = 30.0f, aim = 90.0f;
      if (!keep) {
        // The order matters, since the speed takes the first draw and the aim the second. At
        // rating 50 a draw of 10 makes the speed 30 x (1 + 0.001 x (5 - 15)) = 29.7, and a draw of
        // 3 moves the aim to 90 + 1.5 - 2.5 = 89.
        const float g30 = float(expect.Get(30u)), g5 = float(expect.Get(5u));
        speed *= 1.0f + 0.001f * ((1.0f - FreeThrowManager.m_rating) * g30 - 15.0f);
        aim += (1.0f - FreeThrowManager.m_rating) * g5 - 2.5f;
      }
      FreeThrowManager.ComputerTrajectory();
      EXPECT_FLOAT_EQ(FreeThrowManager.m_speed, speed);
      EXPECT_FLOAT_EQ(FreeThrowManager.m_aim, aim);
      EXPECT_EQ(::Random.GetState(), expect.GetState());
      kept += keep;
    }
    if (c.kept >= 0) EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(FreeThrowAimTest, TheLaunch) {
  CFreeThrowManager &ft = FreeThrowManager;
  ft.m_speed = 25.0f;
  ft.m_angle = 50.0f;
  // Speed 25 at 50 degrees gives about 6.43 along the floor and 7.66 upward.
  EXPECT_NEAR(ft.GetXZVelocity(), 25.0f * std::cos(50.0f * 3.14159f / 180.0f) * 0.4f, 1e-5f);
  EXPECT_NEAR(ft.GetYVelocity(), 25.0f * std::sin(50.0f * 3.14159f / 180.0f) * 0.4f, 1e-5f);
  // The correction is added before the limit of 3.5 degrees is applied, so 90 + 5 ends at 93.5 and
  // not at 95. An aim of 270 is first brought round to -90.
  struct Case {
    float aim, correction, heading;
  } cases[] = {{90, 0, 90}, {90, 5, 93.5f}, {-90, -2, -92}, {270, 0, -90}, {80, 0, 86.5f}};
  for (const Case &c : cases) {
    ft.m_aim = c.aim;
    ft.m_headingCorrection = c.correction;
    EXPECT_NEAR(ft.GetXZDirection(), c.heading, 1e-4f) << c.aim << " " << c.correction;
  }
  // The vector passed in is changed as well as stored. A release at the -x end is turned to the +x
  // side by flipping x and z, so one calculation serves both baskets, and a height below 90 is
  // raised to it.
  Vec3 low(-300.0f, 40.0f, 12.0f);
  ft.SetReleasePos(low);
  EXPECT_FLOAT_EQ(low.x, 300.0f);
  EXPECT_FLOAT_EQ(low.z, -12.0f);
  EXPECT_FLOAT_EQ(low.y, 90.0f);
  EXPECT_FLOAT_EQ(ft.m_release.x, 300.0f);
}

}  // namespace

namespace {

// The whole launch: a computer shooter's release frame hands the perfect arc to the ball, whose
// own flight then decides the attempt.
class FreeThrowFlightTest : public PlayersTest {
 protected:
  // Builds on a fresh ball and fresh baskets, so nothing of an earlier flight decides whether this
  // one drops.
  void SetUp() override {
    PlayersTest::SetUp();
    g_baskets = Baskets();
    CameraMgr.Init();
    GameRules.Init();
    Violation.Init();
    ball.Init(&BallModel::s_ballmodel[0]);
    ball.m_ai.SetSequence(nullptr);  // the match's reaction is not under test here
    GameState.m_state = t_GameState::FreeThrow;
  }
  void TearDown() override {
    // Takes the model away and switches the ball off, so later tests do not find it in flight.
    ball.Init(nullptr);
    ball.m_active = 0;
    g_baskets = Baskets();
    FreeThrowManager.Init();
    Violation.Init();
    GameRules.Init();
    CameraMgr.Init();
    PlayersTest::TearDown();
  }
  // Shooter at his line spot with the ball in his hand; released there; true when it drops.
  bool Shoot(t_Player &shooter, int rating) {
    // The rating is written before the line-up and decides how likely the arc is to be the perfect
    // one.
    overlay->m_playerInfo[shooter.m_team][shooter.m_rosterSlot].m_rating[9] = int8_t(rating);
    // The violator comes from the other side: player 1 against an away shooter, player 6 against a
    // home one.
    Violation.SetViolation(&Player[shooter.m_team ? 1 : 6], t_Violation::DefensiveFoul, true);
    Violation.m_shooter = &shooter;
    Violation.m_freeThrows = 1;
    FreeThrowManager.InitPlayersForFreeThrow();
    Vec3 spot = FreeThrowManager.GetPlayerPosition(&shooter);
    shooter.m_playerPhysic.SnapToPosition(spot, FreeThrowManager.GetPlayerDirection(&shooter));
    shooter.m_currentSkill->AttachBall(&ball);
    // No animation runs here, so the ball is put by hand where the shooter would hold it, in front
    // of him toward whichever basket he faces.
    ball.m_physic.m_position = spot + Vec3(12.0f * FreeThrowManager.m_direction, 86.0f, 0.0f);
    // Calls the release event directly instead of waiting for the clip to reach its frame.
    fe_FreeThrowReleaseFrame(&shooter);
    EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldLastFreeThrow);
    EXPECT_GT(FreeThrowManager.GetXZVelocity(), 0.0f);
    int tick = 0;
    // The flight ends in the net or on the floor. The limit of 200 ticks keeps a ball that does
    // neither from hanging the test, and such a shot counts as a miss.
    for (; tick < 200 && !ball.m_physic.m_inNet && !ball.m_physic.m_onFloor; ++tick) ball.PreUpdate();
    EXPECT_GT(tick, 20) << "a lob, not a line drive";
    return ball.m_physic.m_inNet != 0;
  }

  FreethrowGfx display;
  t_Ball &ball = t_Ball::g_gameBall;
};

TEST_F(FreeThrowFlightTest, ThePerfectArcDropsAtEitherEnd) {
  EXPECT_TRUE(Shoot(Player[7], 99)) << "toward +x";
  EXPECT_GT(ball.m_physic.m_position.x, 0.0f);
  // The first shot left the ball in the net, which would end the second flight before it began.
  ball.Init(&BallModel::s_ballmodel[0]);
  ball.m_ai.SetSequence(nullptr);
  EXPECT_TRUE(Shoot(Player[2], 99)) << "toward -x, from a mirrored release point";
  EXPECT_LT(ball.m_physic.m_position.x, 0.0f);
}

TEST_F(FreeThrowFlightTest, APerturbedArcCanMiss) {
  int made = 0;
  for (int i = 0; i < 20; ++i) {
    ball.Init(&BallModel::s_ballmodel[0]);
    ball.m_ai.SetSequence(nullptr);
    made += Shoot(Player[7], 0);
  }
  EXPECT_LT(made, 20);
}

}  // namespace

namespace {

class FreeThrowRefereeTest : public FreeThrowTest {
 protected:
  // The base fixture comes first because it resets the violation and the fouls, which Foul then
  // fills for a trip of two shots.
  void SetUp() override {
    FreeThrowTest::SetUp();
    t_Ball::g_gameBall.Init(&BallModel::s_ballmodel[0]);
    t_Ball::g_gameBall.m_ai.SetSequence(nullptr);
    Foul(Player[1], Player[6], 2, true);
    FreeThrowManager.InitPlayersForFreeThrow();
    GameState.m_state = t_GameState::FreeThrow;
  }
  void TearDown() override {
    t_Ball::g_gameBall.Init(nullptr);
    t_Ball::g_gameBall.m_active = 0;
    // The referees live in a static array, so a task left running would still be there in the next
    // test.
    for (t_Referee &r : RefereeMgr::Referee) r.m_refTask.ClearAllSequence();
    FreeThrowTest::TearDown();
  }
  using RefTask = void (*)(t_Referee *);
};

// While more shots follow, the referee under the basket is needed to return the ball. On the last
// one he is sent off to his ordinary position, and the other two still go to their free-throw
// spots.
TEST_F(FreeThrowRefereeTest, TheUnderBasketRefereeStaysUntilTheLastAttempt) {
  t_Referee *under = FreeThrowManager.UnderBasketReferee();
  ASSERT_NE(under, nullptr);
  FreeThrowManager.SetPlayerTask(under);
  EXPECT_EQ(under->m_refTask.m_cpuSequence, RefTask(TaskGotoFreeThrowPosition));
  FreeThrowManager.m_shotsTaken = 1;  // the second of two
  FreeThrowManager.SetPlayerTask(under);
  EXPECT_EQ(under->m_refTask.m_cpuSequence, RefTask(RefTaskGotoPosition));
  for (t_Referee &r : RefereeMgr::Referee)
    if (&r != under) {
      FreeThrowManager.SetPlayerTask(&r);
      EXPECT_EQ(r.m_refTask.m_cpuSequence, RefTask(TaskGotoFreeThrowPosition));
    }
}

// Follows the ball's way back step by step. Players and referees have to be in place before the
// ball is given to the referee, and the players' waiting tasks have run before his own, which then
// moves on to returning the ball.
TEST_F(FreeThrowRefereeTest, TheBallGoesFromTheRefereeUnderTheBasketToTheShooter) {
  t_Referee *under = FreeThrowManager.UnderBasketReferee();
  FreeThrowManager.SnapEveryoneToPosition();
  FreeThrowManager.SnapPlayersToPosition(true);
  FreeThrowManager.SnapBallToRef();
  ASSERT_TRUE(under->HasBall());
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_refereeHolder, under);
  for (t_Player &p : Player) p.m_tasks.m_cpuSequence(&p);  // everybody waits at his spot
  TaskWaitForFreeThrow(under);
  EXPECT_EQ(FreeThrowManager.m_snapAllowed, 0);
  ASSERT_EQ(under->m_refTask.m_cpuSequence, RefTask(RefTaskReturnBallAfterFreeThrow));
  // The step counter is set by hand to the point where a single call makes the pass; afterwards it
  // is back at 0.
  under->m_state[2] = 4;
  RefTaskReturnBallAfterFreeThrow(under);
  EXPECT_EQ(under->GetRefereeSkill()->m_passTarget, &Player[6]);
  EXPECT_EQ(under->m_state[2], 0);
}

}  // namespace

namespace {

// A person at the line: both sticks pulled back draw the set, a quick easing lets the ball go.
TEST_F(FreeThrowAimTest, APersonShootsWithBothSticks) {
  ConnectPad(2, 1, 6);
  ASSERT_EQ(Player[6].m_pad, 2);
  CFreeThrowManager &ft = FreeThrowManager;
  GameState.m_state = t_GameState::FreeThrow;
  ft.m_human = 1;
  ft.m_shotsAwarded = 1;
  ft.m_shotPending = ft.m_allowShot = 1;
  ft.m_rating = 0.8f;
  ft.Reset();
  ASSERT_EQ(ft.m_phase, CFreeThrowManager::PhaseWait);
  // Installing the handler does two things: it connects the pad to the free-throw controls and
  // gives the shooter his task. That task sits in the computer's slot even for a person, and the
  // human slot stays empty.
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerFreeThrow);
  EXPECT_EQ(Controller.m_padInfo[2].m_handler, &g_freeThrowControlHandler);
  EXPECT_EQ(Player[6].m_tasks.m_cpuSequence, &TaskFreeThrowShoot);
  EXPECT_EQ(Player[6].m_tasks.m_humanSequence, nullptr);

  ulPad &pad = ulpadMgr.m_pad[2];
  // Raw stick values rest at 128, and pulling back raises them.
  auto tick = [&](int y) {
    pad.m_leftY = pad.m_rightY = y;
    g_freeThrowControlHandler.Update(&Player[6], 2);
  };
  tick(128);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseWait) << "sticks at rest";
  // This is 128 + 102 = 230, since the fraction of 102.4 is cut. The lost part is why the power
  // below is checked with a small tolerance.
  const int pulled = 128 + int(128.0f * (0.2f + 0.8f * 0.75f));
  // Several ticks are needed, because the release looks at the power from two steps back and that
  // sample has to be a full pull by then.
  for (int t = 0; t < 6; ++t) tick(pulled);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseAim);
  EXPECT_NEAR(ft.m_h1, 1.0f, 0.02f);
  // 150 is 22 above the centre, about 0.17 of the range and inside the dead zone, so the power
  // falls from about 1 to 0.
  tick(150);  // eased quickly
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseRelease);
  tick(150);
  EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseNone);
  EXPECT_EQ(ft.m_shotPending, 0);
  EXPECT_EQ(GameGlobals::g_nShotClockSeconds, 24) << "the last attempt gives the clocks back";

  // The button turns the trajectory display on, and the press is cleared so that nothing else
  // reacts to it.
  pad.m_newPress = PAD_SELECT;
  tick(128);
  EXPECT_EQ(ft.m_trajectoryView, 1);
  EXPECT_EQ(pad.m_newPress, 0);
  // The handler and the controller are global, so they are released before the next test connects
  // a pad.
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerNone);
  Controller.SetHandler(nullptr);
}

}  // namespace

namespace {

// While a person shoots, his d-pad leaves his left stick alone; a computer shooter, or the end of
// the trip, gives the d-pad the stick back.
TEST_F(FreeThrowAimTest, APersonsDpadStopsDrivingHisLeftStickAtTheLine) {
  ConnectPad(2, 1, 6);
  ASSERT_EQ(Player[6].m_pad, 2);
  const int aiType = Player[6].m_aiType;
  // Marks him as a person's player before SetShooter, which then takes the d-pad off his left
  // stick at once.
  Player[6].m_aiType = t_Player::AIHuman;
  ulPad &pad = ulpadMgr.m_pad[2];
  CFreeThrowManager &ft = FreeThrowManager;
  ft.SetShooter(&Player[6]);
  EXPECT_EQ(pad.m_leftAlwaysAnalog, 1);
  ft.Begin(true);
  // Handing the shot to the computer and back switches the stick each time, so the flag has to
  // follow the current shooter and not just the start of the trip.
  ft.SetHuman(false);  // the computer takes the shot over
  EXPECT_EQ(ft.m_human, 0);
  EXPECT_EQ(pad.m_leftAlwaysAnalog, 0);
  ft.SetHuman(true);
  EXPECT_EQ(pad.m_leftAlwaysAnalog, 1);
  EXPECT_EQ(GameGlobals::g_bInManFreeThrow, 1);
  ft.Stop();
  EXPECT_EQ(pad.m_leftAlwaysAnalog, 0) << "after the trip the d-pad moves him again";
  Player[6].m_aiType = aiType;
}

}  // namespace
