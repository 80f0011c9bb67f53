// The set plays: the playbook and the play in progress.
#pragma once

class t_PlayCoach {
 public:
  // Reads the playbook, once at start-up.
  void Load() {}
  void Init() {}
  // Per-tick play progress.
  void UpdatePlay() {}
};
extern t_PlayCoach PlayCoach;
