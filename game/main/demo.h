// The demonstration-disc interface: the launch parameters the disc menu chose, what they imply for the
// rest of the game (game type, media type, master volume), the per-frame watch for the conditions
// that end the demonstration, and the hand-back to the menu with an end reason.
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

class DemoKX {
 public:
  enum EndReason {
    EndNone = 0,
    EndAttractInterrupted = 1,
    EndAttractComplete = 2,
    EndInactivityTimeout = 3,
    EndGamePlayTimeout = 4,  // never raised by this game
    EndPlayableComplete = 5,
    EndPlayableQuit = 6,
  };

  // Frames after the period-over screen before the demonstration ends by itself (5 seconds).
  static constexpr int kCompletionFrames = 150;
  static constexpr int kFramesPerSecond = 30;

  static DemoKX *GetInstance();

  void Start(int argc, char **argv);
  // 8 (attract: the computer plays both teams) or 1 (playable).
  int GetGameType() const;
  // 2 DVD, 1 CD.
  int GetMediaType() const;
  // The menu's master volume 0..10 as a sound level 0..16.
  int GetVolume() const;
  void Update();
  void End(EndReason reason);

  bool IsAttract() const { return m_playMode == 1; }
  int GetEndReason() const { return m_endReason; }

  uint16_t m_language;
  uint16_t m_aspect;
  uint16_t m_playMode;
  uint16_t m_toInActive;
  uint16_t m_toGamePlay;
  uint16_t m_mediaType;
  uint16_t m_masterVolScale;
  uint16_t m_dirSector;
  int32_t m_endReason;
  t_Timer m_inactivityTimer;   // frames left before the inactivity time-out
  t_Timer m_completionTimer;   // frames left after the end of the period
  int m_lastState;             // the match state the last frame saw
  bool m_tossAgain;            // a toss fell untouched and the ball is not live yet

  static DemoKX *s_kxInterface;

 private:
  DemoKX();
  void Quit(EndReason reason);
};
