/*
 * Sets up a pre-lit, additive material whose only texture is the reflection, then slides that
 * texture over the pane by rewriting the pane's coordinates. The side given at construction picks
 * the frame in which reflectUVs works. The coordinates are computed from the camera's position and
 * stored in the mesh, so reflectUVs has to run again whenever the camera moves.
 */
#include "game/viewer/court/GlassShader.h"

#include <string>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/Texture.h"

GlassShader::GlassShader(IeTexture *reflection, bool side) : IeShader(ShaderType(2)), m_side(side ? 1 : 0) {
  m_reflectTx = reflection ? reflection : makeTexture();
  setAmbientColor(ColorRGB(0.1f, 0.1f, 0.1f));
  setDiffuseColor(ColorRGB(0.46f, 0.46f, 0.46f));
  setShadeSource(ShadePreLit);
  setTexture(m_reflectTx);
  // source x constant alpha + destination: the reflection is added to what is behind the glass.
  enableAlphaBlending(true);
  setConstantAlpha(0.5f);
  setAlphaBlendFunction(BlendSource, BlendZero, AlphaFixed, BlendDest);
}

IeTexture *GlassShader::makeTexture() {
  auto *t = new IeTexture(std::string("reflect.gst"));
  t->incRefCount();
  t->setMinFilter(IeTexture::LinearMipmapNearest);
  t->setMagFilter(IeTexture::Linear);
  t->setTextureFunction(IeTexture::Decal);
  t->setWrapU(IeTexture::Repeat);
  t->setWrapV(IeTexture::Repeat);
  return t;
}

void GlassShader::reflectUVs(QuadMesh *pane, const IeCamera *camera) const {
  if (!m_reflectTx || !pane || !camera) return;
  const Vec3 &c = camera->worldLocation();
  // The eye in the pane's frame, by the fixed placement of the two backboards.
  const Vec3 eye = m_side ? Vec3(c.z, c.y - 10.0f, c.x - 41.75f) : Vec3(-c.z, c.y - 10.0f, c.x + 41.75f);
  const Vec3 n(0.0f, 0.0f, m_side ? 1.0f : -1.0f);
  const int count = pane->vertexCount();
  for (int i = 0; i < count; ++i) {
    const Vec3 d = (pane->positions()[size_t(i)] - eye).normalizedOrZero(0.000001f);
    const float cosine = d.dot(n);
    Vec2 uv(0.0f, 0.0f);
    if (cosine > 0.0f) {
      // Mirrors the view direction about the normal, then maps x and y from -1..1 to 0..1 with v
      // running downward. Looking straight on, d equals n, so r equals n and uv is (0.5, 0.5).
      const Vec3 r = n * (2.0f * cosine) - d;
      uv = Vec2((r.x + 1.0f) * 0.5f, (1.0f - r.y) * 0.5f);
    }
    pane->uvs()[size_t(i)] = uv;
  }
  pane->buildVertexBuffer();
}
