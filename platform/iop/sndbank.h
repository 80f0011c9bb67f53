// The sound banks of the stand-in sound driver: its own format, read by its bank loader from the disc.
//
// Bank image (little-endian):
//   offset  size  field
//   0       4     magic "SBK1"
//   4       4     size of the whole bank in bytes
//   8       4     sample rate of every sound (Hz, 8000..96000)
//   12      4     sound count n (1..256)
//   16+16i  16    sound i: first sample frame (u32), frame count (u32, at least 1), flags (u16, bit 0:
//                 the sound loops), volume group (u16, 0..4), reserved (u32)
//   16+16n  ...   the samples: signed 16-bit mono, one per frame
// Every sound's frames lie inside the samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iop {

constexpr uint32_t kBankMagic = 0x314B4253;  // "SBK1"
constexpr uint32_t kBankHeaderBytes = 16;
constexpr uint32_t kBankSoundBytes = 16;
constexpr uint32_t kBankMaxSounds = 256;
constexpr uint32_t kBankMaxBytes = 32u << 20;
constexpr uint16_t kBankSoundLoops = 1;

struct BankSound {
  uint32_t first = 0, frames = 0;
  bool loops = false;
  uint16_t group = 0;
};

struct SoundBank {
  uint32_t rate = 0;
  std::vector<BankSound> sounds;
  std::vector<int16_t> samples;
};

// The bank's size from its header, or 0 when the first bytes are not a bank header.
uint32_t bankSizeFromHeader(const uint8_t *p, size_t n);
// Parses a whole bank image; an empty string, or what is wrong with it.
std::string parseSoundBank(const uint8_t *p, size_t n, SoundBank &out);

}  // namespace iop
