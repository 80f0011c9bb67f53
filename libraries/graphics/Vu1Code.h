// The vector-unit-1 microprograms of the render back end. Each batch program turns one batch that
// VIF1 unpacked at TOPS into a GS packet and sends it over PATH1; set-up programs, started by an
// object packet's MSCALF, load the object's matrices into registers and end with the micro address
// of the batch program the object's first MSCNT continues in. The bodies are C++ functions over
// vector-unit-1 memory, registered at their labels; the image sent on VIF1 claims the micro memory.
//
// Data memory (quadwords): 0..3 world to screen, 4..7 world to clip, 8..11 object matrix, 12..22
// the object's parameters (see the object packets), TOPS.. the batch: GIF tag, then n quadwords per
// attribute block (pre-lit: position, colour, texture coordinates; dynamic-lit: position, normal,
// texture coordinates; flat textured: position, texture coordinates; flat: position). The output
// packet starts at TOPS + 236 (reflection programs: TOPS + 158 and TOPS + 316; cards TOPS + 112).
//
// Registers the programs keep between set-up and batches: vf1..vf4 local to screen, vf5..vf8 local
// to clip, vf9..vf16 the same mirrored in the floor plane, vf17..vf19 the light directions in
// object space, vf20..vf22 the light colours times the material, vf23 the ambient term (w: alpha);
// vi1 the flags (bit 0: discard the other facing), vi2 the second program of a flat object.
#pragma once
#include <cstdint>

#include "libraries/graphics/DmaChannel.h"

namespace ee {
class Vu;
}

// Labels, as byte addresses in micro memory (an MSCALF or a parameter word takes the address / 8).
namespace vu1 {
inline constexpr uint32_t kDynLitTex = 0x0;
inline constexpr uint32_t kDynLitTexClip = 0x1A0;
inline constexpr uint32_t kDynLitTexClipCull = 0x380;
inline constexpr uint32_t kDynLitTexRefl = 0x5D0;
inline constexpr uint32_t kDynLitTexClipRefl = 0x7F8;
inline constexpr uint32_t kPreLitTexLocal = 0xCB8;
inline constexpr uint32_t kPreLitTexWorld = 0xD08;
inline constexpr uint32_t kPreLitTex = 0xD58, kPreLitTexClip = 0xD58;
inline constexpr uint32_t kPreLitTexCull = 0xEB8, kPreLitTexClipCull = 0xEB8;
inline constexpr uint32_t kPreLitTexNoPersp = 0x1080;
inline constexpr uint32_t kPreLitTexRefl = 0x11E0, kPreLitTexClipRefl = 0x11E0;
inline constexpr uint32_t kPreLitTexCard = 0x13D8;
inline constexpr uint32_t kFlatShadeLocal = 0x16A8;
inline constexpr uint32_t kFlatShadeWorld = 0x16D8;
inline constexpr uint32_t kFlatShade = 0x1750, kFlatShadeCull = 0x1750;
inline constexpr uint32_t kFlatShadeClip = 0x1850, kFlatShadeClipCull = 0x1850;
inline constexpr uint32_t kFlatShadeSinglePass = 0x1960;
inline constexpr uint32_t kSoftAAMultiPass = 0x1988;
inline constexpr uint32_t kFlatTexUVOffset = 0x1A78;
inline constexpr uint32_t kFlatTex = 0x1AB8, kFlatTexCull = 0x1AB8;
inline constexpr uint32_t kFlatTexClipUVOffset = 0x1BD0;
inline constexpr uint32_t kFlatTexClip = 0x1C10, kFlatTexClipCull = 0x1C10;
inline constexpr uint32_t kFlatTexNoPersp = 0x1D40;
inline constexpr uint32_t kFlatThinlineFog = 0x1E70;

// A label as the immediate of an MSCALF (and as a parameter quadword holds it).
constexpr uint32_t micro(uint32_t byteAddr) { return byteAddr / 8; }

// Output bases relative to TOPS.
inline constexpr uint32_t kOutput = 236, kReflOutput1 = 158, kReflOutput2 = 316, kCardOutput = 112;
// The fog program's parameters: x and y scales, the ADC step, the floor.
inline constexpr float kFogScaleX = 114.75f, kFogScaleY = 255.0f, kFogAdc = 2048.0f, kFogFloor = 81.6f;
}  // namespace vu1

// The image as a VIF1 chain in main memory: one END tag of 558 quadwords whose upper half holds a
// NOP and the first of five MPG codes (256 instructions at micro addresses 0x0, 0x800, 0x1000 and
// 0x1800, 88 at 0x2000).
const qwordU *IeVu1Code();

// Batches refused because their input or output would not fit vector-unit-1 memory (each also
// printed once), since program start.
int vu1RefusedBatches();

// The batch programs use the host's 256-bit vector registers where it has them (the default), or
// only 128-bit ones; the results are the same bytes either way. Returns the previous setting.
bool vu1SetWideVectors(bool on);
