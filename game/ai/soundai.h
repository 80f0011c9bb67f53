// The sound event hub: every match event that concerns audio goes through here.
#pragma once
#include <cstdint>

class SoundAI {
 public:
  // The last update of a frame.
  static void Update() {}
  // Crowd, announcer and commentary reaction to a shot: made, and the passer's court position
  // (-1 none).
  static void ShotResult(bool made, int passer);
  static void FreeThrowResult(bool made);
  // The match flow's moments; recorded in the trace until the commentary and crowd react.
  static void Tipoff(int winner);
  static void QuarterStart();
  static void QuarterOver();
  static void GameOver();
  static void QuarterOverBanter();
  // (time-out kind, team)
  static void Timeout(int kind, int team);
  // (team, player, shots)
  static void AtTheLine(int team, int player, int shots);
  // A violation called: its kind as the commentary names it (ViolationType), the culprit's team
  // and court position.
  static void Violation(int kind, int team, int player);

  // Arms the once-per-possession up-court call.
  static int32_t m_bTimelineTrigger;
  // The results reported since start-up, for the match events' tests.
  static int s_shotResults, s_shotsMade, s_lastPasser, s_freeThrowResults, s_freeThrowsMade;
};
