// Seeded mutation of a reader's input: a small repeatable generator, apart from the game's own, that
// edits a file's bytes the same way on every run; and the fuzz target of a reader by its name.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace testsupport {

inline const fuzz::Target *targetNamed(const char *name) {
  for (const fuzz::Target &t : fuzz::targets())
    if (std::string(t.name) == name) return &t;
  return nullptr;
}

// A small repeatable generator, apart from the game's own.
struct Mutator {
  uint32_t x;
  uint32_t next(uint32_t n) {
    x = x * 1103515245u + 12345u;
    return n ? (x >> 8) % n : 0;
  }
  // One to four edits: a byte set, a little-endian word set to a boundary value, a cut, or a copy
  // of a stretch to elsewhere.
  std::vector<uint8_t> mutate(std::vector<uint8_t> b) {
    const uint32_t edits = 1 + next(4);
    for (uint32_t e = 0; e < edits && !b.empty(); ++e) {
      const size_t at = next(uint32_t(b.size()));
      switch (next(4)) {
        case 0:
          b[at] = uint8_t(next(256));
          break;
        case 1: {
          const uint32_t values[] = {0, 1, 4, 5, 12, 15, 28, 29, 30, 31, 0x7FFF, 0x8000, 0xFFFF, 0xFFFFFFFFu, 0x7FFFFFFFu};
          const uint32_t v = values[next(std::size(values))];
          for (size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = uint8_t(v >> (8 * i));
          break;
        }
        case 2:
          b.resize(at);
          break;
        default: {
          const size_t from = next(uint32_t(b.size())), n = next(64);
          for (size_t i = 0; i < n && from + i < b.size() && at + i < b.size(); ++i) b[at + i] = b[from + i];
        }
      }
    }
    return b;
  }
};

}  // namespace testsupport
