#include "libraries/graphics/PointerMesh.h"

#include <cmath>

#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"

PointerMesh::PointerMesh(float size, const ColorRGB &first, const ColorRGB &second)
    : m_size(size), m_halfWidth(size / 8.0f), m_first(first), m_second(second) {
  m_material = new IeShader(IeShader::ShaderType(4));
  m_material->incRefCount();
  m_material->setAmbientColor(first * 0.2f);
  m_material->setDiffuseColor(first * 0.8f);
  m_material->setSpecularColor(ColorRGB::WHITE);
  m_material->setTransparency(0.5f);
  IePolyGroup *group = new IePolyGroup(m_material, 20, 2);
  group->addPrimitive(TriangleFan, 0, 10, 1);
  group->addPrimitive(TriangleStrip, 10, 14, 1);
  setupVertices();
  create(kVertices, 0x13, kVertices, 1, m_buildPositions, m_buildNormals, m_buildUVs, nullptr, m_buildIndices);
  computeModelBounds();
  addPolyGroup(group);
  buildVertexBuffer();
}

// The material is the pointer's own; its poly group never touches it again.
PointerMesh::~PointerMesh() { m_material->decRefCount(); }

void PointerMesh::setupVertices() {
  const float s = m_size, r = m_halfWidth;
  m_buildPositions[0] = Vec3(0, s, 0);
  m_buildNormals[0] = Vec3(0, 1, 0);
  // The cone's ring at 45-degree steps, the first point repeated to close it.
  for (int k = 1; k <= 9; ++k) {
    const float a = float(k - 1) * 0.7853982f;
    const Vec3 dir(std::cos(a), 0, std::sin(a));
    m_buildPositions[k] = Vec3(dir.x * r, 0.6f * s, dir.z * r);
    m_buildNormals[k] = dir;
  }
  // The shaft: a strip of bottom/top pairs round the square A B C D A, each
  // pair with the normal of the face it starts; the last two pairs close on
  // A without area.
  const float w = r / 4.0f, h = 0.7f * s;
  const Vec3 corner[4] = {Vec3(w, 0, w), Vec3(-w, 0, w), Vec3(-w, 0, -w), Vec3(w, 0, -w)};
  const Vec3 faceNormal[4] = {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(1, 0, 0)};
  for (int pair = 0; pair < 7; ++pair) {
    const int c = pair < 4 ? pair : 0;
    const Vec3 &n = faceNormal[pair < 4 ? pair : 3];
    m_buildPositions[10 + 2 * pair] = corner[c];
    m_buildPositions[11 + 2 * pair] = corner[c] + Vec3(0, h, 0);
    m_buildNormals[10 + 2 * pair] = m_buildNormals[11 + 2 * pair] = n;
  }
  for (int k = 0; k < kVertices; ++k) {
    m_buildUVs[k] = Vec2(float(k), float(k));
    m_buildIndices[k] = k;
  }
}
