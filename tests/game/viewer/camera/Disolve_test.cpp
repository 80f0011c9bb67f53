#include "game/viewer/camera/Disolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/viewer/FrameViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/graphics/Texture.h"
#include "tests/libraries/graphics/surface_cache_fixture.h"

namespace {

// The GS blend (A - B) x C + D of a shader and its fixed alpha (128 = 1).
struct Blend {
  int a, b, c, d, fix;
  bool operator==(const Blend &o) const { return a == o.a && b == o.b && c == o.c && d == o.d && fix == o.fix; }
};
Blend BlendOf(const IeShader *s) {
  const uint64_t v = s->alpha();
  return {int(v & 3), int((v >> 2) & 3), int((v >> 4) & 3), int((v >> 6) & 3), int((v >> 32) & 255)};
}
std::ostream &operator<<(std::ostream &os, const Blend &b) {
  return os << "(" << b.a << "," << b.b << "," << b.c << "," << b.d << ") fix " << b.fix;
}

constexpr int kZtstShift = 17;
int DepthTestOf(uint64_t test) { return int((test >> kZtstShift) & 3); }
bool DepthWritesOf(uint64_t zbuf) { return ((zbuf >> 32) & 1) == 0; }

// The frame whose summed time first reaches the duration, summed a frame at a time in float.
int EndFrame(float seconds) {
  float elapsed = 0.0f;
  int frame = 0;
  do {
    elapsed += 0.03333334f;
    ++frame;
  } while (seconds > elapsed);
  return frame;
}

class DisolveTest : public ::testing::Test {
 protected:
  void SetUp() override { m_disolve.Init(); }
  // One frame as the game viewer runs it: the step, then the draw.
  bool Frame() {
    m_render.clearCalls();
    m_disolve.Update();
    m_disolve.Draw(&m_render);
    return !m_render.draws().empty();
  }
  int Captures() const {
    int n = 0;
    for (const IeRenderVU::Draw &d : m_render.draws()) n += d.surface == m_disolve.m_captureBitmap;
    return n;
  }

  Disolve m_disolve;
  IeRenderVU m_render;
};

// 1/30 a frame: the first drawn frame shows 29/30, and the frame whose update reaches the
// duration draws no dissolve.
TEST_F(DisolveTest, FadeTiming) {
  for (float seconds : {1.0f, 0.35f, 2.0f, 0.1f}) {
    SCOPED_TRACE(seconds);
    m_disolve.SetMode(Disolve::DisolveFlash);
    m_disolve.Start(seconds, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_disolve.m_step, -1.0f / (seconds * 30.0f));
    const int end = EndFrame(seconds);
    float alpha = 1.0f;
    for (int f = 1; f <= end + 3; ++f) {
      alpha += m_disolve.m_step;
      const bool drawn = Frame();
      EXPECT_EQ(drawn, f < end) << "frame " << f;
      if (f == 1) EXPECT_NEAR(m_disolve.m_flatShader->constantAlpha(), 1.0f - 1.0f / (seconds * 30.0f), 1e-6f);
      if (drawn) EXPECT_FLOAT_EQ(m_disolve.m_flatShader->constantAlpha(), alpha);
    }
    EXPECT_FALSE(m_disolve.IsActive());
  }
  EXPECT_EQ(EndFrame(1.0f), 30);
  EXPECT_EQ(EndFrame(0.35f), 11);
}

// A fade of no time ends at its first step with its end value, and draws nothing.
TEST_F(DisolveTest, FadeOfNoTime) {
  m_disolve.SetMode(Disolve::DisolveCapture);
  m_disolve.Start(0.0f, 1.0f, 0.25f);
  EXPECT_FLOAT_EQ(m_disolve.m_step, -0.75f);
  EXPECT_FALSE(Frame());
  EXPECT_FLOAT_EQ(m_disolve.m_screenShader->constantAlpha(), 0.25f);
}

// Mode 0 captures once, at the first draw; mode 1 at every draw; modes 2 to 4 never.
TEST_F(DisolveTest, CaptureRules) {
  const int captures[] = {1, 10, 0, 0, 0};
  for (int mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    m_disolve.SetMode(Disolve::DisolveMode(mode));
    m_disolve.Start(1.0f, 1.0f, 0.0f);
    int total = 0;
    for (int f = 0; f < 10; ++f) {
      ASSERT_TRUE(Frame());
      total += Captures();
      if (f == 0 && mode == 0) EXPECT_EQ(Captures(), 1);
    }
    EXPECT_EQ(total, captures[mode]);
    m_disolve.Stop(false);
  }
}

// Stop ends the drawing at once; a later mode-0 start captures again.
TEST_F(DisolveTest, StopAndStartAgain) {
  m_disolve.SetMode(Disolve::DisolveCapture);
  m_disolve.Start(1.0f, 1.0f, 0.0f);
  Frame();
  EXPECT_EQ(Captures(), 1);
  m_disolve.Stop(true);
  EXPECT_FALSE(Frame());
  EXPECT_TRUE(m_render.calls().empty());
  m_disolve.Start(1.0f, 1.0f, 0.0f);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Captures(), 1);
}

TEST(DisolveUnbuiltTest, DrawBeforeInitDrawsNothing) {
  Disolve disolve;
  IeRenderVU render;
  disolve.SetMode(Disolve::DisolveCapture);
  disolve.Start(1.0f, 1.0f, 0.0f);
  disolve.Update();
  disolve.Draw(&render);
  disolve.Aquire(&render, true, true);
  EXPECT_TRUE(disolve.IsActive());
  EXPECT_TRUE(render.calls().empty());
}

// Modes 0 to 2 blend (source - destination) x alpha + destination; 3 darkens to destination x
// alpha; 4 to destination x (1 - alpha).
TEST_F(DisolveTest, BlendsByMode) {
  const struct {
    int mode;
    bool flat;
    Blend blend;
  } cases[] = {{0, false, {0, 1, 2, 1, 96}}, {1, false, {0, 1, 2, 1, 96}}, {2, true, {0, 1, 2, 1, 96}},
               {3, true, {1, 2, 2, 2, 96}},  {4, true, {1, 2, 2, 2, 32}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    m_disolve.SetMode(Disolve::DisolveMode(c.mode));
    m_disolve.Start(1.0f, 1.0f, 0.0f);
    m_disolve.m_alpha = 0.75f - m_disolve.m_step;  // 0.75 after this frame's step
    ASSERT_TRUE(Frame());
    const IeShader *shader = c.flat ? m_disolve.m_flatShader : m_disolve.m_screenShader;
    EXPECT_EQ(BlendOf(shader), c.blend);
    EXPECT_EQ(m_render.draws().back().shader, shader);
    EXPECT_TRUE(shader->alphaBlendingEnabled());
    m_disolve.Stop(false);
  }
}

// A mode-0 frame: wait for the GS, shrink display buffer A into the capture bitmap with depth
// writes off, then lay the capture over the picture in the 2-D view and return to the 3-D view.
TEST_F(DisolveTest, WhatAFrameAsksOfTheRenderer) {
  m_disolve.m_bufferA->setFlags(m_disolve.m_bufferA->flags() & ~IeBitmap::Dirty);
  m_disolve.SetMode(Disolve::DisolveCapture);
  m_disolve.Start(1.0f, 1.0f, 0.0f);
  ASSERT_TRUE(Frame());
  const std::vector<std::string> calls = {
      "setGsReg",       "flushQueue wait",  "setRenderSurface", "enableDepthWrites",    "set2DOffscreenView",
      "setDepthTest",   "setShader",        "drawPolyGroup",    "setGsReg",             "flushQueue wait",
      "enableDepthWrites", "restoreRenderSurface", "setView2D", "setDepthTest",         "setShader",
      "drawPolyGroup",  "setDepthTest",     "setView3D"};
  EXPECT_EQ(m_render.calls(), calls);
  ASSERT_EQ(m_render.draws().size(), 2u);
  const IeRenderVU::Draw &shrink = m_render.draws()[0], &over = m_render.draws()[1];
  EXPECT_EQ(shrink.shader, m_disolve.m_bufferAShader);
  EXPECT_EQ(shrink.surface, m_disolve.m_captureBitmap);
  EXPECT_FALSE(DepthWritesOf(shrink.zbuf));
  EXPECT_EQ(DepthTestOf(shrink.test), IeRenderVU::DepthAlways);
  EXPECT_TRUE(shrink.view2D);
  EXPECT_EQ(over.shader, m_disolve.m_screenShader);
  EXPECT_EQ(over.surface, nullptr);
  EXPECT_TRUE(DepthWritesOf(over.zbuf));
  EXPECT_EQ(DepthTestOf(over.test), IeRenderVU::DepthAlways);
  EXPECT_TRUE(over.view2D);
  EXPECT_EQ(DepthTestOf(m_render.testRegister()), IeRenderVU::DepthGEqual);
  EXPECT_FALSE(m_render.view2D());
  const std::vector<std::pair<long, long>> flushes = {{63, 0}, {63, 0}};
  EXPECT_EQ(m_render.gsRegs(), flushes);
  EXPECT_NE(m_disolve.m_bufferA->flags() & IeBitmap::Dirty, 0u);
}

// The video board's copy: display buffer B into spare render target 1.
TEST_F(DisolveTest, AquireIntoTheSpareTarget) {
  m_disolve.Aquire(&m_render, true, true);
  ASSERT_EQ(m_render.draws().size(), 1u);
  const IeBitmap *spare = ConstrSurf::s_bitmap[1];
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->width(), 512);
  EXPECT_EQ(spare->height(), 256);
  EXPECT_EQ(m_render.draws()[0].surface, spare);
  EXPECT_EQ(m_render.draws()[0].shader, m_disolve.m_bufferBShader);
  EXPECT_EQ(m_render.renderSurface(), nullptr);
  EXPECT_EQ(m_disolve.m_capturePending, 0);
}

// The full-screen quads are 641 x 449 with the half-texel offsets; the shrinking quads are sized
// to their targets; everything is a 12 x 2 grid.
TEST_F(DisolveTest, Resources) {
  const struct {
    const QuadMesh *quad;
    Vec3 min, max;
  } quads[] = {{m_disolve.m_screenQuad, {-1.251953f, -1.753906f, 0}, {639.748047f, 447.246094f, 0}},
               {m_disolve.m_flatQuad, {-1.251953f, -1.753906f, 0}, {639.748047f, 447.246094f, 0}},
               {m_disolve.m_captureQuad, {0, 0, 0}, {256, 128, 0}},
               {m_disolve.m_constrQuad, {0, 0, 0}, {512, 256, 0}}};
  for (const auto &q : quads) {
    ASSERT_NE(q.quad, nullptr);
    EXPECT_EQ(q.quad->columns(), 12);
    EXPECT_EQ(q.quad->rows(), 2);
    EXPECT_NEAR(q.quad->modelBox().min.x, q.min.x, 1e-4f);
    EXPECT_NEAR(q.quad->modelBox().min.y, q.min.y, 1e-4f);
    EXPECT_NEAR(q.quad->modelBox().max.x, q.max.x, 1e-4f);
    EXPECT_NEAR(q.quad->modelBox().max.y, q.max.y, 1e-4f);
  }
  const IeBitmap *capture = m_disolve.m_captureBitmap;
  EXPECT_EQ(capture->width(), 256);
  EXPECT_EQ(capture->height(), 128);
  EXPECT_EQ(capture->psm(), 2);
  EXPECT_TRUE(capture->isRenderTarget());
  EXPECT_EQ(m_disolve.m_bufferA->flags() & (IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1), IeBitmap::FrameBuffer0);
  EXPECT_EQ(m_disolve.m_bufferB->flags() & (IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1), IeBitmap::FrameBuffer1);
  EXPECT_EQ(m_disolve.m_bufferA->width(), 641);
  const IeTexture *tx = m_disolve.m_captureTex;
  EXPECT_EQ(tx->bitmap(), capture);
  EXPECT_EQ(tx->textureFunction(), IeTexture::Decal);
  EXPECT_EQ(tx->magFilter(), IeTexture::Linear);
  EXPECT_EQ(tx->minFilter(), IeTexture::Linear);
  EXPECT_EQ(m_disolve.m_screenShader->texture(), tx);
  EXPECT_EQ(m_disolve.m_flatShader->texture(), nullptr);
  EXPECT_EQ(m_disolve.m_bufferAShader->texture()->bitmap(), m_disolve.m_bufferA);
}

class DisolveSurfaceTest : public surface_test::SurfaceCacheTest {};

// Stop(true) takes the capture bitmap out of graphics memory, Stop(false) leaves it; a later mode-0
// start captures again.
TEST_F(DisolveSurfaceTest, StopWithFlushFreesTheCaptureSurface) {
  Disolve disolve;
  disolve.Init();
  IeBitmap *capture = disolve.m_captureBitmap;
  auto resident = [capture] {
    return capture->surfaceSet() && capture->surfaceSet()->state == IeTextureSet::Resident;
  };
  capture->cache();
  ASSERT_TRUE(resident());
  disolve.SetMode(Disolve::DisolveCapture);
  disolve.Start(1.0f, 1.0f, 0.0f);
  disolve.Stop(false);
  EXPECT_TRUE(resident());
  disolve.Start(1.0f, 1.0f, 0.0f);
  disolve.Stop(true);
  EXPECT_FALSE(resident());
  disolve.Start(1.0f, 1.0f, 0.0f);
  EXPECT_EQ(disolve.m_capturePending, 1);
  IeRenderVU render;
  disolve.Update();
  disolve.Draw(&render);
  EXPECT_EQ(render.draws().front().surface, capture);
}

}  // namespace
