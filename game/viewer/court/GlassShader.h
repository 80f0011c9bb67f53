// The backboard glass's material: a reflection texture added onto what is behind the pane, its
// texture coordinates a reflection of the camera about the glass.
#pragma once
#include <cstdint>

#include "libraries/graphics/Shader.h"

class IeCamera;
class IeTexture;
class QuadMesh;

class GlassShader : public IeShader {
 public:
  // Without a reflection texture the shader reads its own, "reflect.gst", from the texture source
  // in force. side: false for basket 0 (the -x end), true for basket 1.
  GlassShader(IeTexture *reflection, bool side);
  // A texture of "reflect.gst": mipmapped linear filters, decal, repeating.
  static IeTexture *makeTexture();
  // The pane's texture coordinates for the camera's position.
  void reflectUVs(QuadMesh *pane, const IeCamera *camera) const;

  IeTexture *m_reflectTx = nullptr;
  int32_t m_side = 0;
};
