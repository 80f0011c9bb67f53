// The set plays: the playbook and the play in progress.
#pragma once
#include <cstdint>

class t_PlayCoach {
 public:
  // Reads the playbook, once at start-up.
  void Load() {}
  void Init() {}
  // Per-tick play progress.
  void UpdatePlay() {}
  bool IsPlayRunning() const { return m_playRunning != 0; }
  // The running set play, if any, is over.
  void EndPlay() { m_playRunning = 0; }

  int32_t m_playRunning = 0;
  int32_t m_playReady = 0;  // a set play is to be called on this possession
};
extern t_PlayCoach PlayCoach;
