// The game's view of the sound driver. Interim: only the calls the shell makes, until the sound
// client is in.
#pragma once

struct LowmemGameOptions;

class ulSound {
 public:
  virtual ~ulSound() {}

  void InitKyvsnd(bool panMode);
  void TermKyvsnd();
  void LoadKyvsndDrivers();
  // The five group volumes from the options; silent with null.
  void SetAllGroupVolumes(LowmemGameOptions *options);
  // Sends the queued sound-driver commands.
  void FlushSounds();
};
