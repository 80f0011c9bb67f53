/*
 * Checks the ten players from set-up to their per-tick update: list links, ratings, streaks, clip
 * sets, the order of work in ProcessPlayers, the choice between pad and computer, and the flags
 * that CommonAIDataUpdate derives. The fixtures provide linked players and a global overlay,
 * GameState and Controller, which the tests alter directly before calling one player method. The
 * order tests swap in fakes that write to a shared log and compare the whole log. Changed globals
 * carry over between cases, so several tests put them back by hand.
 */
#include "game/ai/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/basket.h"
#include "game/ai/personai.h"
#include "game/ai/ranking.h"
#include "tests/game/ai/move_tables_fixture.h"
#include "tests/game/ai/players_fixture.h"

namespace {

TEST_F(PlayersTest, InitPlayersLinksThePlayerListAndTwoTeamListsOfFive) {
  std::vector<int> all, team0, team1;
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) all.push_back(p->m_index);
  for (t_Player *p = t_Player::FirstOfTeam(0); p; p = p->m_nextTeammate) team0.push_back(p->m_index);
  for (t_Player *p = t_Player::FirstOfTeam(1); p; p = p->m_nextTeammate) team1.push_back(p->m_index);
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(team0, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(team1, (std::vector<int>{5, 6, 7, 8, 9}));
  for (const t_Player &p : Player) {
    // Team and position follow from the index: player 7 is on team 7 / 5 = 1 at position 7 % 5 =
    // 2.
    EXPECT_EQ(p.m_team, p.m_index / 5);
    EXPECT_EQ(p.m_position, p.m_index % 5);
    EXPECT_EQ(p.m_aiType, p.m_team == GameState.m_offenseTeam ? t_Player::AIComputerOffense
                                                                  : t_Player::AIComputerDefense);
  }
}

TEST_F(PlayersTest, SetAttributesTakesTheLineupSlotAndOwnOrArcadeRatings) {
  t_Player &p = Player[6];  // team 1, position 1: line-up slot 10
  EXPECT_EQ(p.m_rosterSlot, 10);
  // The pointers are compared, not the contents: record, statistics and minutes must all be
  // indexed by the line-up slot 10, not by position 1.
  EXPECT_EQ(p.m_record, &overlay->m_playerInfo[1][10]);
  EXPECT_EQ(p.m_gameStats, &overlay->m_playerGameStat[1][10]);
  EXPECT_EQ(p.m_minutesEntry, &t_Player::PlayerMinutes[1][10]);
  EXPECT_EQ(p.m_ratings, overlay->m_playerInfo[1][10].m_rating);
  EXPECT_EQ(p.m_ratings[14], 70);
  EXPECT_EQ(p.m_personality[7], 100);
  EXPECT_EQ(p.m_tendencies, reinterpret_cast<const uint8_t *>(p.m_record) + 44);

  // True switches ratings and personality to the arcade tables, so these pointers no longer lead
  // into the player's own record.
  p.SetAttributes(true);
  EXPECT_EQ(p.m_ratings, ArcadeRating);
  EXPECT_EQ(p.m_personality, ArcadePersonality);
  EXPECT_EQ(p.m_ratings[14], 99);
  EXPECT_EQ(p.m_personality[0], -1);
  EXPECT_EQ(p.m_personality[23], 99);
  EXPECT_EQ(p.m_record, &overlay->m_playerInfo[1][10]);  // the record itself stays his own
}

TEST_F(PlayersTest, RanksAndStreaks) {
  EXPECT_EQ(Player[7].m_ranks, RankingManager.Get(1, 2));
  // The flags are set directly, so only the counting and resetting are tested, not how a streak is
  // earned.
  Player[1].m_streak.m_hot = 1;
  Player[3].m_streak.m_hot = 1;
  Player[4].m_streak.m_cold = 1;
  Player[6].m_streak.m_hot = 1;
  EXPECT_EQ(t_Player::GetNumHotStreakPlayers(0), 2);
  EXPECT_EQ(t_Player::GetNumColdStreakPlayers(0), 1);
  EXPECT_EQ(t_Player::GetNumHotStreakPlayers(1), 1);
  t_Player::ResetStreaks(0);
  EXPECT_EQ(t_Player::GetNumHotStreakPlayers(0), 0);
  EXPECT_EQ(t_Player::GetNumColdStreakPlayers(0), 0);
  EXPECT_EQ(t_Player::GetNumHotStreakPlayers(1), 1);  // the other side keeps its streaks
  Player[6].Setup(false);  // a substitution's set-up starts his streaks afresh
  EXPECT_EQ(t_Player::GetNumHotStreakPlayers(1), 0);
}

TEST_F(PlayersTest, ClipSetFollowsHeight) {
  EXPECT_EQ(Player[0].Height(), 76);
  EXPECT_EQ(Player[0].ClipSet(), 2);
  EXPECT_EQ(Player[3].ClipSet(), 2);
  EXPECT_EQ(Player[1].ClipSet(), 1);
  // Player 1 uses line-up slot 10, so this is his height. ClipSet sees the change without a new
  // Setup. The limit lies between the two values: 78 gives set 1 and 77 gives set 2.
  overlay->m_playerInfo[0][10].m_height = 78;  // exactly 78 in plays the big players' clips
  EXPECT_EQ(Player[1].ClipSet(), 1);
  overlay->m_playerInfo[0][10].m_height = 77;
  EXPECT_EQ(Player[1].ClipSet(), 2);
}

TEST(PlayerRating, AdjustRatingMapsToTheTwoToHundredScale) {
  // Between the ends the result is 2 * (rating - 50) + 2: 51 gives 4, 75 gives 52 and 98 gives 98.
  // Ratings of 50 or less stay at 2, and 120, which would give 142, is held at 100.
  const int cases[][2] = {{0, 2}, {49, 2}, {50, 2}, {51, 4}, {75, 52}, {98, 98}, {99, 100}, {120, 100}};
  for (const auto &c : cases) EXPECT_EQ(t_Player::AdjustRating(c[0]), c[1]) << c[0];
}

// Recording fakes: a skill that logs its timers and contact phases, a per-tick frame watcher and a
// computer task that logs the AI step.
std::vector<std::string> g_log;

// Derives from a real skill so that it can be installed on a player, and overrides just the two
// hooks whose order is tested. The phase goes into the log text, which lets a test tell the three
// contact rounds apart.
class LoggingSkill : public DefenseSkill {
 public:
  using DefenseSkill::DefenseSkill;
  void UpdateTimers() override { g_log.push_back("timers " + std::to_string(m_owner->m_index)); }
  int CollisionAccounting(int phase) override {
    g_log.push_back("contact" + std::to_string(phase) + " " + std::to_string(m_owner->m_index));
    return phase == 1;
  }
};

void LogEvent(t_Player *p) { g_log.push_back("event " + std::to_string(p->m_index)); }
// Logs the distance between players 0 and 1 as well. The fixture puts them 10 apart, so any other
// number means the tables were not rebuilt before the AI ran.
void LogAI(t_Player *p) {
  // The tables are in place before any AI runs.
  g_log.push_back("ai " + std::to_string(p->m_index) + " " + std::to_string(int(t_Physic::GetPlayerDistance(0, 1))));
}

class PassOrderTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    g_log.clear();
    for (t_Player &p : Player) {
      // The vector owns the fakes while the players hold plain pointers. Its growth moves only the
      // unique_ptrs, so earlier pointers stay valid.
      skills.push_back(std::make_unique<LoggingSkill>(&p));
      p.m_currentSkill = skills.back().get();
      p.m_skill = skills.back().get();
      p.m_events.m_perTick = LogEvent;
      p.m_tasks.SetCPUSequence(LogAI);
      // Player i stands at x = 10 * i, which gives the known distance that LogAI writes.
      p.m_playerPhysic.m_position = Vec3(float(p.m_index) * 10.0f, 0.0f, 0.0f);
    }
    GameState.m_state = t_GameState::Timeout;  // nobody changes control or role
  }
  void TearDown() override {
    // The real skill must be put back before the fixture's vector is destroyed, or the players
    // would keep pointers to deleted fakes.
    for (t_Player &p : Player) p.SetPlayerSkill(p.m_defenseSkill);
    PlayersTest::TearDown();
  }
  std::vector<std::unique_ptr<LoggingSkill>> skills;
};

std::vector<std::string> EachPlayer(const std::string &what) {
  std::vector<std::string> v;
  for (int i = 0; i < kPlayers; ++i) v.push_back(what + " " + std::to_string(i));
  return v;
}

TEST_F(PassOrderTest, FirstPassRunsEachStepOverAllPlayersBeforeTheNext) {
  t_Player::ProcessPlayers(true);
  std::vector<std::string> expected;
  // Each step must finish for all ten players before the next begins; a loop doing all four steps
  // player by player would log the same lines in another order. No AI line is expected in this
  // pass.
  for (const char *step : {"timers", "event", "contact0", "contact1"}) {
    auto v = EachPlayer(step);
    expected.insert(expected.end(), v.begin(), v.end());
  }
  EXPECT_EQ(g_log, expected);
}

TEST_F(PassOrderTest, SecondPassCountsContactsThenBuildsTablesBeforeTheAI) {
  t_Player::ProcessPlayers(false);
  // Contact phase 2 must be complete for everyone before the first AI line. The 10 at the end of
  // each AI line shows that the distance table was already built.
  std::vector<std::string> expected = EachPlayer("contact2");
  for (int i = 0; i < kPlayers; ++i) expected.push_back("ai " + std::to_string(i) + " 10");
  EXPECT_EQ(g_log, expected);
}

TEST_F(PassOrderTest, NothingRunsWhilePaused) {
  GameState.SetGamePause(true);
  t_Player::ProcessPlayers(true);
  t_Player::ProcessPlayers(false);
  // GameState is shared, so the pause is lifted again before the test ends.
  GameState.SetGamePause(false);
  EXPECT_TRUE(g_log.empty());
}

// Control and role.
class ControlTest : public PlayersTest {};

TEST_F(ControlTest, APadThatStopsValidatingHandsThePlayerBackToTheComputer) {
  // The three cases cover the three computer roles a player can fall back to: ball holder,
  // attacker without the ball and defender.
  struct Case {
    int player;
    bool withBall;
    int expected;
  } cases[] = {{0, true, t_Player::AIComputerBall}, {1, false, t_Player::AIComputerOffense},
               {6, false, t_Player::AIComputerDefense}};
  for (const Case &c : cases) {
    t_Player &p = Player[c.player];
    ConnectPad(2, p.m_team, c.player);
    if (c.withBall) GiveBall(p);
    // This first check has to hand the player to the pad; otherwise the fallback below would pass
    // without proving anything.
    p.CheckAISelected();
    ASSERT_TRUE(p.IsHumanPlayer()) << c.player;
    ulpadMgr.m_pad[2].m_phase = ulPad::PHASE_NONE;  // pulled out
    p.CheckAISelected();
    EXPECT_EQ(p.m_aiType, c.expected) << c.player;
    EXPECT_EQ(p.m_pad, -1) << c.player;
    EXPECT_EQ(p.m_ai, p.m_computerAI) << c.player;
    // Unbinds the pad and rebuilds the controller state so that the next case starts with no
    // player attached to it.
    overlay->m_controllerTeam[2] = -1;
    overlay->m_controllerPlayer[2] = -1;
    Controller.InitTeamControllers();
    p.m_personRecord.m_ball = nullptr;
  }
}

TEST_F(ControlTest, AnAttackerTakingTheBallWithAFreePadOfHisTeamBecomesPadControlled) {
  // The pad is given a team but no player, so it stays free until someone on team 0 takes the
  // ball.
  ConnectPad(4, 0);
  t_Player &p = Player[2];
  GiveBall(p);
  p.CheckAISelected();
  EXPECT_EQ(p.m_aiType, t_Player::AIHumanBall);
  EXPECT_EQ(p.m_pad, 4);
  EXPECT_EQ(p.m_ai, p.m_humanAI);
  EXPECT_EQ(p.m_currentSkill, p.m_ballSkill);
  EXPECT_EQ(p.m_ballSkill->m_freshControl, 1);
}

TEST_F(ControlTest, NobodyChangesControlOutsideTheLiveStates) {
  ConnectPad(4, 0);
  t_Player &p = Player[2];
  GiveBall(p);
  for (t_GameState::State s : {t_GameState::PreGame, t_GameState::TipOff, t_GameState::ShotMade,
                               t_GameState::ShotPending, t_GameState::Timeout, t_GameState::PeriodOver}) {
    // The player holds the ball and a pad is free, yet he remains AIComputerOffense: in these
    // states even the role is left alone, not just the pad.
    GameState.m_state = s;
    p.CheckAISelected();
    EXPECT_EQ(p.m_aiType, t_Player::AIComputerOffense) << s;
    EXPECT_EQ(p.m_pad, -1) << s;
  }
  for (t_GameState::State s : {t_GameState::TossBall, t_GameState::FreeThrow, t_GameState::Inbound}) {
    // Undoes the takeover of the previous state, so each of the three must assign the pad afresh.
    p.ChangeAISelected(t_Player::AIComputer);
    p.m_pad = -1;
    Controller.InitTeamControllers();
    GameState.m_state = s;
    p.CheckAISelected();
    EXPECT_EQ(p.m_aiType, t_Player::AIHumanBall) << s;
  }
}

TEST_F(ControlTest, InTheFreeThrowGameOnlyTheShooterTakesAPad) {
  overlay->m_gameType = 6;
  ConnectPad(4, 0);
  t_Player &shooter = Player[3], &other = Player[2];
  FreeThrowManager.m_shooter = &shooter;
  GiveBall(other);
  other.CheckAISelected();
  // He still gets the role of ball holder, but under the computer, although a pad of his team is
  // free.
  EXPECT_EQ(other.m_aiType, t_Player::AIComputerBall);
  GiveBall(shooter);
  shooter.CheckAISelected();
  EXPECT_EQ(shooter.m_aiType, t_Player::AIHumanBall);
  // The manager is global and was pointed at a player here, so it is initialised again.
  FreeThrowManager.Init();
}

TEST_F(ControlTest, TheRoleFollowsPossessionAndTheControl) {
  t_Player &p = Player[1];
  enum Skill { Ball, Offense, Defense };
  struct Case {
    int offense;
    bool ball;
    t_Player::AIType type;
    int expected;
    Skill skill;
  } cases[] = {
      {0, true, t_Player::AIComputer, t_Player::AIComputerBall, Ball},
      {0, false, t_Player::AIComputer, t_Player::AIComputerOffense, Offense},
      {1, false, t_Player::AIComputer, t_Player::AIComputerDefense, Defense},
      {0, true, t_Player::AIHuman, t_Player::AIHumanBall, Ball},
      {0, false, t_Player::AIHuman, t_Player::AIHumanOffense, Offense},
      {1, false, t_Player::AIHuman, t_Player::AIHumanDefense, Defense},
  };
  for (const Case &c : cases) {
    GameState.m_offenseTeam = c.offense;
    GameState.m_defenseTeam = c.offense ^ 1;
    p.m_personRecord.m_ball = c.ball ? &t_Ball::g_gameBall : nullptr;
    p.ChangeAISelected(c.type);
    EXPECT_EQ(p.m_aiType, c.expected);
    // The casts give the three branches of the conditional one common pointer type, which can then
    // be compared with both skill pointers.
    PlayerSkill *skill = c.skill == Ball      ? static_cast<PlayerSkill *>(p.m_ballSkill)
                         : c.skill == Offense ? static_cast<PlayerSkill *>(p.m_offenseSkill)
                                              : static_cast<PlayerSkill *>(p.m_defenseSkill);
    EXPECT_EQ(p.m_currentSkill, skill) << c.expected;
    EXPECT_EQ(p.m_skill, skill) << c.expected;
    EXPECT_EQ(p.m_ai, c.type == t_Player::AIComputer ? static_cast<PersonAI *>(p.m_computerAI)
                                                     : static_cast<PersonAI *>(p.m_humanAI));
  }
}

// The dunk and lay-up flags need four possible ticks in a row.
TEST_F(PlayersTest, DunkAndLayupFlagsNeedFourTicksInARow) {
  // A local object, so the move tables it provides last until the end of the test.
  const MoveTablesFixture tables;
  t_Player &p = Player[2];
  GiveBall(p);
  p.ChangeAISelected(t_Player::AIComputer);
  overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = 0xDF;  // every dunk and lay-up
  const Vec3 rim = t_Basket::GetPosition(p.m_team);
  // A sure dunker facing the rim: he dunks from close, lays up from the key.
  p.m_record->m_rating[8] = 99;
  // He faces along x toward the rim, whichever end of the court his team attacks.
  p.m_playerPhysic.m_facing = rim.x > 0 ? 90.0f : -90.0f;
  // Places him at the given distance from the rim on the middle of the court toward the other end,
  // then rebuilds the distance table, as the update would otherwise work from the previous place.
  auto tick = [&](float distance) {
    p.m_playerPhysic.m_position = Vec3(rim.x + (rim.x > 0 ? -distance : distance), 0.0f, 0.0f);
    t_Physic::BuildDistTable();
    p.CommonAIDataUpdate();
    return std::make_pair(p.m_dunkPossible, p.m_layupPossible);
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(50.0f), std::make_pair(0, 0)) << i;
  EXPECT_EQ(tick(50.0f), std::make_pair(1, 1));
  EXPECT_EQ(tick(120.0f), std::make_pair(0, 1));  // within lay-up reach only: the count goes on
  // One tick out of reach clears m_insideCounter, so the three ticks after it must show nothing
  // again and the flags return on the fourth.
  EXPECT_EQ(tick(400.0f), std::make_pair(0, 0));
  EXPECT_EQ(p.m_insideCounter, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(50.0f), std::make_pair(0, 0)) << i;
  EXPECT_EQ(tick(50.0f), std::make_pair(1, 1));
}

// A person's ball holder stands with the ball once he has held it 16 ticks out of critical actions
// and is not moving.
TEST_F(PlayersTest, APadHolderStandsWithTheBallAfterSixteenTicks) {
  t_Player &p = Player[2];
  GiveBall(p);
  p.ChangeAISelected(t_Player::AIHuman);
  p.m_playerPhysic.m_currentPhysAction = PersonPhysic::PhysStand;
  // The limit is inclusive: 15 ticks are not enough and 16 are. PhysStand above meets the other
  // condition, that he is not moving.
  for (const int ticks : {15, 16}) {
    p.m_ballSkill->m_nonCriticalTicks = ticks;
    p.CommonAIDataUpdate();
    EXPECT_EQ(p.m_standingWithBall, ticks >= 16) << ticks;
  }
  p.m_ballSkill->m_nonCriticalTicks = 0;
  p.ChangeAISelected(t_Player::AIComputer);
}

TEST_F(PlayersTest, FewPlayersOnCourtLeaveTheClearPathTestAlone) {
  t_Player &p = Player[2];
  GiveBall(p);
  p.ChangeAISelected(t_Player::AIComputer);
  // 7 is a marker: if it survives the update, the test was skipped; if it changes, the test ran
  // and wrote its own result.
  p.m_clearPath = 7;
  PlayerModel::s_numPlayers = 5;
  p.CommonAIDataUpdate();
  EXPECT_EQ(p.m_clearPath, 7);
  // With ten on court the same call must overwrite the marker, which shows that the player count
  // alone held it back.
  PlayerModel::s_numPlayers = 10;
  p.CommonAIDataUpdate();
  EXPECT_NE(p.m_clearPath, 7);
}

}  // namespace
