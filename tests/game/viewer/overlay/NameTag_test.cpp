// Name tags and pass arrows: a tag's life and fade, where it settles, how wide its backing is, its
// meter, and the arrow's button; then the tags and an arrow over a backdrop against a golden.
#include "game/viewer/overlay/NameTag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/math/Vec2.h"
#include "tests/game/viewer/overlay/overlay_fixture.h"
#include "tests/support/golden_png.h"

namespace {

using NameTags = overlay_test::OverlayRig;

// Checks name tags and pass arrows on the overlay rig, partly through their public fields and
// partly through drawn pixels. A tag is given its name by Init, then takes an update and a draw
// each frame: update moves it and sets its meters, draw ages it. The tests follow that cycle to
// measure how long a tag lives and where it goes. The last one compares a whole picture of tags
// and arrows with a golden.
IeRenderGS *gs() { return &BaseViewer::s_rendGS; }

// The alpha of every frame a shown tag is drawn, until a draw draws nothing (at most `limit`).
std::vector<int> life(NameTag &tag, bool pinned, int limit) {
  std::vector<int> alphas;
  for (int f = 0; f < limit; ++f) {
    tag.update(pinned, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f);
    const int age = tag.m_age;
    tag.draw(gs());
    // Only a draw that really shows the tag advances its age, so an unchanged age means the tag
    // has run out. The size of the returned list is therefore the number of frames it was visible.
    if (tag.m_age == age) break;
    alphas.push_back(tag.m_alpha);
  }
  return alphas;
}

// Draws 0 to 60 are at the full alpha of 128 and draws 61 to 120 fade, 61 + 60 = 121 in all, the
// last one at alpha 0.
TEST_F(NameTags, AnUnpinnedTagIsDrawn121TimesFadingOverTheLast60) {
  NameTag tag;
  tag.Init("Reader", 12, 0);
  const std::vector<int> alphas = life(tag, false, 400);
  ASSERT_EQ(alphas.size(), 121u);
  for (size_t i = 0; i < 61; ++i) EXPECT_EQ(alphas[i], 128) << i;
  for (size_t i = 61; i < alphas.size(); ++i) {
    EXPECT_LT(alphas[i], 128) << i;
    EXPECT_LE(alphas[i], alphas[i - 1]) << i;
  }
  EXPECT_EQ(alphas.back(), 0);
  // Hidden and shown again, it starts afresh.
  tag.hide();
  // A full count again shows that hiding cleared the age; had it been kept, the second life would
  // be shorter.
  EXPECT_EQ(life(tag, false, 400).size(), 121u);

  NameTag pinned;
  pinned.Init("Keeper", 3, 1);
  const std::vector<int> kept = life(pinned, true, 400);
  // A pinned tag does not run out, so the list ends only at the limit of 400.
  EXPECT_EQ(kept.size(), 400u);
  for (int a : kept) ASSERT_EQ(a, 128);
}

// The target is x * 640 and y * 448 + 40, held within 90 to 550 and 40 to 408. So 0.5, 0.25 gives
// 320 and 112 + 40 = 152, while the other two cases lie beyond the bounds and land on them.
TEST_F(NameTags, TheTagRisesFromTheBottomAndSettlesInsideTheScreen) {
  struct Case {
    float x, y;
    float targetX, targetY;
  } cases[] = {{0.0f, 2.0f, 90, 408}, {1.0f, -1.0f, 550, 40}, {0.5f, 0.25f, 320, 152}};
  for (const Case &c : cases) {
    NameTag tag;
    tag.Init("Mover", 1, 2);
    tag.update(false, c.x, c.y, 0.5f, 0, 0);
    // The first update after a restart starts at the bottom edge, a tenth of the way up.
    EXPECT_FLOAT_EQ(tag.m_pos[0], c.targetX) << c.x;
    // Only the height is eased; x is at its target at once. For the third case the first height is
    // 448 + (152 - 448) * 0.1 = 418.4.
    EXPECT_FLOAT_EQ(tag.m_pos[1], 448 + (c.targetY - 448) * 0.1f) << c.y;
    tag.draw(gs());
    for (int f = 0; f < 300; ++f) tag.update(false, c.x, c.y, 0.5f, 0, 0);
    EXPECT_NEAR(tag.m_pos[0], c.targetX, 0.01f);
    EXPECT_NEAR(tag.m_pos[1], c.targetY, 0.01f);
  }
}

// Eight letters fit the 140-pixel backing, nine widen it to 186.67 and twelve to 217.78; the
// height stays 40. The label offset is an indent less half the width, so for eight letters 18 - 70
// = -52.
TEST_F(NameTags, TheBackingWidensForLongerNamesAndLongNamesAreCut) {
  struct Case {
    const char *name;
    float width, labelOffset;
  } cases[] = {{"Abcdefgh", 140.0f, 18 - 70.0f},
               {"Abcdefghi", 140.0f + 140.0f / 3, 24 - (70 + 70.0f / 3)},
               {"Abcdefghijkl", 140.0f + 140.0f / 1.8f, 28 - (70 + 70 / 1.8f)}};
  for (const Case &c : cases) {
    NameTag tag;
    tag.Init(c.name, 5, 0);
    EXPECT_NEAR(tag.m_quad[1][0] - tag.m_quad[0][0], c.width, 0.01f) << c.name;
    EXPECT_FLOAT_EQ(tag.m_quad[2][1] - tag.m_quad[0][1], 40.0f);
    EXPECT_NEAR(tag.m_textOffset[0], c.labelOffset, 0.01f) << c.name;
  }
  NameTag tag;
  tag.Init("Bartholomew-Featherstonehaugh", 9, 4);
  // The name is cut to 15 characters, and its backing is no wider than that for twelve.
  EXPECT_STREQ(tag.m_name, "Bartholomew-Fea");
  EXPECT_NEAR(tag.m_quad[1][0] - tag.m_quad[0][0], 140.0f + 140.0f / 1.8f, 0.01f);
  // A null name is accepted and leaves an empty one.
  tag.substitute(nullptr, 0);
  EXPECT_STREQ(tag.m_name, "");
}

// The top byte is half the given alpha: 128 gives 0x40 and 100 gives 0x32. Red is the lowest byte,
// so full heat is red and none is blue. Grey covers 0.25 to 0.75 with both ends included.
TEST_F(NameTags, TheTintFollowsTheHeat) {
  EXPECT_EQ(NameTag::Tint(1.0f, 128), 0x402020B0u);
  EXPECT_EQ(NameTag::Tint(0.0f, 100), 0x32B02020u);
  EXPECT_EQ(NameTag::Tint(0.5f, 0), 0x00808080u);
  EXPECT_EQ(NameTag::Tint(0.75f, 128) & 0xFFFFFF, 0x808080u);  // the bounds are grey
  EXPECT_EQ(NameTag::Tint(0.25f, 128) & 0xFFFFFF, 0x808080u);
}

// The meter's row under a tag at the middle of the screen, as drawn.
std::vector<uint32_t> meterRow(NameTags &rig, float meter1, float meter2) {
  rig.backdrop();
  NameTag tag;
  tag.Init("Meter", 1, 0);
  // The 40 / 448 taken off y cancels the 40 pixels the tag adds below its point, which aims it at
  // the middle, 224.
  for (int f = 0; f < 200; ++f) tag.update(true, 0.5f, 0.5f - 40.0f / 448, 0.5f, meter1, meter2);
  tag.draw(gs());
  const gs::Picture p = rig.shown();
  // The row is found from the tag's own position, 13 pixels under it, where it crosses the meter.
  const int y = int(tag.m_pos[1]) + 13;
  return std::vector<uint32_t>(p.rgba.begin() + y * int(p.width), p.rgba.begin() + (y + 1) * int(p.width));
}

bool greenOnly(uint32_t c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF;
  // Red must be under a third of green, which keeps out yellow as well as the grey of a backdrop.
  return g > 40 && r * 3 < g;
}
bool yellow(uint32_t c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r > 40 && std::abs(r - g) < 24 && b * 3 < r;
}

// Green is the second meter and yellow the rest of the first. With 0.5 and 0.9, green must stop at
// 45 pixels, though 0.9 alone would reach 81. With 0.5 and 0.25 it ends at 22.5, so pixel 10 is
// green and pixel 35 yellow. The margins of 3 pixels avoid the blended edges.
TEST_F(NameTags, TheSecondMeterNeverRunsPastTheFirst) {
  // The meter starts 52.2 pixels left of the centre, 90 pixels for a full meter.
  const int left = 320 - 52, half = 320 - 52 + 45;
  std::vector<uint32_t> row = meterRow(*this, 0.5f, 0.9f);
  for (int x = left + 3; x < half - 3; ++x) EXPECT_TRUE(greenOnly(row[size_t(x)])) << x;
  for (int x = half + 3; x < half + 30; ++x) EXPECT_FALSE(greenOnly(row[size_t(x)]) || yellow(row[size_t(x)])) << x;
  row = meterRow(*this, 0.5f, 0.25f);
  EXPECT_TRUE(greenOnly(row[size_t(left + 10)]));
  EXPECT_TRUE(yellow(row[size_t(left + 35)]));
}

TEST_F(NameTags, AnArrowWithTheButtonFlagShowsItsSlotsButtonAQuarterTurn) {
  Arrow arrow;
  Arrow::ReleaseImages();
  IeBitmap *buttons[5];
  IeBitmap **slots[5] = {&Arrow::g_xBm, &Arrow::g_crcBm, &Arrow::g_r2Bm, &Arrow::g_sqrBm, &Arrow::g_triBm};
  // Blank bitmaps are enough, since the test compares only which pointer the arrow picked.
  for (int k = 0; k < 5; ++k) *slots[k] = buttons[k] = new IeBitmap();
  Arrow::g_arrowBm = new IeBitmap();
  arrow.m_slot = 2;
  for (float angle : {0.0f, 1.0f, 3.0f}) {
    arrow.update(Vec2{0.25f, 0.5f}, angle, 0x123456, true);
    EXPECT_EQ(arrow.m_bitmap, buttons[2]);
    // With the flag set the given angle is ignored, so the button stays the same way up wherever
    // the pass points.
    EXPECT_FLOAT_EQ(arrow.m_angle, -float(M_PI) / 2);
  }
  arrow.update(Vec2{0.25f, 0.5f}, 1.0f, 0x123456, false);
  EXPECT_EQ(arrow.m_bitmap, Arrow::g_arrowBm);
  EXPECT_FLOAT_EQ(arrow.m_angle, 1.0f);
  // Update puts 0x40 in the top byte over the given colour. The position is scaled to the screen:
  // 0.25 * 640 = 160 and 0.5 * 448 = 224.
  EXPECT_EQ(arrow.m_color, 0x40123456u);
  EXPECT_FLOAT_EQ(arrow.m_pos[0], 160.0f);
  EXPECT_FLOAT_EQ(arrow.m_pos[1], 224.0f);
}

TEST_F(NameTags, TagsAndArrowsMatchTheirGolden) {
  NameTag tags[3];
  const struct {
    const char *name;
    int number, slot;
    bool pinned;
    float x, y, heat, m1, m2;
  } rows[3] = {{"Hotshot", 23, 0, true, 0.3f, 0.35f, 1.0f, 0.9f, 0.6f},
               {"Coldfinger", 4, 3, true, 0.7f, 0.45f, 0.0f, 0.4f, 0.1f},
               {"Longer-Named", 31, 2, false, 0.0f, 0.9f, 0.5f, 1.0f, 1.0f}};
  // Shown for 100 frames before the one compared: the unpinned tag is fading.
  for (int f = 0; f <= 100; ++f) {
    // The backdrop is painted once, just before the last round of draws, so the picture holds that
    // round alone. It is draw 100 of the unpinned tag, inside its fade from 61 to 120.
    if (f == 100) backdrop();
    for (int i = 0; i < 3; ++i) {
      if (f == 0) tags[i].Init(rows[i].name, rows[i].number, rows[i].slot);
      tags[i].update(rows[i].pinned, rows[i].x, rows[i].y, rows[i].heat, rows[i].m1, rows[i].m2);
      tags[i].draw(gs());
    }
  }
  Arrow arrows[2];
  // The two angles are a quarter turn and zero, so the golden covers a turned and an unturned
  // arrow, each close to an edge of the screen.
  arrows[0].update(Vec2{0.97f, 0.3f}, std::atan2(1.0f, 0.0f), 0x00C0FF, false);
  arrows[1].update(Vec2{0.5f, 0.95f}, std::atan2(0.0f, 1.0f), 0x40FF40, false);
  for (Arrow &a : arrows) a.draw(gs());
  const gs::Picture p = show();
  EXPECT_TRUE(golden::matchesGolden("overlay_tags_arrows", p.rgba, p.width, p.height));
}

}  // namespace
