// Two six-byte character buffers that nothing else reads or writes.
#pragma once

class EasterEggs {
 public:
  // Both buffers to 0, 0, 0, blank, blank, 0.
  static void Init();

  static inline char g_acEggs[6] = {};
  static inline char g_acEggsPrev[6] = {};
};
