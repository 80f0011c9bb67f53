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
  // (foul kind, team, court slot, team fouls or shot points, shooting)
  static void Foul(int kind, int team, int slot, int count, bool shooting);
  // (team, outgoing court slot, incoming roster position, say the commentary line)
  static void CPUSubstitution(int team, int out, int in, bool say);

  // Arms the once-per-possession up-court call.
  static int32_t m_bTimelineTrigger;
  // The results reported since start-up, for the match events' tests.
  static int s_shotResults, s_shotsMade, s_lastPasser, s_freeThrowResults, s_freeThrowsMade;
};
