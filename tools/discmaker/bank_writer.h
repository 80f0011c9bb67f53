// Sound banks in the stand-in sound driver's format (described with its loader, platform/iop/sndbank.h):
// a 16-byte header ("SBK1", total size, sample rate, sound count), 16 bytes per sound (first frame,
// frame count, flags with bit 0 for a loop, volume group, reserved), then 16-bit mono samples.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

struct BankSound {
  std::vector<int16_t> samples;
  bool loops = false;
  uint16_t group = 0;
};

Bytes writeBank(uint32_t rate, const std::vector<BankSound> &sounds);
// The tool's own check of a bank image: an empty string, or the problem.
std::string checkBank(const Bytes &image);

// The two banks of the disc, synthesised: the general bank's effects (bounces, swishes, rim and board
// hits, whistle, buzzer, beeps, footsteps, grunts, the replay swoosh) and the crowd bank's reactions
// and loops.
constexpr uint32_t kBankRate = 24000;
Bytes generalBank();
Bytes crowdBank();

}  // namespace dm
