// The object packet of the dynamic-lit pipelines (normals lit by the renderer's three directional
// lights and the ambient). Built in place in the VIF1 queue before the vertex packet it calls.
#pragma once
#include <cstdint>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Color.h"
#include "libraries/math/Mat4.h"

// 10 quadwords: REF of the renderer's light direction and colour matrices (8 quadwords to
// vector-unit 15..22), CALL of the vertex packet unpacking the world matrix, the two material
// colours and the flags to 8..14, then MSCALF of the pipeline program itself, BASE 30, OFFSET 512.
struct IeDynLitObjPacket {
  static constexpr int kQwc = 10;
  explicit IeDynLitObjPacket(void *vertexPacket);
  // The 8 quadwords of light matrices the packet refers to (until then a CNT of nothing).
  void setLights(const void *lightMatrices);
  void setWorldMatrix(const Mat4 &m);
  // Colour 1 lights the directional terms, colour 0 the ambient; components already scaled.
  void setColors(const ColorRGB &color1, const ColorRGB &color0, float scale);
  void selectPipeline(int cullMode, bool clipping, bool reflection);
  uint32_t program() const;
  uint32_t flags() const { return q[8].w[0]; }

  qwordU q[kQwc];
};
