// The match state: which phase the match is in, its clocks, possession, the pause, and the two
// requests the menus and the demonstration interface raise for the frame loop (restart the match,
// quit the demonstration).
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

  // Start of a match: both requests and the pause cleared, every state word cleared, the clocks set
  // from the options, the pre-game state.
  void Init();
  // One frame of the match; nothing while paused.
  void Update();
  // The second argument is not consulted.
  bool IsState(State state, int gameType) const { return m_state == state; }
  bool IsGamePaused() const { return m_pause != 0; }
  void SetGamePause(bool pause);
  // Change of possession to the team (a player took the ball).
  void SetOffenseTeam(int team);
  // Live play (an inbound pass touched rim or board).
  void InitInPlay() { m_state = InPlay; }
  // After a made basket.
  void InitShotMade() { m_state = ShotMade; }
  // The inbound for the current cause (after a technical free throw).
  void InitInbound() { m_state = Inbound; }
  // The tip-off again without the introduction (snap: everyone placed at once).
  void BypassIntro(bool snap) { m_state = TipOff; }

  int32_t m_restart = 0;            // re-initialise the match after this frame
  int32_t m_quit = 0;               // end the demonstration after this frame
  int32_t m_pause = 0;
  int32_t m_periodOverShown = 0;    // the period-over state's timer ran out
  int32_t m_periodOverResult = 0;   // 1 after a period, 2 after the half, 3 after the game
  State m_state = PreGame;
  t_Timer m_stateTimer;
  int32_t m_replayPause = 0;
  int32_t m_period = 0;
  int32_t m_offenseTeam = 0;
  int32_t m_defenseTeam = 1;
  int32_t m_possessionTicks[2] = {};
  t_GameClock m_periodEndClock;
  t_GameClock m_gameClock;
  t_GameClock m_shotClock;
  t_Streak m_teamStreak[2];
};

extern t_GameState GameState;
