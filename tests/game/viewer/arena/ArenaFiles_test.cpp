// Which data files an arena loads, and the court colours read from the court-lines palette.
#include <gtest/gtest.h>

#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/court/CourtViewer.h"
#include "libraries/graphics/Palette.h"

namespace {

TEST(ArenaFiles, ModelPackAndBasketsFollowArenaNumberAndType) {
  struct Case {
    int arena, type;
    int modelRow, textureRow, basket, basketType;
    bool ordinary, floorFirst, walls;
  } const cases[] = {
      {11, 0, 97, 133, 11, 2, true, false, false},
      {31, 0, 116, 152, 30, 0, false, false, false},
      // Arena 30 takes court 29's files but keeps its own basket type.
      {30, 0, 115, 151, 29, 3, true, false, false},
      {5, 3, 119, 162, 33, 0, false, true, false},
      {5, 4, 120, 163, 34, 0, false, false, true},
      // On court 29 the fourth type loads its court without setting up walls.
      {29, 4, 120, 163, 34, 0, false, false, false},
      {30, 4, 120, 163, 34, 0, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "arena " << c.arena << " type " << c.type);
    const ArenaViewer::Files f = ArenaViewer::ChooseFiles(c.arena, ArenaViewer::ArenaType(c.type));
    EXPECT_EQ(f.modelRow(), c.modelRow);
    EXPECT_EQ(f.textureRow(), c.textureRow);
    EXPECT_EQ(f.basket, c.basket);
    EXPECT_EQ(f.basketType, c.basketType);
    EXPECT_EQ(f.ordinary, c.ordinary);
    EXPECT_EQ(f.floorFirst, c.floorFirst);
    EXPECT_EQ(f.walls, c.walls);
  }
}

TEST(CourtColors, ReadTheStoredWordsInMemoryOrder) {
  // A 256-entry palette is stored with index bits 3 and 4 swapped: stored word 8 is logical
  // entry 16, and the court colours take the stored words.
  IePalette palette(256, IePalette::Layout32);
  for (int i = 0; i < 256; ++i) palette.setEntry(i, unsigned(i) | unsigned(255 - i) << 8 | 0x40u << 16);
  ColorRGB colors[CourtViewer::kCourtColors];
  CourtViewer::ColorsFromPalette(&palette, colors);
  auto red = [](const ColorRGB &c) { return int(c.r * 255.0f + 0.5f); };
  EXPECT_EQ(red(colors[0]), 0);
  EXPECT_EQ(red(colors[2]), 3);
  EXPECT_EQ(red(colors[7]), 16);  // stored word 8
  EXPECT_EQ(red(colors[11]), 20);  // stored word 12
  EXPECT_EQ(red(colors[13]), 3);
  EXPECT_EQ(red(colors[14]), 2);
  EXPECT_EQ(int(colors[14].g * 255.0f + 0.5f), 253);
  EXPECT_NEAR(colors[14].b, 0x40 / 255.0f, 1e-6f);
  // Slots the lines and the floor fill are left alone.
  EXPECT_EQ(colors[12], ColorRGB());
  EXPECT_EQ(colors[16], ColorRGB());
}

TEST(CourtColors, WithoutAPaletteNothingIsWritten) {
  ColorRGB colors[CourtViewer::kCourtColors];
  colors[0] = ColorRGB(0.5f, 0.5f, 0.5f);
  CourtViewer::ColorsFromPalette(nullptr, colors);
  EXPECT_EQ(colors[0], ColorRGB(0.5f, 0.5f, 0.5f));
}

}  // namespace
