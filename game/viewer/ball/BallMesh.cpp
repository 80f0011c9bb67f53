/*
 * Builds a ball as six square grids bent onto a sphere and draws it. The constructor settles the
 * grid size, makes the panel shaders and lets spherePatch fill the vertex and index arrays panel
 * by panel; sphereGroup then cuts the index array into one group for each shader. Both helpers
 * work out a panel's place from m_segments, so a change of layout has to be made in both. Bounds
 * and vertex buffer come last, from the finished arrays. Flat balls draw as a plain mesh, while a
 * bump ball renders a texture for each panel as it goes.
 */
#include "game/viewer/ball/BallMesh.h"

#include "game/viewer/ball/BumpShader.h"

#include <cmath>
#include <string>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

namespace {

constexpr float kQuarterPi = 0.78539816f;
constexpr int kFormat = VertexPosition | VertexNormal | VertexUV;
constexpr float kBumpStrength = 0.35f;

// The texture file of each artwork (side, logo, league logo, top, second league's logo) by variant.
const char *const kArtworkFile[4][5] = {
    {"BallSide.gst", "BallLogo.gst", "BallZrl.gst", "BallTop.gst", "BallQvt.gst"},
    {"SideBmp.gst", "LogoBmp.gst", "ZrlBmp.gst", "TopBmp.gst", "QvtBmp.gst"},
    {"SideClr.gst", "LogoClr.gst", "ZrlClr.gst", "TopClr.gst", "QvtClr.gst"},
    {"SideGray.gst", "LogoGray.gst", "ZrlGray.gst", "TopGray.gst", "QvtGray.gst"},
};
enum Artwork { Side = 0, Logo = 1, LeagueLogo = 2, Top = 3, SecondLogo = 4 };

IeShader *panelShader(IeTexture *texture, const ColorRGB &c0, const ColorRGB &c1) {
  auto *s = new IeShader(IeShader::ShaderType(2));
  s->setShadeSource(IeShader::ShadePreLit);
  s->setAmbientColor(c0);
  s->setDiffuseColor(c1);
  s->setTexture(texture);
  s->incRefCount();
  return s;
}

}  // namespace

// Variant 4 is handled before the range check, so artwork has no effect on it. The caller gets a
// new texture on each call; nothing is cached here.
IeTexture *BallMesh::makeTexture(int artwork, int variant) {
  if (variant == 4) {
    // An empty 128 x 128 target to render a panel into.
    auto *target = new IeBitmap(128, 128, 0, IeBitmap::RenderTarget, 0);
    return new IeTexture(target);
  }
  if (variant < 0 || variant > 3 || artwork < 0 || artwork > 4) return nullptr;
  return new IeTexture(std::string(kArtworkFile[variant][artwork]));
}

BallMesh::BallMesh(int segments, float radius, BallType type, bool reflective)
    : m_segments(type == BumpBall ? segments : (segments | 1)), m_radius(radius), m_type(type) {
  // A single vertex an edge would make spherePatch divide by n - 1 = 0. With n = 9 the mesh has 6
  // x 81 = 486 vertices and 6 x 8 x 18 = 864 indices.
  const int n = m_segments < 2 ? 3 : m_segments;  // a panel needs two vertices each way
  m_segments = n;
  m_indexCount = kPanels * (n - 1) * 2 * n;
  create(kPanels * n * n, kFormat, m_indexCount, type == BumpBall ? kPanels : 5, nullptr, nullptr, nullptr, nullptr,
         nullptr);
  const ColorRGB c1 = ColorRGB(1, 1, 1) * 0.3f, c2 = ColorRGB(1, 1, 1) * 0.5f;
  if (type == BumpBall) {
    // Each panel embossed from its artwork's colour set for bump shading and its bump texture.
    static const struct {
      int artwork;
      Vec3 axis;
      Vec2 scale;
      bool flip, swap;
    } kBumpPanels[kPanels] = {
        {Top, {0, 1, 0}, {1, 1}, true, false},          {Logo, {1, 0, 0}, {1, -1}, false, false},
        {Side, {0, 0, 1}, {1, 1}, false, true},         {Top, {0, -1, 0}, {1, 1}, true, false},
        {LeagueLogo, {-1, 0, 0}, {1, 1}, true, false},  {SecondLogo, {0, 0, -1}, {1, -1}, true, true},
    };
    for (int p = 0; p < kPanels; ++p) {
      const auto &b = kBumpPanels[p];
      m_bumpShaders[p] = new BumpShader(makeTexture(b.artwork, 2), makeTexture(b.artwork, 1), b.axis, kBumpStrength,
                                        b.scale, b.flip, b.swap);
      m_bumpShaders[p]->incRefCount();
    }
    // The reflective argument is ignored for a bump ball.
    setReflective(false);
  } else {
    const int variant = type == DisplayBall ? 3 : 0;
    // Listed in the order of the Artwork values, because the loop index below picks both the
    // shader and its artwork.
    IeShader **shaders[5] = {&m_sideShader, &m_logoShader, &m_zrlShader, &m_topShader, &m_qvtShader};
    for (int a = 0; a < 5; ++a) *shaders[a] = panelShader(makeTexture(a, variant), c1, c2);
    setReflective(reflective);
  }
  for (int p = 0; p < kPanels; ++p) spherePatch(p);
  if (type == BumpBall) {
    // Groups are added in panel order, so drawInstance can use one index for the group and for its
    // bump shader.
    for (int p = 0; p < kPanels; ++p) sphereGroup(p, 1, m_bumpShaders[p]);
  } else {
    sphereGroup(0, 1, m_qvtShader);
    sphereGroup(1, 1, m_sideShader);
    sphereGroup(2, 2, m_topShader);
    sphereGroup(4, 1, m_logoShader);
    sphereGroup(5, 1, m_zrlShader);
  }
  computeModelBounds();
  buildVertexBuffer();
}

// A bump ball leaves these five shaders null, so the call does nothing to it.
void BallMesh::setColor(const ColorRGB &color) {
  for (IeShader *s : {m_sideShader, m_zrlShader, m_logoShader, m_topShader, m_qvtShader})
    if (s) {
      s->setAmbientColor(color * 0.3f);
      s->setDiffuseColor(color * 0.7f);
    }
}

// The tangent spaces the grid by angle instead of by distance on the cube face: u = 0.5 becomes
// 0.414, and panel 0 of the game ball at (0.5, 0) gives (0.924, -0.383, 0), 22.5 degrees from its
// axis. At u or v = 1 or -1 the tangent is 1 or -1, so neighbouring panels meet on the cube's
// edges without a gap.
Vec3 BallMesh::sphereNorm(int panel, float u, float v) const {
  const float a = std::tan(u * kQuarterPi), b = std::tan(v * kQuarterPi);
  Vec3 p;
  if (m_type == GameBall) {
    switch (panel) {
      case 0: p = Vec3(1, -a, -b); break;
      case 1: p = Vec3(-1, -a, -b); break;
      case 2: p = Vec3(a, -b, -1); break;
      case 3: p = Vec3(-b, a, 1); break;
      case 4: p = Vec3(a, -1, b); break;
      default: p = Vec3(a, 1, -b); break;
    }
  } else {
    // These faces follow the axes in kBumpPanels: panel 0 is +y, panel 1 +x, and so on. BumpShader
    // lights a panel from that axis, so the two lists must change together.
    switch (panel) {
      case 0: p = Vec3(a, 1, b); break;
      case 1: p = Vec3(1, b, a); break;
      case 2: p = Vec3(b, a, 1); break;
      case 3: p = Vec3(a, -1, b); break;
      case 4: p = Vec3(-1, b, a); break;
      default: p = Vec3(b, a, -1); break;
    }
  }
  return p.normalizedOrZero(0.000001f);
}

// Panel p owns n x n vertices from p x n x n and (n - 1) x 2n indices from p x (n - 1) x 2n. For n
// = 3, panel 2 starts at vertex 18 and index 24.
void BallMesh::spherePatch(int panel) {
  const int n = m_segments, base = panel * n * n;
  for (int r = 0; r < n; ++r) {
    const float t = float(r) / float(n - 1);
    for (int c = 0; c < n; ++c) {
      const float s = float(c) / float(n - 1);
      const size_t v = size_t(base + r * n + c);
      const Vec3 normal = sphereNorm(panel, 1.0f - 2.0f * s, 1.0f - 2.0f * t);
      m_normals[v] = normal;
      m_positions[v] = normal * m_radius;
      m_uvs[v] = Vec2(s, t);
    }
  }
  // One strip a row.
  int k = panel * (n - 1) * 2 * n;
  // Each strip zigzags between a row and the next; for n = 3 the first is 0, 3, 1, 4, 2, 5, which
  // makes four triangles.
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c < n; ++c) {
      m_indices[size_t(k++)] = base + r * n + c;
      m_indices[size_t(k++)] = base + (r + 1) * n + c;
    }
}

// One group can span several panels only if they are neighbours in the index array. For n = 3,
// panels 2 and 3 give 16 triangles in four strips, starting at indices 24, 30, 36 and 42.
void BallMesh::sphereGroup(int firstPanel, int panelCount, IeShader *shader) {
  const int n = m_segments;
  auto *group = new IePolyGroup(shader, panelCount * 2 * (n - 1) * (n - 1), panelCount * (n - 1));
  const int first = firstPanel * (m_indexCount / kPanels);
  for (int k = 0; k < panelCount * (n - 1); ++k) group->addPrimitive(TriangleStrip, first + 2 * n * k, 2 * n, 2);
  addPolyGroup(group);
}

void BallMesh::drawInstance(IeRenderVU *renderer) {
  if (m_type != BumpBall) {
    IeMesh::drawInstance(renderer);
    return;
  }
  // Bump panels share graphics memory: each one's texture is rendered, the panel drawn, and the
  // texture let go before the next.
  static const int kOrder[kPanels] = {0, 3, 1, 2, 4, 5};
  for (int p : kOrder) {
    IePolyGroup *group = polyGroup(p);
    if (!m_bumpShaders[p] || !group) continue;
    m_bumpShaders[p]->updateTx(renderer, m_light, m_camera, this);
    group->draw(renderer);
    // The panel's queued drawing has to go out before finish lets go of the texture it reads.
    renderer->flushQueue(true);
    m_bumpShaders[p]->finish();
  }
}
