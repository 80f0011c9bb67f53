#include "game/ai/crowdai.h"

#include <gtest/gtest.h>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/viewer/Replay.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/support/game_sound.h"

namespace {

using testdisc::driverCommands;

// The crowd against the sound manager and the stand-in driver, in a running match with a score of
// the test's choosing.
class Crowd : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = *Options;
    Options->m_option[LowmemGameOptions::PeriodMinutes] = 5;
    GameState.m_pause = 0;
    GameState.m_state = t_GameState::InPlay;
    GameState.m_periodOverResult = 0;
    GameState.m_teamStreak[0] = GameState.m_teamStreak[1] = t_Streak();
    GameGlobals::g_iQuarter = 0;
    setClock(5, 0);
    score(0, 0);
    CrowdAI::g_iScoreDiffSave = 6;
    CrowdMood::s_nAdjustStreakCounter = 0;
    CrowdMood::s_crowdMood = 0;
    CrowdMood::s_fStartTimeAdjustSeconds = 0;
    CrowdMood::Init();
    CrowdAI::Init();
    // Reactions are on in live play (the pre-game turns them off).
    CrowdAI::g_bEnableCrowdReaction = 1;
  }
  void TearDown() override {
    score(0, 0);
    *Options = saved;
    CrowdMood::s_nAdjustStreakCounter = 0;
    CrowdMood::s_crowdMood = 0;
    CrowdAI::g_iScoreDiffSave = 6;
    CrowdAI::g_bHome3PtrDunk = 0;
  }
  static void score(int home, int away) {
    for (int s = 0; s < 2; ++s) TeamGameStat[s].m_totals = TeamTotals{};
    TeamGameStat[0].m_totals.m_total[2] = uint16_t(home);
    TeamGameStat[1].m_totals.m_total[2] = uint16_t(away);
  }
  static void setClock(int minutes, int seconds) {
    GameGlobals::g_iTimeRemainingMinutes = int16_t(minutes);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(seconds);
    GameState.m_gameClock.SetTime((minutes * 60 + seconds) * 30);
  }
  // The reactions played since the capture started: {crowd-bank sound, volume}.
  std::vector<std::pair<int, int>> reactions() {
    sound.settle();
    std::vector<std::pair<int, int>> out;
    for (auto &c : driverCommands(cap, 17))
      if (c[2] == 0 || c[2] == 1 || c[2] == 3 || c[2] == 5) out.push_back({c[2], c[3]});
    return out;
  }
  void frame() {
    CrowdAI::Update();
    CrowdMood::Update();
    sound.frame();
  }
  LowmemGameOptions saved;
  testdisc::GameSound sound;
  host::TraceCapture cap;
};

TEST_F(Crowd, TheScoreSituationKeepsItsHysteresis) {
  struct Step {
    int home, away, want;
  } steps[] = {
      {2, 0, 0},     // the first computation: 6 becomes 0 whatever the hysteresis
      {18, 0, 0},
      {21, 0, 0},    // S = 18, H = 4: not yet ahead
      {23, 0, 1},
      {34, 0, 1},    // far ahead only past B + H = 34, from 1
      {35, 0, 2},
      {25, 0, 1},    // back from far ahead at once
      {10, 12, 3},
      {10, 30, 3},   // behind by 20: hysteresis
      {10, 33, 4},
      {10, 44, 4},   // far behind only past B + H
      {10, 45, 5},
      {10, 40, 4},
  };
  for (const Step &s : steps) {
    score(s.home, s.away);
    CrowdAI::g_bScoreChange = 1;
    EXPECT_EQ(CrowdAI::CalcScoreDiff(), s.want) << s.home << "-" << s.away;
  }
  // Without a score change the saved situation stands.
  score(0, 0);
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 4);
}

TEST_F(Crowd, InTheLastTwoMinutesTheThresholdsShrinkAndEveryCallRecomputes) {
  CrowdAI::g_iScoreDiffSave = 0;
  setClock(1, 40);  // 100 s: S = 16, B = 33, H = 15
  score(48, 16);    // d = 32 > S + H from 0
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 1);
  score(50, 16);    // d = 34 > B, but only past B + H = 48 from 1
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 1);
  score(16, 16);    // no score event: recomputed anyway
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 0);
  setClock(0, 20);  // S = 4 from 24 s down
  score(0, 3);
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 3);
  score(0, 5);      // behind by more than S = 4 but not past S + H = 7: kept
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 3);
  score(0, 9);      // past B = 6: from 3 to 4
  EXPECT_EQ(CrowdAI::CalcScoreDiff(), 4);
}

TEST_F(Crowd, AHomeDunkCheersBigAndLightsTheMoodUntilTheFadeTimerFires) {
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopAnticipation, 512);
  score(2, 0);
  CrowdAI::Event(CrowdAI::DunkMade, 0);
  auto r = reactions();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], std::make_pair(1, 592));
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 0);
  EXPECT_EQ(CrowdAI::m_fadeCrowdLoopsTimer.GetCount(), 60);
  EXPECT_TRUE(CrowdAI::g_bHomeBasket);
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 1);
  CrowdMood::s_bNailBiter = 1;
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 2);
  CrowdMood::s_bNailBiter = 0;
  for (int f = 0; f < 59; ++f) CrowdAI::Update();
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 1);
  CrowdAI::Update();
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 0);
  EXPECT_FALSE(CrowdAI::g_bHome3PtrDunk);
}

TEST_F(Crowd, FreeThrowBedsByShootingSide) {
  vlsoundMgr.m_crowdDelay = 0;
  CrowdAI::Event(CrowdAI::FreeThrowAttempt, 1);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAwayBed], 640);
  EXPECT_EQ(vlsoundMgr.m_crowdDelay, 900);
  CrowdAI::Event(CrowdAI::FreeThrowAtLine, 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopHomeBed], 512);
  CrowdAI::Event(CrowdAI::FreeThrowMissed, 1);  // an away miss: cheer
  CrowdAI::Event(CrowdAI::LastFreeThrowDone, 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopHomeBed], 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAwayBed], 0);
  auto r = reactions();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], std::make_pair(3, 792));  // cheer at the reaction volume + 200
}

TEST_F(Crowd, AHomeSideFarBehindLateIsAngryWhateverTheMood) {
  setClock(0, 19);
  score(10, 41);
  for (int mood : {0, 1, 2}) {
    vlsoundMgr.SetCrowdLoopVolumeTarget(LoopExcited, 512);
    vlsoundMgr.SetCrowdLoopVolumeTarget(LoopWild, 512);
    CrowdMood::s_crowdMood = mood;
    CrowdAI::Update();
    EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAngry], 512);
    EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopExcited], 0);
    EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopWild], 0);
    EXPECT_TRUE(CrowdMood::IsAngry());
  }
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopMurmur], 780);
}

TEST_F(Crowd, AHomeRunOfFourExcitesTheCrowdAndAnAwayBasketCalmsIt) {
  GameState.m_teamStreak[0].m_run = 4;
  score(8, 0);
  CrowdAI::Event(CrowdAI::Basket, 0);
  CrowdMood::Update();
  EXPECT_EQ(CrowdMood::s_crowdMood, 1);
  EXPECT_EQ(CrowdMood::s_iCrowdVolAdjust, 50);
  EXPECT_TRUE(CrowdMood::IsExcited());
  CrowdAI::Update();
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopExcited], 512);
  score(8, 2);
  CrowdAI::Event(CrowdAI::Basket, 1);
  EXPECT_EQ(CrowdMood::s_nAdjustStreakCounter, 3);
  CrowdMood::Update();
  EXPECT_EQ(CrowdMood::s_crowdMood, 0);
  EXPECT_EQ(CrowdMood::s_iCrowdVolAdjust, 0);
}

TEST_F(Crowd, TheEndOfAPeriodExcitesByPeriodAndScore) {
  struct Case {
    int quarter, situation, mood;
  } cases[] = {
      {0, 0, 1}, {1, 3, 2}, {2, 0, 1}, {3, 0, 2}, {4, 3, 2},  // close
      {1, 1, 1}, {0, 4, 1},                                   // ahead or behind: one less at the half
      {0, 2, 0}, {3, 2, 1},                                   // far ahead
      {3, 5, 0},                                              // far behind
  };
  setClock(2, 30);  // 150 s: the five-minute period's excitement starts here
  for (const Case &c : cases) {
    GameGlobals::g_iQuarter = c.quarter;
    CrowdAI::g_iScoreDiffSave = c.situation;
    CrowdAI::g_bScoreChange = 0;
    CrowdMood::Update();
    EXPECT_EQ(CrowdMood::s_crowdMood, c.mood) << "quarter " << c.quarter << " situation " << c.situation;
  }
  // Nothing moves between periods, in a replay or under a menu.
  CrowdMood::s_crowdMood = 2;
  GameState.m_periodOverResult = 1;
  CrowdMood::Update();
  GameState.m_periodOverResult = 0;
  Replay::g_replay.m_playing = 1;
  CrowdMood::Update();
  Replay::g_replay.m_playing = 0;
  EXPECT_EQ(CrowdMood::s_crowdMood, 2);
}

TEST_F(Crowd, TheStartOfExcitementFollowsThePeriodLength) {
  struct Case {
    int minutes;
    float seconds;
  } cases[] = {{2, 60}, {5, 150}, {6, 120}, {9, 180}, {12, 180}, {7, 180}, {1, 180}};
  for (const Case &c : cases) {
    Options->m_option[LowmemGameOptions::PeriodMinutes] = uint8_t(c.minutes);
    CrowdMood::Init();
    EXPECT_FLOAT_EQ(CrowdMood::s_fStartTimeAdjustSeconds, c.seconds) << c.minutes;  // 7 and 1 keep the last
  }
}

TEST_F(Crowd, BetweenPeriodsTheBedFollowsTheScore) {
  GameState.m_periodOverResult = 1;
  struct Case {
    int quarter, home, away;
    CrowdLoop bed;
  } cases[] = {
      {0, 40, 50, LoopHomeBed},  // behind by 10: the home bed
      {1, 40, 56, LoopAngry},    // behind by more than 15: angry
      {3, 50, 50, LoopAnticipation},
      {3, 40, 50, LoopHomeBed},
  };
  for (const Case &c : cases) {
    GameGlobals::g_iQuarter = c.quarter;
    score(c.home, c.away);
    vlsoundMgr.SetCrowdLoopVolumeTarget(LoopExcited, 512);
    CrowdAI::Update();
    for (CrowdLoop l : {LoopAnticipation, LoopHomeBed, LoopAngry})
      EXPECT_EQ(vlsoundMgr.m_loopTarget[l], l == c.bed ? 512 : 0) << c.quarter << " " << c.home << "-" << c.away;
    EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopExcited], 0);
  }
}

TEST_F(Crowd, ANoisyCrowdShowsItsMood) {
  CrowdMood::s_crowdMood = 1;
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 0);
  vlsoundMgr.m_loopVolume[LoopHomeBed] = 450;
  EXPECT_TRUE(CrowdAI::IsCrowdNoisy());
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 1);
  vlsoundMgr.m_loopVolume[LoopHomeBed] = 0;
  CrowdMood::s_crowdMood = 2;
  EXPECT_EQ(CrowdAI::GetMoodLevel(), 2);
}

TEST_F(Crowd, ReactionsByEventSideAndMood) {
  struct Case {
    CrowdAI::EventType e;
    int team, situation, mood, streak;
    int sound, volume;  // sound -1: none
  } cases[] = {
      {CrowdAI::Basket, 0, 1, 0, 0, 3, 792},
      {CrowdAI::Basket, 1, 1, 0, 0, 0, 592},
      {CrowdAI::ShotMissed, 0, 1, 0, 4, 0, 656},    // after a home run of four: louder
      {CrowdAI::ShotMissed, 1, 1, 0, 0, -1, 0},
      {CrowdAI::Steal, 0, 1, 0, 0, 1, 592},
      {CrowdAI::Foul, 0, 3, 0, 0, 0, 592},
      {CrowdAI::Foul, 0, 1, 0, 0, -1, 0},
      {CrowdAI::ShootingFoul, 1, 1, 0, 0, 1, 592},
      {CrowdAI::PeriodOver, 0, 2, 0, 0, 1, 592},
      {CrowdAI::PeriodOver, 0, 4, 0, 0, 5, 592},
      {CrowdAI::PeriodOver, 0, 5, 0, 0, -1, 0},
      {CrowdAI::Basket, 0, 1, 1, 0, 3, 856},        // excited: louder
      {CrowdAI::Block, 0, 0, 1, 0, 1, 720},         // excited, close: the cheer becomes big
      {CrowdAI::ShotMissed, 1, 3, 2, 0, 1, 720},    // wild, close: an away miss cheers big
      {CrowdAI::Event26, 0, 5, 2, 0, -1, 0},        // ends before any reaction
  };
  for (const Case &c : cases) {
    vlsoundMgr.TermGame();
    vlsoundMgr.InitGame();
    cap.clear();
    CrowdAI::g_iScoreDiffSave = c.situation;
    CrowdMood::s_crowdMood = c.mood;
    GameState.m_teamStreak[0].m_lastRun = c.streak;
    // The scoring events recompute the situation: a score that keeps it.
    score(c.situation == 1 ? 25 : c.situation == 3 ? 0 : 0, c.situation == 3 ? 2 : 0);
    CrowdAI::Event(c.e, c.team);
    auto r = reactions();
    if (c.sound < 0) {
      EXPECT_TRUE(r.empty()) << c.e << " team " << c.team;
    } else {
      ASSERT_EQ(r.size(), 1u) << c.e << " team " << c.team;
      EXPECT_EQ(r[0], std::make_pair(c.sound, c.volume)) << c.e << " team " << c.team;
    }
  }
}

TEST_F(Crowd, AttemptsRaiseTheAnticipationAndTheirEndsLowerIt) {
  CrowdAI::Event(CrowdAI::ThreeAttempt, 0);
  EXPECT_TRUE(CrowdAI::g_bAttemptTriggered);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 512);
  CrowdAI::Event(CrowdAI::Violation, 1);
  EXPECT_FALSE(CrowdAI::g_bAttemptTriggered);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 0);
  CrowdAI::Event(CrowdAI::DunkAttempt, 1);  // an away attempt raises nothing
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 0);
  CrowdAI::Event(CrowdAI::PreGame, 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 512);
  score(60, 50);
  CrowdAI::Event(CrowdAI::GameOver, 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 512);
  score(50, 60);
  CrowdAI::Event(CrowdAI::GameOver, 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 0);
}

TEST_F(Crowd, TheSituationAndTheRunSurviveARestart) {
  score(2, 0);
  CrowdAI::Event(CrowdAI::Basket, 0);
  CrowdMood::s_nAdjustStreakCounter = 5;
  CrowdMood::Init();
  CrowdAI::Init();
  EXPECT_EQ(CrowdAI::g_iScoreDiffSave, 0);
  EXPECT_EQ(CrowdMood::s_nAdjustStreakCounter, 5);
}

}  // namespace
