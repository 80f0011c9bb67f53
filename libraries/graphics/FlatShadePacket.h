// The object packet of the flat pipelines: one colour for the whole object, textured or not, with
// the thin-line fog program for court-line bands and the soft-antialiasing passes.
#pragma once
#include <cstdint>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Color.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec2.h"

// 13 quadwords: the jitter table's REF (or a CNT of nothing), CALL of the vertex packet unpacking
// world matrix, parameters, fog or antialiasing quadword, texture offset, colour and the colour's
// register write to vector-unit 8..17, then MSCALF of the set-up, BASE 48 and the batch offset.
struct IeFlatShadeObjPacket {
  static constexpr int kQwc = 13;
  // The second batch buffer starts 488 quadwords after the first, so that a full batch of textured
  // output in it ends inside vector-unit memory.
  static constexpr uint32_t kBase = 48, kOffset = 488;
  IeFlatShadeObjPacket(void *vertexPacket, bool softAA, bool fog);
  void setWorldMatrix(const Mat4 &m);
  // Colours x 128 after a textured pipeline choice, else x 255; alpha from the transparency.
  void setColor(const ColorRGB &color, float transparency);
  void setUVOffset(const Vec2 &offset, bool clipping);
  void selectPipeline(int cullMode, bool clipping, bool textured, bool perspective, bool thinLineFog);
  uint32_t program() const { return q[6].w[3] * 8; }
  uint32_t secondProgram() const { return q[6].w[2] * 8; }
  uint32_t flags() const { return q[6].w[0]; }
  uint32_t setUpProgram() const;

  qwordU q[kQwc];
  bool m_textured = false;
};
