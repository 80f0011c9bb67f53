// What the mesh tests prove against the renderer's log, proved again at the pixels the real
// renderer draws: the face-cull modes and their passes, reflections by the mesh's flag and the
// renderer's permission, and the parent's matrix (or none in world coordinates).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

// A lit white square of side 2 at (x, y, 0) in the z = 0 plane, wound one way or the other (the lit
// programs cull; the flat ones never do).
IeMesh *square(IeShader *shader, float x, float y, bool reversed) {
  std::vector<Vec3> p = {{x - 1, y - 1, 0}, {x + 1, y - 1, 0}, {x + 1, y + 1, 0}, {x - 1, y + 1, 0}};
  std::vector<Vec3> n(4, Vec3(0, 0, 1));
  std::vector<Vec2> uv(4);
  std::vector<int> idx = reversed ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
  auto *mesh = new IeMesh(4, VertexPosition | VertexNormal | VertexUV, 6, 1, p.data(), n.data(), uv.data(), nullptr,
                          idx.data());
  auto *g = new IePolyGroup(shader, 2, 2);
  g->addPrimitive(TriangleList, 0, 6, 2);
  mesh->addPolyGroup(g);
  mesh->computeModelBounds();
  mesh->buildVertexBuffer();
  return mesh;
}

class MeshPixels : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    m_lit.setDiffuseColor({1, 1, 1});
    m_lit.setAmbientColor({1, 1, 1});
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    m_vu.reset();
    RenderGSTest::TearDown();
  }
  // One frame of the meshes from an eye at (0, 2, 12) looking down -z; each mesh's own draw.
  gs::Picture frame(const std::vector<IeNode *> &nodes, int reflectionsAllowed = 1) {
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    r.m_reflectionsAllowed = reflectionsAllowed;
    r.setViewTransform(Mat4{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 2, 12, 1});
    r.setViewFrustumPerspective(60, 44, 1, 1000);
    r.updateView();
    for (IeNode *n : nodes) n->draw(&r);
    r.finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  // Whether anything was drawn at the window point of world (x, y, 0) (false off the picture).
  static bool lit(const gs::Picture &p, float x, float y) {
    const int px = int(320 + x / 12 * 554.26f), py = int(224 - (y - 2) / 12 * 554.42f);
    if (px < 0 || py < 0 || px >= int(p.width) || py >= int(p.height)) return false;
    return (p.rgba[size_t(py) * p.width + size_t(px)] & 0xFFFFFF) != 0;
  }

  std::unique_ptr<IeRenderVU> m_vu;
  IeShader m_lit{IeShader::ShaderType(2)};
};

// Two squares wound opposite ways: each cull mode keeps the faces its passes keep. Mode 0 and 1
// keep one facing each (one pass, culling the other), 2 keeps both (no culling), 3 both (two
// passes, each culling one facing); an unknown mode leaves the renderer's cull mode as it is.
TEST_F(MeshPixels, CullModesKeepTheFacesTheirPassesKeep) {
  struct Shown {
    bool a, b;
    bool operator==(const Shown &) const = default;
  };
  auto show = [&](int mode) {
    IeMesh *a = square(&m_lit, -3, 2, false), *b = square(&m_lit, 3, 2, true);
    a->setFaceCullMode(mode);
    b->setFaceCullMode(mode);
    const gs::Picture p = frame({a, b});
    delete a;
    delete b;
    return Shown{lit(p, -3, 2), lit(p, 3, 2)};
  };
  const Shown zero = show(0), one = show(1);
  EXPECT_NE(zero.a, zero.b);  // one facing culled
  EXPECT_EQ(one.a, !zero.a);  // the other facing culled
  EXPECT_EQ(one.b, !zero.b);
  EXPECT_EQ(show(2), (Shown{true, true}));
  EXPECT_EQ(show(3), (Shown{true, true}));
  EXPECT_EQ(show(7), (Shown{true, true}));  // unknown: the renderer's own setting, none after start
}

// The mirror image below the floor appears only for a reflective mesh where the renderer allows
// reflections.
TEST_F(MeshPixels, ReflectionFollowsTheFlagAndTheRenderersPermission) {
  struct Case {
    bool reflective;
    int allowed;
    bool mirrored;
  } const cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}, {true, -1, false}};
  for (const Case &c : cases) {
    IeMesh *m = square(&m_lit, 0, 1.5f, false);
    m->setFaceCullMode(2);
    m->setReflective(c.reflective);
    m->buildVertexBuffer();
    const gs::Picture p = frame({m}, c.allowed);
    EXPECT_TRUE(lit(p, 0, 1.5f)) << c.reflective << " " << c.allowed;
    EXPECT_EQ(lit(p, 0, -1.5f), c.mirrored) << c.reflective << " " << c.allowed;
    delete m;
  }
}

// Under a transform the mesh is drawn where the parent puts it; hidden, nothing is drawn.
TEST_F(MeshPixels, TheParentsMatrixPlacesTheMesh) {
  IeMesh *m = square(&m_lit, 0, 2, false);
  m->setFaceCullMode(2);
  gs::Picture p = frame({m});
  EXPECT_TRUE(lit(p, 0, 2));
  IeTransform *t = scene_test::transform("t", {m});
  t->setTranslation(Vec3(5, 0, 0));
  t->update();
  p = frame({m});
  EXPECT_FALSE(lit(p, 0, 2));
  EXPECT_TRUE(lit(p, 5, 2));
  m->setVisible(false);
  p = frame({m});
  EXPECT_FALSE(lit(p, 5, 2));
  t->detachChild(m);
  delete t;
  delete m;
}

// The darkest and brightest channel over the square's middle at world (x, y, 0).
struct Span {
  int darkest = 255, brightest = 0;
};
Span spanAround(const gs::Picture &p, float x, float y) {
  const int cx = int(320 + x / 12 * 554.26f), cy = int(224 - (y - 2) / 12 * 554.42f);
  Span s;
  for (int py = cy - 10; py <= cy + 10; ++py)
    for (int px = cx - 10; px <= cx + 10; ++px)
      for (int shift : {0, 8, 16}) {
        const int v = int(p.rgba[size_t(py) * p.width + size_t(px)] >> shift & 0xFF);
        s.darkest = std::min(s.darkest, v);
        s.brightest = std::max(s.brightest, v);
      }
  return s;
}

// A face turned from every directional light shows the ambient colour of slot 3, whichever kind
// of light was set there (the frame viewer sets a directional light in the fourth slot); a slot 3
// set black leaves it dark.
TEST_F(MeshPixels, TheFourthSlotIsTheAmbientOfTurnedAwayFaces) {
  struct Case {
    const char *name;
    bool directional;
    float level;
    bool lit;
  } const cases[] = {{"ambient", false, 0.6f, true}, {"directional", true, 0.6f, true}, {"black", true, 0.0f, false}};
  for (const Case &c : cases) {
    for (int slot = 0; slot < 3; ++slot) m_vu->setDirectionalLight(slot, {1, 1, 1}, Vec3(0, 0, 1), 1.0f);
    if (c.directional)
      m_vu->setDirectionalLight(3, {1, 1, 1}, Vec3(0, -1, 0), c.level);
    else
      m_vu->setAmbientLight(3, {1, 1, 1}, c.level);
    IeMesh *m = square(&m_lit, 0, 2, false);
    m->setFaceCullMode(2);
    const Span s = spanAround(frame({m}), 0, 2);
    if (c.lit) {
      EXPECT_GT(s.darkest, 60) << c.name;
      EXPECT_LT(s.brightest, 200) << c.name;  // the ambient alone, not a light on the face
    } else {
      EXPECT_LT(s.brightest, 8) << c.name;
    }
    delete m;
  }
}

// Full white drawn with dithering on (the 16-bit display dithers) stays white: the colour is
// clamped after the dither offsets, never wrapped round into dark dots (nor is what the direct
// renderer draws after the frame).
TEST_F(MeshPixels, DitheredFullWhiteStaysWhite) {
  // The mode set again after the rig's reset, so that the display's dither matrix is in the GS.
  ASSERT_TRUE(m_display->setDisplayMode(640, 448, 16, 16, true));
  ASSERT_NE(gs::readRegister(gs::DIMX), 0u);
  m_vu->setAmbientLight(3, {1, 1, 1}, 2.0f);
  m_vu->enableDither(true);
  IeMesh *m = square(&m_lit, 0, 2, false);
  m->setFaceCullMode(2);
  const gs::Picture p = frame({m});
  EXPECT_GT(spanAround(p, 0, 2).darkest, 240);
  delete m;
}

}  // namespace
