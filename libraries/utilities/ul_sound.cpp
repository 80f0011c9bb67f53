#include "libraries/utilities/ul_sound.h"

#include "libraries/utilities/loadutil.h"

void ulSound::InitKyvsnd(bool panMode) { SetAllGroupVolumes(nullptr); }
void ulSound::TermKyvsnd() {}
void ulSound::LoadKyvsndDrivers() {
  LoadModule("LIBSD.IRX;1", 0, nullptr);
  LoadModule("KYVSND.IRX;1", 0, nullptr);
}
void ulSound::SetAllGroupVolumes(LowmemGameOptions *options) {}
void ulSound::FlushSounds() {}
