// The markup shapes as the renderer receives them: strips and fans in corner order, border pieces,
// animated colour and alpha, and which bitmap an image maps.
#include <gtest/gtest.h>

#include <cmath>

#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/mash/MashText.h"
#include "tests/game/viewer/mash/mash_draw_fixture.h"

namespace mash_test {
namespace {

// From the top byte down a word holds alpha, blue, green and red, so red is the low byte. 0x7F is
// full alpha, the value an animation alpha of 1 gives.
constexpr unsigned kRed = 0x7F0000FFu, kBlue = 0x7FFF0000u;

// A rectangle's four corners in strip order: top left, top right, bottom left, bottom right as the
// shape numbers them (+h/2 first).
void expectQuad(const Batch &b, float cx, float cy, float w, float h, const char *what) {
  // A failed ASSERT leaves this helper but not the calling test. Here it keeps the loop from
  // indexing missing vertices; callers check the number of batches themselves before they index
  // it.
  ASSERT_EQ(b.prim, GsTriangleStrip) << what;
  ASSERT_EQ(b.v.size(), 4u) << what;
  // For a 40 by 20 quad centred on (100, 50) the corners are (80, 60), (120, 60), (80, 40) and
  // (120, 40).
  const float xs[4] = {-w / 2, w / 2, -w / 2, w / 2}, ys[4] = {h / 2, h / 2, -h / 2, -h / 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b.v[size_t(i)].x, cx + xs[i], 0.07f) << what << " corner " << i;
    EXPECT_NEAR(b.v[size_t(i)].y, cy + ys[i], 0.07f) << what << " corner " << i;
  }
}

TEST_F(MashDrawTest, RectangleIsOneStripInCornerOrderWithTheQuadsTexelCorners) {
  MashRectangle r(nullptr, 40, 20, 0, 0);
  // Four different words, so that two swapped corners would show up in the colours.
  const unsigned colors[4] = {0x7F000001u, 0x7F000002u, 0x7F000003u, 0x7F000004u};
  for (int i = 0; i < 4; ++i) r.setColor(colors[i], i);
  r.setLocation({100, 50, 0});
  const std::vector<Batch> b = record(r);
  ASSERT_EQ(b.size(), 1u);
  expectQuad(b[0], 100, 50, 40, 20, "rectangle");
  // s grows with x, while t runs against y: it is 0 on the +h/2 edge and 1 on the -h/2 edge.
  const float st[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(b[0].v[i].s, st[i][0]);
    EXPECT_EQ(b[0].v[i].t, st[i][1]);
    EXPECT_EQ(b[0].v[i].rgba, colors[i]);
  }
}

TEST_F(MashDrawTest, BorderPiecesLieAcrossTheEdgesInTheBorderColour) {
  MashRectangle r(nullptr, 40, 20, 3, kRed);
  // The colour given to the constructor belongs to the border; the fill keeps the default until
  // setColor is called.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.getColor(i), kMashDefaultColor);
  const std::vector<Batch> b = record(r);
  // The fill comes first and the four border pieces after it, so the border lies over the fill's
  // rim.
  ASSERT_EQ(b.size(), 5u);
  // Each piece is centred on its edge: this one covers x from -21.5 to -18.5, half of it outside
  // the rectangle. The piece labelled "top" is the one at the smaller y.
  expectQuad(b[1], -20, 0, 3, 20, "left");
  expectQuad(b[2], 20, 0, 3, 20, "right");
  expectQuad(b[3], 0, -10, 40, 3, "top");
  expectQuad(b[4], 0, 10, 40, 3, "bottom");
  for (size_t i = 1; i < 5; ++i)
    for (const Vertex &v : b[i].v) EXPECT_EQ(v.rgba, kRed) << "piece " << i;
}

TEST_F(MashDrawTest, RoundRectangleIsFiveRectanglesAndFourTenVertexFans) {
  MashRoundRectangle rr(nullptr, 100, 60, 10, 0, kRed);
  rr.setColor(kBlue);
  const std::vector<Batch> b = record(rr);
  ASSERT_EQ(b.size(), 9u);
  // With radius 10 the end strips are 100 - 2 * 10 = 80 wide and centred at (60 - 10) / 2 = 25.
  // The side strips are 60 - 2 * 10 = 40 high and centred at (100 - 10) / 2 = 45, which leaves 80
  // by 40 for the middle.
  expectQuad(b[0], 0, -25, 80, 10, "fill 0");
  expectQuad(b[1], 0, 25, 80, 10, "fill 1");
  expectQuad(b[2], -45, 0, 10, 40, "fill 2");
  expectQuad(b[3], 45, 0, 10, 40, "fill 3");
  expectQuad(b[4], 0, 0, 80, 40, "fill 4");
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(b[i].v[0].rgba, kBlue);
  // Each centre is inset from its corner by the radius: 50 - 10 = 40 and 30 - 10 = 20. The order
  // goes round the shape, unlike the zigzag of a strip.
  const float centres[4][2] = {{-40, -20}, {40, -20}, {40, 20}, {-40, 20}};
  for (size_t c = 0; c < 4; ++c) {
    const Batch &fan = b[5 + c];
    ASSERT_EQ(fan.prim, GsTriangleFan);
    ASSERT_EQ(fan.v.size(), 10u);
    for (size_t i = 0; i < fan.v.size(); ++i) {
      EXPECT_EQ(fan.v[i].rgba, kBlue);
      const float r = std::hypot(fan.v[i].x - centres[c][0], fan.v[i].y - centres[c][1]);
      EXPECT_NEAR(r, i == 0 ? 0.0f : 10.0f, 0.1f) << "corner " << c << " vertex " << i;
    }
  }
}

// With a border the shape adds four arcs and four edges; too much for one recording, so counted.
TEST_F(MashDrawTest, RoundRectangleBorderAddsFourArcsAndFourEdgesThatKeepTheirColour) {
  MashGroup root(nullptr);
  MashAnimation *a = new MashAnimation(&root);
  a->m_name = mashCopyText("fade");
  // 0.5 * 127 = 63.5 is cut to 63, the 0x3F expected in the fills below.
  a->setAlpha(0, 0.5f);
  root.addAnimation(a);
  MashRoundRectangle *rr = new MashRoundRectangle(&root, 100, 60, 10, 2, kRed);
  rr->setColor(kBlue);
  rr->setAnimation(mashCopyText("fade"));
  root.addObject(rr);
  m_rgs->start();
  // The totals before the draw are subtracted afterwards, so earlier triangles do not count.
  const unsigned strips = m_rgs->drawn(GsTriangleStrip), fans = m_rgs->drawn(GsTriangleFan);
  root.draw(m_rgs.get());
  m_rgs->finished();
  // Nine rectangles of two triangles, four arcs of eighteen; four fans of eight.
  EXPECT_EQ(m_rgs->drawn(GsTriangleStrip) - strips, 9u * 2u + 4u * 18u);
  // A strip or fan of n vertices makes n - 2 triangles: 18 for an arc of 20, 8 for a fan of 10.
  // The nine rectangles are five fills and four edges.
  EXPECT_EQ(m_rgs->drawn(GsTriangleFan) - fans, 4u * 8u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rr->fill(i)->getColor(0), 0x3FFF0000u) << "fill " << i;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rr->corner(i)->getColor(0), kRed);
    EXPECT_EQ(rr->edge(i)->getColor(0), kRed);
    // Even edges are upright and as wide as the border, 2; odd ones span the straight part between
    // the corners, 100 - 2 * 10 = 80.
    EXPECT_EQ(rr->edge(i)->getWidth(), i % 2 ? 80.0f : 2.0f);
  }
}

TEST_F(MashDrawTest, MakeFanWritesTheCentreThenTheRimFromStartToEnd) {
  MashRoundRectangle rr(nullptr, 100, 60, 10, 0, 0);
  float v[10][4] = {};
  float centre[3] = {1, 2, 10};
  // The count of ten includes the centre, leaving nine rim points with both end angles among them:
  // the first has x = 1 + 10, the last y = 2 + 10.
  rr.makeFan(v, 10, centre, 0.0f, float(M_PI / 2));
  EXPECT_EQ(v[0][0], 1.0f);
  EXPECT_EQ(v[0][2], 10.0f);
  EXPECT_EQ(v[0][3], 1.0f);
  EXPECT_NEAR(v[1][0], 11.0f, 1e-5f);  // angle 0
  EXPECT_NEAR(v[9][1], 12.0f, 1e-5f);  // angle pi/2
  // Filled with 9 so that a write beyond the one vertex asked for would show in the second row.
  float one[2][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
  rr.makeFan(one, 1, centre, 0.0f, 1.0f);
  EXPECT_EQ(one[0][0], 1.0f);
  EXPECT_EQ(one[1][0], 9.0f);  // only the centre
}

TEST_F(MashDrawTest, ArcIsATwentyVertexStripAlternatingInnerAndOuter) {
  struct Case {
    const char *name;
    float from, to;
  } cases[] = {{"quarter", 0.0f, float(M_PI / 2)}, {"ring", 0.0f, float(2 * M_PI)}, {"line", 1.0f, 1.0f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Width 10 is split evenly about radius 50, giving 45 inside and 55 outside. The vertex count
    // does not depend on the sweep: for "line" all ten pairs fall on one angle.
    MashArc arc(nullptr, 50, c.from, c.to, 10);
    arc.setColor(kRed, 0);
    arc.setColor(kBlue, 1);
    const std::vector<Batch> b = record(arc);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].prim, GsTriangleStrip);
    ASSERT_EQ(b[0].v.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
      const Vertex &v = b[0].v[i];
      EXPECT_EQ(v.rgba, i % 2 ? kBlue : kRed);
      EXPECT_NEAR(std::hypot(v.x, v.y), i % 2 ? 55.0f : 45.0f, 0.1f);
      // The integer division i / 2 gives both vertices of a pair the same angle. Ten pairs make
      // nine steps, so the quarter advances by 10 degrees and vertices 18 and 19 land on the end
      // angle.
      const float a = c.from + float(i / 2) * (c.to - c.from) / 9.0f;
      EXPECT_NEAR(v.x, (i % 2 ? 55.0f : 45.0f) * std::cos(a), 0.1f);
    }
    if (std::string(c.name) == "ring") {
      EXPECT_NEAR(b[0].v[0].x, b[0].v[18].x, 0.1f);  // closed: the last samples meet the first
      EXPECT_NEAR(b[0].v[0].y, b[0].v[18].y, 0.1f);
    }
  }
}

// Animated colour: the animation's alpha (0..1 as 0..127) and colour where it has keys of them, the
// shape's own word elsewhere, whose alpha keeps seven bits once an animation is involved.
TEST(MashAnimatedColor, AlphaAndColourKeysReplaceTheirPartsOfTheWord) {
  struct Case {
    const char *name;
    bool animated;
    float alphaKey;  // negative: no alpha keys
    int colorKey;    // negative: no colour keys
    // An alpha key replaces the word's alpha and does not scale it: key 1 turns alpha 0 into 0x7F.
    // A colour key changes the low 24 bits and leaves the alpha to the word.
    unsigned word, want;
  } cases[] = {
      {"no animation keeps the word", false, -1, -1, 0xFF102030u, 0xFF102030u},
      {"alpha key 0.5", true, 0.5f, -1, 0x7F102030u, 0x3F102030u},
      {"alpha key 1", true, 1.0f, -1, 0x00102030u, 0x7F102030u},
      {"alpha 0xFF kept to 0x7F", true, -1, -1, 0xFF102030u, 0x7F102030u},
      {"colour key", true, -1, 0x00ABCDEF, 0x7F102030u, 0x7FABCDEFu},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MashGroup root(nullptr);
    // Stays null in the unanimated case, where even an alpha of 0xFF must pass through unchanged.
    MashAnimation *a = nullptr;
    if (c.animated) {
      a = new MashAnimation(&root);
      if (c.alphaKey >= 0) a->setAlpha(0, c.alphaKey);
      if (c.colorKey >= 0) a->setColor(0, unsigned(c.colorKey));
      root.addAnimation(a);
    }
    EXPECT_EQ(mashAnimatedColor(c.word, a), c.want);
  }
}

TEST_F(MashDrawTest, AnimatedShapesDrawInTheAnimationsAlpha) {
  MashGroup root(nullptr);
  MashAnimation *a = new MashAnimation(&root);
  a->m_name = mashCopyText("fade");
  a->setAlpha(0, 0.5f);
  root.addAnimation(a);
  MashRectangle *r = new MashRectangle(&root, 10, 10, 0, 0);
  // The rectangle starts with alpha 0xFF and the arc with 0x7F; both must come out as 0x3F.
  r->setColor(0xFF0000FFu);
  r->setAnimation(mashCopyText("fade"));
  root.addObject(r);
  MashArc *arc = new MashArc(&root, 20, 0, 1, 4);
  arc->setColor(kBlue);
  arc->setAnimation(mashCopyText("fade"));
  root.addObject(arc);
  const std::vector<Batch> b = record(root);
  ASSERT_EQ(b.size(), 2u);
  for (const Batch &batch : b)
    for (const Vertex &v : batch.v) EXPECT_EQ(v.rgba >> 24, 0x3Fu);
  EXPECT_EQ(b[0].v[0].rgba & 0xFFFFFFu, 0x0000FFu) << "the colour is the shape's without colour keys";
}

// Plays the screen's side for a dynamic image: it hands out the bitmap it was given, null meaning
// that the screen has none.
class BitmapCallback : public MashCallback {
 public:
  char *getText(char *, unsigned int &) override { return nullptr; }
  IeBitmap *getBitmap(char *) override {
    ++asked;
    return bitmap;
  }
  void getEvent(char *) override {}
  IeBitmap *bitmap = nullptr;
  int asked = 0;
};

TEST_F(MashDrawTest, ImageMapsTheNamedBitmapOverTheScreensOrDrawsNothing) {
  IeBitmap *own = bitmap(8, 8, gs::PSMCT32);
  IeBitmap *font = MashTexture::loadBitmap("med_font.gst");
  ASSERT_NE(font, nullptr);
  struct Case {
    const char *name;
    // A file name settles the choice: if that file is not in the cache the image draws nothing and
    // does not fall back to the screen's bitmap. Null means no name was given.
    const char *texture;
    bool dynamic;
    bool callbackGives;
    IeBitmap *want;  // null: nothing drawn
  } cases[] = {
      {"named", "med_font.gst", false, false, font},
      {"named wins over the screen's", "med_font.gst", true, true, font},
      {"named but never loaded", "nothing.gst", true, true, nullptr},
      {"screen's", nullptr, true, true, own},
      {"screen gives none", nullptr, true, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the image, which keeps a pointer to it, so that it is destroyed after the
    // image.
    BitmapCallback cb;
    cb.bitmap = c.callbackGives ? own : nullptr;
    MashImage image(nullptr, 16, 16, c.texture ? mashCopyText(c.texture) : nullptr);
    image.setName(mashCopyText("pic"));
    image.setDynamic(c.dynamic);
    image.setCallback(&cb);
    const auto [triangles, current] = drawLive(image);
    EXPECT_EQ(triangles, c.want ? 2u : 0u);
    if (c.want) {
      // Compared just when something was drawn, since otherwise the current texture says nothing
      // about this image.
      EXPECT_EQ(current, c.want);
    }
    EXPECT_EQ(m_rgs->attributes() & IeRenderGS::kTme, 0u) << "texture mapping is left off";
  }
  // Without a callback a dynamic image draws nothing.
  MashImage lone(nullptr, 16, 16, nullptr);
  lone.setDynamic(true);
  EXPECT_TRUE(record(lone).empty());
}

TEST_F(MashDrawTest, BitmapCacheReadsAFileOnceAndNeverLoadsOnLookUp) {
  // Must come before the load below: it shows that a look-up alone does not bring the file in.
  EXPECT_EQ(MashTexture::getBitmap("small_font.gst"), nullptr);
  IeBitmap *first = MashTexture::loadBitmap("small_font.gst");
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->width(), 0);
  // Reading again would go to the package: take it away, and the cached bitmap still comes back.
  IeGstFile::setGstPack(nullptr);
  IeGstFile::s_path = "NOWHERE\\";
  EXPECT_EQ(MashTexture::loadBitmap("small_font.gst"), first);
  EXPECT_EQ(MashTexture::getBitmap("small_font.gst"), first);
  // A file that cannot be read is cached as nothing: the image draws nothing, no empty bitmap.
  EXPECT_EQ(MashTexture::loadBitmap("missing.gst"), nullptr);
  EXPECT_EQ(MashTexture::getBitmap("missing.gst"), nullptr);
  // The path is static and would outlast this test, so it is emptied again for the ones that
  // follow.
  IeGstFile::s_path.clear();
}

}  // namespace
}  // namespace mash_test
