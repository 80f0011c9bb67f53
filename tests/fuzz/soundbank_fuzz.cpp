// The sound-bank parser over any image; a bank it accepts has every sound inside its samples.
#include "platform/iop/sndbank.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(soundbank) {
  const fuzz::MemoryMark mark;
  {
    (void)iop::bankSizeFromHeader(data, size);
    iop::SoundBank bank;
    if (iop::parseSoundBank(data, size, bank).empty()) {
      for (const iop::BankSound &s : bank.sounds)
        if (uint64_t(s.first) + s.frames > bank.samples.size()) fuzz::finding("a bank sound runs past its samples");
    }
  }
  mark.expectUnchanged("the sound-bank parser");
}
