// Basic machine types of the main processor side.
#pragma once
#include <cstdint>

namespace ee {

// One 128-bit quadword, the unit of DMA, VIF and GIF transfers.
struct alignas(16) Qword {
  uint32_t w[4];
};
static_assert(sizeof(Qword) == 16);

}  // namespace ee
