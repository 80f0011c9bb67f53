// The team-wide defence: strategies from the score, the late-game foul, the double team and the
// collapse, switches, and the checks a defender's goals ask (beaten, help, double).
#include "game/ai/defensejob.h"

#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/defensegoals.h"
#include "game/ai/fouls.h"
#include "game/ai/personai.h"
#include "libraries/utilities/ul_rand.h"
#include "players_fixture.h"

namespace {

// The home side (0..4) attacks the rim at +x; away player 5 + k guards home player k.
class DefenseJobTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    m_savedRandom = Random.GetState();
    DefenseJob::ResetDefense();
    DefenseJob::m_currentStrategy[0] = DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyHalfCourt;
    Fouls.Init();
    m_rim = t_Basket::GetPosition();
    m_toCentre = m_rim.x > 0.0f ? -1.0f : 1.0f;
    Spread();
  }
  void TearDown() override {
    DefenseJob::ResetDefense();
    DefenseJob::m_currentStrategy[0] = DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyHalfCourt;
    Fouls.Init();
    Random.SetState(m_savedRandom);
    PlayersTest::TearDown();
  }
  // Everybody far apart in the front court, each defender in front of his man.
  void Spread() {
    std::vector<Vec3> where;
    for (int i = 0; i < kPlayers; ++i) {
      const int k = i % 5;
      where.push_back(At(150.0f + 40.0f * float(1 - i / 5) + 10.0f * float(k), -240.0f + 120.0f * float(k)));
    }
    Place(where);
  }
  void Move(t_Player &p, const Vec3 &at) {
    p.m_playerPhysic.m_position = at;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  static void SetPoints(int team, int points) { overlay->m_teamGameStat[team].m_totals.m_total[2] = uint16_t(points); }
  DefenseJob &Job(int i) { return *Player[i].GetDefenseJob(); }

  // A point dist inches from the attacked rim toward mid-court, z across.
  Vec3 At(float dist, float z = 0.0f) const { return Vec3(m_rim.x + m_toCentre * dist, 0.0f, z); }

  Vec3 m_rim;
  float m_toCentre = -1.0f;
  uint32_t m_savedRandom = 0;
};

TEST_F(DefenseJobTest, ComputerStrategyFollowsTheScoreAndTheClock) {
  struct Case {
    int diff, period, ticks, before;
    std::vector<int> allowed;  // empty: unchanged
  } cases[] = {
      {5, 0, 18000, 3, {1}},       // ahead
      {-9, 0, 18000, 3, {1}},      // close enough
      {-11, 3, 5400, 3, {}},       // 3:00 left: kept
      {-11, 3, 2700, 3, {0, 2}},   // 1:30 left in the fourth
      {-11, 4, 2700, 3, {0, 2}},   // overtime counts as late
      {-11, 2, 2700, 3, {}},       // the third period is not late
      {-13, 0, 18000, 3, {0, 1, 2}},
  };
  for (const Case &c : cases) {
    SetPoints(1, 50);
    SetPoints(0, 50 - c.diff);
    GameState.m_period = c.period;
    GameState.m_gameClock.SetTime(c.ticks);
    DefenseJob::m_currentStrategy[1] = c.before;
    DefenseJob::ResetCPUStrategy(1);
    const int s = DefenseJob::GetStrategy(1);
    if (c.allowed.empty())
      EXPECT_EQ(s, c.before) << c.diff << " " << c.ticks;
    else
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), s), c.allowed.end()) << c.diff << " got " << s;
  }
}

TEST_F(DefenseJobTest, FarBehindTheDrawPicksPressHalfOrThreeQuarter) {
  SetPoints(0, 13);
  // One draw r: below 20 the full press, 20..39 three-quarter, else half court.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    Random.SetState(seed);
    t_Random copy = Random;
    const unsigned r = copy.Get(100u);
    DefenseJob::ResetCPUStrategy(1);
    EXPECT_EQ(DefenseJob::GetStrategy(1), r < 20 ? 0 : r < 40 ? 2 : 1) << r;
    EXPECT_EQ(Random.GetState(), copy.GetState()) << "a single draw";
  }
}

TEST_F(DefenseJobTest, SetupStrategiesOutsideTheRangeAreRefused) {
  overlay->m_teamSettings[1].m_defaultStrategy = 2;
  DefenseJob::ResetStrategy(1);
  EXPECT_EQ(DefenseJob::GetStrategy(1), 2);
  overlay->m_teamSettings[1].m_defaultStrategy = 9;
  DefenseJob::ResetStrategy(1);
  EXPECT_EQ(DefenseJob::GetStrategy(1), 2) << "kept";
  // A person's choice goes through the third team-selection list.
  overlay->m_teamPlaySettings[1].m_list[TeamPlaySettings::DefensePlays][1] = 3;
  overlay->m_teamPlaySettings[1].m_list[TeamPlaySettings::OffenseSets][1] = 0;
  DefenseJob::SetStrategy(1, 1);
  EXPECT_EQ(DefenseJob::GetStrategy(1), 3);
  overlay->m_teamPlaySettings[1].m_list[TeamPlaySettings::DefensePlays][2] = -1;
  DefenseJob::SetStrategy(1, 2);
  DefenseJob::SetStrategy(1, 7);
  EXPECT_EQ(DefenseJob::GetStrategy(1), 3);
  // Pressure levels: a bad byte reads as 0; the trap plays everybody at 2.
  overlay->m_teamSettings[1].m_pressure[0] = 3;
  overlay->m_teamSettings[1].m_pressure[1] = 4;
  overlay->m_teamSettings[1].m_pressure[2] = -1;
  DefenseJob::m_currentStrategy[1] = 1;
  EXPECT_EQ(Job(5).GetDefensivePressure(), 3);
  EXPECT_EQ(Job(6).GetDefensivePressure(), 0);
  EXPECT_EQ(Job(7).GetDefensivePressure(), 0);
  DefenseJob::m_currentStrategy[1] = 3;
  EXPECT_EQ(Job(6).GetDefensivePressure(), 2);
}

TEST_F(DefenseJobTest, LateFoulOnlyByTheNearestDefenderInTheFourthPeriod) {
  struct Case {
    int period, ticks, defenceLead, teamFouls, rank;
    bool fouls;
  } cases[] = {
      {3, 510, 0, 0, 0, true},   // tied, 17 s left
      {3, 510, 3, 0, 0, true},
      {3, 510, 4, 0, 0, false},  // a safe lead
      {3, 510, -1, 0, 0, false}, // behind
      {3, 540, 0, 0, 0, false},  // 18 s
      {4, 510, 0, 0, 0, false},  // overtime
      {3, 510, 0, 5, 0, false},  // in the penalty
      {3, 510, 0, 0, 1, false},  // not the nearest to the ball
  };
  GiveBall(Player[0]);
  for (const Case &c : cases) {
    GameState.m_period = c.period;
    GameState.m_gameClock.SetTime(c.ticks);
    SetPoints(1, 40 + c.defenceLead);
    SetPoints(0, 40);
    Fouls.m_teamFouls[1] = c.teamFouls;
    Player[5].m_ballRank = c.rank;
    EXPECT_EQ(Job(5).PlayerShouldFoulIntentionally(), c.fouls) << c.period << " " << c.ticks << " " << c.defenceLead;
  }
}

TEST_F(DefenseJobTest, DoubleTeamByTrapSettingAndMismatch) {
  GiveBall(Player[0]);
  for (t_Player &p : Player) p.m_myDefender = nullptr;
  // The trap: within 96 in of an end line.
  DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyTrap;
  Move(Player[0], Vec3(-m_toCentre * 500.0f, 0.0f, 0.0f));
  DefenseJob::CheckDefense();
  EXPECT_EQ(t_Player::m_pDoubledOffPlayer, &Player[0]);
  Move(Player[0], Vec3(-m_toCentre * 300.0f, 0.0f, 0.0f));
  DefenseJob::CheckDefense();
  EXPECT_EQ(t_Player::m_pDoubledOffPlayer, nullptr);

  // The mismatch: exactly one of the holder and his defender is a guard (positions 0 and 3).
  DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyHalfCourt;
  struct Case {
    int holder, defender;
    bool doubled;
  } cases[] = {{0, 5, false}, {0, 8, false}, {4, 8, true}, {0, 7, true}, {2, 7, false}};
  for (const Case &c : cases) {
    GiveBall(Player[c.holder]);
    Player[c.holder].m_myDefender = &Player[c.defender];
    DefenseJob::CheckDefense();
    EXPECT_EQ(t_Player::m_pDoubledOffPlayer == &Player[c.holder], c.doubled) << c.holder << " by " << c.defender;
    Player[c.holder].m_myDefender = nullptr;
  }

  // The settings: a mode on the holder's match-up, or the always mode on another man.
  GiveBall(Player[2]);
  overlay->m_teamSettings[1].m_doubleTeam[2] = 1;
  DefenseJob::CheckDefense();
  EXPECT_EQ(t_Player::m_pDoubledOffPlayer, &Player[2]);
  EXPECT_EQ(t_Player::m_bAlwaysDoubledOffPlayer, 0);
  overlay->m_teamSettings[1].m_doubleTeam[2] = 0;
  overlay->m_teamSettings[1].m_doubleTeam[4] = 2;
  DefenseJob::CheckDefense();
  EXPECT_EQ(t_Player::m_pDoubledOffPlayer, &Player[4]);
  EXPECT_EQ(t_Player::m_bAlwaysDoubledOffPlayer, 1);
  // Nobody holds the ball: all cleared.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  DefenseJob::CheckDefense();
  EXPECT_EQ(t_Player::m_pDoubledOffPlayer, nullptr);
  EXPECT_EQ(t_Player::m_bAlwaysDoubledOffPlayer, 0);
}

TEST_F(DefenseJobTest, DoubleTeamCheckClearsEverythingOutsideThePressCircle) {
  GiveBall(Player[0]);
  t_Player::m_pDoubledOffPlayer = &Player[0];
  t_Player::m_pDoubleTeamDefender = &Player[6];
  t_Player::m_pOpenOffPlayer = &Player[1];
  t_Player::m_pSaveDoubleTeamDefender = &Player[7];
  Move(Player[0], At(350.0f));  // beyond the 300-in half-court circle
  EXPECT_FALSE(Job(6).CheckDoubleTeam(&Player[1]));
  EXPECT_EQ(t_Player::m_pDoubledOffPlayer, nullptr);
  EXPECT_EQ(t_Player::m_pDoubleTeamDefender, nullptr);
  EXPECT_EQ(t_Player::m_pOpenOffPlayer, nullptr);
  EXPECT_EQ(t_Player::m_pSaveDoubleTeamDefender, nullptr);

  // Inside it, the nearest free defender leaves his man to double.
  Move(Player[0], At(200.0f));
  t_Player::m_pDoubledOffPlayer = &Player[0];
  Player[6].m_ballRank = 1;
  EXPECT_TRUE(Job(6).CheckDoubleTeam(&Player[1]));
  EXPECT_EQ(t_Player::m_pDoubleTeamDefender, &Player[6]);
  EXPECT_EQ(t_Player::m_pOpenOffPlayer, &Player[1]);
  EXPECT_EQ(Player[6].GetPlayerIDefend(), &Player[0]);
  Player[7].m_ballRank = 0;
  EXPECT_FALSE(Job(7).CheckDoubleTeam(&Player[2])) << "one doubler at a time";
}

TEST_F(DefenseJobTest, SwitchesTradeMenAndResetUndoesThem) {
  DefenseJob::SwitchAssignments(&Player[5], &Player[6]);
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[1]);
  EXPECT_EQ(Player[6].GetPlayerIDefend(), &Player[0]);
  EXPECT_EQ(Player[1].GetPlayerDefendingMe(), &Player[5]);
  DefenseJob::SwitchAssignments(&Player[5], nullptr);
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[1]) << "needs both";
  Player[7].m_fastBreakHelpTarget = &Player[3];
  Player[8].m_state[0] = 1;
  DefenseJob::ResetDefense();
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[0]);
  EXPECT_EQ(Player[7].m_fastBreakHelpTarget, nullptr);
  EXPECT_EQ(Player[8].m_state[0], 0);
}

TEST_F(DefenseJobTest, BeatenByDistanceAngleOrBite) {
  GiveBall(Player[0]);
  const Vec3 d = At(200.0f, 0.0f);
  Move(Player[5], d);
  struct Case {
    Vec3 attacker;
    bool beaten;
  } cases[] = {
      {At(240.0f, 0.0f), false},  // behind him on the line
      {At(197.0f, 0.0f), false},  // nearer by less than 4 in
      {At(195.0f, 0.0f), true},   // nearer by more
      {At(210.0f, 100.0f), true},  // well off his side
  };
  for (const Case &c : cases) {
    Move(Player[0], c.attacker);
    EXPECT_EQ(Job(5).IsDefenderBeat(-1.0f), c.beaten) << c.attacker.x << " " << c.attacker.z;
  }
  Move(Player[0], At(240.0f, 0.0f));
  Job(5).m_pCurrentGoal = &GoalBiteJuke;
  EXPECT_TRUE(Job(5).IsDefenderBiting());
  EXPECT_TRUE(Job(5).IsDefenderBeat(-1.0f)) << "biting on a fake";
  Job(5).m_pCurrentGoal = nullptr;
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  EXPECT_FALSE(Job(5).IsDefenderBeat(-1.0f)) << "nobody to be beaten by";
}

TEST_F(DefenseJobTest, HelpOnlyForThePublishedHelperOfABeatenTeamMate) {
  GiveBall(Player[0]);
  Player[0].m_myDefender = &Player[5];
  Move(Player[5], At(200.0f, 0.0f));
  Move(Player[0], At(150.0f, 0.0f));
  EXPECT_FALSE(Job(6).CheckHelpDefend()) << "not the help defender";
  DefenseJob::m_pHelpDefender = &Player[6];
  EXPECT_TRUE(Job(6).CheckHelpDefend());
  EXPECT_FALSE(Job(5).CheckHelpDefend()) << "the beaten one himself";
  Move(Player[0], At(240.0f, 0.0f));
  EXPECT_FALSE(Job(6).CheckHelpDefend()) << "his team-mate is not beaten";
}

TEST_F(DefenseJobTest, JobsAndGoalListsInPriorityOrder) {
  PlayerAI &ai = *Player[5].m_computerAI;
  const std::vector<AIGoal *> live = {&GoalBiteJuke, &GoalIntentionalFoul, &GoalBlockShot,
                                      &GoalFBHelp,   &GoalCutoff,          &GoalDefaultDef};
  EXPECT_EQ(ai.m_pDefenseJob->m_goals, live);
  EXPECT_EQ(ai.m_pDefaultDefenseJob->m_goals, std::vector<AIGoal *>{&GoalDefaultDef});
  ai.DetermineJob();
  EXPECT_EQ(ai.GetCurrentJob(), ai.m_pDefenseJob);
  GameState.m_state = t_GameState::Inbound;
  ai.DetermineJob();
  EXPECT_EQ(ai.GetCurrentJob(), ai.m_pInboundDefenseJob);
  GameState.m_state = t_GameState::FreeThrow;
  ai.DetermineJob();
  EXPECT_EQ(ai.GetCurrentJob(), ai.m_pDefaultDefenseJob);
}

}  // namespace
