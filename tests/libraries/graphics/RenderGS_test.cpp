/*
 * Checks the direct renderer by what it writes, not by pixels: draws are recorded into display
 * lists, and the GIF tags and register values are read back from the packet. A recording runs in a
 * fixed order: start, beginDisplayList, state and draws, endDisplayList, finished, and then the
 * list is read. Matrix, texture function and alpha test cases ask the renderer's own state
 * instead. Later tests move textures and render targets in video memory and expect updateVramRefs
 * to patch the recorded addresses, and the last one fills the reference table to its limit.
 */
#include "libraries/graphics/RenderGS.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/libraries/graphics/render_gs_fixture.h"

namespace rendgs_test {
namespace {

constexpr unsigned kWhite = 0xFFFFFFFFu;

// What one draw of n vertices of a kind puts into a recorded packet.
struct DrawCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and hold no spaces
  // or punctuation.
  const char *name;
  GsPrimitive kind;
  int vertices;
  int form;  // 0 colour only, 1 ST + colour
  std::vector<uint32_t> nloops;  // the draw's tags, in order
  // Registers in one loop of the tag. A loop may span several vertices: a triangle with ST is 3
  // vertices of 3 registers, 9 in all.
  uint32_t nreg;
  uint32_t prim;  // GS PRIM type
  // Primitives the statistics should report, not vertices: a strip of 6 vertices counts 6 - 2 = 4
  // triangles.
  unsigned counted;
};

class RenderGSDrawTest : public RenderGSTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(RenderGSDrawTest, TagsAndStatistics) {
  const DrawCase &c = GetParam();
  IeDisplayList list("draw case");
  m_rgs->start();
  m_rgs->beginDisplayList(list);
  m_rgs->draw(c.kind);
  for (int i = 0; i < c.vertices; ++i) {
    // x advances by 5 while y alternates between 20 and 23, so the points do not fall on one line.
    // ST can stay constant because no pixel is looked at.
    const float p[4] = {float(10 + 5 * i), float(20 + 3 * (i & 1)), 0, 1}, st[2] = {0.5f, 0.5f};
    if (c.form == 0)
      m_rgs->addVertex2d(p, kWhite);
    else
      m_rgs->addVertex2d(p, st, kWhite);
  }
  m_rgs->endDraw();
  m_rgs->endDisplayList(list);
  m_rgs->finished();

  const std::vector<Tag> t = tags(list);
  ASSERT_EQ(t.size(), 1 + c.nloops.size());  // the state first, then the draw
  EXPECT_EQ(t[0].tag.nreg, 1u);               // A+D
  for (size_t i = 0; i < c.nloops.size(); ++i) {
    const gs::GifTag &d = t[1 + i].tag;
    EXPECT_EQ(d.nloop, c.nloops[i]) << i;
    EXPECT_EQ(d.nreg, c.nreg) << i;
    // With PRE set the tag itself carries PRIM, whose low three bits are the primitive type
    // compared next.
    EXPECT_TRUE(d.pre);
    EXPECT_EQ(d.prim & 7, c.prim) << i;
  }
  EXPECT_EQ(m_rgs->drawn(c.kind), c.counted);
  // A packed tag is followed by nloop * nreg quadwords, so the last draw must end exactly at the
  // list's end. For the Sprites case that is 1 + 2 * 6 = 13 quadwords from its tag.
  EXPECT_EQ(t.back().at + 1 + int(t.back().tag.nloop * t.back().tag.nreg), list.size());
}

// Separate primitives loop once per primitive, strips and fans once per vertex. Four sprite
// vertices with ST give 2 loops of 2 * 3 registers, while a strip of 6 gives 6 loops of 3. A quad
// is one loop of its four vertices: 12 registers with ST, 8 with colour alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RenderGSDrawTest,
    ::testing::Values(DrawCase{"Triangles6", GsTriangle, 6, 1, {2}, 9, 3, 2},
                      DrawCase{"Strip6", GsTriangleStrip, 6, 1, {6}, 3, 4, 4},
                      DrawCase{"Fan5", GsTriangleFan, 5, 0, {5}, 2, 5, 3},
                      DrawCase{"OneQuadIsAFanOfFour", GsQuad, 4, 1, {1}, 12, 5, 1},
                      // Each quad a fan of its own, not one fan from the first vertex.
                      DrawCase{"ThreeQuadsThreeFans", GsQuad, 12, 0, {1, 1, 1}, 8, 5, 3},
                      DrawCase{"Sprites", GsSprite, 4, 1, {2}, 6, 6, 2},
                      DrawCase{"LineStrip", GsLineStrip, 3, 0, {3}, 2, 2, 2}),
    [](const ::testing::TestParamInfo<DrawCase> &info) { return std::string(info.param.name); });

// EOP tells the GIF that the packet is over, so a recording made of several draws may carry it on
// its final tag alone.
TEST_F(RenderGSTest, RecordingEndsOnlyItsLastTag) {
  IeDisplayList list("eop");
  m_rgs->start();
  m_rgs->beginDisplayList(list);
  for (int k = 0; k < 3; ++k) {
    m_rgs->draw(GsSprite);
    const float a[4] = {0, 0, 0, 1}, b[4] = {8, 8, 0, 1};
    m_rgs->addVertex2d(a, 0xFF0000FFu);
    m_rgs->addVertex2d(b, 0xFF0000FFu);
    m_rgs->endDraw();
    // A register write after each draw, the third included, makes the recording alternate between
    // primitives and state.
    m_rgs->setGsReg(gs::TEXFLUSH, 0);
  }
  m_rgs->endDisplayList(list);
  m_rgs->finished();
  const std::vector<Tag> t = tags(list);
  ASSERT_GE(t.size(), 4u);
  for (size_t i = 0; i + 1 < t.size(); ++i) EXPECT_FALSE(t[i].tag.eop) << i;
  EXPECT_TRUE(t.back().tag.eop);
}

TEST_F(RenderGSTest, UvSpriteSetsFstForItselfOnly) {
  IeDisplayList list("fst");
  m_rgs->start();
  m_rgs->beginDisplayList(list);
  const float a[4] = {0, 0, 0, 1}, b[4] = {16, 16, 0, 1};
  // UV holds four fraction bits, so texel 16 is written as 16 * 16 = 256.
  const short uv0[2] = {0, 0}, uv1[2] = {16 * 16, 16 * 16};
  m_rgs->draw(GsSprite);
  m_rgs->addVertex2d(a, uv0, kWhite);
  m_rgs->addVertex2d(b, uv1, kWhite);
  m_rgs->endDraw();
  const float st0[2] = {0, 0}, st1[2] = {1, 1};
  m_rgs->draw(GsSprite);
  m_rgs->addVertex2d(a, st0, kWhite);
  m_rgs->addVertex2d(b, st1, kWhite);
  m_rgs->endDraw();
  m_rgs->endDisplayList(list);
  m_rgs->finished();
  const std::vector<Tag> t = tags(list);
  // One state tag and two draws: going from texel to ST coordinates is expected to add no state
  // tag, as FST travels in the draw's own PRIM.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].tag.prim & IeRenderGS::kFst, IeRenderGS::kFst);
  EXPECT_EQ(t[2].tag.prim & IeRenderGS::kFst, 0u);
  // The texel coordinates go as they are: 10.4 in the UV register.
  EXPECT_EQ(list.packet()[t[1].at + 4].w[0], 256u);
  // Register descriptors are four bits each, so the low 12 bits describe the first vertex: texture
  // coordinate, colour, position. With the tag at 0 and that vertex at 1 to 3, the second vertex's
  // UV is the quadword at 4, read above.
  EXPECT_EQ(t[1].tag.regs & 0xFFF, uint64_t(gs::GIF_REG_UV | gs::GIF_REG_RGBAQ << 4 | gs::GIF_REG_XYZF2 << 8));
}

TEST_F(RenderGSTest, TextureFunctionFourIsModulate) {
  const struct {
    IeRenderGS::TextureFunction f;
    unsigned tfx;
  } cases[] = {{IeTexture::Decal, 1}, {IeTexture::Modulate2, 0}, {IeTexture::Highlight, 2}, {IeTexture::Highlight2, 3},
               {IeTexture::Modulate, 0}};
  // TFX is a two-bit field at bit 35 of TEX0, so the enumerator cannot simply be copied in.
  // Neighbouring cases expect different values (1, 0, 2, 3, 0), so a call that changed nothing
  // would show up.
  for (const auto &c : cases) {
    m_rgs->setTextureFunction(c.f);
    EXPECT_EQ(gs::field(m_rgs->registers().tex0, 35, 2), c.tfx) << int(c.f);
    EXPECT_TRUE(m_rgs->dirty() & IeRenderGS::DirtyTex0);
  }
}

// Window coordinates of a 2-D vertex, read back from a recorded packet.
Point2I windowOf(IeRenderGS &rgs, float x, float y) {
  IeDisplayList list("window");
  rgs.start();
  rgs.beginDisplayList(list);
  rgs.draw(GsPoint);
  const float p[4] = {x, y, 0, 1};
  rgs.addVertex2d(p, kWhite);
  rgs.endDraw();
  rgs.endDisplayList(list);
  rgs.finished();
  // A point's position is its last register and nothing is recorded after it, so the list's final
  // quadword holds x and y, in sixteenths of a pixel.
  const qwordU &xyz = list.packet()[list.size() - 1];
  return {int32_t(xyz.w[0]), int32_t(xyz.w[1])};
}

TEST_F(RenderGSTest, PixelCoordinatesInFrameModeHalveY) {
  makeDisplay(IeDisplay::FrameMode0);
  m_rgs->useScreenCoordinates(IeRenderGS::ScreenPixels);
  // 448 lines of the screen on the 224-line buffer: the bottom edge at window y 2160.
  EXPECT_EQ(windowOf(*m_rgs, 0, 448).y, 2160 * 16);
  // Halving applies to y alone; pixel 0 in x is still 320 left of the window centre at 2048.
  EXPECT_EQ(windowOf(*m_rgs, 0, 448).x, (2048 - 320) * 16);
  makeDisplay(IeDisplay::FrameMode2);
  // This mode has all 448 lines in the buffer, so the bottom edge lies 224 below the centre, where
  // the halved buffer had 448 / 2 - 112 = 112.
  EXPECT_EQ(windowOf(*m_rgs, 640, 448).x, (2048 + 320) * 16);
  EXPECT_EQ(windowOf(*m_rgs, 640, 448).y, (2048 + 224) * 16);
  m_rgs->useScreenCoordinates(IeRenderGS::ScreenNormalised);
  // Normalised coordinates run from -1 to 1 with y downwards: (-1, 1) is the bottom left corner.
  EXPECT_EQ(windowOf(*m_rgs, -1, 1).x, (2048 - 320) * 16);
  EXPECT_EQ(windowOf(*m_rgs, -1, 1).y, (2048 + 224) * 16);
}

TEST_F(RenderGSTest, PerspectiveMapsNearAndFarToTheDepthRange) {
  m_rgs->setViewFrustumPerspective(90.0f, 1.0f, 100.0f);
  const Mat4 &m = m_rgs->modelViewProjection();
  // Vectors are rows multiplied from the left, and depth is meaningful after the divide by w.
  // Nearer points get larger values.
  auto depth = [&m](float z) {
    const Vec4 p = Vec4(0, 0, z, 1) * m;
    return p.z / p.w;
  };
  EXPECT_NEAR(depth(1.0f), 65535.0f, 0.5f);
  EXPECT_NEAR(depth(100.0f), 1.0f, 0.01f);
  const Vec4 edge = Vec4(10, 0, 10, 1) * m;  // 45 degrees to the right
  EXPECT_NEAR(edge.x / edge.w, 2048 + 320, 0.01f);
  // At 90 degrees one unit at distance 1 covers 320 pixels. log2(320) is about 8.32, times 16 is
  // 133.15, cut to 133, so the term is -133.
  EXPECT_EQ(m_rgs->lodTerm(), -int(16 * std::log2(320.0f)));
}

TEST_F(RenderGSTest, OrthographicMapsTheRectangleOntoTheSurface) {
  m_rgs->setViewFrustumOrthographic(RectF{-10, -5, 10, 5}, 1.0f, 10.0f);
  const Mat4 &m = m_rgs->modelViewProjection();
  // The 20 x 10 rectangle fills 640 x 448 pixels, 32 per unit in x and 44.8 in y, without turning
  // y over.
  const Vec4 lo = Vec4(-10, -5, 0, 1) * m, hi = Vec4(10, 5, 0, 1) * m;
  EXPECT_NEAR(lo.x, 2048 - 320, 0.01f);
  EXPECT_NEAR(hi.x, 2048 + 320, 0.01f);
  EXPECT_NEAR(lo.y, 2048 - 224, 0.01f);
  EXPECT_NEAR(hi.y, 2048 + 224, 0.01f);
}

TEST_F(RenderGSTest, ModelStackComposesAndPopsBack) {
  Mat4 t = Mat4::IDENTITY;
  t(3, 0) = 5;
  Mat4 s = Mat4::IDENTITY;
  s(0, 0) = 2;
  m_rgs->pushModelTransform(t);
  m_rgs->pushModelTransform(s);  // scales first, then moves
  // The latest push applies first: 1 * 2 + 5 = 7. The other order would give (1 + 5) * 2 = 12.
  EXPECT_FLOAT_EQ((Vec4(1, 0, 0, 1) * m_rgs->modelTop()).x, 7.0f);
  m_rgs->popModelTransform();
  EXPECT_FLOAT_EQ((Vec4(1, 0, 0, 1) * m_rgs->modelTop()).x, 6.0f);
  m_rgs->popModelTransform();
  m_rgs->popModelTransform();  // the base entry stays
  EXPECT_EQ(m_rgs->modelDepth(), 0);
  EXPECT_EQ(m_rgs->modelTop(), Mat4::IDENTITY);
}

TEST_F(RenderGSTest, TextureWithAlphaTurnsTheAlphaTestOnWithSixteenBitDepth) {
  // Switched off by request, so the enable bit seen below can come only from the texture's format.
  m_rgs->enableAlphaTest(false);
  IeBitmap *opaque = bitmap(16, 16, gs::PSMCT24), *alpha = bitmap(16, 16, gs::PSMCT32);
  m_rgs->start();
  m_rgs->setTexture(alpha);
  EXPECT_EQ(gs::field(m_rgs->registers().test, 0, 1), 1u);
  EXPECT_EQ(gs::field(m_rgs->registers().test, 1, 3), unsigned(IeRenderGS::AlphaGreater));
  // A format without alpha must bring back the requested setting, or the test would stay on for
  // later opaque draws.
  m_rgs->setTexture(opaque);
  EXPECT_EQ(gs::field(m_rgs->registers().test, 0, 1), 0u);
  m_rgs->finished();
}

TEST_F(RenderGSTest, IndexedUploadSendsTheColourTableAddressClearedFirst) {
  IeBitmap *b = bitmap(16, 16, gs::PSMT8);
  b->attachPalette(new IePalette(256, IePalette::Layout32));
  m_rgs->start();
  m_rgs->setTexture(b);  // uploads
  const uint64_t tex0 = m_rgs->registers().tex0;
  // The colour table address must not be 0 here, or the cleared write and the real one could not
  // be told apart.
  ASSERT_NE(gs::field(tex0, 37, 14), 0u);
  m_rgs->pushState();
  // The TEX0 writes in the queue: once with CBP 0, then the real value.
  IeDmaDrainQueue &q = IeRenderGS::s_dmaQueue();
  // Walks the current half of the queue up to the write position. An A+D quadword has its value in
  // the first two words and the register number in the third.
  std::vector<uint64_t> sent;
  for (const qwordU *p = q.m_half[q.m_current]; p < q.m_write; ++p)
    if (p->w[2] == gs::TEX0_1 && p->w[3] == 0) sent.push_back(adValue(*p));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], tex0 & ~gs::put(~0ull, 37, 14));
  EXPECT_EQ(sent[1], tex0);
  // Placed and clean: the same bitmap again sends nothing.
  m_rgs->setTexture(b);
  EXPECT_FALSE(m_rgs->dirty() & IeRenderGS::DirtyTex0);
  m_rgs->finished();
}

TEST_F(RenderGSTest, DisplayListFollowsAMovedTexture) {
  IeBitmap *b = bitmap(64, 64, gs::PSMT8, 2);
  b->attachPalette(new IePalette(256, IePalette::Layout32));
  IeDisplayList list("moved texture");
  m_rgs->start();
  m_rgs->beginDisplayList(list);
  // A mipmapped filter makes the level addresses matter, which are checked in the two quadwords
  // after TEX0.
  m_rgs->setTextureMinFilter(IeTexture::LinearMipmapNearest);
  m_rgs->setTexture(b);
  m_rgs->draw(GsSprite);
  const float a[4] = {0, 0, 0, 1}, c[4] = {64, 64, 0, 1}, st0[2] = {0, 0}, st1[2] = {1, 1};
  m_rgs->addVertex2d(a, st0, kWhite);
  m_rgs->addVertex2d(c, st1, kWhite);
  m_rgs->endDraw();
  m_rgs->endDisplayList(list);
  m_rgs->finished();
  ASSERT_EQ(list.refCount(), 1);
  const IeDisplayList::VramRef &r = list.ref(0);
  EXPECT_EQ(r.type, IeDisplayList::VramTexture);
  EXPECT_EQ(list.packet()[r.offset].w[2], unsigned(gs::TEX0_1));

  // Placed, then pushed out and placed again elsewhere.
  b->cache();
  // Must be read before updateVramRefs overwrites it; it is the reference for the fields that have
  // to survive.
  const uint64_t first = adValue(list.packet()[r.offset]);
  b->flush();
  IeBitmap *other = bitmap(64, 64, gs::PSMT8, 2);
  other->attachPalette(new IePalette(256, IePalette::Layout32));
  other->cache();
  // Patches the packet in place, so the list need not be recorded again after its texture moved.
  list.updateVramRefs();
  sceGsTex0 tex0;
  sceGsTex1 tex1;
  sceGsMiptbp1 mip1;
  sceGsMiptbp2 mip2;
  b->surfaceInfo(tex0, tex1, mip1, mip2);
  const uint64_t patched = adValue(list.packet()[r.offset]);
  EXPECT_EQ(gs::field(patched, 0, 14), tex0.TBP0);
  EXPECT_EQ(gs::field(patched, 37, 14), tex0.CBP);
  // Masks out the two address fields, texture base and colour table base, and compares all other
  // bits.
  EXPECT_EQ(patched & ~(gs::put(~0ull, 0, 14) | gs::put(~0ull, 37, 14)),
            first & ~(gs::put(~0ull, 0, 14) | gs::put(~0ull, 37, 14)));  // the rest as recorded
  EXPECT_EQ(list.packet()[r.offset + 1].w[2], unsigned(gs::MIPTBP1_1));
  EXPECT_EQ(adValue(list.packet()[r.offset + 1]), std::bit_cast<uint64_t>(mip1));
  EXPECT_EQ(adValue(list.packet()[r.offset + 2]), std::bit_cast<uint64_t>(mip2));
}

TEST_F(RenderGSTest, RenderSurfaceBelowAPageGetsItsPlaceInThePage) {
  IeBitmap *target = bitmap(16, 16, gs::PSMCT32, 0, IeBitmap::RenderTarget | IeBitmap::NoPixels);
  IeDisplayList list("small target");
  m_rgs->start();
  m_rgs->beginDisplayList(list);
  // Drawing to the target records the first reference, and going back to the display records the
  // second.
  ASSERT_TRUE(m_rgs->setRenderSurface(target, 0, 0));
  m_rgs->restoreRenderSurface();
  m_rgs->endDisplayList(list);
  m_rgs->finished();
  ASSERT_EQ(list.refCount(), 2);
  EXPECT_EQ(list.ref(0).type, IeDisplayList::VramRenderSurface);
  EXPECT_EQ(list.ref(1).type, IeDisplayList::VramDisplayBuffer);

  // Another small surface first, so that the target lands on a later block of a page.
  target->flush();
  IeBitmap *before = bitmap(16, 16, gs::PSMCT32, 0, IeBitmap::RenderTarget | IeBitmap::NoPixels);
  // Cached ahead of the target, so it takes the earlier blocks.
  before->cache();
  target->cache();
  list.updateVramRefs();
  IeSurface *s = m_display->surfaceCache()->cachedSurface(target, IeSurfaceCache::Base);
  ASSERT_NE(s, nullptr);
  // Addresses count blocks, 32 to a page. The remainder is the block's place inside its page.
  const unsigned block = unsigned(s->address) & 31;
  ASSERT_NE(block, 0u) << "the target should not start a page";
  // The block order of a 32-bit page.
  const int x = (block & 1 ? 8 : 0) + (block & 4 ? 16 : 0) + (block & 16 ? 32 : 0);
  const int y = (block & 2 ? 8 : 0) + (block & 8 ? 16 : 0);
  // The reference points at the start of the block; the entries used are 1 for the frame, 2 for
  // the window offset and 3 for the scissor.
  const qwordU *env = list.packet() + list.ref(0).offset;
  EXPECT_EQ(gs::field(adValue(env[1]), 0, 9), unsigned(s->address / 32));
  // The frame register counts whole pages, so the rest of the address must go into offset and
  // scissor. For block 4, x is 16 and y is 0: the offsets are (2048 - 24) * 16 = 32384 and (2048 -
  // 8) * 16 = 32640, and the scissor spans 16 to 31 and 0 to 15, both ends included.
  EXPECT_EQ(gs::field(adValue(env[2]), 0, 16), unsigned((2048 - (x + 8)) * 16));
  EXPECT_EQ(gs::field(adValue(env[2]), 32, 16), unsigned((2048 - (y + 8)) * 16));
  EXPECT_EQ(adValue(env[3]), gs::makeScissor(unsigned(x), unsigned(x + 15), unsigned(y), unsigned(y + 15)));
  // The display block draws into the frame being drawn.
  const qwordU *back = list.packet() + list.ref(1).offset;
  EXPECT_EQ(gs::field(adValue(back[1]), 0, 9), unsigned(m_display->drawnFrame()->address / 32));
}

TEST(DisplayListDeathTest, SeventeenthReferenceStopsNamingTheList) {
  IeDisplayList list("jersey stamp");
  int object = 0;
  // The same object is added every time: repeated references are not merged, and each takes an
  // entry.
  for (int i = 0; i < IeDisplayList::kMaxRefs; ++i) list.addVramRef(IeDisplayList::VramTexture, short(i), &object);
  EXPECT_EQ(list.refCount(), IeDisplayList::kMaxRefs);
  // The message goes to the console's output; the child shows it on its error stream.
  EXPECT_EXIT((std::fflush(stdout), dup2(2, 1), list.addVramRef(IeDisplayList::VramTexture, 16, &object)),
              ::testing::ExitedWithCode(1),
              "jersey stamp: more than 16");
}

}  // namespace
}  // namespace rendgs_test
