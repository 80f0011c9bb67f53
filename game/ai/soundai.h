// The sound event hub: every match event that concerns audio goes through here.
#pragma once

class SoundAI {
 public:
  // The last update of a frame.
  static void Update() {}
  // Crowd, announcer and commentary reaction to a shot: made, and the passer's court position
  // (-1 none).
  static void ShotResult(bool made, int passer);
  static void FreeThrowResult(bool made);

  // The results reported since start-up, for the match events' tests.
  static int s_shotResults, s_shotsMade, s_lastPasser, s_freeThrowResults, s_freeThrowsMade;
};
