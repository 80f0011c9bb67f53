// Materials and small meshes shared by the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

namespace mesh_test {

// A material with a texture on a w x h bitmap (w = 0: untextured). The
// pieces live as long as the fixture.
struct Material {
  IeBitmap *bitmap = nullptr;
  IeTexture *texture = nullptr;
  IeShader shader{IeShader::ShaderType(2)};

  explicit Material(int w = 0, int h = 0, const char *name = "mat") {
    shader.setName(name);
    if (w > 0) {
      bitmap = new IeBitmap(w, h, 0, 0, 0);
      texture = new IeTexture(bitmap);
      texture->incRefCount();
      shader.setTexture(texture);
    }
  }
  ~Material() {
    if (texture) texture->decRefCount();
  }
  Material(const Material &) = delete;
  Material &operator=(const Material &) = delete;
};

// A position + UV mesh over the given points, one group holding one
// triangle list of all indices.
inline IeMesh *listMesh(const std::vector<Vec3> &positions, const std::vector<Vec2> &uvs,
                        const std::vector<int> &indices, IeShader *shader, PrimitiveType kind = TriangleList) {
  IeMesh *mesh = new IeMesh(int(positions.size()), 0x11, int(indices.size()), 1, positions.data(), nullptr,
                            uvs.data(), nullptr, indices.data());
  IePolyGroup *g = new IePolyGroup(shader, int(indices.size()) / 3, 1);
  g->addPrimitive(kind, 0, int(indices.size()), 1);
  mesh->addPolyGroup(g);
  return mesh;
}

// A floor triangle one unit on a side, its texture spread once over it.
inline IeMesh *floorTriangle(IeShader *shader) {
  return listMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, shader);
}

}  // namespace mesh_test
