#include "game/ai/gamestate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "game/ai/cammgr.h"
#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/handler.h"
#include "game/ai/playerevent.h"
#include "game/ai/replayaction.h"
#include "game/ai/rules.h"
#include "game/ai/screentrans.h"
#include "game/sound/SoundFX.h"
#include "game/sound/Voices.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"
#include "tests/game/ai/players_fixture.h"

namespace {

using GS = t_GameState;

// The changes the match may make; any other one is a fault. A match (re)start may come from
// anywhere.
const std::set<std::pair<int, int>> kLegal = {
    {1, 2}, {2, 3}, {3, 4}, {3, 2}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}, {4, 11}, {4, 12}, {5, 7},  {5, 9},
    {5, 11}, {5, 12}, {8, 6}, {8, 7}, {6, 4}, {6, 7}, {7, 4}, {7, 9}, {7, 7}, {7, 11}, {7, 12}, {9, 7}, {10, 7},
    {11, 10}, {11, 2}, {11, 12}, {11, 11}};

int stateNumber(const std::string &name) {
  static const char *const names[] = {"None",    "PreGame",     "TipOff",  "TossBall",    "InPlay",     "ShotMade", "FreeThrow",
                                      "Inbound", "ShotPending", "Timeout", "PeriodStart", "PeriodOver", "GameOver"};
  for (int i = 0; i < 13; ++i)
    if (name == names[i]) return i;
  return -1;
}

void expectLegalTransitions(const host::TraceCapture &cap) {
  for (const std::string &line : cap.linesStartingWith("gamestate ")) {
    char from[32], to[32];
    ASSERT_EQ(std::sscanf(line.c_str(), "gamestate %31s -> %31s", from, to), 2) << line;
    const int a = stateNumber(from), b = stateNumber(to);
    if (b == GS::PreGame) continue;
    EXPECT_TRUE(kLegal.count({a, b})) << line;
  }
}

bool posted(CamTransEv e) { return (CameraMgr.m_events >> e) & 1; }

// The match driven by hand: the ball's hold mode, holder and flight flags and the current camera
// stand in for the set pieces and the camera director.
class MatchFlow : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    Options->m_option[LowmemGameOptions::PeriodMinutes] = 5;
    Options->m_option[LowmemGameOptions::Replays] = 1;
    CameraMgr.Init();
    soundFX = SoundFX();
    sNumShots = 0;
    for (int32_t &l : AtTargLatch) l = 0;
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_newPress = 0;
    ReplayAction::active = ReplayAction::setCamera = 0;
    transition.Stop(false);
    Violation.Init();
    GameRules.Init();
    GameGlobals::g_bStatsPanelUp = 0;
    freeBall();
    GameState.Init();
  }
  void TearDown() override {
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_newPress = 0;
    for (t_Player &p : Player) p.m_action.ClearAction();
    freeBall();
    transition.Stop(false);
    Violation.Init();
    GameRules.Init();
    CameraMgr.Init();
    sNumShots = 0;
    // The referees' calls and signals the match asked for.
    RefereeMgr::SetCallViolation(false);
    RefereeMgr::SetCallSignal(0);
    PlayersTest::TearDown();
    // Live play's sound switches, for the tests that follow.
    soundFX = SoundFX();
    voices.m_bEnabled = 1;
    CrowdAI::g_bEnableCrowdReaction = 1;
  }

  static void freeBall() {
    t_BallAI &ai = t_Ball::g_gameBall.m_ai;
    ai.m_holder = nullptr;
    ai.m_refereeHolder = nullptr;
    ai.m_holdMode = t_BallAI::HoldNone;
    ai.m_made = 0;
    t_Ball::g_gameBall.m_flight.m_valid = t_Ball::g_gameBall.m_flight.m_made = 0;
    t_Ball::g_gameBall.m_physic.m_throughRim = t_Ball::g_gameBall.m_physic.m_onFloor = 0;
  }

  // Everybody on his spot, or one player (or referee) away from it.
  static void everyoneAtTarget() {
    for (t_Player &p : Player) p.m_playerPhysic.m_target = p.m_playerPhysic.m_position;
    for (t_Referee &r : RefereeMgr::Referee) r.m_refPhysic.m_target = r.m_refPhysic.m_position;
  }
  template <class Physic>
  static void awayFromTarget(Physic &physic) {
    physic.m_target = physic.m_position + Vec3(200.0f, 0.0f, 0.0f);
  }

  static void cross() { ulpadMgr.m_pad[0].m_newPress = 0x40; }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) GameState.Update();
  }

  // From the pre-game to live play, the home point guard catching the tip.
  void throughTheTip() {
    CameraMgr.SnapTo(CamMgr::CamTipoff);
    GameState.Update();
    everyoneAtTarget();
    CameraMgr.SnapTo(CamMgr::CamGame);
    GameState.Update();
    ASSERT_TRUE(GameState.IsState(GS::TossBall, 0));
    t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
    GameState.Update();
    ASSERT_TRUE(GameState.IsState(GS::InPlay, 0));
  }

  // A throw-in is caught, and the clock runs out in live play.
  static void buzzerIn(int period) {
    GameState.m_period = period;
    GameState.m_state = GS::Inbound;
    GameState.InitInPlay();
    GameState.m_gameClock.Init(3);
    GameState.m_gameClock.Start();
    frames(3);
  }

  static void setRating(t_Player *p, int k, int value) {
    overlay->m_playerInfo[p->m_team][p->m_rosterSlot].m_rating[k] = int8_t(value);
  }
};

TEST_F(MatchFlow, AScriptedPeriodFromThePreGameToThePeriodOverScreen) {
  host::TraceCapture cap;
  GameState.Init();
  EXPECT_TRUE(GameState.IsState(GS::PreGame, 0));
  EXPECT_EQ(GameState.m_stateTimer.GetCount(), 15);
  EXPECT_EQ(GameState.m_gameClock.GetTime(), 9000);
  EXPECT_FALSE(GameState.m_gameClock.IsRunning());

  // The welcome comes as the state timer fires; the match waits for the tip-off camera.
  frames(14);
  EXPECT_TRUE(cap.linesStartingWith("sound Comment::WelcomeIntro").empty());
  GameState.Update();
  EXPECT_EQ(cap.linesStartingWith("sound Comment::WelcomeIntro").size(), 1u);
  frames(100);
  EXPECT_TRUE(GameState.IsState(GS::PreGame, 0));
  CameraMgr.SnapTo(CamMgr::CamTipoff);
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::TipOff, 0));
  EXPECT_EQ(GameState.m_sequence, &CoachTipOff);
  EXPECT_EQ(GameState.m_stateTimer.GetCount(), 45);

  // Everyone in place, but the toss waits for the game camera.
  everyoneAtTarget();
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::TipOff, 0));
  CameraMgr.SnapTo(CamMgr::CamGame);
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::TossBall, 0));
  EXPECT_EQ(HumanControlHandler::s_type, HumanControlHandler::HandlerTipOff);
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_sequence, &BallTipOffToss);

  // The centre referee has taken the ball; the toss is up once he lets it go, then a jumper's tap
  // reaches the home point guard.
  t_Ball::g_gameBall.m_ai.m_refereeHolder = RefereeMgr::GetRefInZone(0);
  CameraMgr.m_events = 0;
  GameState.Update();
  EXPECT_FALSE(posted(CamEvBallToss));
  t_Ball::g_gameBall.m_ai.m_refereeHolder = nullptr;
  GameState.Update();
  EXPECT_TRUE(posted(CamEvBallToss));
  t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::InPlay, 0));
  EXPECT_TRUE(GameState.m_gameClock.IsRunning());
  EXPECT_TRUE(GameState.m_upCourtClock.IsRunning());
  EXPECT_TRUE(GameState.m_shotClock.IsRunning());
  EXPECT_TRUE(posted(CamEvTipoffWon));
  EXPECT_EQ(HumanControlHandler::s_type, HumanControlHandler::HandlerInGame);
  EXPECT_EQ(cap.linesStartingWith("sound Tipoff 0:").size(), 1u);

  // A made basket: the short pause lasts exactly nine frames, then the other side throws in.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  GameState.SetOffenseTeam(0);
  GameState.InitShotMade();
  EXPECT_TRUE(GameState.IsState(GS::ShotMade, 0));
  EXPECT_FALSE(GameState.m_shotClock.IsRunning());
  EXPECT_TRUE(GameState.m_gameClock.IsRunning());  // not late in the period
  for (int f = 1; f <= 8; ++f) {
    GameState.Update();
    ASSERT_TRUE(GameState.IsState(GS::ShotMade, 0)) << f;
  }
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::Inbound, 0));
  EXPECT_EQ(GameState.m_offenseTeam, 1);
  EXPECT_TRUE(posted(CamEvInbound));

  // The throw-in is caught; the period runs out.
  GameState.InitInPlay();
  int frame = 0;
  while (!GameState.IsState(GS::PeriodOver, 0) && frame < 10000) {
    GameState.Update();
    ++frame;
  }
  ASSERT_TRUE(GameState.IsState(GS::PeriodOver, 0));
  EXPECT_EQ(GameState.m_possessionTicks[0] + GameState.m_possessionTicks[1], 8999);
  EXPECT_EQ(soundFX.m_triggered[SfxBuzzer], 1u);
  EXPECT_FALSE(GameState.m_gameClock.IsRunning());
  EXPECT_TRUE(GameState.m_periodEndClock.IsRunning());

  // The period-over screen is shown, and the result set, sixty frames after the buzzer.
  for (int f = 1; f <= 59; ++f) {
    GameState.Update();
    ASSERT_EQ(GameState.m_periodOverShown, 0) << f;
    ASSERT_EQ(GameState.m_periodOverResult, 0) << f;
  }
  CameraMgr.m_events = 0;
  GameState.Update();
  EXPECT_EQ(GameState.m_periodOverShown, 1);
  EXPECT_EQ(GameState.m_periodOverResult, 1);
  EXPECT_TRUE(posted(CamEvPeriodEnd));
  frames(30);
  EXPECT_EQ(GameState.m_periodOverResult, 1);
  expectLegalTransitions(cap);
}

TEST_F(MatchFlow, LaterQuartersOpenWithAThrowInByTheTipLoserThenTheWinner) {
  host::TraceCapture cap;
  GameState.m_openingTipWinner = 1;
  const int results[] = {1, 2, 1};
  const int expected[] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GameState.m_state = GS::PeriodOver;
    GameState.m_periodOverResult = results[i];
    GameState.m_gameClock.Init(0);
    GameState.m_gameClock.Init(9000);
    GameState.m_gameClock.SetTime(0);
    CameraMgr.m_events = 0;
    GameState.InitPeriodStart();
    EXPECT_EQ(GameState.m_period, i + 1);
    EXPECT_EQ(GameState.m_periodOverResult, 0);
    EXPECT_TRUE(GameState.IsState(GS::PeriodStart, 0));
    EXPECT_EQ(GameState.m_offenseTeam, expected[i]);
    EXPECT_EQ(GameState.m_defenseTeam, expected[i] ^ 1);
    EXPECT_EQ(GameState.m_gameClock.GetTime(), 9000);
    EXPECT_FALSE(GameState.m_gameClock.IsRunning());
    EXPECT_TRUE(posted(CamEvPeriodResume));
    // The director cuts from the period camera to the game camera, which does not move: the
    // throw-in follows at once.
    CameraMgr.SnapTo(CamMgr::CamPeriod);
    CameraMgr.Update();
    EXPECT_TRUE(CameraMgr.IsGameCam());
    // Each throw-in of the attract game steps the camera preset on: the game camera may travel
    // to its new place before the throw-in follows.
    for (int k = 0; k < 300 && !GameState.IsState(GS::Inbound, 0); ++k) {
      GameState.Update();
      CameraMgr.Update();
    }
    EXPECT_TRUE(GameState.IsState(GS::Inbound, 0));
  }
  expectLegalTransitions(cap);
}

TEST_F(MatchFlow, TheFourthQuarterEndsInOvertimeOrTheGameOver) {
  host::TraceCapture cap;
  // Tied: the period-over screen, then an overtime tip-off with the 3-minute clock of 5-minute
  // periods.
  buzzerIn(3);
  ASSERT_TRUE(GameState.IsState(GS::PeriodOver, 0));
  frames(60);
  EXPECT_EQ(GameState.m_periodOverResult, 1);
  GameState.InitPeriodStart();
  EXPECT_EQ(GameState.m_period, 4);
  EXPECT_TRUE(GameState.IsState(GS::TipOff, 0));
  EXPECT_EQ(GameState.m_sequence, &CoachOvertimeTipOff);
  EXPECT_EQ(GameState.m_gameClock.GetTime(), 5400);
  EXPECT_FALSE(GameState.m_gameClock.IsRunning());

  // Points that differ end the match.
  TeamGameStat[1].add(StatTwoMade, 1);
  buzzerIn(4);
  EXPECT_TRUE(GameState.IsState(GS::GameOver, 0));
  EXPECT_EQ(overlay->m_gameOver, 1);
  frames(59);
  EXPECT_EQ(GameState.m_periodOverResult, 0);
  CameraMgr.m_events = 0;
  GameState.Update();
  EXPECT_EQ(GameState.m_periodOverResult, 3);
  EXPECT_TRUE(posted(CamEvGameEnd));
  expectLegalTransitions(cap);
}

// A shot in the air at the buzzer is decided first: a made one counts before the game-over test, a
// miss ends the period once it touches the floor.
TEST_F(MatchFlow, ALastShotIsResolvedBeforeThePeriodEnds) {
  const struct {
    const char *what;
    int period;
    bool made;
    GS::State after;
    int points;
  } cases[] = {{"made, tied in the fourth", 3, true, GS::GameOver, 2},
               {"missed, tied in the fourth", 3, false, GS::PeriodOver, 0},
               {"made in the first", 0, true, GS::PeriodOver, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    host::TraceCapture cap;
    t_Ball &ball = t_Ball::g_gameBall;
    GameRules.m_lastPossession.m_player = &Player[1];
    GameRules.m_lastPossession.m_team = 0;
    ball.m_ai.m_holdMode = t_BallAI::HoldShot;
    ball.m_ai.m_shotType = t_BallAI::ShotJumpShot;
    ball.m_flight.m_valid = 1;
    ball.m_flight.m_made = c.made;
    buzzerIn(c.period);
    ASSERT_TRUE(GameState.IsState(GS::PeriodOver, 0));
    EXPECT_EQ(GameState.m_sequence, &CoachShotPending);
    frames(5);
    EXPECT_EQ(GameState.m_sequence, &CoachShotPending);
    if (c.made)
      ball.m_physic.m_throughRim = 1;
    else
      ball.m_physic.m_onFloor = 1;
    GameState.Update();
    EXPECT_TRUE(GameState.IsState(c.after, 0));
    EXPECT_EQ(GameGlobals::GetPoints(0), c.points);
    EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldNone);
    if (c.after == GS::PeriodOver) EXPECT_EQ(GameState.m_sequence, &CoachPeriodOver);
    expectLegalTransitions(cap);
  }
}

TEST_F(MatchFlow, CrossSkipsTheIntroductionOnlyBeforeTheGathering) {
  cross();
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::TipOff, 0));
  EXPECT_EQ(GameState.m_sequence, &CoachBypassIntro);
  EXPECT_TRUE(posted(CamEvGameCut));

  // After the skip CROSS does nothing; the toss waits for a referee with the ball.
  freeBall();
  everyoneAtTarget();
  CameraMgr.SnapTo(CamMgr::CamGame);
  cross();
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::TipOff, 0));
  EXPECT_EQ(GameState.m_sequence, &CoachBypassIntro);
  t_Ball::g_gameBall.m_ai.m_refereeHolder = &RefereeMgr::Referee[0];
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::TossBall, 0));

  // In the tip-off after the introduction CROSS skips to the gathering as well.
  TearDown();
  SetUp();
  CameraMgr.SnapTo(CamMgr::CamTipoff);
  GameState.Update();
  ASSERT_EQ(GameState.m_sequence, &CoachTipOff);
  cross();
  GameState.Update();
  EXPECT_EQ(GameState.m_sequence, &CoachBypassIntro);
}

// A player who has once reached his spot counts as arrived; a referee must be on his at the test.
TEST_F(MatchFlow, TipOffArrivalLatchesPlayersButNotReferees) {
  CameraMgr.SnapTo(CamMgr::CamGame);
  everyoneAtTarget();
  awayFromTarget(Player[4].m_playerPhysic);
  EXPECT_FALSE(AllAtTipoff());
  everyoneAtTarget();
  awayFromTarget(Player[0].m_playerPhysic);  // pushed off after arriving
  EXPECT_TRUE(AllAtTipoff());
  EXPECT_FALSE(AllAtTipoff());  // the latches cleared with the gathering

  everyoneAtTarget();
  EXPECT_TRUE(AllAtTipoff());
  awayFromTarget(RefereeMgr::Referee[1].m_refPhysic);
  EXPECT_FALSE(AllAtTipoff());
  everyoneAtTarget();
  EXPECT_TRUE(AllAtTipoff());
}

TEST_F(MatchFlow, AMadeBasketMayStartAReplayByTheScorersRating) {
  enum Kind { Two, Three, Dunk };
  const struct {
    const char *what;
    int shotsBefore;
    Kind kind;
    bool special;
    int draw;  // the replay roll, 0..99
    bool replay;
    int shotsAfter;
    CamTransEv camera;  // -1: none
  } cases[] = {
      {"the first basket after a replay: no chance", 0, Dunk, false, 0, false, 1, CamEvReplayDunk},
      {"the second: a fifth of the rating", 1, Dunk, false, 17, true, 0, CamEvReplayDunk},
      {"the second, a roll past a fifth", 1, Dunk, false, 18, false, 2, CamEvReplayDunk},
      {"from the sixth on: the rating itself", 5, Three, false, 89, true, 0, CamEvReplayJumper},
      {"a two-point jumper never", 5, Two, false, 0, false, 6, CamEvLooseBall},
      {"a dunk ending in a celebration never", 5, Dunk, true, 0, false, 6, CamEvHeroShot},
      {"a three with a celebration may", 5, Three, true, 0, true, 0, CamEvHeroShot},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    t_Player *scorer = &Player[1];
    setRating(scorer, 18, 90);
    scorer->m_behindArc = c.kind == Three;
    if (c.special) scorer->m_events.m_endEvent = fe_SpecialCelebrationEndFrame;
    GameRules.m_lastPossession.m_player = scorer;
    GameRules.m_lastPossession.m_team = 0;
    t_Ball::g_gameBall.m_ai.m_made = 1;
    t_Ball::g_gameBall.m_ai.m_shotType = c.kind == Dunk ? t_BallAI::ShotDunk : t_BallAI::ShotJumpShot;
    sNumShots = c.shotsBefore;
    GameState.m_state = GS::InPlay;
    GameState.m_offenseTeam = 0;
    GameState.InitShotMade();
    frames(8);
    // The roll is the only draw of the ninth frame.
    uint32_t seed = 1;
    for (t_Random r;; ++seed) {
      r.SetState(seed);
      if (int(r.Get(100u)) == c.draw) break;
    }
    Random.SetState(seed);
    CameraMgr.m_events = 0;
    GameState.Update();
    EXPECT_TRUE(GameState.IsState(GS::Inbound, 0));
    EXPECT_EQ(transition.m_active != 0, c.replay);
    EXPECT_EQ(sNumShots, c.shotsAfter);
    if (c.camera != CamEvLooseBall) EXPECT_TRUE(posted(c.camera));
    EXPECT_EQ(CameraMgr.m_focus, scorer->m_index);
    scorer->m_behindArc = 0;
    scorer->m_events.Init(scorer);
  }
}

TEST_F(MatchFlow, ABasketLateInAPeriodStopsTheClock) {
  const struct {
    int period, ticks;
    bool stops;
  } cases[] = {{2, 1800, true}, {2, 1830, false}, {3, 3600, true}, {3, 3630, false}, {4, 3000, true}, {0, 9000, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.period << " " << c.ticks);
    GameState.m_state = GS::InPlay;
    GameState.m_period = c.period;
    GameState.m_gameClock.Init(c.ticks);
    GameState.m_gameClock.Start();
    GameState.InitShotMade();
    EXPECT_EQ(GameState.m_gameClock.IsRunning(), !c.stops);
  }
}

TEST_F(MatchFlow, PossessionChangesRestartTheClocksOnlyInLivePlay) {
  GameState.m_gameClock.Init(9000);
  GameState.m_state = GS::Inbound;
  GameState.m_offenseTeam = 0;
  GameState.SetOffenseTeam(1);
  EXPECT_EQ(GameState.m_defenseTeam, 0);
  EXPECT_EQ(GameState.m_possessionChanged, 1);
  EXPECT_FALSE(GameState.m_shotClock.IsRunning());
  EXPECT_FALSE(GameState.m_upCourtClock.IsRunning());

  GameState.m_state = GS::InPlay;
  GameState.m_shotClock.SetTime(300);
  GameState.SetOffenseTeam(1);  // the same side: nothing
  EXPECT_EQ(GameState.m_shotClock.GetTime(), 300);
  GameState.SetOffenseTeam(0);
  EXPECT_EQ(GameState.m_shotClock.GetTime(), 720);
  EXPECT_TRUE(GameState.m_shotClock.IsRunning());
  EXPECT_TRUE(GameState.m_upCourtClock.IsRunning());

  // The flag lasts until the end of the next update.
  GameState.m_sequence = nullptr;
  GameState.Update();
  EXPECT_EQ(GameState.m_possessionChanged, 0);
}

TEST_F(MatchFlow, ThrowInsKeepOrRenewTheShotClock) {
  const struct {
    const char *what;
    int violator;  // player index
    t_Violation::VIOLATION kind;
    int offense;   // who throws in
    int shotClock;
  } cases[] = {{"out of bounds off the defence", 6, t_Violation::OutOfBounds, 0, 300},
               {"out of bounds off the offence", 1, t_Violation::OutOfBounds, 1, 720},
               {"goaltending: the violator's side throws in", 6, t_Violation::Goaltending, 1, 720}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    GameState.m_state = GS::InPlay;
    GameState.m_offenseTeam = 0;
    GameState.m_defenseTeam = 1;
    GameState.m_shotClock.SetTime(300);
    Violation.m_violator = &Player[c.violator];
    Violation.m_kind = c.kind;
    GameState.InitStopPlay();
    EXPECT_TRUE(GameState.IsState(GS::Inbound, 0));
    EXPECT_EQ(GameState.m_offenseTeam, c.offense);
    EXPECT_EQ(GameState.m_shotClock.GetTime(), c.shotClock);
    EXPECT_FALSE(Violation.IsViolationPending());
  }
}

TEST_F(MatchFlow, DefensiveThreeSecondsLeavesAtLeastFourteenSeconds) {
  for (const auto &[left, expected] : {std::pair{300, 420}, std::pair{600, 600}}) {
    GameState.m_state = GS::InPlay;
    GameState.m_shotClock.SetTime(left);
    GameState.m_shotClock.m_expired = 1;
    Violation.m_violator = &Player[6];
    Violation.m_kind = t_Violation::DefensiveInKey;
    GameState.InitFreeThrow();
    EXPECT_TRUE(GameState.IsState(GS::FreeThrow, 0));
    EXPECT_EQ(GameState.m_offenseTeam, 0);
    EXPECT_EQ(GameState.m_shotClock.GetTime(), expected);
    EXPECT_FALSE(GameState.m_shotClock.IsExpired());
    EXPECT_FALSE(GameState.m_shotClock.IsRunning());
  }
}

TEST_F(MatchFlow, StoppedPlayWaitsForAShotInTheAir) {
  GameState.m_state = GS::InPlay;
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldShot;
  GameState.InitStopPlay();
  EXPECT_TRUE(GameState.IsState(GS::ShotPending, 0));
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::ShotPending, 0));
  // Without a flight the shot is over once the ball is down.
  t_Ball::g_gameBall.m_physic.m_onFloor = 1;
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::Inbound, 0));
}

TEST_F(MatchFlow, ATimeOutWaitsForTheBallHoldersCriticalAction) {
  t_Player *holder = &Player[2];
  t_Ball::g_gameBall.m_ai.m_holder = holder;
  holder->m_action.SetActionFlag(t_Action::ActionShot);
  ASSERT_TRUE(holder->m_action.IsActionCritical());
  GameState.m_state = GS::InPlay;
  GameState.InitTimeout();
  EXPECT_TRUE(GameState.IsState(GS::Timeout, 0));
  frames(30);
  EXPECT_TRUE(GameState.IsState(GS::Timeout, 0));
  holder->m_action.ClearAction();
  GameState.Update();
  EXPECT_TRUE(GameState.IsState(GS::Inbound, 0));
}

TEST_F(MatchFlow, PausingDuringAReplayCancelsIt) {
  ReplayAction::active = ReplayAction::setCamera = 1;
  transition.Start(true);
  GameState.SetGamePause(true);
  EXPECT_TRUE(GameState.IsGamePaused());
  EXPECT_EQ(ReplayAction::active, 0);
  EXPECT_EQ(ReplayAction::setCamera, 0);
  EXPECT_TRUE(posted(CamEvPause));
  EXPECT_EQ(transition.m_active, 0);
  // A paused match stands still.
  const int timer = GameState.m_stateTimer.GetCount();
  GameState.Update();
  EXPECT_EQ(GameState.m_stateTimer.GetCount(), timer);
  GameState.SetGamePause(false);
  EXPECT_EQ(ReplayAction::active, 0);
}

}  // namespace
