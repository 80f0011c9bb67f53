// A material whose texture is a sphere map: the mesh's texture coordinates follow the eye.
#pragma once

#include "libraries/graphics/Shader.h"

class IeMesh;
struct Vec3;

class ReflShader : public IeShader {
 public:
  // Sphere-map texture coordinates of every vertex of the mesh seen from the eye point, then the
  // mesh's vertex buffer rebuilt so that they are drawn. A mesh without texture coordinates is left
  // as it is.
  static void reflectUVs(IeMesh *mesh, Vec3 &eye);
};
