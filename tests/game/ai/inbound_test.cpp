/*
 * Checks how a throw-in is set up: where the spot lies, who throws, which referee serves him and
 * how the ball reaches the thrower. The Init calls choose spot, inbounder and referees; the
 * SetOffensePlayerForInbound and SetRefereeForInbound calls then give those people their places or
 * tasks, and the tasks carry on until the ball is handed over. Several tests skip the Init step
 * and write the spot, side or referee straight into the global manager. Nearest-player choices
 * read prebuilt distance tables, so people must be placed before the tables are rebuilt.
 */
#include "game/ai/inbound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/gameglobals.h"
#include "game/ai/passcoach.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// A throw-in for the home side (team 0) in the first period, with the referees in zones 0, 1, 2.
class InboundTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    GameState.m_state = t_GameState::Inbound;
    // Each referee gets a zone of his own, so a lookup by zone has one answer.
    for (int i = 0; i < RefereeMgr::kReferees; ++i) RefereeMgr::Referee[i].m_refZone = i;
    ball().m_ai.m_holdMode = t_BallAI::HoldNone;
    ball().m_ai.m_refereeHolder = nullptr;
    PassingCoach.Init();
    GameGlobals::g_bSubstitutionPending = 0;
    Violation.Init();
  }
  void TearDown() override {
    GameGlobals::g_bSubstitutionPending = 0;
    for (auto &side : Substitute.m_slotLeaving)
      for (int32_t &s : side) s = 0;
    t_Ball::g_gameBall.m_ai.m_refereeHolder = nullptr;
    for (t_Referee &r : RefereeMgr::Referee) {
      r.m_skillData.m_ball = nullptr;
      r.m_refTask.ClearAllSequence();
    }
    // m is a reference, so this assignment resets the global manager itself and no spot, side or
    // referee leaks into the next test.
    m = t_InboundManager();
    PlayersTest::TearDown();
  }
  static t_Ball &ball() { return t_Ball::g_gameBall; }
  // Moves the ball and rebuilds both tables, since the searches would otherwise work from old
  // distances. Place players before calling this, not after.
  void BallAt(float x, float z) {
    ball().m_physic.m_position = Vec3(x, 4.7f, z);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  t_InboundManager &m = InboundManager;
};

TEST_F(InboundTest, TheInbounderStandsOffTheBallAlongTheLineAwayFromTheReferee) {
  struct Case {
    Vec3 spot;
    float side;
    Vec3 ball;
    Vec3 player, referee;
  } cases[] = {
      {{596, 0, 150}, 1, {400, 0, 0}, {596, 0, 150}, {596, 0, 270}},
      {{596, 0, 150}, 1, {590, 0, 120}, {596, 0, 90}, {596, 0, 270}},    // ball 31 in away
      {{-200, 0, 368}, -1, {-180, 0, 340}, {-140, 0, 368}, {-320, 0, 368}},  // sideline: along x
      {{-200, 0, 368}, -1, {-200, 0, 300}, {-200, 0, 368}, {-320, 0, 368}},  // 68 in away
  };
  // The referee stands 120 in from the spot toward m_side: 150 + 120 = 270, or -200 - 120 = -320.
  // The player stays on the spot unless the ball lies close to it; then he steps 60 in the other
  // way, 150 - 60 = 90 or -200 + 60 = -140. A ball 31 in away moves him, one 68 in away does not.
  for (const Case &c : cases) {
    m.m_spot = c.spot;
    m.m_side = c.side;
    BallAt(c.ball.x, c.ball.z);
    EXPECT_EQ(m.CalcInboundPlayerPos(), c.player) << c.ball.x << " " << c.ball.z;
    EXPECT_EQ(m.CalcInboundRefereePos(), c.referee);
  }
}

TEST_F(InboundTest, TheInboundRefereeStandsTowardTheMiddleOrStaysOnHisSideOfTheBall) {
  struct Case {
    const char *name;
    Vec3 spot;
    bool atSpot;
    float refereeAt, ballAt;  // along the line
    float side;
  } cases[] = {
      {"end line, far from the axis", {596, 0, 200}, false, 250, 250, -1},
      {"end line, at the spot", {-596, 0, -150}, true, -200, -200, 1},
      {"end line, near the axis: his side of the ball", {596, 0, 100}, false, -100, 50, -1},
      {"end line, near the axis, other side", {596, 0, 100}, false, 120, 50, 1},
      {"sideline far along", {400, 0, -368}, false, 0, 0, -1},
      {"sideline near the middle", {100, 0, -368}, false, 200, 50, 1},
  };
  // The side is a sign along the line. Far from the middle it points back toward it: z = 200 gives
  // -1, z = -150 gives 1. Near the middle it follows the referee's place relative to the ball:
  // -100 against 50 gives -1, 120 against 50 gives 1.
  for (const Case &c : cases) {
    m.m_spot = c.spot;
    m.m_inboundReferee = &RefereeMgr::Referee[1];
    // An x of 596 either way marks an end line, where positions vary along z; on a sideline they
    // vary along x.
    const bool end = std::fabs(c.spot.x) == 596.0f;
    RefereeMgr::Referee[1].m_refPhysic.m_position = end ? Vec3(600, 0, c.refereeAt) : Vec3(c.refereeAt, 0, 370);
    BallAt(end ? 500.0f : c.ballAt, end ? c.ballAt : 300.0f);
    m.SetRefInboundSideOfBall(c.atSpot);
    EXPECT_EQ(m.m_side, c.side) << c.name;
  }
}

TEST_F(InboundTest, ATimeOutThrowInIsTakenFromTheSidelineLateGamesJustPastMidCourt) {
  // From the third period on the home side attacks the +x rim: just past mid-court is x = 36.
  struct Case {
    int period, ticks;
    float ballX, ballZ;
    Vec3 spot;
  } cases[] = {
      {3, 3600, -250, 10, {-250, 0, 368}},
      {3, 3599, -250, 10, {36, 0, 368}},
      {4, 9000, 100, -10, {36, 0, -368}},
      {1, 3000, 560, -10, {528, 0, -368}},
      {0, 3000, -600, 0, {-528, 0, -368}},
  };
  // The sign of the ball's z picks the sideline, and z = 0 falls to the negative one. Its x is
  // kept but held within 528, so 560 becomes 528 and -600 becomes -528. In period 3 the move to x
  // = 36 begins below 3600 ticks, with 3600 itself still outside; in period 4 it already applies
  // at 9000.
  for (const Case &c : cases) {
    GameState.m_period = c.period;
    BallAt(c.ballX, c.ballZ);
    m.InitTimeoutInbound(0, c.period, c.ticks);
    EXPECT_EQ(m.m_spot, c.spot) << "period " << c.period << " ticks " << c.ticks;
    EXPECT_EQ(m.m_deadBall, 1);
    ASSERT_NE(m.m_inboundReferee, nullptr);
    ASSERT_NE(m.m_retrievingReferee, nullptr);
  }
}

TEST_F(InboundTest, TheBestInbounderIsTheNearestOfSlotsZeroFourAndTwo) {
  // Team 0's players by court position are Player[0..4].
  for (int i = 0; i < 5; ++i) Player[i].m_playerPhysic.m_position = Vec3(-100.0f * float(i), 0, 0);
  BallAt(-300, 0);  // Player[3] is nearest but slot 3 never throws in
  // Slots 4 and 2 are both 100 in from the ball, at x = -400 and -200, so this also pins the tie:
  // slot 4 wins. Slot 0 is 300 in away.
  EXPECT_EQ(m.GetBestInboundPlayer(0), &Player[4]);
  GameGlobals::g_bSubstitutionPending = 1;
  // Indexed by team, then slot. With slot 4 leaving, slot 2 at 100 in beats slot 0 at 300.
  Substitute.m_slotLeaving[0][4] = 1;
  EXPECT_EQ(m.GetBestInboundPlayer(0), &Player[2]);
  Substitute.m_slotLeaving[0][2] = Substitute.m_slotLeaving[0][0] = 1;
  EXPECT_EQ(m.GetBestInboundPlayer(0), &Player[0]) << "all being substituted: slot 0";
}

TEST_F(InboundTest, TheInboundRefereeIsTheOneCoveringTheSpot) {
  struct Case {
    Vec3 spot;
    int zone;
  } cases[] = {{{596, 0, 100}, 2}, {{-596, 0, 100}, 1}, {{100, 0, 368}, 0},
               {{100, 0, -368}, t_Basket::GetDirection(0) > 0 ? 1 : 2}};
  GameState.m_offenseTeam = 0;
  // On an end line the sign of x decides the zone. On the sideline with negative z it depends on
  // which way the offense attacks, so the expected zone is worked out from the direction.
  for (const Case &c : cases) {
    m.m_spot = c.spot;
    EXPECT_EQ(m.GetBestInboundReferee(), RefereeMgr::GetRefInZone(c.zone)) << c.spot.x << " " << c.spot.z;
  }
}

TEST_F(InboundTest, AfterABasketTheInbounderFetchesTheBallForTheEndLineBesideTheBasket) {
  for (int i = 0; i < 10; ++i) Player[i].m_playerPhysic.m_position = Vec3(-100.0f, 0, -200.0f + 40.0f * float(i));
  // About 51 in from the ball, while the others stand at x = -100, at least 250 in away, so slot 0
  // is the clear choice.
  Player[0].m_playerPhysic.m_position = Vec3(-300, 0, 50);
  BallAt(-350, 40);
  const float d = float(t_Basket::GetDirection(0));
  m.InitShotMadeInbound(0);
  EXPECT_EQ(m.m_inbounder, &Player[0]);
  // Minus the attack direction gives the end line his own side defends. No referee is assigned
  // below because the inbounder fetches the ball himself.
  EXPECT_EQ(m.m_spot, Vec3(-596.0f * d, 0, 150));
  EXPECT_EQ(m.m_inboundReferee, nullptr);
  EXPECT_EQ(m.m_retrievingReferee, nullptr);
  m.SetOffensePlayerForInbound(&Player[0]);
  EXPECT_EQ(Player[0].m_state[2], Person::SetPieceInbound);
  EXPECT_EQ(Player[0].m_tasks.m_cpuSequence, &TaskInboundAfterShotBall);
  EXPECT_EQ(Player[0].m_playerPhysic.m_cpuGotoAction, uint32_t(PersonPhysic::PhysWalk)) << "the ball is near: he walks";
  // A team-mate holding a zone spot gives it up for his throw-in spot.
  Player[1].m_offenseSkill->m_zoneDuration.Set(90, false);
  m.SetOffensePlayerForInbound(&Player[1]);
  EXPECT_EQ(Player[1].m_state[2], Person::SetPieceInbound);
  EXPECT_TRUE(Player[1].m_offenseSkill->OffenseDurationRunOut());

  // A throw-in already flying is left alone when his role is asked for again.
  Player[0].m_tasks.ClearAllSequence();
  // Role and tasks are wiped first, so the checks below would show it if either were handed out
  // again.
  Player[0].m_state[2] = 0;
  ball().m_ai.m_holdMode = t_BallAI::HoldInboundPass;
  m.SetOffensePlayerForInbound(&Player[0]);
  EXPECT_EQ(Player[0].m_state[2], 0);
  EXPECT_EQ(Player[0].m_tasks.m_cpuSequence, nullptr);
}

TEST_F(InboundTest, TheReadyInbounderFacesTheCourtWaitsAndStartsTheInboundClock) {
  t_Player &p = Player[2];
  GiveBall(p);
  GameState.m_inboundClock.Reset(false);
  // Queued first so that the null sequence below proves the task ended itself within a single
  // call.
  p.m_tasks.SetAllSequence(TaskInboundPeriodStart);
  TaskInboundPeriodStart(&p);
  EXPECT_EQ(p.m_tasks.m_cpuSequence, nullptr);
  EXPECT_EQ(p.m_ballSkill->m_timer.GetCount(), 20);
  EXPECT_EQ(p.m_playerRecord.m_inboundJump, 1);
  EXPECT_EQ(p.m_personRecord.m_mayDribble, 0);
  EXPECT_TRUE(GameState.m_inboundClock.IsRunning());
}

TEST_F(InboundTest, APeriodStartPlacesEveryoneAndTheRefereeHandsTheBallInAfterTwentyTicks) {
  const float d = float(t_Basket::GetDirection(1));
  GameState.m_offenseTeam = 1;
  GameState.m_defenseTeam = 0;
  // The offense and defense teams are set before this call. Player 7 is team 1's slot 2, as 5 + 2
  // = 7.
  m.InitPeriodStartInbound(1);
  // Team 1's slot-2 player, behind the end line his side defends.
  ASSERT_EQ(m.m_inbounder, &Player[7]);
  EXPECT_EQ(Player[7].m_playerPhysic.m_position, Vec3(-596.0f * d, 0, -150));
  EXPECT_EQ(m.m_periodStart, 1);
  for (t_Player &p : Player) EXPECT_EQ(p.m_state[2], Person::SetPieceInbound) << p.m_index;

  t_Referee *r = m.m_inboundReferee;
  ASSERT_NE(r, nullptr);
  // Runs for all the referees, as in play; the one picked by the Init call is put at z = -150 +
  // 120 = -30 with the ball.
  for (t_Referee &ref : RefereeMgr::Referee) m.SetRefereeForInbound(&ref);
  EXPECT_EQ(r->m_refPhysic.m_position.x, -596.0f * d);
  EXPECT_EQ(r->m_refPhysic.m_position.z, -30.0f) << "120 in along the line, toward the middle";
  EXPECT_TRUE(r->HasBall());
  // Nineteen calls must leave the pass unstarted; the twentieth, after the loop, names the referee
  // as passer and the inbounder as receiver.
  for (int tick = 1; tick < 20; ++tick) RefTaskInboundPeriodStart(r);
  EXPECT_EQ(PassingCoach.m_refereePasser, nullptr);
  RefTaskInboundPeriodStart(r);
  EXPECT_EQ(PassingCoach.m_refereePasser, r);
  EXPECT_EQ(PassingCoach.m_receiver, &Player[7]);
}

TEST_F(InboundTest, CrossSnapsEveryoneAndGivesTheBallToTheInboundReferee) {
  for (int i = 0; i < 10; ++i) Player[i].m_playerPhysic.m_position = Vec3(-100.0f, 0, -200.0f + 40.0f * float(i));
  BallAt(-150, 0);
  // Player 6 belongs to team 1, so team 0 gets the throw-in. The location must be set before the
  // Init call, which keeps its x of -200 and moves z from 350 out to the line at 368.
  Violation.SetViolation(&Player[6], t_Violation::OutOfBounds, false);
  Violation.SetViolationLocation(Vec3(-200, 0, 350));
  m.InitViolationInbound(0);
  EXPECT_EQ(m.m_spot, Vec3(-200, 0, 368));
  ASSERT_NE(m.m_inboundReferee, nullptr);
  m.SetOffensePlayerForInbound(m.m_inbounder);
  // Taken before the snap because the result depends on where the ball lies, and the snap gives
  // the ball to the referee.
  const Vec3 inbounderAt = m.CalcInboundPlayerPos();
  m.SnapEveryoneToPosition();
  EXPECT_EQ(m.m_deadBall, 0);
  EXPECT_EQ(m.m_inbounder->m_playerPhysic.m_position, inbounderAt);
  EXPECT_EQ(m.m_inboundReferee->m_refPhysic.m_position.x, m.CalcInboundRefereePos().x);
  EXPECT_TRUE(m.m_inboundReferee->HasBall());
  EXPECT_EQ(m.m_inboundReferee->m_refTask.m_cpuSequence, &RefTaskInboundDeadBall);
}

TEST_F(InboundTest, TheReceiverSearchesLookAtTeamMatesOnly) {
  for (int i = 0; i < 10; ++i) Player[i].m_playerPhysic.m_position = Vec3(-100.0f * float(i % 5), 0, i < 5 ? 0.0f : 200.0f);
  // Nothing here goes through BallAt, so the tables are rebuilt by hand after the players are
  // placed.
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  // Players 1 and 3 are both 100 in from player 2, so the lower slot wins the tie.
  EXPECT_EQ(PassingCoach.FindPassReceiverByDistance(&Player[2]), &Player[1]);
  // Along a heading the nearer of two in that direction wins; nobody else on the side: his first.
  EXPECT_EQ(PassingCoach.FindPassReceiverByDirection(&Player[2], 90.0f), &Player[1]);
  // Headings run from +z toward +x, so 90 points at players 1 and 0 and -90 at players 3 and 4.
  EXPECT_EQ(PassingCoach.FindPassReceiverByDirection(&Player[2], -90.0f), &Player[3]);
  EXPECT_EQ(PassingCoach.GetPassReceiverByIcon(&Player[2], 4), &Player[4]);
  EXPECT_EQ(PassingCoach.GetPassReceiverByIcon(&Player[2], 2), nullptr) << "never himself";
}

}  // namespace
