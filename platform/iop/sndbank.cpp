/*
 * Checks a sound bank image and unpacks it into a table of sounds and one array of 16-bit samples,
 * reading the bytes in little-endian order; the size can be had beforehand from the 16 header
 * bytes alone.
 */
#include "platform/iop/sndbank.h"

#include <cstring>

namespace iop {
namespace {

uint32_t get32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t get16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

uint32_t bankSizeFromHeader(const uint8_t *p, size_t n) {
  if (n < kBankHeaderBytes || get32(p) != kBankMagic) return 0;
  return get32(p + 4);
}

std::string parseSoundBank(const uint8_t *p, size_t n, SoundBank &out) {
  out = SoundBank{};
  if (n < kBankHeaderBytes) return "shorter than its header";
  if (get32(p) != kBankMagic) return "not a sound bank";
  uint32_t size = get32(p + 4), rate = get32(p + 8), count = get32(p + 12);
  if (size > n || size < kBankHeaderBytes || size > kBankMaxBytes) return "its size " + std::to_string(size) + " does not fit";
  if (rate < 8000 || rate > 96000) return "sample rate " + std::to_string(rate) + " out of range";
  if (count == 0 || count > kBankMaxSounds) return "sound count " + std::to_string(count) + " out of range";
  uint32_t table = kBankHeaderBytes + count * kBankSoundBytes;
  if (table > size) return "its sound table does not fit";
  uint32_t frames = (size - table) / 2;
  // From here on a refusal leaves out partly filled, so a caller must go by the returned text, not
  // by what out holds.
  out.rate = rate;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *e = p + kBankHeaderBytes + i * kBankSoundBytes;
    BankSound s;
    s.first = get32(e);
    s.frames = get32(e + 4);
    s.loops = (get16(e + 8) & kBankSoundLoops) != 0;
    s.group = get16(e + 10);
    // Comparing with what is left after first avoids a sum that could wrap in 32 bits: of 100
    // frames, a sound of 20 starting at frame 90 has 10 left and is refused.
    if (s.frames == 0 || s.first > frames || s.frames > frames - s.first)
      return "sound " + std::to_string(i) + " lies outside the samples";
    if (s.group > 4) return "sound " + std::to_string(i) + " has volume group " + std::to_string(s.group);
    out.sounds.push_back(s);
  }
  out.samples.resize(frames);
  for (uint32_t i = 0; i < frames; ++i) out.samples[i] = int16_t(get16(p + table + 2 * i));
  return {};
}

}  // namespace iop
