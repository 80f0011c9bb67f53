// A text field's text as glyph quads: line breaks, alignment measured without the stopping glyph,
// boxes that hold one character a line, lines past the box, italics, the font chosen by name.
#include <gtest/gtest.h>

#include <string>

#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/Bitmap.h"
#include "tests/game/viewer/mash/mash_draw_fixture.h"

namespace mash_test {
namespace {

const MashGlyph &tremby(char c) { return MashText::TrembyData[static_cast<unsigned char>(c)]; }

// Glyph width at size 22, where one texel is one unit.
float width22(char c) { return tremby(c).right - tremby(c).left; }

struct Pen {
  float x, y;
};

// The pen position of each glyph quad (its lower left corner is (x, y + size)).
std::vector<Pen> pens(const std::vector<Batch> &b, float size) {
  std::vector<Pen> out;
  for (const Batch &q : b) out.push_back({q.v[2].x, q.v[2].y - size});
  return out;
}

class MashTextDraw : public MashDrawTest {
 protected:
  std::vector<Batch> drawField(float w, float h, const char *text, MashTextField::Alignment align = MashTextField::Left,
                               float spacing = 0, const char *font = "tremby") {
    MashTextField f(nullptr, w, h, 22, mashCopyText(font), text ? mashCopyText(text) : nullptr);
    f.setAlignment(align);
    f.setSpacing(spacing);
    std::vector<Batch> b = record(f);
    for (const Batch &q : b) {
      EXPECT_EQ(q.prim, GsTriangleStrip);
      EXPECT_EQ(q.v.size(), 4u);
    }
    return b;
  }
};

TEST_F(MashTextDraw, LineBreakIsDrawnAsTheBlankCellAndStartsTheNextLine) {
  const std::vector<Batch> b = drawField(200, 100, "ab\nc", MashTextField::Left, 4);
  ASSERT_EQ(b.size(), 4u);
  const std::vector<Pen> p = pens(b, 22);
  EXPECT_NEAR(p[0].x, -100, 0.07f);
  EXPECT_NEAR(p[0].y, -50, 0.07f);
  EXPECT_NEAR(p[1].x, -100 + width22('a') + 1.5f, 0.07f);
  IeBitmap *tex = MashText::texture(MashText::Tremby);
  const MashGlyph &blank = tremby(' ');
  EXPECT_FLOAT_EQ(b[2].v[0].s, blank.left / float(tex->width()));
  EXPECT_FLOAT_EQ(b[2].v[0].t, 1.0f - blank.top / float(tex->height()));
  EXPECT_FLOAT_EQ(b[2].v[3].t, 1.0f - blank.bottom / float(tex->height()));
  EXPECT_NEAR(p[3].x, -100, 0.07f);
  EXPECT_NEAR(p[3].y, -50 + 22 + 4, 0.07f);
  // Every quad is the text size high, whatever its cell's height.
  for (const Batch &q : b) EXPECT_NEAR(q.v[2].y - q.v[0].y, 22.0f, 0.07f);
}

TEST_F(MashTextDraw, AlignmentIsMeasuredWithoutTheStoppingGlyph) {
  // Room for 'a' and a little more: 'b' is taken and fills the box, 'c' stops the measure and is
  // drawn as the line's last glyph; the line is measured as "ab".
  const float ab = width22('a') + width22('b') + 3.0f;
  const float w = width22('a') + 1.5f + 1.0f;
  struct Case {
    MashTextField::Alignment align;
    float start;
  } cases[] = {{MashTextField::Left, -w / 2},
               {MashTextField::Center, -w / 2 + (w - ab) / 2},
               {MashTextField::Right, -w / 2 + (w - ab)}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.align));
    const std::vector<Batch> b = drawField(w, 100, "abcd", c.align);
    ASSERT_EQ(b.size(), 4u);  // a, b, c on the first line, d on the second
    const std::vector<Pen> p = pens(b, 22);
    EXPECT_NEAR(p[0].x, c.start, 0.07f);
    EXPECT_NEAR(p[2].y, p[0].y, 0.07f);
    EXPECT_NEAR(p[3].y, p[0].y + 22, 0.07f);
  }
}

TEST_F(MashTextDraw, BoxesHoldWhatTheirSizeAllows) {
  struct Case {
    const char *name;
    float w, h;
    const char *text;
    size_t glyphs;
  } cases[] = {
      {"width 0: one character a line", 0, 200, "abc", 3},
      {"lines at or below h / 2 are not drawn", 0, 44, "abcd", 2},
      {"no height: nothing", 100, 0, "abc", 0},
      {"no text: nothing", 100, 100, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Batch> b = drawField(c.w, c.h, c.text);
    ASSERT_EQ(b.size(), c.glyphs);
    const std::vector<Pen> p = pens(b, 22);
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_NEAR(p[i].x, -c.w / 2, 0.07f);
      EXPECT_NEAR(p[i].y, -c.h / 2 + 22.0f * float(i), 0.07f);
    }
  }
}

TEST_F(MashTextDraw, ItalicShiftsTheTopEdgeByAThirdOfTheSize) {
  MashTextField f(nullptr, 200, 100, 22, nullptr, mashCopyText("A"));
  f.setItalic(true);
  const std::vector<Batch> b = record(f);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0].v[0].x - b[0].v[2].x, 22.0f / 3.0f, 0.07f);
  EXPECT_NEAR(b[0].v[1].x - b[0].v[3].x, 22.0f / 3.0f, 0.07f);
}

TEST_F(MashTextDraw, FontIsChosenByNameWithTrembyForAnyOther) {
  struct Case {
    const char *font;
    const MashGlyph *table;
    MashText::FontType texture;
  } cases[] = {{"tremby", MashText::TrembyData, MashText::Tremby},
               {"universe", MashText::UniverseData, MashText::Universe},
               {"serif", MashText::TrembyData, MashText::Tremby}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.font);
    const std::vector<Batch> b = drawField(200, 100, "W", MashTextField::Left, 0, c.font);
    ASSERT_EQ(b.size(), 1u);
    IeBitmap *tex = MashText::texture(c.texture);
    MashTextField f(nullptr, 200, 100, 22, mashCopyText(c.font), mashCopyText("W"));
    EXPECT_EQ(drawLive(f).second, tex);
    EXPECT_FLOAT_EQ(b[0].v[0].s, c.table['W'].left / float(tex->width()));
    EXPECT_FLOAT_EQ(b[0].v[1].s, c.table['W'].right / float(tex->width()));
    // The 'A' row sets the scale: 22 texels are the size.
    const float scale = 22.0f / (c.table['A'].bottom - c.table['A'].top);
    EXPECT_NEAR(b[0].v[1].x - b[0].v[0].x, scale * (c.table['W'].right - c.table['W'].left), 0.07f);
  }
}

TEST_F(MashTextDraw, CharactersWithoutAGlyphDrawTheBlankCell) {
  const char text[] = {'a', char(200), '$', 0};
  const std::vector<Batch> b = drawField(200, 100, text);
  ASSERT_EQ(b.size(), 3u);
  const float blank = tremby(' ').left / float(MashText::texture(MashText::Tremby)->width());
  EXPECT_FLOAT_EQ(b[1].v[0].s, blank);
  EXPECT_FLOAT_EQ(b[2].v[0].s, blank);
}

class TextCallback : public MashCallback {
 public:
  char *getText(char *name, unsigned int &color) override {
    asked = name ? name : "";
    color = 0x7F00FF00u;
    return text;
  }
  IeBitmap *getBitmap(char *) override { return nullptr; }
  void getEvent(char *) override {}
  char *text = nullptr;
  std::string asked;
};

TEST_F(MashTextDraw, DynamicTextComesFromTheScreenInTheColourItChooses) {
  char score[] = "12";
  TextCallback cb;
  MashTextField f(nullptr, 200, 100, 22, nullptr, mashCopyText("static"));
  f.setName(mashCopyText("score"));
  f.setDynamic(true);
  EXPECT_TRUE(record(f).empty()) << "no callback: nothing";
  f.setCallback(&cb);
  EXPECT_TRUE(record(f).empty()) << "the screen has no text: nothing";
  EXPECT_EQ(cb.asked, "score");
  cb.text = score;
  const std::vector<Batch> b = record(f);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].v[0].rgba, 0x7F00FF00u);
}

}  // namespace
}  // namespace mash_test
