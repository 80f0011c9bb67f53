#include "game/viewer/ReflShader.h"

#include <algorithm>
#include <cmath>

#include "libraries/graphics/Mesh.h"
#include "platform/ee/kernel.h"

void ReflShader::reflectUVs(IeMesh *mesh, Vec3 &eye) {
  if (!mesh) return;
  std::vector<Vec2> &uvs = mesh->uvs();
  if (uvs.empty()) {
    scePrintf("yo: no uvs to reflect!\n");
    return;
  }
  const std::vector<Vec3> &pos = mesh->positions(), &nrm = mesh->normals();
  // Only vertices with a position and a coordinate pair; a vertex without a normal reflects as one
  // whose normal is zero.
  const size_t n = std::min({size_t(std::max(mesh->vertexCount(), 0)), pos.size(), uvs.size()});
  for (size_t i = 0; i < n; ++i) {
    const Vec3 d = (pos[i] - eye).normalizedOrZero();
    const Vec3 normal = i < nrm.size() ? nrm[i] : Vec3();
    const float c = std::fabs(d.dot(normal));
    const Vec3 r = normal * (2.0f * c) - d;
    uvs[i] = Vec2(std::clamp((r.x + 1.0f) * 0.5f, 0.0f, 1.0f), std::clamp((r.y + 1.0f) * 0.5f, 0.0f, 1.0f));
  }
  mesh->buildVertexBuffer();
}
