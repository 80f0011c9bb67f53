/*
 * Draws a floor icon as one or two flat textured quads, each under its own transform and shader,
 * with textures from one table shared by the icons. The type picks the textures, scales, layer
 * count and orbit, and the constructor then lets initType set the spin rates that stay. Textures
 * must be loaded before setType, which reads the table. Each draw places the layers at the current
 * angles and advances the angles afterwards, so the motion goes by draws and not by elapsed time.
 */
#include "game/viewer/icons/Icon.h"

#include <cmath>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/mathlib.h"

namespace {

constexpr const char *kTextureNames[Icon::kTextures] = {
    "X.gst",       "Circle.gst", "R2.gst",      "Square.gst", "Triangle.gst",   "OffStar.gst",
    "OffStar.gst", "DefStar.gst", "Spinner.gst", "Replay.gst", "ReplayOuter.gst",
};
constexpr int kSpinnerSlot = 8;
const Vec3 kUp(0.0f, 1.0f, 0.0f);

IeShader *layerShader(IeShader::ShaderType type, Icon::blendType blend) {
  auto *s = new IeShader(type);
  s->incRefCount();
  // Flat: the layer's colour is the shader's own.
  s->setShadeSource(IeShader::ShadeFlat);
  s->enableAlphaBlending(true);
  // The four terms read (A - B) * C + D. With source 0.8, destination 0.4 and source alpha 0.5,
  // the destination as B gives 0.6, an ordinary blend; zero as B gives 0.8, which only adds to
  // what is there.
  s->setAlphaBlendFunction(IeShader::BlendSource, blend != Icon::BlendAdd ? IeShader::BlendDest : IeShader::BlendZero,
                           IeShader::AlphaSrc, IeShader::BlendDest);
  return s;
}

// A square of half-width h on the floor plane, 0.05 above it.
QuadMesh *layerQuad(float h, IeShader *shader) {
  const Vec3 corners[4] = {Vec3(h, 0.05f, h), Vec3(-h, 0.05f, h), Vec3(h, 0.05f, -h), Vec3(-h, 0.05f, -h)};
  return new QuadMesh(corners, 4, 1.0f, 1.0f, shader);
}

}  // namespace

void Icon::initTextures() {
  if (g_txInit) return;
  for (int i = 0; i < kTextures; ++i) {
    g_typeTx[i] = new IeTexture(std::string(kTextureNames[i]));
    g_typeTx[i]->incRefCount();
    g_typeTx[i]->setWrapU(IeTexture::Clamp);
    g_typeTx[i]->setWrapV(IeTexture::Clamp);
    g_typeTx[i]->setMinFilter(IeTexture::LinearMipmapNearest);
    g_typeTx[i]->setMagFilter(IeTexture::Linear);
    g_typeTx[i]->setTextureFunction(IeTexture::Modulate);
  }
  g_txInit = true;
}

void Icon::releaseTextures() {
  for (IeTexture *&tx : g_typeTx) {
    if (tx) tx->decRefCount();
    tx = nullptr;
  }
  g_txInit = false;
}

Icon::Icon(const ColorRGBA &color, IconType type, float size, blendType blend) : m_color(color) {
  initTextures();
  m_innerShader = layerShader(IeShader::ShaderType(1), blend);
  m_innerShader->setDiffuseColor(color.rgb());
  m_innerShader->setAmbientColor(color.rgb());
  m_outerShader = layerShader(IeShader::ShaderType(2), blend);
  setType(type);
  initType(type);
  // Only the inner quad follows size. At size 1 and the default scale of 0.8 it reaches 2.5 * 0.8
  // = 2 feet from the centre along each axis.
  m_innerQuad = layerQuad(2.5f * size, m_innerShader);
  m_outerQuad = layerQuad(2.5f, m_outerShader);
  m_inner = new IeTransform();
  m_inner->attachChild(m_innerQuad);
  m_outer = new IeTransform();
  m_outer->attachChild(m_outerQuad);
  attachChild(m_inner);
  attachChild(m_outer);
}

Icon::~Icon() {
  for (IeTransform *layer : {m_inner, m_outer}) {
    // The quads are deleted before the shaders are released, since they were built with them.
    detachChild(layer);
    while (layer->slotCount() > 0) delete layer->detachChildAt(0);
    delete layer;
  }
  m_innerShader->decRefCount();
  m_outerShader->decRefCount();
}

void Icon::setType(IconType type) {
  m_type = type;
  const int t = int(type);
  if (type == IconReplay) {
    m_innerTexture = g_typeTx[9];
    m_outerTexture = g_typeTx[10];
  } else if (type == IconOrbit) {
    m_innerTexture = g_typeTx[IconCircle];
    m_outerTexture = g_typeTx[IconTriangle];
  } else {
    // A type outside the table falls back to the spinner picture.
    m_innerTexture = g_typeTx[t >= 0 && t < kTextures ? t : kSpinnerSlot];
    m_outerTexture = g_typeTx[kSpinnerSlot];
  }
  m_innerShader->setTexture(m_innerTexture);
  m_outerShader->setTexture(m_outerTexture);
  // setColor touches the inner layer alone, so the outer one keeps this colour until the next
  // setType.
  const ColorRGB outer = type == IconReplay ? m_color.rgb() : ColorRGB::BLACK;
  m_outerShader->setDiffuseColor(outer);
  m_outerShader->setAmbientColor(outer);
  m_innerScale = 0.8f;
  m_outerScale = 1.0f;
  m_layers = 1;
  m_orbit = 0.0f;
  switch (type) {
    case IconOffense:
    case IconDefense: m_innerScale = 1.0f; break;
    case IconOffenseBall:
      m_innerScale = 0.85f;
      m_layers = 2;
      break;
    case IconReplay:
      m_innerScale = 0.9f;
      m_outerScale = 1.0f;
      setSpinRates(0.0f, 10.0f);
      m_layers = 2;
      break;
    case IconOrbit:
      m_layers = 2;
      m_orbit = 1.5f;
      m_outerScale = 0.15f;
      break;
    default: break;
  }
}

void Icon::initType(IconType type) {
  if (type == IconOffenseBall)
    setSpinRates(-36.0f, 150.0f);
  else if (type == IconReplay)
    setSpinRates(0.0f, 0.0f);
  else
    setSpinRates(72.0f, 0.0f);
}

void Icon::setColor(const ColorRGBA &color) {
  m_color = color;
  m_innerShader->setDiffuseColor(color.rgb());
  m_innerShader->setAmbientColor(color.rgb());
}

void Icon::setSpinRates(float inner, float outer) {
  // 72 degrees a second at 30 frames a second is 2.4 degrees, or about 0.042 radians, a frame. The
  // frame rate is read at the time of the call, and 30 stands in when it is not positive.
  const float perFrame = kPi / float(BaseViewer::s_frameRate > 0 ? BaseViewer::s_frameRate : 30) / 180.0f;
  m_innerSpin = inner * perFrame;
  m_outerSpin = outer * perFrame;
}

void Icon::setDirection(float degrees) { m_innerAngle = m_outerAngle = degrees * kPi / 180.0f; }

void Icon::updateRot() {
  if (m_innerScale != 1.0f) m_inner->setScale(Vec3(m_innerScale, 1.0f, m_innerScale));
  else m_inner->setScale(Vec3::ONES);
  m_inner->rotate(m_innerAngle, kUp);
  m_inner->setTranslation(m_offset);
  m_inner->update();
  if (m_layers < 2) return;
  m_outer->setScale(Vec3(m_outerScale, 1.0f, m_outerScale));
  m_outer->rotate(m_outerAngle, kUp);
  Vec3 t = m_offset;
  // At angle 0 an orbit of 1.5 puts the outer layer 1.5 feet along z from the centre, and a
  // quarter turn puts it 1.5 feet along x.
  if (m_orbit > 0.0f) t = t + Vec3(m_orbit * std::sin(m_outerAngle), 0.0f, m_orbit * std::cos(m_outerAngle));
  m_outer->setTranslation(t);
  m_outer->update();
}

void Icon::draw(IeRenderVU *renderer) {
  if (!renderer || !m_enabled) return;
  updateRot();
  renderer->enableAlphaTest(true);
  renderer->setAlphaTest(IeRenderVU::AlphaNotEqual, 0.0f, IeRenderVU::FailKeep);
  m_inner->draw(renderer);
  if (m_layers >= 2) m_outer->draw(renderer);
  m_innerAngle += m_innerSpin;
  m_outerAngle += m_outerSpin;
  // A full turn is not subtracted: the angle snaps to the other end of the range, and the part of
  // the step beyond the end is dropped.
  for (float *a : {&m_innerAngle, &m_outerAngle}) {
    if (*a > 2.0f * kPi) *a = 0.0f;
    else if (*a < 0.0f) *a = 2.0f * kPi;
  }
}
