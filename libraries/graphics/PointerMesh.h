#pragma once

#include "libraries/graphics/Mesh.h"
#include "libraries/math/Color.h"

class IeShader;

// A small lit arrow, a cone on a square shaft, pointing up +y, with its own
// half-transparent material.
class PointerMesh : public IeMesh {
 public:
  static constexpr int kVertices = 24;

  PointerMesh(float size, const ColorRGB &first, const ColorRGB &second);
  ~PointerMesh() override;

  // The tip, the cone's ring and the shaft into the build arrays.
  void setupVertices();

  float size() const { return m_size; }
  IeShader *material() const { return m_material; }
  const ColorRGB &secondColor() const { return m_second; }

 private:
  int32_t m_indexCount = kVertices, m_pointerVertices = kVertices;
  float m_size;
  float m_halfWidth;  // of the cone's ring: size / 8
  Vec3 m_buildPositions[kVertices], m_buildNormals[kVertices];
  Vec2 m_buildUVs[kVertices];
  int m_buildIndices[kVertices];
  ColorRGB m_first, m_second;
  IeShader *m_material;
};
