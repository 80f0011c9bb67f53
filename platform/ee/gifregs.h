// The GIF's registers as the main processor sees them. The GIF itself (tag decoding, the three
// paths) is the GS stand-in's (platform/gs/gif.h).
#pragma once
#include <cstdint>

namespace ee {

inline constexpr uint32_t GIF_CTRL = 0x10003000;  // bit 0 reset, bit 3 pause
inline constexpr uint32_t GIF_MODE = 0x10003010;  // bit 0 mask PATH3, bit 2 intermittent PATH3
inline constexpr uint32_t GIF_STAT = 0x10003020;
inline constexpr uint32_t GIF_TAG0 = 0x10003040;  // TAG1..TAG3 follow every 0x10
inline constexpr uint32_t GIF_CNT = 0x10003080;
inline constexpr uint32_t GIF_P3CNT = 0x10003090;
inline constexpr uint32_t GIF_P3TAG = 0x100030A0;

inline constexpr uint32_t GIF_CTRL_RST = 1u << 0;
inline constexpr uint32_t GIF_CTRL_PSE = 1u << 3;
inline constexpr uint32_t GIF_STAT_M3R = 1u << 0;  // PATH3 masked by GIF_MODE
inline constexpr uint32_t GIF_STAT_M3P = 1u << 1;  // PATH3 masked by VIF1's MSKPATH3
inline constexpr uint32_t GIF_STAT_IMT = 1u << 2;
inline constexpr uint32_t GIF_STAT_PSE = 1u << 3;

}  // namespace ee
