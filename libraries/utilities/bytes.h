// Little-endian field access in file and message images, safe at any alignment.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

inline uint32_t ulGetU32(const void *p) {
  uint8_t b[4];
  std::memcpy(b, p, 4);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline int32_t ulGetS32(const void *p) { return int32_t(ulGetU32(p)); }

inline float ulGetF32(const void *p) { return std::bit_cast<float>(ulGetU32(p)); }

inline uint16_t ulGetU16(const void *p) {
  uint8_t b[2];
  std::memcpy(b, p, 2);
  return uint16_t(b[0] | b[1] << 8);
}
inline int16_t ulGetS16(const void *p) { return int16_t(ulGetU16(p)); }

inline void ulPutU32(void *p, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::memcpy(p, b, 4);
}

inline void ulPutU16(void *p, uint16_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  std::memcpy(p, b, 2);
}

// Sizes and counts read from a file, multiplied and added without overflowing: an operand that is
// negative, or a result past what int64_t holds, gives kSizeUnbounded, which no file or block can
// hold, so the bound check that follows refuses it. Nothing taken from a file is multiplied, added
// or shifted before it is bounded, except through these.
constexpr int64_t kSizeUnbounded = std::numeric_limits<int64_t>::max();

inline int64_t ulSizeMul(int64_t a, int64_t b) {
  int64_t r;
  if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r)) return kSizeUnbounded;
  return r;
}

inline int64_t ulSizeAdd(int64_t a, int64_t b) {
  int64_t r;
  if (a < 0 || b < 0 || __builtin_add_overflow(a, b, &r)) return kSizeUnbounded;
  return r;
}
