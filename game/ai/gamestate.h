// The match state: which phase the match is in, its clocks, possession, the pause, and the two
// requests the menus and the demonstration interface raise for the frame loop (restart the match,
// quit the demonstration). Every phase is entered through one of the Init operations, which runs
// inside whichever step sees the event, so the rest of that frame sees the new phase; the per-frame
// Update counts the clocks down and calls the phase's decider (gamecoach.cpp).
#pragma once
#include <cstdint>

#include "game/ai/gameclock.h"
#include "game/ai/streak.h"
#include "libraries/utilities/timer.h"

class t_GameState {
 public:
  enum State {
    PreGame = 1,
    TipOff = 2,
    TossBall = 3,
    InPlay = 4,
    ShotMade = 5,
    FreeThrow = 6,
    Inbound = 7,
    ShotPending = 8,
    Timeout = 9,
    PeriodStart = 10,
    PeriodOver = 11,
    GameOver = 12,
  };
  using Sequence = void (*)();

  // Start of a match: requests, pause and possession cleared, the clocks loaded from the options,
  // then the pre-game phase.
  void Init();
  // One frame of the match; nothing while paused.
  void Update();
  // The second argument is not consulted.
  bool IsState(State state, int gameType) const { return m_state == state; }
  bool IsGamePaused() const { return m_pause != 0; }
  void SetGamePause(bool pause);
  // An instant replay holds the match (true) or lets it go.
  void SetReplayActionPause(bool pause);
  // The game, up-court, inbound and shot clocks; the period-over clock runs on.
  void StopAllClocks();
  // Change of possession to the team (a player took the ball).
  void SetOffenseTeam(int team);
  void SetSequence(Sequence sequence) { m_sequence = sequence; }

  // The phase entries.
  void InitPreGame();
  void InitTipOff();
  // The tip-off gathering without the introduction (CROSS skipped it, or the toss fell untouched:
  // then the players are placed at once).
  void BypassIntro(bool snap);
  void InitTossBall();
  void InitInPlay();
  void InitShotMade();
  // Play stopped: the shot in the air is resolved first, then free throws or a throw-in.
  void InitStopPlay();
  void InitFreeThrow();
  // The throw-in for the cause: after a basket, at a period start, after a time-out, after a
  // violation or a technical.
  void InitInbound();
  void InitTimeout();
  // The next period, when the period-over screen closes.
  void InitPeriodStart();
  void InitOvertimeStart();
  void InitPeriodOver();
  void InitGameOver();

  int32_t m_period = 0;           // 0..3 the quarters, 4 on overtime
  int32_t m_restart = 0;          // re-initialise the match after this frame
  int32_t m_quit = 0;             // end the demonstration after this frame
  int32_t m_pause = 0;
  int32_t m_replayPause = 0;      // the pause an instant replay holds
  int32_t m_offenseTeam = -1;     // -1 none
  int32_t m_defenseTeam = -1;
  int32_t m_possessionChanged = 0;  // until the end of the next Update
  int32_t m_fastBreak = 0;
  int32_t m_openingTipWinner = -1;
  int32_t m_periodOverShown = 0;  // the period-over state's timer fired
  State m_state = PreGame;
  int32_t m_periodOverResult = 0;  // 1 after a period, 2 after the half, 3 after the game
  Sequence m_sequence = nullptr;
  t_Timer m_stateTimer;
  t_GameClock m_gameClock;
  t_GameClock m_upCourtClock;
  t_GameClock m_inboundClock;
  t_ShotClock m_shotClock;
  t_GameClock m_periodEndClock;
  int32_t m_possessionTicks[2] = {};
  t_Streak m_teamStreak[2];

 private:
  // Every state entry goes through here: the trace line of the change.
  void Enter(State state) { Enter(state, m_state); }
  void Enter(State state, State from);
};

extern t_GameState GameState;

// The deciders, one per phase; the state machine installs and calls them.
bool AllAtTipoff();
void CoachPregame();
void CoachBypassIntro();
void CoachTipOff();
void CoachOvertimeTipOff();
void CoachTossBall();
void CoachInPlay();
void CoachShotMade();
void CoachShotPending();
void CoachFreeThrow();
void CoachInbound();
void CoachTimeout();
void CoachPeriodStart();
void CoachPeriodOver();
void CoachGameOver();

// The deciders' own state: the players' tip-off arrival latches, and the made baskets since the
// last instant replay (kept for the whole run, across matches).
extern int32_t AtTargLatch[10];
extern int32_t sNumShots;
