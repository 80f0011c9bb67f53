/*
 * Writes the quadwords that lead the DMA chain into a pre-lit vertex packet and start its set-up
 * program. The constructors leave a complete packet with an identity matrix, the world set-up and
 * a default pipeline. The other methods overwrite single words of it in place, so they have to run
 * before the DMA reads the packet.
 */
#include "libraries/graphics/PreLitPacket.h"

#include "libraries/graphics/ObjPacketBase.h"
#include "libraries/graphics/Vu1Code.h"

using namespace objpkt;

namespace {
constexpr uint32_t kLitBase = 30, kLitOffset = 512;
constexpr uint32_t kCardBase = 64, kCardOffset = 480;
// Triangle strip, Gouraud, textured, alpha-blended.
constexpr uint32_t kCardPrim = 0x5C;
}  // namespace

IePreLitObjPacket::IePreLitObjPacket(void *vertexPacket) {
  q[0] = callTag(vertexPacket, 6, 5, 8);
  putMatrix(q + 1, Mat4::IDENTITY);
  q[5] = qwordU{{0, 0, 0, vu1::micro(vu1::kPreLitTexClip)}};
  q[6] = startCodes(vu1::kPreLitTexWorld, kLitBase, kLitOffset);
}

void IePreLitObjPacket::setWorldMatrix(const Mat4 &m) {
  // Matrix and set-up program change together: the world set-up goes with the identity matrix, the
  // local one with the object's own.
  putMatrix(q + 1, m);
  setStartProgram(q[6], vu1::kPreLitTexLocal);
}

uint32_t IePreLitObjPacket::setUpProgram() const { return startProgram(q[6]); }

void IePreLitObjPacket::selectPipeline(int cullMode, bool, bool reflection) {
  uint32_t &flags = q[5].w[0], &program = q[5].w[3];
  // Reflection overrides the cull mode and leaves flag bit 0 as it was.
  if (reflection) {
    program = vu1::micro(vu1::kPreLitTexRefl);
    return;
  }
  switch (cullMode) {
    case 0: program = vu1::micro(vu1::kPreLitTexClip), flags &= ~1u; break;
    case 1: program = vu1::micro(vu1::kPreLitTexCull), flags &= ~1u; break;
    // Modes 1 and 2 run the same program; only flag bit 0 tells them apart.
    case 2: program = vu1::micro(vu1::kPreLitTexCull), flags |= 1u; break;
    default: break;
  }
}

// Replaces the program chosen by selectPipeline(), so it has to be called after it.
void IePreLitObjPacket::selectNoPersp() {
  q[5].w[3] = vu1::micro(vu1::kPreLitTexNoPersp);
  q[5].w[0] &= ~1u;
}

IePreLitCardPacket::IePreLitCardPacket(void *vertexPacket, void *cardTable) {
  // 32 values of two 32-bit words are 256 bytes, the 16 quadwords of the tag.
  q[0] = ee::dmaTagQword(ee::DMA_REF, 16, cardTable ? ee::physicalAddr(ee::consoleAddr(cardTable)) : 0,
                         ee::vifCode(ee::VIF_NOP), ee::vifUnpack(ee::UNPACK_V2_32, 32, 16));
  q[1] = callTag(vertexPacket, 9, 8, 8);
  putMatrix(q + 2, Mat4::IDENTITY);
  q[6] = qwordU{{0, 0, 0, vu1::micro(vu1::kPreLitTexCard)}};
  q[7] = qwordU{{kCardPrim, 0, 0, 0}};
  q[8] = floats(1.0f, 0.0f, 1.0f, 1.0f);
  q[9] = floats(1.0f, 1.0f, 1.0f, 128.0f);
  q[10] = startCodes(vu1::kPreLitTexWorld, kCardBase, kCardOffset);
}

void IePreLitCardPacket::setWorldMatrix(const Mat4 &m) {
  putMatrix(q + 2, m);
  setStartProgram(q[10], vu1::kPreLitTexLocal);
}

uint32_t IePreLitCardPacket::setUpProgram() const { return startProgram(q[10]); }
