/*
 * Drives the foul, time-out and injury rules through the game's global objects and reads the
 * results back from their fields and from the statistics. The fixtures put those globals into a
 * known state before a test and clear them afterwards, because the same objects serve the next
 * test too. Many tests walk a table of cases whose rows sit on both sides of a limit, so a changed
 * limit shows up as one failing row. A foul is called only while play is live, which is why
 * several tests set the state back to InPlay between two calls.
 */
#include "game/ai/fouls.h"

#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/gameglobals.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "libraries/utilities/ul_rand.h"
#include "players_fixture.h"
#include "platform/host/trace.h"

namespace {

// Players 0 to 4 play for side 0 and players 5 to 9 for side 1, so indices such as Player[6] also
// choose the side whose counters a test reads.
class FoulsTest : public PlayersTest {
 protected:
  // The base fixture runs first and the rules are written before the Init calls, so the managers
  // start from this test's settings.
  void SetUp() override {
    PlayersTest::SetUp();
    // Level 2 is a middle setting; 0 switches fouls off altogether. Tests that change either rule
    // rely on this line to get it back for the next test.
    Rules->m_rule[LowmemRules::FoulLevel] = 2;
    Rules->m_rule[LowmemRules::FoulOutLimit] = 6;
    Fouls.Init();
    Violation.Init();
    Substitute.Init();
    GameState.m_period = 0;
  }
  // The base fixture goes last, so the managers are cleared while the players it looks after are
  // still set up.
  void TearDown() override {
    Substitute.Init();
    Violation.Init();
    Fouls.Init();
    PlayersTest::TearDown();
  }

  // The bytes belong to the roster record, found by side and roster slot, not by index in Player.
  // Both are written on every call, so a 0 passed for one clears whatever an earlier call left
  // there.
  static void SetFoulBytes(t_Player &p, int fouler, int fouled) {
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[22] = uint8_t(fouler);
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[21] = uint8_t(fouled);
  }
  // add returns the total after adding, so adding 0 reads the count without changing it.
  static int Personal(const t_Player &p) { return p.m_gameStats->add(StatPersonalFouls, 0); }
  static int Technical(const t_Player &p) { return p.m_gameStats->add(StatTechnicalFouls, 0); }
  // Stands him dist inches from the rim his side's opponents attack.
  void StandFromRim(t_Player &p, float dist) {
    // The offset points toward mid-court at either end: with the rim at a positive x and dist 40
    // he stands at rim.x - 40, with a negative one at rim.x + 40.
    const Vec3 &rim = t_Basket::GetPosition();
    std::vector<Vec3> where;
    // Place takes a position for the whole list of players, so the others are handed back the
    // places they already have.
    for (int i = 0; i < kPlayers; ++i) where.push_back(Player[i].m_playerPhysic.GetPosition());
    where[p.m_index] = Vec3(rim.x + (rim.x > 0 ? -dist : dist), 0.0f, rim.z);
    Place(where);
  }
};

// The mean of the two bytes is scaled by the level and a share of s is added, in integers
// throughout. The row with 41 and 60 proves it: 101 / 2 is 50, 50 x 85 / 100 is 42 and 33 / 2 is
// 16, together 58, where fractions would give over 59. The last row would reach 85 + 90 = 175
// without the cap.
TEST_F(FoulsTest, ChanceFollowsTheFoulLevel) {
  struct Case {
    int level, fouler, fouled, s, chance;
  } cases[] = {
      {2, 40, 60, 10, 42},    // (40 + 60) / 2 x 65 / 100 + 10
      {1, 40, 60, 10, 15},    // 50 / 5 + 10 / 2
      {3, 40, 60, 10, 57},    // 50 x 85 / 100 + 15
      {3, 41, 60, 11, 58},    // integer halves: 50 x 85 / 100 + 33 / 2
      {0, 40, 60, 10, 0},
      {4, 40, 60, 10, 0},
      {3, 100, 100, 60, 100},  // capped
  };
  for (const Case &c : cases) {
    Rules->m_rule[LowmemRules::FoulLevel] = uint8_t(c.level);
    // Each man gets only his own byte and a 0 in the other one. If the two were read the wrong way
    // round, the mean would be 0 and the first row would give 10 instead of 42.
    SetFoulBytes(Player[5], c.fouler, 0);
    SetFoulBytes(Player[0], 0, c.fouled);
    EXPECT_EQ(Fouls.GetFoulProbability(&Player[5], &Player[0], c.s), c.chance) << "level " << c.level;
  }
}

// Periods count from 0, so 0 to 3 are the quarters, with a limit of five fouls, and 4 onward is
// overtime, with a limit of four.
TEST_F(FoulsTest, PenaltyFromTheFifthTeamFoulAndTheFourthInOvertime) {
  struct Case {
    int period, fouls;
    bool penalty;
  } cases[] = {{0, 4, false}, {0, 5, true}, {3, 5, true}, {4, 3, false}, {4, 4, true}, {5, 4, true}};
  for (const Case &c : cases) {
    GameState.m_period = c.period;
    Fouls.m_teamFouls[1] = c.fouls;
    EXPECT_EQ(Fouls.IsTeamInPenalty(1), c.penalty) << c.period << " " << c.fouls;
    // Side 0 has no fouls in any row, so this fails if the count of the wrong side is read.
    EXPECT_FALSE(Fouls.IsTeamInPenalty(0));
  }
}

// The threshold rises with the period: two fouls in period 0, three in 1, four in 2, five in 3.
// Clock values are in ticks of 1/30 second, so 9000 is 300 seconds and a tenth is 3 ticks.
TEST_F(FoulsTest, FoulTroubleByPeriodClockAndScore) {
  struct Case {
    int period, fouls, clock, lead;
    bool trouble;
  } cases[] = {
      {0, 1, 9000, 0, false},   // below period + 2
      {0, 2, 9000, 0, true},
      {1, 2, 9000, 0, false},
      {1, 3, 9000, 30, true},   // a blow-out still counts in the first half
      {2, 4, 9000, 19, true},
      {2, 4, 9000, 20, false},  // second half, 20 points apart
      {3, 5, 9003, 0, true},    // the clock shows tenths: 9003 is the first time above 9000
      {3, 5, 9000, 0, false},   // the last five minutes of the fourth
      {4, 5, 9000, 0, false},   // overtime
  };
  t_Player &p = Player[2];
  for (const Case &c : cases) {
    GameState.m_period = c.period;
    GameState.m_gameClock.SetTime(c.clock);
    // add accumulates, so without the resets the fouls and points of earlier rows would pile up.
    p.m_gameStats->reset();
    p.m_gameStats->add(StatPersonalFouls, c.fouls);
    TeamGameStat[0].reset();
    // A free throw is worth one point, so lead can be any margin. Side 1 is left without points,
    // which makes side 0's total the difference itself.
    TeamGameStat[0].add(StatFreeThrowsMade, c.lead);
    EXPECT_EQ(Fouls.IsPlayerInFoulTrouble(&p), c.trouble) << c.period << " " << c.fouls << " " << c.clock;
  }
  Rules->m_rule[LowmemRules::FoulOutLimit] = 0;
  EXPECT_FALSE(Fouls.IsPlayerInFoulTrouble(&p));
}

TEST_F(FoulsTest, TheSixthPersonalFoulFoulsOut) {
  t_Player &fouler = Player[6], &fouled = Player[1];
  GiveBall(fouled);
  for (int n = 1; n <= 6; ++n) {
    // DefensiveFoul refuses a call outside live play, so each round has to start from InPlay.
    GameState.m_state = t_GameState::InPlay;
    ASSERT_TRUE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, false, 0));
    EXPECT_EQ(Personal(fouler), n);
    // Checked on every round, so a foul-out that comes one foul early fails as surely as one that
    // never comes.
    EXPECT_EQ(Fouls.IsPlayerFouledOut(&fouler), n == 6);
  }
  EXPECT_EQ(Fouls.m_foulOuts[1], 1);
  // The order is 1 for the first man of his side to foul out. It is stored by roster slot, because
  // the man on the floor can be replaced while the record has to stay with him.
  EXPECT_EQ(Fouls.m_fouledOutOrder[1][fouler.m_rosterSlot], 1);
  EXPECT_TRUE(Fouls.IsPlayerFouledOut(1, fouler.m_rosterSlot));
  EXPECT_EQ(Fouls.m_foulOutHappened[1], 1);
  EXPECT_EQ(Fouls.m_teamFouls[1], 6);
  EXPECT_EQ(TeamGameStat[1].add(StatPersonalFouls, 0), 6);
  EXPECT_EQ(Violation.m_kind, t_Violation::DefensiveFoul);
  EXPECT_EQ(Violation.m_shooter, &fouled);
  EXPECT_EQ(Fouls.m_fouler, &fouler);

  // The limit is consulted at the moment of asking: his six personals are still on record, yet
  // with a limit of 0 he no longer counts as fouled out.
  Rules->m_rule[LowmemRules::FoulOutLimit] = 0;
  EXPECT_FALSE(Fouls.IsPlayerFouledOut(&fouler)) << "foul-outs off";
}

// Technicals have a count of their own. The fouler ends with two of them and no personal foul, so
// the foul-out cannot come from the limit of six.
TEST_F(FoulsTest, TwoTechnicalsFoulOut) {
  t_Player &fouler = Player[7];
  ASSERT_TRUE(Fouls.DefensiveFoul(&fouler, &Player[0], t_Fouls::DefTechnical, false, 0));
  EXPECT_EQ(Technical(fouler), 1);
  EXPECT_FALSE(Fouls.IsPlayerFouledOut(&fouler));
  EXPECT_EQ(Violation.m_kind, t_Violation::TechnicalFoul);
  EXPECT_EQ(Violation.m_freeThrows, 1);
  // The free throw goes to the side that was fouled, here side 0, whichever of its men is picked
  // to take it.
  EXPECT_EQ(Violation.m_shooter->m_team, 0);
  ASSERT_TRUE(Fouls.DefensiveFoul(&fouler, &Player[0], t_Fouls::DefTechnical, false, 0));
  EXPECT_EQ(Personal(fouler), 0);
  EXPECT_TRUE(Fouls.IsPlayerFouledOut(&fouler));
  EXPECT_EQ(Fouls.m_foulOuts[1], 1);
}

// Five men on the roster leave nobody to come in. His personals therefore stop at five, one short
// of the limit, while the calls still succeed and the side's count climbs to nine.
TEST_F(FoulsTest, ASideWithoutABenchKeepsItsPlayerAtFiveFouls) {
  TeamInfo[1].m_rosterCount = 5;
  t_Player &fouler = Player[8], &fouled = Player[3];
  GiveBall(fouled);
  // Nine rounds run well past the limit of six, so the count is seen to hold at five rather than
  // merely to arrive there.
  for (int n = 0; n < 9; ++n) {
    GameState.m_state = t_GameState::InPlay;
    EXPECT_TRUE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, false, 0));
  }
  EXPECT_EQ(Personal(fouler), 5);
  EXPECT_FALSE(Fouls.IsPlayerFouledOut(&fouler));
  EXPECT_EQ(Fouls.m_foulOuts[1], 0);
  EXPECT_EQ(Fouls.m_teamFouls[1], 9) << "the side's fouls still count";
}

// Three separate reasons for refusing a call, tried one at a time. The checks at the end make sure
// that a refused call leaves neither a personal foul nor a violation behind.
TEST_F(FoulsTest, NothingIsCalledOutOfPlayOrWithFoulsOff) {
  t_Player &fouler = Player[5], &fouled = Player[0];
  GiveBall(fouled);
  GameState.m_state = t_GameState::Inbound;
  EXPECT_FALSE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, false, 0));
  EXPECT_FALSE(Fouls.OffensiveFoul(&fouled, &fouler, t_Fouls::OffTechnical, 0));
  GameState.m_state = t_GameState::InPlay;
  Rules->m_rule[LowmemRules::FoulLevel] = 0;
  EXPECT_FALSE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, false, 0));
  // Fouls are switched on again first, so the refusal below can only come from the defender's
  // block.
  Rules->m_rule[LowmemRules::FoulLevel] = 2;
  // A defender who is blocking a shot cannot draw an offensive foul.
  fouler.m_action.m_type = t_Action::ActionBlockShot;
  EXPECT_FALSE(Fouls.OffensiveFoul(&fouled, &fouler, t_Fouls::OffTechnical, 0));
  fouler.m_action.m_type = t_Action::ActionNone;
  EXPECT_EQ(Personal(fouler), 0);
  EXPECT_EQ(Violation.m_violator, nullptr);
}

TEST_F(FoulsTest, AChargeIsNeverCalledNearTheRimAndCountsOnlyInTheStatistics) {
  Rules->m_rule[LowmemRules::FoulLevel] = 3;
  t_Player &fouler = Player[0], &fouled = Player[5];
  // With level 3 and bytes of 100 the chance formula passes its cap for an s of 100 (85 + 150), so
  // both charges are set up alike and only the distance to the rim differs.
  SetFoulBytes(fouler, 100, 0);
  SetFoulBytes(fouled, 0, 100);
  StandFromRim(fouled, 40.0f);
  EXPECT_FALSE(Fouls.OffensiveFoul(&fouler, &fouled, t_Fouls::OffCharge, 100));
  EXPECT_EQ(Personal(fouler), 0);

  // Forty inches is too close for a charge and sixty is far enough; the limit lies somewhere
  // between.
  StandFromRim(fouled, 60.0f);
  // The capture has to exist before the call, since the sound line is written while the foul is
  // being made.
  host::TraceCapture trace;
  ASSERT_TRUE(Fouls.OffensiveFoul(&fouler, &fouled, t_Fouls::OffCharge, 100));
  EXPECT_EQ(Personal(fouler), 1);
  EXPECT_EQ(Fouls.m_teamFouls[0], 0) << "a charge never counts toward the penalty";
  EXPECT_EQ(TeamGameStat[0].add(StatPersonalFouls, 0), 1);
  EXPECT_EQ(Violation.m_kind, t_Violation::OffensiveFoul);
  EXPECT_EQ(trace.linesStartingWith("sound Foul 1 0 0 0 0:").size(), 1u);

  GameState.m_state = t_GameState::InPlay;
  ASSERT_TRUE(Fouls.OffensiveFoul(&fouler, &fouled, t_Fouls::OffOffensive, 100));
  // The two counters part here: the statistics hold both fouls, the penalty count only the second
  // one.
  EXPECT_EQ(Fouls.m_teamFouls[0], 1);
  EXPECT_EQ(TeamGameStat[0].add(StatPersonalFouls, 0), 2);
}

TEST_F(FoulsTest, AnOffensiveTechnicalIsShotByTheOtherSide) {
  // The home side's best free-throw shooter would be a home player.
  for (int s = 0; s < kRosterSize; ++s) {
    overlay->m_playerInfo[0][s].m_rating[9] = 90;
    overlay->m_playerInfo[1][s].m_rating[9] = 0;
  }
  // Two equal ratings test the tie. Player 7 comes before player 9, so a later man with the same
  // rating must not replace the first one found.
  overlay->m_playerInfo[1][Player[7].m_rosterSlot].m_rating[9] = 70;
  overlay->m_playerInfo[1][Player[9].m_rosterSlot].m_rating[9] = 70;
  ASSERT_TRUE(Fouls.OffensiveFoul(&Player[1], &Player[6], t_Fouls::OffTechnical, 0));
  EXPECT_EQ(Violation.m_shooter, &Player[7]) << "the first of the best on the fouled side";
  EXPECT_EQ(Violation.m_violator, &Player[1]);
  EXPECT_EQ(Violation.m_freeThrows, 1);
  EXPECT_EQ(Technical(Player[1]), 1);

  // Nobody rated on the fouled side: its first player shoots.
  overlay->m_playerInfo[1][Player[7].m_rosterSlot].m_rating[9] = 0;
  overlay->m_playerInfo[1][Player[9].m_rosterSlot].m_rating[9] = 0;
  GameState.m_state = t_GameState::InPlay;
  ASSERT_TRUE(Fouls.OffensiveFoul(&Player[1], &Player[6], t_Fouls::OffTechnical, 0));
  EXPECT_EQ(Violation.m_shooter, &Player[5]);
}

// Whether it is a shooting foul is read from what the fouled man is doing at the moment of the
// call, unless the fourth argument forces it.
TEST_F(FoulsTest, AShootingFoulAndTheTwoShotsOfANonShootingOne) {
  t_Player &fouler = Player[5], &fouled = Player[0];
  GiveBall(fouled);
  fouled.m_action.m_type = t_Action::ActionShot;
  ASSERT_TRUE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, false, 0));
  EXPECT_EQ(Violation.m_shooting, 1);
  EXPECT_EQ(Violation.m_freeThrows, 0) << "the shot's own value is set by the shot";

  fouled.m_action.m_type = t_Action::ActionNone;
  // Clears the shooting flag and the shooter of the first foul, so the checks below cannot pass on
  // old values.
  Violation.Init();
  GameState.m_state = t_GameState::InPlay;
  ASSERT_TRUE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, false, 0));
  EXPECT_EQ(Violation.m_shooting, 0);
  // Two shots are noted although side 1 is far from the penalty. Whether anybody goes to the line
  // is a separate question, answered by FreeThrowManager.IsFreeThrowViolation.
  EXPECT_EQ(Violation.m_freeThrows, 2);

  Violation.Init();
  GameState.m_state = t_GameState::InPlay;
  ASSERT_TRUE(Fouls.DefensiveFoul(&fouler, &fouled, t_Fouls::DefOnHolder, true, 0));
  EXPECT_EQ(Violation.m_shooting, 1) << "forced";
}

// ---- Time-outs ----

class TimeoutTest : public FoulsTest {
 protected:
  void SetUp() override {
    FoulsTest::SetUp();
    overlay->m_gameType = GameTypeMatch;
    // The period has to be 0 before Timeout.Init, which hands out the full seven only at the start
    // of a match and otherwise carries the count over or applies the overtime number.
    GameState.m_period = 0;
    Timeout.Init();
    GiveBall(Player[0]);
    GameState.m_gameClock.SetTime(9000);
    // The clock must be running, because a computer side does not call its last-minute time-out on
    // a stopped one.
    GameState.m_gameClock.Start();
  }
  void TearDown() override {
    GameState.m_period = 0;
    Timeout.Init();
    FoulsTest::TearDown();
  }
};

TEST_F(TimeoutTest, SevenAMatchCappedInTheFourthAndThreeInOvertime) {
  EXPECT_EQ(Timeout.m_remaining[0], 7);
  EXPECT_EQ(GameGlobals::g_nMaxTimeouts, 7);
  Timeout.m_remaining[0] = 6;
  GameState.m_period = 2;
  Timeout.Init();
  EXPECT_EQ(Timeout.m_remaining[0], 6) << "carried over";

  GameState.m_period = 3;
  GameState.m_gameClock.SetTime(3603);
  Timeout.Update();
  EXPECT_EQ(Timeout.m_remaining[0], 4);
  EXPECT_EQ(GameGlobals::g_nMaxTimeouts, 4);
  // The copy in GameGlobals has to follow the manager's own count after every cut.
  EXPECT_EQ(GameGlobals::g_anTimeoutsRemaining[0], 4);
  GameState.m_gameClock.SetTime(3600);
  Timeout.Update();
  EXPECT_EQ(Timeout.m_remaining[0], 3);
  EXPECT_EQ(Timeout.m_remaining[1], 3);
  EXPECT_EQ(GameGlobals::g_nMaxTimeouts, 3);

  GameState.m_period = 4;
  Timeout.Init();
  EXPECT_EQ(Timeout.m_remaining[0], 3);
  EXPECT_EQ(Timeout.m_remaining[1], 3);
}

TEST_F(TimeoutTest, OnlyTheHolderOutsideHisShotOrTheInboundingSideMayCall) {
  struct Case {
    t_GameState::State state;
    bool holder, shooting, calledBefore;
    int offenseMay, defenseMay;
  } cases[] = {
      {t_GameState::InPlay, true, false, false, 1, 0},
      {t_GameState::InPlay, true, true, false, 0, 0},   // in his shot nothing changes
      {t_GameState::InPlay, false, false, false, 0, 0},
      {t_GameState::Inbound, true, false, false, 1, 0},
      {t_GameState::Inbound, true, false, true, 0, 0},  // already called
      {t_GameState::FreeThrow, true, false, false, 0, 0},
  };
  for (const Case &c : cases) {
    // Update leaves the flags alone while the holder is in his shot, so a 1 from the row before
    // would survive into that row if it were not cleared here.
    Timeout.m_mayCall[0] = Timeout.m_mayCall[1] = 0;
    GameGlobals::g_abCanCallTimeout[0] = GameGlobals::g_abCanCallTimeout[1] = 0;
    Timeout.m_called = c.calledBefore;
    GameState.m_state = c.state;
    if (c.holder)
      GiveBall(Player[0]);
    else
      t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    Player[0].m_action.m_type = c.shooting ? t_Action::ActionShot : t_Action::ActionNone;
    Timeout.Update();
    EXPECT_EQ(Timeout.m_mayCall[0], c.offenseMay) << int(c.state) << c.holder << c.shooting;
    EXPECT_EQ(Timeout.m_mayCall[1], c.defenseMay);
    EXPECT_EQ(GameGlobals::g_abCanCallTimeout[0], c.offenseMay);
  }
  Player[0].m_action.m_type = t_Action::ActionNone;
}

// A person's time-out takes two steps: CallTimeOutHuman only notes the request, and
// CheckForHumanTimeout takes one off the count and marks the time-out as called. Update has to run
// first, since it decides which side may call.
TEST_F(TimeoutTest, PeopleCallThroughTheMenusCount) {
  Timeout.Update();
  EXPECT_FALSE(Timeout.CallTimeOutHuman(1)) << "the defence may not call";
  EXPECT_FALSE(Timeout.CheckForHumanTimeout(1));
  ASSERT_TRUE(Timeout.CallTimeOutHuman(0));
  EXPECT_EQ(Timeout.m_remaining[0], 7) << "taken at the next check";
  EXPECT_TRUE(Timeout.CheckForHumanTimeout(0));
  EXPECT_EQ(Timeout.m_remaining[0], 6);
  EXPECT_EQ(Timeout.m_called, 1);
  // The request is used up by the first successful check. A side of -1 is also accepted and simply
  // has no time-out.
  EXPECT_FALSE(Timeout.CheckForHumanTimeout(0));
  EXPECT_FALSE(Timeout.CheckForHumanTimeout(-1));

  Timeout.m_remaining[0] = 0;
  Timeout.Update();
  EXPECT_FALSE(Timeout.CanCallTimeOut(0));
  EXPECT_FALSE(Timeout.CallTimeOutCPU(0));
}

// Two situations are covered. In the last minute of the fourth (1800 ticks) a side trailing by up
// to seven calls during live play with the clock running. After a basket it calls against a run of
// unanswered points, or in the last three minutes (5400 ticks) when it trails by up to 14.
TEST_F(TimeoutTest, WhenTheComputerCallsOne) {
  struct Case {
    int period, clock;
    bool running;
    t_GameState::State state;
    int behind, unanswered;
    bool call;
  } cases[] = {
      {3, 1800, true, t_GameState::InPlay, 7, 0, true},    // the last minute, within 7
      {3, 1800, true, t_GameState::InPlay, 8, 0, false},
      {3, 1800, true, t_GameState::InPlay, -1, 0, false},  // ahead
      {3, 1803, true, t_GameState::InPlay, 3, 0, false},
      {3, 1800, false, t_GameState::InPlay, 3, 0, false},  // the clock is stopped
      {2, 1800, true, t_GameState::InPlay, 3, 0, false},
      {1, 5000, true, t_GameState::ShotMade, -2, 3, true},  // a run against a side still ahead
      {1, 5000, true, t_GameState::ShotMade, -4, 3, false},
      {1, 5000, true, t_GameState::ShotMade, 20, 5, true},
      {1, 5000, true, t_GameState::InPlay, 20, 5, false},   // only after a basket
      {3, 5400, true, t_GameState::ShotMade, 14, 0, true},
      {3, 5400, true, t_GameState::ShotMade, 15, 0, false},
      {3, 5403, true, t_GameState::ShotMade, 14, 0, false},
  };
  for (const Case &c : cases) {
    GameState.m_period = c.period;
    GameState.m_gameClock.SetTime(c.clock);
    if (c.running)
      GameState.m_gameClock.Start();
    else
      GameState.m_gameClock.Stop();
    GameState.m_state = t_GameState::InPlay;
    TeamGameStat[0].reset();
    TeamGameStat[1].reset();
    // The points go to whichever side leads: behind 7 gives side 1 seven points, behind -2 gives
    // side 0 two.
    TeamGameStat[c.behind > 0 ? 1 : 0].add(StatFreeThrowsMade, c.behind > 0 ? c.behind : -c.behind);
    GameState.m_teamStreak[1].m_unanswered = c.unanswered;
    GameState.m_state = c.state;
    // Set for every row, so a refusal can never be explained by an empty stock.
    Timeout.m_remaining[0] = 2;
    EXPECT_EQ(Timeout.CheckForCpuTimeout(0), c.call) << c.period << " " << c.clock << " " << c.behind;
  }

  GameState.m_period = 3;
  GameState.m_gameClock.SetTime(1000);
  GameState.m_state = t_GameState::InPlay;
  overlay->m_gameType = GameTypeAttract;
  EXPECT_FALSE(Timeout.CheckForCpuTimeout(0)) << "never in an attract game";
  overlay->m_gameType = GameTypeMatch;
  ConnectPad(0, 0);
  EXPECT_FALSE(Timeout.CheckForCpuTimeout(0)) << "never for a side with a controller";
}

// Comparing generator states shows how many random numbers were drawn, not just what was decided.
// That matters because a stray draw would shift every later random result.
TEST_F(TimeoutTest, StreakCoinsAreTossedOnlyWhenTheirRunIsOn) {
  GameState.m_gameClock.SetTime(9000);
  ::Random.SetState(1234);
  EXPECT_FALSE(Timeout.CheckForCpuTimeout(0));
  EXPECT_EQ(::Random.GetState(), 1234u) << "no draw without a streak";

  Player[5].m_streak.m_hot = Player[6].m_streak.m_hot = 1;
  // A second generator started from the same state predicts the toss. Equal states afterwards
  // prove that two hot players cost one draw, not two.
  t_Random expect;
  expect.SetState(1234);
  const bool coin = expect.Percent(50);
  EXPECT_EQ(Timeout.CheckForCpuTimeout(0), coin) << "one coin for the other side's hot hands, none for cold ones";
  EXPECT_EQ(::Random.GetState(), expect.GetState());
  Player[5].m_streak.m_hot = Player[6].m_streak.m_hot = 0;
}

TEST(Injury, TheSetupValuesGoIntoTheGameStatistics) {
  // This test has no fixture to clean up after it, so it keeps a byte copy of the whole block
  // before filling it and puts it back at the end. The EXPECT checks do not stop the test when
  // they fail, so the copy is restored even then.
  std::vector<uint8_t> saved(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
  FillFixtureBlock();
  // Three men on the roster means slots 0 to 2 are taken over; the entry written to slot 3 must be
  // ignored.
  TeamInfo[1].m_rosterCount = 3;
  overlay->m_injury[1].m_kind[2] = 4;
  overlay->m_injury[1].m_gamesOut[2] = 2;
  // A negative kind stands for no injury and has to arrive as 0 in the statistics, not as -1.
  overlay->m_injury[1].m_kind[1] = -1;  // fit
  overlay->m_injury[1].m_kind[3] = 5;   // past the roster count
  t_Injury::Init();
  EXPECT_EQ(PlayerGameStat[1][2].GetInjuryKind(), 4);
  EXPECT_EQ(PlayerGameStat[1][2].GetInjuryGamesOut(), 2);
  EXPECT_EQ(PlayerGameStat[1][1].GetInjuryKind(), 0);
  EXPECT_EQ(PlayerGameStat[1][3].GetInjuryKind(), 0);
  std::memcpy(overlay, saved.data(), saved.size());
}

}  // namespace
