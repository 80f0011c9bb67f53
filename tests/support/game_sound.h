// The game's sound manager started against the stand-in driver on a disc of its own with two small
// banks ("GENERAL1.BNK": 46 short effects; "CROWD1.BNK": reactions of two seconds and the seven
// loops), stepped frame by frame as the frame loop does. The driver answers on the flush after a
// request, or, with a latency, some flushes later.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/sound/vlSoundMgr.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/FrameViewer.h"
#include "platform/host/clock.h"
#include "platform/host/poll.h"
#include "platform/host/trace.h"
#include "tests/support/sound_disc.h"

namespace testdisc {

inline dm::BankSound bankTone(double seconds, double hz, bool loops) {
  dm::BankSound s;
  for (int i = 0; i < int(seconds * 24000); ++i) s.samples.push_back(int16_t(std::lround(8000 * std::sin(2 * M_PI * hz * i / 24000))));
  s.loops = loops;
  return s;
}

class GameSound {
 public:
  // Driver answers this many polls after a call (1: on the next flush).
  // A speech image, when given, is the disc's speech file.
  explicit GameSound(int latency = 1, bool banks = true, const std::vector<uint8_t> &speech = {}) {
    if (!speech.empty()) sound.disc.writeData("SOUND/SPEECH.SPK", speech);
    if (banks) {
      std::vector<dm::BankSound> general;
      for (int i = 0; i < 46; ++i) general.push_back(bankTone(0.1, 200 + 20 * i, false));
      sound.disc.writeData("SOUND/GENERAL1.BNK", dm::writeBank(24000, general));
      std::vector<dm::BankSound> crowd;
      for (int i = 0; i < 11; ++i) {
        bool loops = i == 2 || i == 4 || i >= 6;
        crowd.push_back(bankTone(loops ? 0.5 : 2.0, 300 + 30 * i, loops));
      }
      sound.disc.writeData("SOUND/CROWD1.BNK", dm::writeBank(24000, crowd));
    }
    iop::remountDisc();
    sound.startIop();
    if (latency != 1) host::faults().loadText("sif latency " + std::to_string(latency) + "\n");
    BaseViewer::s_frameRate = 30;
    FrameViewer::s_frame = 1000;
    vlsoundMgr.m_bEnabled = 1;
    vlsoundMgr.InitKyvsnd(true);
    vlsoundMgr.SetGroupVolume(VolumeGroup0, 16);
    vlsoundMgr.Init();
  }
  ~GameSound() {
    vlsoundMgr.Term();
    vlsoundMgr.TermKyvsnd();
    host::faults().clear();
  }
  // One frame: the sound manager's update, then the field pair and the flushes of the loop.
  void frame(bool update = true) {
    if (update) vlsoundMgr.UpdateGame();
    ++FrameViewer::s_frame;
    for (int f = 0; f < 2; ++f) host::vblankClock().advanceField();
    host::pollDevices();
    for (int i = 0; i < 7; ++i) vlsoundMgr.FlushSounds();
  }
  // Until every command sent has been answered (the driver's trace is then complete).
  void settle() { vlsoundMgr.Sync(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void *crowdBank() const { return vlsoundMgr.m_crowdBank; }
  void *generalBank() const { return vlsoundMgr.m_generalBank; }

  SoundDisc sound;
};

// The driver's commands in a capture, each as its numbers: id and arguments.
inline std::vector<std::vector<int>> driverCommands(const host::TraceCapture &cap, int id = -1) {
  std::vector<std::vector<int>> out;
  for (const std::string &l : cap.linesStartingWith("CMD ")) {
    std::vector<int> c;
    const char *p = l.c_str() + 4;
    c.push_back(std::atoi(p));
    const char *a = std::strchr(p, '['), *e = std::strchr(p, ']');
    for (const char *q = a + 1; a && q < e;) {
      char *end;
      long v = std::strtol(q, &end, 10);
      if (end == q) break;
      c.push_back(int(v));
      q = end;
    }
    if (id < 0 || c[0] == id) out.push_back(c);
  }
  return out;
}

}  // namespace testdisc
