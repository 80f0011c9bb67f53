/*
 * Puts both buffers back to the same fixed six-byte start pattern.
 */
#include "game/viewer/EasterEggs.h"

#include <cstring>

void EasterEggs::Init() {
  static const char kEmpty[6] = {0, 0, 0, ' ', ' ', 0};
  std::memcpy(g_acEggs, kEmpty, sizeof kEmpty);
  std::memcpy(g_acEggsPrev, kEmpty, sizeof kEmpty);
}
