// A disc with the driver modules and a small test bank, the I/O processor restarted on it and the
// sound driver loaded: the client and the wrapper can then be started against the stand-in driver.
#pragma once
#include <cmath>

#include "libraries/utilities/loadutil.h"
#include "libraries/utilities/ul_sound.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/sndmixer.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/bank_writer.h"

namespace testdisc {

// Sound 0: a 1 kHz sine at half scale, half a second at 48 kHz; sound 1: the same, looping.
inline dm::Bytes testBank() {
  dm::BankSound tone;
  for (int i = 0; i < 24000; ++i) tone.samples.push_back(int16_t(std::lround(16383.5 * std::sin(2 * M_PI * 1000.0 * i / 48000))));
  dm::BankSound loop = tone;
  loop.loops = true;
  return dm::writeBank(48000, {tone, loop});
}

class SoundDisc {
 public:
  SoundDisc() {
    for (const char *m : {"IOPRP243.IMG", "SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX", "LIBSD.IRX", "KYVSND.IRX"})
      disc.writeData(std::string("MODULES/") + m, {1});
    disc.writeData("SOUND/TEST.BNK", testBank());
    iop::soundMixer().reset();
  }
  ~SoundDisc() { iop::soundMixer().reset(); }
  // Restarts the I/O processor and loads the sound modules (as start-up does).
  void startIop() {
    LoadSystem(true, false);
    ulSound().LoadKyvsndDrivers();
  }
  unsigned bankSector() {
    unsigned s = 0;
    GetSectorLocation("\\HOOPDEMO\\GAMEDATA\\SOUND\\TEST.BNK", s);
    return s;
  }
  TempDisc disc;
};

}  // namespace testdisc
