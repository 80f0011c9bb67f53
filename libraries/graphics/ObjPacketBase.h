// Pieces the object packets share: the tag that calls a poly group's vertex packet (or, with no
// packet, counts the object's own quadwords), and a matrix written as four quadwords.
#pragma once
#include <cstdint>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Mat4.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/vif.h"
#include "platform/gs/regs.h"

namespace objpkt {

constexpr uint32_t kStcycl44 = ee::vifCode(ee::VIF_STCYCL, 0, 0x0404);

// CALL of qwc quadwords to the vertex packet, with STCYCL 4/4 and an UNPACK V4-32 of unpacked
// quadwords to vector-unit address addr; a CNT with address 0 when there is no packet.
inline qwordU callTag(const void *vertexPacket, uint32_t qwc, uint32_t unpacked, uint32_t addr) {
  const uint32_t unpack = ee::vifUnpack(ee::UNPACK_V4_32, unpacked, addr);
  return vertexPacket ? ee::dmaTagQword(ee::DMA_CALL, qwc, ee::physicalAddr(ee::consoleAddr(vertexPacket)),
                                        kStcycl44, unpack)
                      : ee::dmaTagQword(ee::DMA_CNT, qwc, 0, kStcycl44, unpack);
}

inline void putMatrix(qwordU *q, const Mat4 &m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) q[r].w[c] = gs::floatBits(m(r, c));
}

inline qwordU floats(float a, float b, float c, float d) {
  return qwordU{{gs::floatBits(a), gs::floatBits(b), gs::floatBits(c), gs::floatBits(d)}};
}

// The closing codes: MSCALF of a program, then the batch double buffer.
inline qwordU startCodes(uint32_t programByteAddr, uint32_t base, uint32_t offset) {
  return qwordU{{ee::vifCode(ee::VIF_MSCALF, 0, programByteAddr / 8), ee::vifCode(ee::VIF_BASE, 0, base),
                 ee::vifCode(ee::VIF_OFFSET, 0, offset), ee::vifCode(ee::VIF_NOP)}};
}
inline uint32_t startProgram(const qwordU &q) { return (q.w[0] & 0xFFFF) * 8; }
inline void setStartProgram(qwordU &q, uint32_t programByteAddr) {
  q.w[0] = ee::vifCode(ee::VIF_MSCALF, 0, programByteAddr / 8);
}

}  // namespace objpkt
