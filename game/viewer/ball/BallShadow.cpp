/*
 * Draws a ball's shadow as a quad lying just above the floor. SetLightDir turns a direction into a
 * light position shared by all shadows, and setPos runs a line from that light through the ball
 * down to y = 0.
 */
#include "game/viewer/ball/BallShadow.h"

#include <string>

#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

namespace {
IeTexture *s_tx = nullptr;  // "ball.gst", shared by every shadow
}

// The filter and wrap settings are made on the texture itself, so they hold for everyone sharing
// it. The shader comes back with one reference, which the shadow's destructor drops.
IeShader *makeShadowShader(IeTexture *texture, float alpha) {
  if (!texture) return nullptr;
  texture->setMinFilter(IeTexture::LinearMipmapNearest);
  texture->setMagFilter(IeTexture::Linear);
  texture->setWrapU(IeTexture::Clamp);
  texture->setWrapV(IeTexture::Clamp);
  texture->setTextureFunction(IeTexture::Modulate);
  auto *shader = new IeShader(IeShader::ShaderType(2));
  shader->incRefCount();
  shader->setShadeSource(IeShader::ShadePreLit);
  shader->enableAlphaBlending(true);
  shader->setTexture(texture);
  shader->setConstantAlpha(alpha);
  shader->setAlphaBlendFunction(IeShader::BlendZero, IeShader::BlendSource, IeShader::AlphaFixed, IeShader::BlendDest);
  return shader;
}

BallShadow::BallShadow(float size, float alpha) : m_alpha(0.2f * alpha) {
  const float h = 0.9f * size;
  if (!s_tx) {
    s_tx = new IeTexture(std::string("ball.gst"));
    s_tx->incRefCount();
  }
  m_texture = s_tx;
  if (m_texture->bitmap()) {
    m_shader = makeShadowShader(m_texture, m_alpha);
  }
  const Vec3 corners[4] = {Vec3(h, 0.01f, h), Vec3(-h, 0.01f, h), Vec3(h, 0.01f, -h), Vec3(-h, 0.01f, -h)};
  m_mesh = new QuadMesh(corners, 2, 1.0f, 1.0f, m_shader, ColorRGBA::WHITE, false);
  attachChild(m_mesh);
}

BallShadow::~BallShadow() {
  detachChild(m_mesh);
  delete m_mesh;
  if (m_shader) m_shader->decRefCount();
}

void BallShadow::SetLightDir(Vec3 &dir) {
  const float l = dir.length();
  dir = l > 0.000001f ? dir * (1.0f / l) : Vec3(0.0f, 0.0f, 0.0f);
  // A direction of (0, -1, 0) puts the light at (0, 138.4, 0); the flatter (0.6, -0.8, 0) puts it
  // at (-415.2, 553.6, 0).
  const float k = dir.y > -0.85f ? -692.0f : -138.4f;
  s_lpos = dir * k;
}

void BallShadow::setPos(const Vec3 &p) {
  if (p.y > 0.25f) {
    const Vec3 v = p - s_lpos;
    const float l = v.length();
    const Vec3 d = l > 0.000001f ? v * (1.0f / l) : Vec3(0.0f, 0.0f, 0.0f);
    // With the light at (0, 100, 0) and the ball at (10, 50, 0), the shadow lands at x = 20. The
    // ball must be below the light.
    const float t = s_lpos.y / d.y;
    setTranslation(s_lpos - d * t);
  } else {
    setTranslation(p);
  }
  update();
}
