/*
 * Renders an embossed, lit picture of one ball panel into a texture, which this shader then puts
 * on the panel. The constructor prepares three quads covering the target: the artwork's colour,
 * the bump texture added and the bump texture subtracted. Each updateTx brings light and camera
 * into the ball's space, lets computeUVPert slide the two bump quads apart along the light, and
 * draws all three in that order. Where the two bump samples differ, a raised or sunken edge
 * appears. The caller draws the panel next, flushes the queue and calls finish.
 */
#include "game/viewer/ball/BumpShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Node.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Texture.h"
#include "platform/ee/kernel.h"

namespace {

constexpr int kFormat = VertexPosition | VertexNormal | VertexUV;
constexpr float kMinLength = 0.000001f;
// A panel turned further from the camera than this keeps last frame's texture.
constexpr float kFacingAway = 0.57f;
// Lit this faintly or less, the emboss shifts fade out.
constexpr float kGrazing = 0.2f;

QuadMesh *unitQuad(IeShader *shader) {
  const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  return new QuadMesh(corners, kFormat, BumpShader::kGrid, shader, nullptr, true);
}

IeShader *passShader(IeTexture *texture, const ColorRGB &c0, const ColorRGB &c1) {
  auto *s = new IeShader(IeShader::ShaderType(2));
  s->setShadeSource(IeShader::ShadePreLit);
  s->setAmbientColor(c0);
  s->setDiffuseColor(c1);
  s->setTexture(texture);
  return s;
}

}  // namespace

// Takes over both textures; the destructor deletes them. The order of the steps below matters:
// setNormals needs positions from 0 to 1, so it comes before scalePos, and setPartials needs the
// tangents after their last sign change and swap.
BumpShader::BumpShader(IeTexture *color, IeTexture *bump, const Vec3 &normal, float strength, const Vec2 &uvScale,
                       bool flip, bool swap)
    : IeShader(ShaderType(2)), m_strength(strength), m_flip(flip), m_normal(normal), m_colorTx(color), m_bumpTx(bump) {
  scePrintf("building bumpshader\n");
  m_renderBitmap = new IeBitmap(m_texWidth, m_texHeight, 0, IeBitmap::RenderTarget, 0);
  m_renderBitmap->incRefCount();
  m_renderTx = new IeTexture(m_renderBitmap);
  m_renderTx->setMinFilter(IeTexture::LinearMipmapNearest);
  m_renderTx->setMagFilter(IeTexture::Linear);
  m_renderTx->setTextureFunction(IeTexture::Decal);
  m_renderTx->setWrapU(IeTexture::Clamp);
  m_renderTx->setWrapV(IeTexture::Clamp);
  m_renderTx->enablePerspectiveCorrection(true);
  for (IeTexture *t : {m_bumpTx, m_colorTx}) {
    if (!t) continue;
    t->setTextureFunction(t == m_bumpTx ? IeTexture::Decal : IeTexture::Modulate);
    // Repeat is what lets scaleUV move coordinates by whole numbers without changing the picture.
    t->setWrapU(IeTexture::Repeat);
    t->setWrapV(IeTexture::Repeat);
    t->enablePerspectiveCorrection(false);
    t->setMinFilter(IeTexture::Nearest);
    t->setMagFilter(IeTexture::Nearest);
  }
  setShadeSource(ShadePreLit);
  setAmbientColor(ColorRGB(0, 0, 0));
  setDiffuseColor(ColorRGB(1, 1, 1));
  setTexture(m_renderTx);

  const ColorRGB white(1, 1, 1);
  m_colorShader = passShader(m_colorTx, white * 0.25f, white * 0.45f);
  // The emboss passes have no diffuse colour, so the light's shading comes from the colour pass
  // alone.
  m_addShader = passShader(m_bumpTx, white, ColorRGB(0, 0, 0));
  m_subShader = passShader(m_bumpTx, white, ColorRGB(0, 0, 0));
  for (IeShader *s : {m_addShader, m_subShader}) {
    s->enableAlphaBlending(true);
    s->setAlphaSource(AlphaConstant);
    s->setConstantAlpha(m_strength);
  }
  // Source x strength + destination; destination - source x strength.
  m_addShader->setAlphaBlendFunction(BlendSource, BlendZero, AlphaFixed, BlendDest);
  m_subShader->setAlphaBlendFunction(BlendZero, BlendSource, AlphaFixed, BlendDest);
  m_colorQuad = unitQuad(m_colorShader);
  m_addQuad = unitQuad(m_addShader);
  m_subQuad = unitQuad(m_subShader);

  setOrientation();
  for (QuadMesh *q : {m_colorQuad, m_addQuad, m_subQuad}) setNormals(q);
  flipOrientation(flip);
  scaleUV(m_colorQuad, uvScale);
  if (swap) swapUV(m_colorQuad);
  const IeBitmap *bumpBitmap = m_bumpTx ? m_bumpTx->bitmap() : nullptr;
  // The quads are drawn in pixels of the target: with a bump picture 128 wide, the corner (1, 1)
  // moves to (128, 128).
  const float width = float(bumpBitmap ? bumpBitmap->width() : m_texWidth);
  for (QuadMesh *q : {m_colorQuad, m_addQuad, m_subQuad}) scalePos(q, width);

  m_partials = unitQuad(m_colorShader);  // never drawn
  setNormals(m_partials);
  // A mirrored or swapped artwork needs its tangents mirrored or swapped too, or the emboss would
  // shift the wrong way.
  if (uvScale.x < 0) m_tangentU = -m_tangentU;
  if (uvScale.y < 0) m_tangentV = -m_tangentV;
  if (swap) std::swap(m_tangentU, m_tangentV);
  setPartials();
  for (QuadMesh *q : {m_colorQuad, m_addQuad, m_subQuad}) q->buildVertexBuffer();
  scePrintf("bumpshader built\n");
}

BumpShader::~BumpShader() {
  for (QuadMesh *q : {m_colorQuad, m_addQuad, m_subQuad, m_partials}) delete q;
  for (IeShader *s : {m_colorShader, m_addShader, m_subShader}) delete s;
  for (IeTexture *t : {m_colorTx, m_bumpTx, m_renderTx}) delete t;
  // The constructor's own reference keeps the bitmap alive until here, after the texture using it
  // is gone.
  if (m_renderBitmap) m_renderBitmap->decRefCount();
}

void BumpShader::setOrientation() {
  if (m_normal.x != 0.0f) {
    m_tangentU = Vec3(0, 0, 1), m_tangentV = Vec3(0, 1, 0);
  } else if (m_normal.y != 0.0f) {
    m_tangentU = Vec3(1, 0, 0), m_tangentV = Vec3(0, 0, 1);
  } else {
    m_tangentU = Vec3(0, 1, 0), m_tangentV = Vec3(1, 0, 0);
    m_negZ = m_normal.z < 0.0f;
  }
}

// The middle of the quad gets the panel's axis itself, and the corner (0, 0) gets axis + U + V,
// normalised.
void BumpShader::setNormals(QuadMesh *quad) const {
  std::vector<Vec3> &p = quad->positions();
  std::vector<Vec3> &n = quad->normals();
  n.resize(p.size());
  for (size_t i = 0; i < p.size(); ++i)
    n[i] = (m_normal + m_tangentU * (1.0f - 2.0f * p[i].x) + m_tangentV * (1.0f - 2.0f * p[i].y)).normalizedOrZero(kMinLength);
}

// Flip and a negative axis cancel out: the top panel at +y with flip set has its tangents negated,
// the one at -y keeps them. The normals are already made and do not change.
void BumpShader::flipOrientation(bool flip) {
  const bool negative = m_normal.x < 0.0f || m_normal.y < 0.0f || m_normal.z < 0.0f;
  if (flip != negative) {
    m_tangentU = -m_tangentU;
    m_tangentV = -m_tangentV;
  }
}

void BumpShader::scaleUV(QuadMesh *quad, const Vec2 &scale) {
  std::vector<Vec2> &uv = quad->uvs();
  float least = 0.0f;
  for (Vec2 &t : uv) {
    t.x *= scale.x, t.y *= scale.y;
    least = std::min({least, t.x, t.y});
  }
  // A whole number that makes every coordinate positive. With scale (1, -1), v runs from -1 to 0,
  // so the shift is 2 and v ends up from 1 to 2, u from 2 to 3.
  const float shift = std::floor(-least) + 1.0f;
  for (Vec2 &t : uv) t.x += shift, t.y += shift;
}

void BumpShader::swapUV(QuadMesh *quad) {
  for (Vec2 &t : quad->uvs()) std::swap(t.x, t.y);
}

void BumpShader::scalePos(QuadMesh *quad, float scale) {
  for (Vec3 &p : quad->positions()) p = p * scale;
}

// Crossing with the normal gives directions that lie on the sphere's surface at each vertex. In
// the middle of the +x panel, with U = z and V = y, the results are z and y again.
void BumpShader::setPartials() {
  // The partials ride in the fourth quad's arrays: u in its positions, v in its normals.
  const std::vector<Vec3> &n = m_colorQuad->normals();
  std::vector<Vec3> &du = m_partials->positions(), &dv = m_partials->normals();
  du.resize(n.size());
  dv.resize(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    du[i] = -m_tangentV.cross(n[i]);
    dv[i] = m_tangentU.cross(n[i]);
  }
}

// Dotting with the rows undoes the matrix's rotation, and normalising removes an even scale.
// Directions have no position, so the translation is left out.
Vec3 BumpShader::intoNode(const Vec3 &world, const IeNode *node) {
  if (!node) return world.normalizedOrZero(kMinLength);
  const Mat4 &m = node->parentWorldMatrix();
  return Vec3(world.dot(m.row(0)), world.dot(m.row(1)), world.dot(m.row(2))).normalizedOrZero(kMinLength);
}

void BumpShader::computeUVPert() {
  const float scale = m_pertScale / 256.0f;
  const std::vector<Vec3> &n = m_colorQuad->normals();
  const std::vector<Vec2> &uv = m_colorQuad->uvs();
  const std::vector<Vec3> &du = m_partials->positions(), &dv = m_partials->normals();
  std::vector<Vec2> &add = m_addQuad->uvs(), &sub = m_subQuad->uvs();
  for (size_t i = 0; i < n.size() && i < add.size() && i < sub.size(); ++i) {
    const float d = m_lvec.dot(n[i]);
    // d is the cosine between the normal and the direction to the light. At d = 0.1 the shift is
    // halved, so the relief fades towards the shadow line instead of stopping at it. On the unlit
    // side both quads use the same coordinates, and adding and subtracting the same texel cancel
    // out, short of clamping.
    if (d > 0.0f) {
      Vec2 shift(m_lvec.dot(du[i]) * scale, m_lvec.dot(dv[i]) * scale);
      if (d < kGrazing) shift = shift * (d / kGrazing);
      add[i] = uv[i] + shift;
      sub[i] = uv[i] - shift;
    } else {
      add[i] = sub[i] = uv[i];
    }
  }
  // The shifts can push coordinates below zero, so both sets are moved up again, each by its own
  // whole number.
  scaleUV(m_addQuad, Vec2(1, 1));
  scaleUV(m_subQuad, Vec2(1, 1));
  m_addQuad->buildVertexBuffer();
  m_subQuad->buildVertexBuffer();
}

void BumpShader::updateTx(IeRenderVU *renderer, IeLight *light, IeCamera *camera, IeNode *node) {
  m_light = light, m_camera = camera, m_node = node;
  m_rendered = false;
  if (!renderer) return;
  // The node's matrix must be current before intoNode reads it.
  if (node) node->update();
  m_lvec = light ? intoNode(-light->worldDirection(), node) : Vec3();
  m_cvec = camera ? intoNode(camera->direction(), node) : Vec3();
  // A value of 0 is a panel seen edge-on and 1 one turned straight away. The limit lies about 35
  // degrees past edge-on, since a curved panel's rim can still show there. This leaves before any
  // renderer or light state is touched.
  if (m_normal.dot(m_cvec) > kFacingAway) return;
  computeUVPert();

  Mat4 model;
  // The ball's own transform would move the quads off the target, so it is taken off here and put
  // back after the passes.
  const bool hadModel = renderer->popModelTransform(model);
  renderer->setRenderSurface(m_renderBitmap, 0);
  renderer->clearColor(0x80000000u);
  renderer->set2DOffscreenView();
  renderer->enableDepthWrites(false);
  renderer->setDepthTest(IeRenderVU::DepthAlways);
  if (light) {
    // The quads carry normals in the ball's space, so the light has to be turned into that space
    // as well.
    light->setDirection(-m_lvec);
    light->update();
    light->useLight(renderer, 0);
  }
  for (QuadMesh *q : {m_colorQuad, m_addQuad, m_subQuad}) q->draw(renderer);
  // The passes must reach the target before the frame's surface is restored, or they would be
  // drawn into the frame.
  renderer->flushQueue(true);
  renderer->restoreRenderSurface();
  if (hadModel) renderer->pushModelTransform(model);
  if (camera) camera->setRenderView(renderer);
  renderer->setView3D();
  renderer->setDepthTest(IeRenderVU::DepthGEqual);
  renderer->enableDepthWrites(true);
  if (light) {
    // The light is left pointing straight down, and the next panel's updateTx starts from that
    // direction.
    light->setDirection(0, -1, 0);
    light->update();
    light->useLight(renderer, 0);
  }
  m_rendered = true;
}

// Call this once the panel's drawing is flushed; drawInstance does so even when updateTx rendered
// nothing.
void BumpShader::finish() {
  if (m_renderBitmap) m_renderBitmap->flush();
}
