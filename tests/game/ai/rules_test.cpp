#include "game/ai/rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/ai/basket.h"
#include "game/ai/inbound.h"
#include "game/ai/passcoach.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// Live play in the first period: the home side (team 0) attacks the rim at -x, so its back court
// is x > 0; every rule switched on.
class GameRulesTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    for (int rule = LowmemRules::FirstCheck; rule <= LowmemRules::ShotClock; ++rule) ::Rules->m_rule[rule] = 1;
    GameRules.Init();
    Violation.Init();
    for (t_Player &p : Player) {
      p.m_inKeyClock.Reset(true);
      p.m_backToBasketClock.Reset(true);
      p.m_action.ClearAction();
    }
    GameState.m_gameClock.Init(9000);
    GameState.m_gameClock.Reset(true);
    GameState.m_upCourtClock.Reset(true);
    GameState.m_shotClock.Reset(true);
    // Everybody spread out in the home side's front court, far from the key.
    std::vector<Vec3> spots;
    for (int i = 0; i < kPlayers; ++i) spots.push_back(Vec3(-100.0f - 20.0f * float(i), 0.0f, -280.0f + 56.0f * float(i)));
    Place(spots);
    ball().m_ai.m_holdMode = t_BallAI::HoldNone;
    ball().m_ai.m_shotType = t_BallAI::ShotNone;
    ball().m_physic.m_rimContact = ball().m_physic.m_boardContact = ball().m_physic.m_overBoard = 0;
    PassingCoach.Init();
  }
  void TearDown() override {
    Violation.Init();
    GameRules.Init();
    InboundManager.m_inbounder = nullptr;
    PlayersTest::TearDown();
  }

  static t_Ball &ball() { return t_Ball::g_gameBall; }

  void Hold(t_Player &p) {
    GiveBall(p);
    ball().m_ai.m_holdMode = t_BallAI::HoldPlayer;
    ball().m_physic.m_position = p.m_playerPhysic.m_position;
  }
  void Move(t_Player &p, float x, float z) {
    p.m_playerPhysic.m_position = Vec3(x, 0.0f, z);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    if (ball().m_ai.m_holder == &p) ball().m_physic.m_position = p.m_playerPhysic.m_position;
  }

  // Frames of the rules until one calls a violation; the frame it came on (0 none).
  int RunUntilViolation(int frames) {
    for (int f = 1; f <= frames; ++f) {
      GameRules.Update();
      if (!GameState.IsState(t_GameState::InPlay, 0) && !GameState.IsState(t_GameState::Inbound, 0)) return f;
      if (!m_trace.linesStartingWith("rules violation").empty()) return f;
    }
    return 0;
  }
  // The violations called, as "kind player".
  std::vector<std::string> Called() const {
    std::vector<std::string> out;
    for (const std::string &l : m_trace.linesStartingWith("rules violation ")) out.push_back(l.substr(16));
    return out;
  }
  static int Turnovers(int team) { return TeamGameStat[team].add(16, 0); }

  host::TraceCapture m_trace;
};

TEST_F(GameRulesTest, AHolderKeptInHisBackCourtLosesTheBallOnTheUpCourtClock) {
  t_Player &holder = Player[1];
  Hold(holder);
  Move(holder, 200.0f, -100.0f);
  EXPECT_EQ(RunUntilViolation(300), 240);
  EXPECT_EQ(Called(), std::vector<std::string>{"5 on player 1"});
  EXPECT_EQ(GameState.m_state, t_GameState::Inbound);
  EXPECT_EQ(Turnovers(0), 1);
  EXPECT_EQ(Turnovers(1), 0);
  // The ball goes in at the mid-court line of the other side's front court, on the holder's side.
  const Vec3 spot = Violation.m_savedInboundLocation;
  EXPECT_EQ(spot.x, 24.0f * float(t_Basket::GetDirection(1)));
  EXPECT_EQ(spot.z, -368.0f);
  EXPECT_EQ(InboundManager.m_spot, spot);
  EXPECT_EQ(InboundManager.m_inbounder->m_team, 1);
}

TEST_F(GameRulesTest, TheUpCourtClockRestartsInTheFrontCourtAndOnlyTheFirstViolationOfAFrameIsCalled) {
  t_Player &holder = Player[1];
  Hold(holder);
  Move(holder, 200.0f, -100.0f);
  for (int f = 0; f < 200; ++f) GameRules.Update();
  // Within 24 in of the line the up-court clock starts again (he is still in his back court).
  Move(holder, 10.0f, -100.0f);
  GameRules.Update();
  Move(holder, 200.0f, -100.0f);
  // The shot clock runs out on the very frame the up-court clock does: only the up-court call.
  GameState.m_shotClock.SetTime(240 + 3);
  EXPECT_EQ(RunUntilViolation(300), 240);
  EXPECT_EQ(Called(), std::vector<std::string>{"5 on player 1"});
  EXPECT_EQ(Turnovers(0), 1);
}

TEST_F(GameRulesTest, TheShotClockRestartsOnTheRimAndChargesAnAirBallOnlyOnceItIsDown) {
  t_Player &shooter = Player[0];
  GameRules.UpdateLastPossession(&shooter);
  ball().m_ai.m_holdMode = t_BallAI::HoldShot;
  ball().m_ai.m_shotType = t_BallAI::ShotJumpShot;
  GameState.m_shotClock.SetTime(30);
  ball().m_physic.m_rimContact = 1;
  GameRules.Update();
  EXPECT_EQ(GameState.m_shotClock.GetTime(), 720);
  EXPECT_TRUE(GameState.m_shotClock.IsRunning());

  // An air ball: the clock runs out in flight and nobody is charged until it lands.
  ball().m_physic.m_rimContact = 0;
  GameState.m_shotClock.SetTime(3);
  EXPECT_EQ(RunUntilViolation(10), 0);
  EXPECT_TRUE(GameState.m_shotClock.IsExpired());
  ball().m_ai.m_holdMode = t_BallAI::HoldMissedShot;
  EXPECT_EQ(RunUntilViolation(1), 1);
  EXPECT_EQ(Called(), std::vector<std::string>{"6 on player 0"});
}

TEST_F(GameRulesTest, OffensiveThreeSecondsNeedsAPersonOrTheBall) {
  // Team 0 attacks -x: the key is 336..564 in from mid-court at the -x end, |z| < 72.
  t_Player &post = Player[2];
  Move(post, -450.0f, 0.0f);
  Hold(Player[0]);
  EXPECT_EQ(RunUntilViolation(400), 0) << "a computer post without the ball";
  ConnectPad(0, 0, 2);
  post.m_aiType = t_Player::AIHuman;
  EXPECT_EQ(RunUntilViolation(400), 150);
  EXPECT_EQ(Called(), std::vector<std::string>{"1 on player 2"});
  EXPECT_EQ(Turnovers(0), 1);
}

TEST_F(GameRulesTest, DefensiveThreeSecondsIsATechnicalWithoutATurnover) {
  t_Player &defender = Player[7];
  Hold(Player[0]);
  ConnectPad(0, 1, 2);
  defender.m_aiType = t_Player::AIHuman;
  // Within 72 in of an attacker he is guarding him: never called.
  Move(defender, -450.0f, 0.0f);
  Move(Player[2], -450.0f, 60.0f);
  EXPECT_EQ(RunUntilViolation(400), 0);
  Move(Player[2], -250.0f, 200.0f);
  EXPECT_EQ(RunUntilViolation(400), 150);
  EXPECT_EQ(Called(), std::vector<std::string>{"2 on player 7"});
  EXPECT_EQ(Violation.m_technical, t_Violation::DefensiveInKey);
  EXPECT_EQ(Turnovers(0), 0);
  EXPECT_EQ(Turnovers(1), 0);
}

TEST_F(GameRulesTest, TheTechnicalShooterComesFromTheOtherSideAndAlwaysExists) {
  // Roster ratings 9 by slot; the side's players in team order are slots 11, 10, 9, 8, 7.
  struct Case {
    const char *name;
    int side;
    int ratings[5];
    int shooter;
  } cases[] = {
      {"the best of the side", 1, {10, 40, 20, 40, 5}, 6},  // ties keep the earlier
      {"nobody rated: the side's first", 0, {0, 0, 0, 0, 0}, 0},
      {"negative ratings do not count", 1, {-5, -1, 0, 0, 0}, 5},
  };
  for (const Case &c : cases) {
    int k = 0;
    for (t_Player *p = t_Player::FirstOfTeam(c.side); p; p = p->m_nextTeammate) p->m_record->m_rating[9] = int8_t(c.ratings[k++]);
    Violation.SetTechnicalShooter(c.side);
    ASSERT_NE(Violation.m_shooter, nullptr) << c.name;
    EXPECT_EQ(Violation.m_shooter->m_index, c.shooter) << c.name;
  }
}

TEST_F(GameRulesTest, BackcourtIsCalledOnlyAfterTheSideHasHeldTheBallInItsFrontCourt) {
  // A throw-in: the inbounder may hold the ball in his back court, so may a team-mate before the
  // side has had it in its front court.
  GameState.m_state = t_GameState::Inbound;
  InboundManager.m_inbounder = &Player[0];
  Hold(Player[0]);
  Move(Player[0], 300.0f, 368.0f);
  EXPECT_EQ(RunUntilViolation(5), 0);
  Hold(Player[1]);
  Move(Player[1], 200.0f, 0.0f);
  EXPECT_EQ(RunUntilViolation(5), 0);
  // In play: into the front court, then a pass back to a team-mate behind the line.
  GameState.m_state = t_GameState::InPlay;
  Move(Player[1], -50.0f, 0.0f);
  GameRules.Update();
  EXPECT_EQ(GameRules.m_frontCourt[0], 1);
  ball().m_ai.m_holder = nullptr;
  Player[1].m_personRecord.m_ball = nullptr;
  ball().m_ai.m_holdMode = t_BallAI::HoldPass;
  ball().m_physic.m_position = Vec3(30.0f, 50.0f, 0.0f);
  PassingCoach.m_passer = &Player[1];
  GameRules.Update();
  EXPECT_EQ(GameRules.m_backCourtPasser[0], &Player[1]);
  Hold(Player[3]);
  Move(Player[3], 150.0f, 50.0f);
  EXPECT_EQ(RunUntilViolation(1), 1);
  EXPECT_EQ(Called(), std::vector<std::string>{"8 on player 1"}) << "the passer is charged";
  EXPECT_EQ(Turnovers(0), 1);
}

TEST_F(GameRulesTest, ALooseBallInTheBackCourtClearsTheBackcourtRecords) {
  GameRules.m_frontCourt[0] = 1;
  GameRules.m_backCourtPasser[0] = &Player[1];
  ball().m_ai.m_holdMode = t_BallAI::HoldLoose;
  ball().m_physic.m_position = Vec3(100.0f, 0.0f, 0.0f);
  GameRules.Update();
  EXPECT_EQ(GameRules.m_frontCourt[0], 0);
  EXPECT_EQ(GameRules.m_backCourtPasser[0], nullptr);
}

TEST_F(GameRulesTest, TheInboundBackcourtCheckStopsLateInTheFourthPeriodAndInOvertime) {
  struct Case {
    int period;
    int ticksLeft;
    bool checked;
  } cases[] = {{0, 9000, true},  {3, 4500, true},  {3, 3630, true},
               // The clock reads whole seconds: 3601 ticks show 2:00, no longer more than two minutes.
               {3, 3601, false}, {3, 3570, false}, {4, 9000, false}};
  for (const Case &c : cases) {
    m_trace.clear();
    Violation.Init();
    GameState.m_state = t_GameState::Inbound;
    GameState.m_period = c.period;
    GameState.m_offenseTeam = 0;
    GameState.m_defenseTeam = 1;
    GameState.m_gameClock.SetTime(c.ticksLeft);
    InboundManager.m_inbounder = &Player[0];
    GameRules.m_frontCourt[0] = 1;
    // Team 0's back court is x > 0 in periods 0 and 1, x < 0 from period 2 on.
    Hold(Player[1]);
    Move(Player[1], c.period >= 2 ? -200.0f : 200.0f, 0.0f);
    GameRules.Update();
    EXPECT_EQ(!Called().empty(), c.checked) << "period " << c.period << " ticks " << c.ticksLeft;
  }
}

TEST_F(GameRulesTest, OutOfBoundsChargesTheHolderOnceAndABallBehindTheBoardTheLastPossessor) {
  t_Player &holder = Player[3];
  Hold(holder);
  Move(holder, -200.0f, 340.0f);
  // Without a posed body his heels are where he stands.
  HumanModel *body = holder.m_model;
  holder.m_model = nullptr;
  const int frame = RunUntilViolation(1);
  holder.m_model = body;
  EXPECT_EQ(frame, 1);
  EXPECT_EQ(Called(), std::vector<std::string>{"7 on player 3"});
  EXPECT_EQ(Turnovers(0), 1);
  EXPECT_EQ(holder.m_gameStats->add(16, 0), 1);

  m_trace.clear();
  GameState.m_state = t_GameState::InPlay;
  ball().m_ai.m_holder = nullptr;
  holder.m_personRecord.m_ball = nullptr;
  GameRules.UpdateLastPossession(&Player[6]);
  GameRules.UpdateLastTouched(&Player[1]);
  ball().m_ai.m_holdMode = t_BallAI::HoldLoose;
  ball().m_physic.m_position = Vec3(-540.0f, 130.0f, 0.0f);
  ball().m_physic.m_boardContact = ball().m_physic.m_overBoard = 1;
  EXPECT_EQ(RunUntilViolation(1), 1);
  EXPECT_EQ(Called(), std::vector<std::string>{"7 on player 6"});
  EXPECT_EQ(Turnovers(1), 1);
}

TEST_F(GameRulesTest, AMissedPassOutOfBoundsIsATurnoverForWhoeverTouchedItLast) {
  GameRules.UpdateLastTouched(&Player[4]);
  ball().m_ai.m_holdMode = t_BallAI::HoldLoose;
  ball().m_ai.m_looseType = t_BallAI::LooseMissedPass;
  ball().m_physic.m_position = Vec3(100.0f, 0.0f, -350.0f);
  EXPECT_EQ(RunUntilViolation(1), 1);
  EXPECT_EQ(Called(), std::vector<std::string>{"7 on player 4"});
  EXPECT_EQ(Turnovers(0), 1);
  EXPECT_EQ(Player[4].m_gameStats->add(16, 0), 1);
}

TEST_F(GameRulesTest, FiveSecondsCountOnlyWhileTheInbounderHoldsTheBall) {
  GameState.m_state = t_GameState::Inbound;
  t_Player &inbounder = Player[0];
  InboundManager.m_inbounder = &inbounder;
  Move(inbounder, 300.0f, 368.0f);
  GameState.m_inboundClock.Reset(true);
  EXPECT_EQ(RunUntilViolation(200), 0);
  Hold(inbounder);
  EXPECT_EQ(RunUntilViolation(200), 180);
  EXPECT_EQ(Called(), std::vector<std::string>{"3 on player 0"});
}

TEST_F(GameRulesTest, BackToTheBasketCountsNearTheRimFacingAway) {
  t_Player &holder = Player[2];
  Hold(holder);
  // 95 in from the rim at x = -499, just outside the key, facing straight away from the rim.
  Move(holder, -448.0f, 80.0f);
  holder.m_playerPhysic.m_facing = t_Basket::GetDirectionToPlayer(&holder) + 40.0f;
  EXPECT_EQ(RunUntilViolation(300), 270);
  EXPECT_EQ(Called(), std::vector<std::string>{"4 on player 2"});
}

// The throw-in spots after a violation, for the side that throws in.
TEST_F(GameRulesTest, TheThrowInSpotOfEveryKind) {
  using V = t_Violation;
  const float d1 = float(t_Basket::GetDirection(1));  // the side throwing in attacks this way
  const float dOff = float(t_Basket::GetDirection());
  struct Case {
    int kind;
    int technical;
    Vec3 at;
    Vec3 spot;
  } cases[] = {
      {V::None, V::DefensiveInKey, {100, 0, 100}, {325 * dOff, 0, -368}},
      {V::None, 0, {100, 0, 100}, {0, 0, 0}},
      {V::OffensiveInKey, 0, {-450, 0, 30}, {-325, 0, 368}},
      {V::BackToBasket, 0, {450, 0, -30}, {325, 0, -368}},
      {V::EightSecond, 0, {200, 0, 10}, {24 * d1, 0, 368}},
      {V::Backcourt, 0, {-200, 0, -10}, {24 * d1, 0, -368}},
      {V::ShotClock, 0, {-100, 0, 0}, {-100, 0, -368}},
      {V::Travelling, 0, {600, 0, 5}, {564, 0, 368}},  // x clamped to the end line
      {V::OutOfBounds, 0, {100, 0, 340}, {100, 0, 368}},
      {V::OutOfBounds, 0, {570, 0, 150}, {596, 0, 150}},
      {V::OutOfBounds, 0, {570, 0, 50}, {492, 0, -368}},     // under the basket: to the corner
      {V::OutOfBounds, 0, {-580, 0, -95}, {-492, 0, -368}},
      {V::OutOfBounds, 0, {-580, 0, 400}, {-596, 0, 336}},   // nearer the end line; z clamped
      {V::OutOfBounds, 0, {-500, 0, 400}, {-500, 0, 368}},   // nearer the side line
      {V::OffensiveFoul, 0, {400, 0, 50}, {325, 0, 368}},
      {V::DefensiveFoul, 0, {-100, 0, -50}, {-100, 0, -368}},
      {V::Goaltending, 0, {-500, 0, 30}, {-596, 0, 30}},
      {V::TechnicalFoul, V::TechnicalFoul, {300, 0, 300}, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    Violation.Init();
    Violation.m_kind = c.kind;
    Violation.m_technical = c.technical;
    Violation.SetViolationLocation(c.at);
    const Vec3 spot = GetViolationInboundPosition(1);
    EXPECT_EQ(spot, c.spot) << "kind " << c.kind << " at " << c.at.x << " " << c.at.z;
    EXPECT_EQ(Violation.m_savedInboundLocation, c.spot) << "kind " << c.kind;
  }
}

TEST_F(GameRulesTest, AFiveSecondThrowInGoesBackToTheLastSpot) {
  Violation.SetSaveInboundLocation(Vec3(596, 0, 100));
  Violation.m_kind = t_Violation::FiveSecondInbound;
  Violation.SetViolationLocation(Vec3(560, 0, 90));
  EXPECT_EQ(GetViolationInboundPosition(0), Vec3(596, 0, 100));
  Violation.SetSaveInboundLocation(Vec3(-200, 0, -368));
  EXPECT_EQ(GetViolationInboundPosition(0), Vec3(-200, 0, -368));
  EXPECT_EQ(Violation.m_savedInboundLocation, Vec3(-200, 0, -368));
}

TEST_F(GameRulesTest, TheViolationInbounderIsTheSidesPlayerNearestTheBall) {
  ball().m_physic.m_position = Vec3(-300.0f, 0.0f, 0.0f);
  Move(Player[8], -290.0f, 10.0f);
  EXPECT_EQ(GetViolationInboundPlayer(1), &Player[8]);
}

TEST_F(GameRulesTest, APendingViolationNeedsAPlayerOfEitherSide) {
  Violation.SetViolation(&Player[4], t_Violation::ShotClock, false);
  EXPECT_TRUE(Violation.IsViolationPending());
  EXPECT_EQ(Violation.m_violatorIndex, 4);
  EXPECT_EQ(Violation.m_location.x, Player[4].m_playerPhysic.m_position.x);
  Violation.SetViolation(&Player[4], t_Violation::TechnicalFoul, false);
  EXPECT_EQ(Violation.m_technical, t_Violation::TechnicalFoul);
  Violation.ClearViolation();
  EXPECT_FALSE(Violation.IsViolationPending());
  EXPECT_EQ(Violation.m_technical, t_Violation::TechnicalFoul) << "the technical kind outlives the violation";
}

}  // namespace
