// The vector-unit renderer end to end: a scene of pre-lit, dynamic-lit and flat shapes drawn
// through the VIF1 queue, the vector-unit-1 programs and the GS, compared with its golden; objects
// across every screen edge, culling, a floor reflection, and the same picture on 1 and 16
// rasteriser threads. Also the renderer's own packets (register state, material, clears) read
// back from its queue.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace rendgs_test {
namespace {

constexpr int kTriangles = 3;
constexpr int kGouraud = 0x08;

struct Shape {
  std::unique_ptr<IeVifVertexPacket> packet;
  std::unique_ptr<IeShader> shader;
};

// A box of half size h at c as a triangle list, each face its own colour (pre-lit) or with its
// face normal (dynamic-lit), or positions alone (flat).
Shape box(IeShader::ShadeSource source, Vec3 c, float h, ColorRGB tint) {
  static const int faces[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},   {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},   {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
      {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},   {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
  };
  static const Vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  const int format = source == IeShader::ShadePreLit ? 0x15 : source == IeShader::ShadeDynamicLit ? 0x13 : 0x01;
  Shape s;
  s.shader = std::make_unique<IeShader>(IeShader::ShaderType(2));
  s.shader->setShadeSource(source);
  s.shader->setDiffuseColor(tint);
  s.shader->setAmbientColor(tint);
  s.packet = std::make_unique<IeVifVertexPacket>(1, 36, format, true);
  s.packet->beginPrimitive(kGouraud | kTriangles, 36);
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int f = 0; f < 6; ++f) {
    const float shade = 0.45f + 0.1f * float(f);
    const ColorRGBA col{tint.r * shade, tint.g * shade, tint.b * shade, 1};
    for (int k : order) {
      const Vec3 p{c.x + h * float(faces[f][k][0]), c.y + h * float(faces[f][k][1]), c.z + h * float(faces[f][k][2])};
      const Vec2 uv{0, 0};
      if (format == 0x15)
        s.packet->addVertex(&p, &col, &uv);
      else if (format == 0x13)
        s.packet->addVertex(&p, &normals[f], &uv);
      else
        s.packet->addVertex(&p);
    }
  }
  s.packet->endPrimitive();
  s.packet->closePacket();
  return s;
}

// World to camera for an eye at e looking along -z (camera y down the screen, z into it).
Mat4 viewFrom(Vec3 e) { return Mat4{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, -e.x, e.y, e.z, 1}; }

class RenderVUScene : public RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
  }
  void TearDown() override {
    // What a test queued after its frame goes now, while what it refers to still exists.
    m_vu->flushQueue(true);
    m_vu.reset();
    RenderGSTest::TearDown();
  }
  // One frame of the scene; culling and reflections as asked.
  gs::Picture drawScene(int cull, bool reflections) {
    std::vector<Shape> shapes;
    shapes.push_back(box(IeShader::ShadePreLit, {-3, 1.5f, 0}, 1, {1, 0.3f, 0.2f}));
    shapes.push_back(box(IeShader::ShadeDynamicLit, {0, 1.5f, 0}, 1, {0.3f, 0.9f, 0.4f}));
    shapes.push_back(box(IeShader::ShadeFlat, {3, 1.5f, 0}, 1, {0.3f, 0.4f, 1}));
    // Across the four screen edges.
    shapes.push_back(box(IeShader::ShadePreLit, {-8.5f, 3, 0}, 1.2f, {1, 1, 0.2f}));
    shapes.push_back(box(IeShader::ShadePreLit, {8.5f, 3, 0}, 1.2f, {0.2f, 1, 1}));
    shapes.push_back(box(IeShader::ShadePreLit, {0, 7.2f, 0}, 1.2f, {1, 0.2f, 1}));
    shapes.push_back(box(IeShader::ShadePreLit, {-4, -3.6f, 0}, 1.2f, {1, 1, 1}));
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    r.setViewTransform(viewFrom({0, 2, 12}));
    r.setViewFrustumPerspective(60, 44, 1, 1000);
    r.updateView();
    r.setDirectionalLight(0, {1, 1, 1}, Vec3{-0.5f, -0.7f, -0.5f}, 0.8f);
    r.setAmbientLight(3, {1, 1, 1}, 0.3f);
    for (Shape &s : shapes) {
      r.m_cullMode = cull;
      r.m_reflection = reflections && s.shader->shadeSource() != IeShader::ShadeDynamicLit;
      r.setShader(s.shader.get());
      r.drawPolyGroup(s.packet->cachedAddress());
    }
    r.finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  std::unique_ptr<IeRenderVU> m_vu;
};

std::vector<uint32_t> pixels(const gs::Picture &p) { return p.rgba; }

// The boxes are wound so that cull mode 2 discards their inner faces.
TEST_F(RenderVUScene, SceneMatchesItsGolden) {
  const gs::Picture p = drawScene(IeRenderVU::FaceCullFront, false);
  EXPECT_TRUE(golden::matchesGolden("renderVU_scene", pixels(p), p.width, p.height));
}

uint32_t at(const gs::Picture &p, int x, int y) { return p.rgba[size_t(y) * p.width + size_t(x)] & 0xFFFFFF; }

// Culling on shows the outer faces, off the nearest of all; the other cull mode the inner ones.
// Colours at the red box's right face (x 225, y 250): its own face colour only when its inner
// faces are gone.
TEST_F(RenderVUScene, CullingChoosesTheFaces) {
  const gs::Picture outer = drawScene(IeRenderVU::FaceCullFront, false);
  const gs::Picture inner = drawScene(IeRenderVU::FaceCullBack, false);
  const gs::Picture none = drawScene(IeRenderVU::FaceCullNone, false);
  EXPECT_NE(at(outer, 225, 250), at(inner, 225, 250));
  EXPECT_EQ(at(none, 225, 250), at(outer, 225, 250));  // the nearest face wins the depth test
  EXPECT_NE(outer.rgba, inner.rgba);
}

// With reflections the shapes above the floor are drawn again mirrored below it: the red box's
// mirror image lies where there was only background.
TEST_F(RenderVUScene, ReflectionsMirrorBelowTheFloor) {
  const gs::Picture plain = drawScene(IeRenderVU::FaceCullNone, false);
  const gs::Picture mirrored = drawScene(IeRenderVU::FaceCullNone, true);
  EXPECT_TRUE(golden::matchesGolden("renderVU_reflections", pixels(mirrored), mirrored.width, mirrored.height));
  const int x = 170, y = 390;  // under the red box, at the height of its mirror image
  EXPECT_EQ(at(plain, x, y), 0u);
  EXPECT_NE(at(mirrored, x, y), 0u);
  EXPECT_EQ(at(mirrored, 170, 250), at(plain, 170, 250));  // the direct copy is unchanged
}

// The picture does not depend on how many threads rasterise it.
TEST_F(RenderVUScene, SameBytesOnOneAndSixteenThreads) {
  const gs::Picture one = drawScene(IeRenderVU::FaceCullFront, true);
  gs::setRasterThreads(16);
  const gs::Picture sixteen = drawScene(IeRenderVU::FaceCullFront, true);
  gs::setRasterThreads(1);
  EXPECT_EQ(one.rgba, sixteen.rgba);
}

// What the renderer queued since mark (quadwords of the current half).
struct Queued {
  int from;
  Queued() : from(IeRenderVU::vifQueue().used()) {}
  std::vector<qwordU> get() const {
    IeVifDmaQueue &q = IeRenderVU::vifQueue();
    const qwordU *h = q.half(q.currentHalf());
    return std::vector<qwordU>(h + from, h + q.used());
  }
};
uint64_t lo(const qwordU &q) { return uint64_t(q.w[0]) | uint64_t(q.w[1]) << 32; }

TEST_F(RenderVUScene, RegisterPackets) {
  IeRenderVU &r = *m_vu;
  r.start();
  r.pushState();  // start marks PRMODECONT
  {
    Queued mark;
    r.pushState();  // nothing dirty: an empty register packet
    const auto q = mark.get();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].w[0], 0x10000001u);
    EXPECT_EQ(q[0].w[2], 0x10000000u);
    EXPECT_EQ(q[0].w[3], 0x50000001u);
    EXPECT_EQ(q[1].w[0] & 0x7FFF, 0u);
  }
  // Alpha test fields, and the order TEST_1 before ZBUF_1.
  r.enableColorKey(true);
  r.setAlphaTest(IeRenderVU::AlphaGreater, 0.5f, IeRenderVU::FailFrameOnly);
  r.enableDepthWrites(false);
  {
    Queued mark;
    r.pushState();
    const auto q = mark.get();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[2].w[2], uint32_t(gs::TEST_1));
    const uint64_t test = lo(q[2]);
    EXPECT_EQ((test >> 1) & 7, 6u);
    EXPECT_EQ((test >> 4) & 0xFF, 64u);
    EXPECT_EQ((test >> 12) & 3, 1u);
    EXPECT_EQ(q[3].w[2], uint32_t(gs::ZBUF_1));
    EXPECT_EQ((lo(q[3]) >> 32) & 1, 1u);
  }
  // Depth buffer off and on again restores GEQUAL; from ALWAYS the saved test stays.
  r.setDepthTest(IeRenderVU::DepthGEqual);
  r.enableDepthBuffer(false);
  EXPECT_EQ((r.registers().test >> 17) & 3, 1u);
  r.enableDepthBuffer(true);
  EXPECT_EQ((r.registers().test >> 17) & 3, 2u);
  r.setDepthTest(IeRenderVU::DepthAlways);
  r.enableDepthBuffer(false);
  r.enableDepthBuffer(true);
  EXPECT_EQ((r.registers().test >> 17) & 3, 2u);
  r.finished();
}

// The default perspective on 640 x 448: sx 554.26, sy 554.42; a 16-bit depth buffer maps the near
// plane to 65535 and the far plane to 1.
TEST_F(RenderVUScene, PerspectiveScalesAndDepth) {
  IeRenderVU &r = *m_vu;
  r.setViewFrustumPerspective(60, 44, 1, 10000);
  EXPECT_NEAR(r.projection()(0, 0), 554.26f, 0.01f);
  EXPECT_NEAR(r.projection()(1, 1), 554.42f, 0.01f);
  auto depth = [&](float z) {
    Mat4 pp;
    mulMat4(pp, r.projection(), r.primTransform());
    const Vec4 v = Vec4{0, 0, z, 1} * pp;
    return v.z / v.w;
  };
  EXPECT_NEAR(depth(1), 65535.0f, 0.5f);
  EXPECT_NEAR(depth(10000), 1.0f, 0.01f);
}

// In frame mode (half-height buffers) the scissor's y values are halved.
TEST_F(RenderVUScene, FrameModeScissor) {
  makeDisplay(IeDisplay::FrameMode0);
  m_vu->setDisplayTarget(m_display.get());
  m_vu->setViewport({0, 0, 639, 447});
  const uint64_t s = m_vu->registers().scissor;
  EXPECT_EQ((s >> 32) & 0x7FF, 0u);
  EXPECT_EQ((s >> 48) & 0x7FF, 223u);
  EXPECT_EQ(s & 0xFFFF, 0u);
  EXPECT_EQ((s >> 16) & 0x7FF, 639u);
}

// A material set twice queues its registers once, with the first draw after it.
TEST_F(RenderVUScene, MaterialQueuedOnce) {
  IeRenderVU &r = *m_vu;
  r.start();
  r.pushState();
  Shape s = box(IeShader::ShadePreLit, {0, 0, 0}, 1, {1, 1, 1});
  Queued mark;
  r.setShader(s.shader.get());
  r.drawPolyGroup(s.packet->cachedAddress());
  r.setShader(s.shader.get());
  r.drawPolyGroup(s.packet->cachedAddress());
  const auto q = mark.get();
  // The material's REF (5 quadwords of its block), then two 7-quadword pre-lit objects.
  ASSERT_EQ(q.size(), 1u + 7u + 7u);
  EXPECT_EQ(q[0].w[0] >> 28, 3u);
  EXPECT_EQ(q[0].w[0] & 0xFFFF, 5u);
  EXPECT_EQ(q[1].w[0] >> 28, 5u);  // CALL of the vertex packet
  EXPECT_EQ(q[8].w[0] >> 28, 5u);
  r.finished();
}

// Locked, the material stays with its decal state, and nothing is queued for the
// material asked for; unlocked, the same call takes effect.
TEST_F(RenderVUScene, LockedMaterialStays) {
  IeRenderVU &r = *m_vu;
  r.start();
  r.pushState();
  Shape first = box(IeShader::ShadePreLit, {0, 0, 0}, 1, {1, 1, 1});
  Shape keyed = box(IeShader::ShadePreLit, {0, 0, 0}, 1, {1, 1, 1});
  keyed.shader->enableDecal(true);
  r.setShader(first.shader.get());
  r.drawPolyGroup(first.packet->cachedAddress());
  const uint64_t test = r.registers().test;
  r.setMaterialLock(true);
  Queued mark;
  r.setShader(keyed.shader.get());
  r.drawPolyGroup(keyed.packet->cachedAddress());
  EXPECT_EQ(r.shader(), first.shader.get());
  EXPECT_EQ(r.registers().test, test);  // not the decal depth test
  EXPECT_EQ(mark.get().size(), 7u);     // the object alone: no material block
  r.setMaterialLock(false);
  r.setShader(keyed.shader.get());
  EXPECT_EQ(r.shader(), keyed.shader.get());
  EXPECT_NE(r.registers().test, test);
  r.setMaterialLock(true);
  r.start();
  EXPECT_FALSE(r.materialLocked());
  r.finished();
}

// Drawing into a render surface, a depth clear keeps drawing there: the shadow follows the surface.
TEST_F(RenderVUScene, DepthClearKeepsTheRenderSurface) {
  IeRenderVU &r = *m_vu;
  IeBitmap *target = bitmap(64, 64, gs::PSMCT32);
  r.start();
  r.setRenderSurface(target, 0);
  const uint64_t frame = r.registers().frame;
  Queued mark;
  r.clearZ(0);
  const auto q = mark.get();
  ASSERT_EQ(q.size(), 11u);
  EXPECT_EQ(q[9].w[2], uint32_t(gs::FRAME_1));
  EXPECT_EQ(lo(q[9]), frame);  // restored to the surface, not the display buffer
  EXPECT_EQ(lo(q[4]), frame | 0xFFFFFFFF00000000ull);
  r.restoreRenderSurface();
  EXPECT_NE(r.registers().frame, frame);
  r.finished();
}

// In FIFO mode a register change made before a streamed draw goes into the stream ahead of the
// object packet, not into the VIF1 queue that is not being read.
TEST_F(RenderVUScene, FifoDrawCarriesDirtyRegisters) {
  IeRenderVU &r = *m_vu;
  Shape s = box(IeShader::ShadeDynamicLit, {0, 0, 0}, 1, {1, 1, 1});
  r.start();
  r.pushState();
  r.startFifo();
  ASSERT_TRUE(r.fifoMode());
  r.setShader(s.shader.get());
  r.enableColorKey(true);
  const int queued = IeRenderVU::vifQueue().used();
  auto *dest = reinterpret_cast<qwordU *>(ee::scratchpad() + 0x2000);
  r.drawPolyGroup(nullptr, dest);
  EXPECT_EQ(IeRenderVU::vifQueue().used(), queued);
  EXPECT_EQ(dest[0].w[0], 0x10000002u);  // CNT 2: the GIF tag and TEST_1
  EXPECT_EQ(dest[2].w[2], uint32_t(gs::TEST_1));
  EXPECT_EQ((lo(dest[2]) >> 1) & 7, 7u);  // NOTEQUAL 0: the colour key
  EXPECT_EQ(dest[3].w[0], 0x30000005u);   // then the material's REF of its 5-quadword block
  EXPECT_EQ(dest[4].w[0], 0x30000008u);   // and the dynamic-lit object, from its lights' REF
  r.stopFifo();
  r.finished();
}

// Thin-line fog in the 2-D view: white bands over a fog colour of red, from a fifth of a pixel to
// four pixels tall. A band at least a row tall keeps its colour; thinner ones fade towards the fog
// colour, never below F = 81.
TEST_F(RenderVUScene, ThinLineFogBands) {
  IeRenderVU &r = *m_vu;
  IeShader shader(IeShader::ShaderType(2));
  shader.setShadeSource(IeShader::ShadeFlat);
  shader.setDiffuseColor({1, 1, 1});
  shader.enableThinlineFog(true);
  shader.enableFog(true);
  shader.setFogColor({1, 0, 0});
  const float widths[5] = {0.2f, 0.5f, 1.0f, 2.0f, 4.0f};
  IeVifVertexPacket vp(5, 5 * 20, 0x01, true);
  for (int b = 0; b < 5; ++b) {
    vp.beginPrimitive(4, 20);
    for (int k = 0; k < 10; ++k) {
      const float x = 40.0f + 60.0f * float(k), y = 60.0f + 80.0f * float(b);
      const float c = y + 0.5f;  // row y's pixel centre
      const Vec3 top{x, c - widths[b] / 2, 0}, bottom{x, c + widths[b] / 2, 0};
      vp.addVertex(&top);
      vp.addVertex(&bottom);
    }
    vp.endPrimitive();
  }
  vp.closePacket();
  m_display->vsync();
  m_display->flip();
  r.start();
  r.setView2D();
  r.enableDepthBuffer(false);
  r.setShader(&shader);
  r.drawPolyGroup(vp.cachedAddress());
  r.finished();
  IeRenderVU::vifQueue().wait();
  const gs::Picture p = show();
  EXPECT_TRUE(golden::matchesGolden("renderVU_fog", pixels(p), p.width, p.height));
  // The 4-pixel band is white; the 0.5-pixel band's one row is pink (F 127: about half red).
  const uint32_t wide = at(p, 300, 60 + 4 * 80), half = at(p, 300, 60 + 80);
  EXPECT_GT(wide & 0xFF, 0xF0u);
  EXPECT_GT((wide >> 8) & 0xFF, 0xF0u);
  EXPECT_GT(half & 0xFF, 0xF0u);
  EXPECT_LT((half >> 8) & 0xFF, 0xA0u);
  EXPECT_GT((half >> 8) & 0xFF, 0x60u);
  r.setView3D();
}

// A display list recorded by the direct renderer against bitmap B; B leaves graphics memory and
// another bitmap takes its place, so that B comes back elsewhere; replayed through the vector-unit
// renderer, the list draws what drawing directly drew.
TEST_F(RenderVUScene, DisplayListFollowsItsTextureToItsNewPlace) {
  IeBitmap *b = bitmap(64, 64, gs::PSMCT32);
  for (int i = 0; i < 64 * 64; ++i) {
    uint8_t *t = b->pixels() + 4 * i;
    t[0] = uint8_t(i * 4), t[1] = uint8_t((i / 64) * 4), t[2] = uint8_t(((i / 8) % 2) * 200), t[3] = 128;
  }
  auto sprite = [&] {
    m_rgs->setTextureMapping(true);
    m_rgs->setTexture(b);
    m_rgs->draw(GsSprite);
    const float a[4] = {200, 100, 0, 1}, c[4] = {456, 356, 0, 1}, st0[2] = {0, 0}, st1[2] = {1, 1};
    m_rgs->addVertex2d(a, st0, 0x80808080u);
    m_rgs->addVertex2d(c, st1, 0x80808080u);
    m_rgs->endDraw();
  };
  m_display->vsync();
  m_display->flip();
  m_rgs->start();
  sprite();
  m_rgs->finished();
  const gs::Picture direct = show();

  IeDisplayList list("sprite");
  m_rgs->start();
  m_rgs->beginDisplayList(list);
  sprite();
  m_rgs->endDisplayList(list);
  m_rgs->finished();
  const uint32_t before = uint32_t(b->surfaceSet()->base->address);
  b->flush();
  IeBitmap *other = bitmap(64, 64, gs::PSMCT32);
  other->cache();

  m_display->vsync();
  m_display->flip();
  m_vu->start();
  m_vu->drawDisplayList(list);
  m_vu->finished();
  IeRenderVU::vifQueue().wait();
  const gs::Picture replayed = show();
  EXPECT_NE(uint32_t(b->surfaceSet()->base->address), before);
  EXPECT_EQ(direct.rgba, replayed.rgba);
  EXPECT_NE(at(direct, 300, 200), 0u);
}

// An empty display list queues nothing.
TEST_F(RenderVUScene, EmptyDisplayListQueuesNothing) {
  IeRenderVU &r = *m_vu;
  r.start();
  r.pushState();
  IeDisplayList list;
  Queued mark;
  r.drawDisplayList(list);
  EXPECT_TRUE(mark.get().empty());
  r.finished();
}

}  // namespace
}  // namespace rendgs_test
