/*
 * Draws quads over a 640 by 448 screen in 2-D view with the depth test on always, then puts back
 * the 3-D view and the greater-or-equal test. Both effects get their shader from one helper, which
 * leaves a reference on the shader and one on its texture for release() to give back. An
 * unreadable image leaves the shader null: the vignette then draws nothing, the chip wipe only its
 * background. The chips have no stored motion; each position is computed from a frame counter that
 * steps once per enabled draw.
 */
#include "game/viewer/overlay/ScreenWipe.h"

#include <string>

#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

namespace {

constexpr float kScreenW = 640.0f, kScreenH = 448.0f;

// A shader of "name" from the current package that subtracts the image, scaled by its alpha,
// from the picture. Null when the image cannot be read.
IeShader *darkeningShader(const char *name) {
  auto *texture = new IeTexture(std::string(name));
  texture->incRefCount();
  if (!texture->bitmap()) {
    texture->decRefCount();
    return nullptr;
  }
  texture->setMagFilter(IeTexture::Linear);
  texture->setMinFilter(IeTexture::Linear);
  texture->setTextureFunction(IeTexture::Modulate);
  texture->setWrapU(IeTexture::Clamp);
  texture->setWrapV(IeTexture::Clamp);
  auto *shader = new IeShader(IeShader::ShaderType(2));
  shader->incRefCount();
  shader->setShadeSource(IeShader::ShadePreLit);
  shader->setTexture(texture);  // the shader keeps the texture's reference
  shader->enableAlphaBlending(true);
  // The arguments read as (0 - source) * source alpha + picture, so where the image's alpha is 0
  // the picture stays as it is.
  shader->setAlphaBlendFunction(IeShader::BlendZero, IeShader::BlendSource, IeShader::AlphaSrc, IeShader::BlendDest);
  return shader;
}

QuadMesh *screenQuad(IeShader *shader, const ColorRGBA &colour) {
  const Vec3 corners[4] = {{kScreenW, 0, 0}, {0, 0, 0}, {kScreenW, kScreenH, 0}, {0, kScreenH, 0}};
  return new QuadMesh(corners, 2, 1.0f, 1.0f, shader, colour, true);
}

void release(IeShader *&shader) {
  if (!shader) return;
  // The texture pointer is fetched first because dropping the shader's reference may destroy the
  // shader. The texture's own reference, taken in darkeningShader, goes last.
  IeTexture *texture = shader->texture();
  shader->decRefCount();
  if (texture) texture->decRefCount();
  shader = nullptr;
}

}  // namespace

ScreenWipe::~ScreenWipe() { delete m_mesh; }

Vignette::Vignette() {
  m_shader = darkeningShader("vignette.gst");
  m_mesh = screenQuad(m_shader, ColorRGBA(0.35f, 0.35f, 0.35f, 1.0f));
}

Vignette::~Vignette() {
  delete m_mesh;
  // Cleared so that the base destructor, which also deletes m_mesh, finds null.
  m_mesh = nullptr;
  release(m_shader);
}

void Vignette::draw(IeRenderVU *renderer) {
  if (!m_enabled || !renderer) return;
  ++m_draws;
  renderer->setDepthTest(IeRenderVU::DepthAlways);
  renderer->setView2D();
  // Without its image the quad would only darken evenly: nothing is drawn then.
  if (m_shader && m_mesh) {
    m_mesh->buildVertexBuffer();
    m_mesh->draw(renderer);
  }
  renderer->setView3D();
  renderer->setDepthTest(IeRenderVU::DepthGEqual);
}

// -- The chip wipe -----------------------------------------------------------------------------

// Glyph rectangles of "wipe.gst" (u, v, extents) and the chips: a word across the middle of the
// screen, alternate chips from either side.
const ScreenWipeKyv::Glyph ScreenWipeKyv::s_glyphs[] = {
    {0.00f, 0.0f, 0.25f, 0.5f}, {0.25f, 0.0f, 0.25f, 0.5f}, {0.50f, 0.0f, 0.25f, 0.5f},
    {0.75f, 0.0f, 0.25f, 0.5f}, {0.00f, 0.5f, 0.25f, 0.5f}, {0.25f, 0.5f, 0.25f, 0.5f},
};
// Fields are glyph, x, y, width, height, direction and start frame. Chips stand 60 apart and are
// 56 wide, leaving gaps of 4. Each starts 4 frames after its neighbour, so the first rests from
// frame 80 and the last, starting at 32, from frame 112.
const ScreenWipeKyv::Chip ScreenWipeKyv::s_chips[kChips] = {
    {0, 50, 184, 56, 80, 0, 0},  {1, 110, 184, 56, 80, 1, 4},  {2, 170, 184, 56, 80, 0, 8},
    {3, 230, 184, 56, 80, 1, 12}, {4, 290, 184, 56, 80, 0, 16}, {5, 350, 184, 56, 80, 1, 20},
    {0, 410, 184, 56, 80, 0, 24}, {1, 470, 184, 56, 80, 1, 28}, {2, 530, 184, 56, 80, 0, 32},
};

ScreenWipeKyv::ScreenWipeKyv() {
  m_frameStep = 1;
  m_shader = darkeningShader("wipe.gst");
  // Replaces the subtracting blend with (source - picture) * alpha + picture, an ordinary mix:
  // alpha 0 keeps the picture.
  if (m_shader) m_shader->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaSrc, IeShader::BlendDest);
  m_background = screenQuad(nullptr, ColorRGBA(0.0f, 0.0f, 0.0f, 0.5f));
  const Vec3 unit[4] = {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m_mesh = new QuadMesh(unit, 2, 1.0f, 1.0f, m_shader, ColorRGBA::WHITE, true);
  // A copy taken before the first draw, since drawChip overwrites the mesh's own positions with
  // screen coordinates.
  m_unit = m_mesh->positions();
}

ScreenWipeKyv::~ScreenWipeKyv() {
  delete m_background;
  release(m_shader);
}

float ScreenWipeKyv::SlideOffset(int frame, const Chip &chip) {
  // The remainder of a negative number is negative in C++, so a chip whose start is still ahead
  // wraps to the end of the cycle: frame 0 with start 4 gives -4, then 476, past the slide out.
  int phase = (frame - chip.startFrame) % kCycle;
  if (phase < 0) phase += kCycle;
  const float d = chip.direction == 1 ? -kSlide : kSlide;
  // A chip enters from -d and leaves towards +d, so it keeps moving the same way. With direction
  // 1, d is -550: phase 40 gives (0.5 - 1) * -550 = 275, and phase 320 gives -275.
  if (phase <= 80) return (float(phase) / 80.0f - 1.0f) * d;
  if (phase <= 280) return 0.0f;
  if (phase <= 360) return float(phase - 280) / 80.0f * d;
  return d;
}

void ScreenWipeKyv::drawChip(IeRenderVU *renderer, int i) {
  const Chip &chip = s_chips[i];
  const Glyph &glyph = s_glyphs[chip.glyph];
  const float x = chip.x + SlideOffset(m_frame, chip), y = chip.y;
  // Each grid vertex keeps its corner of the unit square: scaled to the chip, its uv from the
  // glyph with v flipped.
  auto &positions = m_mesh->positions();
  auto &uvs = m_mesh->uvs();
  for (size_t k = 0; k < positions.size() && k < m_unit.size(); ++k) {
    const Vec3 &g = m_unit[k];
    positions[k] = Vec3(x + g.x * chip.w, y + g.y * chip.h, 0.0f);
    if (k < uvs.size()) uvs[k] = Vec2(glyph.u + g.x * glyph.du, glyph.v + (1.0f - g.y) * glyph.dv);
  }
  m_mesh->buildVertexBuffer();
  m_mesh->draw(renderer);
  // All chips share one mesh, so the queue is flushed before the next chip rewrites its vertices.
  renderer->flushQueue(false);
}

void ScreenWipeKyv::draw(IeRenderVU *renderer) {
  if (!m_enabled || !renderer) return;
  ++m_draws;
  renderer->setDepthTest(IeRenderVU::DepthAlways);
  renderer->setView2D();
  if (m_background) {
    m_background->buildVertexBuffer();
    m_background->draw(renderer);
  }
  if (m_shader)
    for (int i = 0; i < kChips; ++i) drawChip(renderer, i);
  renderer->setView3D();
  renderer->setDepthTest(IeRenderVU::DepthGEqual);
  m_frame += m_frameStep;
}
