#pragma once

#include <cstdint>

// A range of graphics memory in 256-byte blocks (0 to 16383; 32 blocks make a page). The
// generation is stamped by the rolling allocator, so that a streamed texture can tell whether its
// space has been handed out again since.
struct IeCacheBlock {
  int16_t address = 0;
  int16_t size = 0;
  int16_t generation = 0;
};
