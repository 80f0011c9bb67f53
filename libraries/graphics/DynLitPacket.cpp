/*
 * Fills a fixed DMA packet in place, then lets the setters patch it. The constructor starts with
 * an identity matrix and no lights. Each setter overwrites quadwords of its own, so their order is
 * free.
 */
#include "libraries/graphics/DynLitPacket.h"

#include "libraries/graphics/ObjPacketBase.h"
#include "libraries/graphics/Vu1Code.h"

using namespace objpkt;

namespace {
constexpr uint32_t kLitBase = 30, kLitOffset = 512;
constexpr uint32_t kLightsAddr = 15, kLightQwc = 8;
}  // namespace

IeDynLitObjPacket::IeDynLitObjPacket(void *vertexPacket) {
  q[0] = ee::dmaTagQword(ee::DMA_CNT, 0, 0);
  // Eight quadwords follow this tag: seven of data for addresses 8 to 14, then the start codes in
  // q[9].
  q[1] = callTag(vertexPacket, 8, 7, 8);
  putMatrix(q + 2, Mat4::IDENTITY);
  q[6] = floats(128.0f, 128.0f, 128.0f, 0.0f);
  q[7] = floats(128.0f, 128.0f, 128.0f, 0.0f);
  q[8] = qwordU{{0, 0, 0, 0}};
  q[9] = startCodes(vu1::kDynLitTex, kLitBase, kLitOffset);
}

// Replacing the empty CNT by a REF keeps the packet's length. DMA reads the matrices at transfer
// time, so they must stay valid until then.
void IeDynLitObjPacket::setLights(const void *lightMatrices) {
  q[0] = ee::dmaTagQword(ee::DMA_REF, kLightQwc, ee::physicalAddr(ee::consoleAddr(lightMatrices)), kStcycl44,
                         ee::vifUnpack(ee::UNPACK_V4_32, kLightQwc, kLightsAddr));
}

void IeDynLitObjPacket::setWorldMatrix(const Mat4 &m) { putMatrix(q + 2, m); }

void IeDynLitObjPacket::setColors(const ColorRGB &color1, const ColorRGB &color0, float scale) {
  q[6] = floats(color1.r * scale, color1.g * scale, color1.b * scale, 0.0f);
  q[7] = floats(color0.r * scale, color0.g * scale, color0.b * scale, 0.0f);
}

uint32_t IeDynLitObjPacket::program() const { return startProgram(q[9]); }

// Reflection outranks the cull mode and leaves the flags alone. Modes 1 and 2 share a program and
// differ in bit 0.
void IeDynLitObjPacket::selectPipeline(int cullMode, bool clipping, bool reflection) {
  uint32_t &flags = q[8].w[0];
  uint32_t program = this->program();
  if (reflection) {
    program = clipping ? vu1::kDynLitTexClipRefl : vu1::kDynLitTexRefl;
  } else if (cullMode == 1 || cullMode == 2) {
    program = vu1::kDynLitTexClipCull;
    flags = cullMode == 2 ? (flags | 1u) : (flags & ~1u);
  } else if (cullMode == 0) {
    if (clipping) {
      program = vu1::kDynLitTexClip;
    } else {
      program = vu1::kDynLitTex;
      flags &= ~1u;
    }
  }
  setStartProgram(q[9], program);
}
