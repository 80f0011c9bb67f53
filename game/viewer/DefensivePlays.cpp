/*
 * Finds plays by walking the records from the front, since each record's size depends on its name
 * length byte. Check walks with bounds tests; GetPlay repeats the walk with none, so it relies on
 * data that Check has accepted.
 */
#include "game/viewer/DefensivePlays.h"

#include <cstring>

#include "libraries/utilities/bytes.h"

namespace {

constexpr size_t kCountBytes = 4;

// A 5-letter name makes a record of 5 + 1 + 252 = 258 bytes.
size_t recordBytes(const unsigned char *record) { return size_t(record[0]) + 1 + kPlayBodyBytes; }

}  // namespace

DefensivePlay::DefensivePlay(const unsigned char *record) {
  const size_t length = record[0];
  std::memcpy(m_name, record + 1, length);
  m_name[length] = 0;
  m_body = record + 1 + length;
}

const char *DefensivePlays::Check(const unsigned char *data, size_t size) {
  if (!data || size < kCountBytes) return "no play count";
  const uint32_t n = ulGetU32(data);
  if (n == 0) return "no plays";
  size_t at = kCountBytes;
  for (uint32_t i = 0; i < n; ++i) {
    // The first test must stay first: it keeps the length byte readable and size - at from
    // wrapping below zero.
    if (at >= size || size - at < recordBytes(data + at)) return "a play record runs past the end of the file";
    at += recordBytes(data + at);
  }
  return nullptr;
}

int DefensivePlays::GetNumPlays() const {
  if (!m_data) return 0;
  const uint32_t n = ulGetU32(m_data);
  return n > 0x7FFFFFFFu ? 0x7FFFFFFF : int(n);
}

DefensivePlay DefensivePlays::GetPlay(int i) const {
  const int n = GetNumPlays();
  if (n == 0) return DefensivePlay();
  if (i >= n) i = n - 1;
  const unsigned char *p = m_data + kCountBytes;
  for (int k = 0; k < i; ++k) p += recordBytes(p);
  return DefensivePlay(p);
}
