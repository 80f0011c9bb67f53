// The object packets of the pre-lit pipelines (vertex colours): one for poly groups and line sets,
// one for card sets. Each is built in place in the VIF1 queue directly before the vertex packet it
// calls, and starts the set-up program that hands the batches to the chosen pipeline.
#pragma once
#include <cstdint>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Mat4.h"

// 7 quadwords: CALL of the vertex packet unpacking the world matrix and the parameters (flags,
// program) to vector-unit 8..12, then MSCALF of the set-up, BASE 30, OFFSET 512.
struct IePreLitObjPacket {
  static constexpr int kQwc = 7;
  explicit IePreLitObjPacket(void *vertexPacket);
  // The object's own world matrix; the set-up becomes the local one.
  void setWorldMatrix(const Mat4 &m);
  // Cull mode 0 none, 1 and 2 the two facings; clipping makes no difference to these programs.
  void selectPipeline(int cullMode, bool clipping, bool reflection);
  // The program without perspective-correct texture coordinates (flag bit 0 cleared).
  void selectNoPersp();
  uint32_t program() const { return q[5].w[3] * 8; }
  uint32_t flags() const { return q[5].w[0]; }
  uint32_t setUpProgram() const;

  qwordU q[kQwc];
};

// 11 quadwords: REF of the card table (32 TEX0 values unpacked to vector-unit 16..47), CALL of the
// vertex packet unpacking world matrix, program, the cards' PRIM, corner coordinates and alpha to
// 8..15, then MSCALF of the set-up, BASE 64, OFFSET 480.
struct IePreLitCardPacket {
  static constexpr int kQwc = 11;
  IePreLitCardPacket(void *vertexPacket, void *cardTable);
  void setWorldMatrix(const Mat4 &m);
  uint32_t setUpProgram() const;

  qwordU q[kQwc];
};
