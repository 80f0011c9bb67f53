/*
 * Builds the flat pipelines' DMA packet and patches its matrix, colour, texture offset and program
 * choice in place. The constructor fixes the layout and whether the antialiasing table is sent.
 * After that the order of calls matters: selectPipeline decides the scale that setColor uses, and
 * it can replace the program that setUVOffset picks. So choose the pipeline first, then set colour
 * and offset.
 */
#include "libraries/graphics/FlatShadePacket.h"

#include "libraries/graphics/ObjPacketBase.h"
#include "libraries/graphics/Vu1Code.h"
#include "platform/ee/heap.h"
#include "platform/gs/gif.h"

using namespace objpkt;

namespace {
constexpr uint32_t kJitterAddr = 30, kJitterQwc = 16;
constexpr uint8_t kRegRgbaq = 1;

// The 16 antialiasing passes' register writes, in main memory for DMA; nothing in the system
// fills them.
qwordU *jitterTable() {
  // Built on the first call and shared by every soft-antialiased packet. It is never freed, as the
  // packets refer to it by address.
  static qwordU *s_table = [] {
    auto *t = static_cast<qwordU *>(ee::eeMemalign(64, kJitterQwc * sizeof(qwordU)));
    for (uint32_t i = 0; i < kJitterQwc; ++i) t[i] = qwordU{{0, 0, 0, 0}};
    return t;
  }();
  return s_table;
}
}  // namespace

IeFlatShadeObjPacket::IeFlatShadeObjPacket(void *vertexPacket, bool softAA, bool fog) {
  q[0] = softAA ? ee::dmaTagQword(ee::DMA_REF, kJitterQwc, ee::physicalAddr(ee::consoleAddr(jitterTable())),
                                  ee::vifCode(ee::VIF_NOP), ee::vifUnpack(ee::UNPACK_V4_32, kJitterQwc, kJitterAddr))
                : ee::dmaTagQword(ee::DMA_CNT, 0, 0);
  q[1] = callTag(vertexPacket, 11, 10, 8);
  putMatrix(q + 2, Mat4::IDENTITY);
  // Word 3 is the program that selectPipeline and setUVOffset replace; word 2 keeps the
  // constructor's choice. Both are stored divided by 8, which program() and secondProgram() undo.
  q[6] = qwordU{{0, 0, vu1::micro(softAA ? vu1::kSoftAAMultiPass : vu1::kFlatShadeSinglePass),
                 vu1::micro(vu1::kFlatShadeClip)}};
  // One quadword serves both uses, so soft antialiasing wins when fog is asked for too.
  if (softAA)
    q[7] = gs::makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  else if (fog)
    q[7] = floats(vu1::kFogScaleX, vu1::kFogScaleY, vu1::kFogAdc, vu1::kFogFloor);
  else
    q[7] = qwordU{{0, 0, 0, 0}};
  q[8] = qwordU{{0, 0, 0, 0}};
  q[9] = qwordU{{0, 0, 0, 0}};
  q[10] = gs::makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  q[11] = qwordU{{0, 0, kRegRgbaq, 0}};
  q[12] = startCodes(vu1::kFlatShadeWorld, kBase, kOffset);
  // Comes last because it fills q[9] and the first two words of q[11], keeping the register number
  // in the third.
  setColor(ColorRGB{1.0f, 1.0f, 1.0f}, 0.0f);
}

// Also moves the set-up from the world to the local program; nothing here moves it back, even for
// an identity matrix.
void IeFlatShadeObjPacket::setWorldMatrix(const Mat4 &m) {
  putMatrix(q + 2, m);
  setStartProgram(q[12], vu1::kFlatShadeLocal);
}

uint32_t IeFlatShadeObjPacket::setUpProgram() const { return startProgram(q[12]); }

// White gives 255 a component untextured and 128 textured; a transparency of 0.25 gives alpha 96.
// The mask keeps just the low byte, so untextured components must lie in 0 to 1.
void IeFlatShadeObjPacket::setColor(const ColorRGB &color, float transparency) {
  const float s = m_textured ? 128.0f : 255.0f;
  const uint32_t r = uint32_t(int(color.r * s)) & 0xFF, g = uint32_t(int(color.g * s)) & 0xFF,
                 b = uint32_t(int(color.b * s)) & 0xFF, a = uint32_t(int((1.0f - transparency) * 128.0f)) & 0xFF;
  q[11].w[0] = r | g << 8 | b << 16 | a << 24;
  q[11].w[1] = gs::floatBits(1.0f);
  q[9] = qwordU{{r, g, b, a}};
}

void IeFlatShadeObjPacket::setUVOffset(const Vec2 &offset, bool clipping) {
  q[8] = floats(offset.x, offset.y, 0.0f, 0.0f);
  q[6].w[3] = vu1::micro(clipping ? vu1::kFlatTexClipUVOffset : vu1::kFlatTexUVOffset);
}

void IeFlatShadeObjPacket::selectPipeline(int cullMode, bool clipping, bool textured, bool perspective,
                                          bool thinLineFog) {
  uint32_t &flags = q[6].w[0], &program = q[6].w[3];
  flags = cullMode == 2 ? (flags | 1u) : (flags & ~1u);
  m_textured = textured;
  // A cull mode outside 0 to 2 clears flag bit 0 but keeps the program, unless thin-line fog or
  // the non-perspective choice sets one.
  const bool known = cullMode >= 0 && cullMode <= 2;
  if (!textured) {
    if (known) program = vu1::micro(clipping ? vu1::kFlatShadeClipCull : vu1::kFlatShadeCull);
    if (thinLineFog) program = vu1::micro(vu1::kFlatThinlineFog);
  } else if (!perspective) {
    program = vu1::micro(vu1::kFlatTexNoPersp);
    flags &= ~1u;
  } else if (known) {
    program = vu1::micro(clipping ? vu1::kFlatTexClipCull : vu1::kFlatTexCull);
  }
}
