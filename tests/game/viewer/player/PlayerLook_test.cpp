// A player's look from his record: which skins show (jersey cut, shorts, bands, pads), the shoe and
// eye slots, the accessory colours drawn at set-up, and the uniform slots a side shares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/player/CreateTattoo.h"
#include "game/viewer/player/PlayerViewer.h"
#include "game/viewer/player/SkinStamp.h"
#include "game/viewer/player/TeamViewer.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tools/discmaker/created_content.h"
#include "tools/discmaker/package_writer.h"

namespace {

// Offsets of the appearance bytes.
enum { ArmBands = 0, ElbowLeft = 8, ElbowRight = 9, KneeLeft = 10, KneeRight = 11, Shoe = 16, Shorts = 17,
       Skin = 21, Body = 22, Eyes = 23 };

class PlayerLook : public modeltest::DemoRosterTest {
 protected:
  void SetUp() override {
    modeltest::DemoRosterTest::SetUp();
    PlayerViewer::LoadModels();
    ASSERT_NE(PlayerViewer::s_masterBodies[1].hi, nullptr);
    g = overlay->m_playerInfo[0][2];
    std::memset(g.m_appearance, 0, sizeof g.m_appearance);
    v.m_position = 5;  // no shadow
    v.Init(0, 2, g.m_height, g.m_weight, false);
  }
  void TearDown() override {
    modeltest::DemoRosterTest::TearDown();
  }
  // The named skin of the hi level's active set ("...Shape", "JerseyShape2"), or of the game
  // level ("...GShape", "ShortsG2Shape").
  bool shown(const std::string &name) {
    const bool game = name.find("GShape") != std::string::npos || name.find("G2Shape") != std::string::npos;
    IeNode *n = (game ? v.m_game : v.m_hi)->findNode(name);
    EXPECT_NE(n, nullptr) << name;
    return n && n->visible();
  }

  GamePlayerData g;
  PlayerViewer v;
};

TEST_F(PlayerLook, ElbowAndKneeBytesShowPadsSleevesAndWraps) {
  struct Case {
    uint8_t elbow, knee;
    bool pad, sleeve, kneePad, wrap;
  } cases[] = {
      {0, 0, false, false, false, false}, {1, 1, true, false, true, false}, {2, 2, false, true, false, true},
      {3, 1, true, false, true, false},   // elbow 3 looks as 1
  };
  for (const Case &c : cases) {
    g.m_appearance[ElbowLeft] = c.elbow, g.m_appearance[KneeRight] = c.knee;
    v.PaintAccessories(&g);
    EXPECT_EQ(shown("LtElbowPadShape"), c.pad) << int(c.elbow);
    EXPECT_EQ(shown("LtElbowSleeveGShape"), c.sleeve) << int(c.elbow);
    EXPECT_EQ(shown("RtKneePadShape"), c.kneePad) << int(c.knee);
    EXPECT_EQ(shown("RtKneeWrapGShape"), c.wrap) << int(c.knee);
  }
  // Values above those handled leave the look as it was.
  g.m_appearance[ElbowLeft] = 7, g.m_appearance[KneeRight] = 3;
  v.PaintAccessories(&g);
  EXPECT_TRUE(shown("LtElbowPadShape"));
  EXPECT_TRUE(shown("RtKneePadShape"));
  // The bench level wears the game level's pads.
  EXPECT_TRUE(v.m_bench->findNode("LtElbowPadGShape")->visible());
}

TEST_F(PlayerLook, ArmBandsShortsAndShoes) {
  g.m_appearance[ArmBands + 4] = 1;  // right middle
  g.m_appearance[Shorts] = 1;
  g.m_appearance[Shoe] = 13;
  v.PaintAccessories(&g);
  EXPECT_TRUE(shown("RtMidArmBandShape"));
  EXPECT_FALSE(shown("LtMidArmBandShape"));
  EXPECT_TRUE(shown("Shorts2Shape"));
  EXPECT_FALSE(shown("ShortsGShape"));
  EXPECT_EQ(v.m_shoeType, 13);
  struct Case {
    uint8_t shorts;
    bool standard, second;
  } shorts[] = {{0, false, true}, {1, false, true}, {2, true, false}, {9, true, false}};
  for (const Case &c : shorts) {
    g.m_appearance[Shorts] = c.shorts;
    g.m_appearance[Shoe] = 14;  // past the 14 shoes: the first
    v.PaintAccessories(&g);
    EXPECT_EQ(shown("ShortsShape"), c.standard) << int(c.shorts);
    EXPECT_EQ(shown("ShortsG2Shape"), c.second) << int(c.shorts);
    EXPECT_EQ(v.m_shoeType, 0);
  }
  v.SetShortsLength(PlayerViewer::ShortsNone);
  EXPECT_FALSE(shown("ShortsShape"));
  EXPECT_FALSE(shown("Shorts2Shape"));
}

TEST_F(PlayerLook, TheSecondCutByClubAndArena) {
  // Club 11 (the home club) wears the second cut in a league arena; club 16 does not.
  struct Case {
    int16_t club;
    bool secondCut;
  } cases[] = {{11, true}, {16, false}, {4, true}, {26, true}, {31, false}};
  for (const Case &c : cases) {
    overlay->m_teamId[0] = c.club;
    v.PaintAccessories(&g);
    EXPECT_EQ(shown("JerseyShape2"), c.secondCut) << c.club;
    EXPECT_EQ(shown("JerseyShape"), !c.secondCut) << c.club;
    EXPECT_EQ(shown("PolyNeck2GShape"), !c.secondCut) << c.club;
  }
  // Warm-ups hide both cuts and the shorts and show the warm-up top and pants; off again restores.
  overlay->m_teamId[0] = 11;
  v.ShowWarmups(true, &g);
  EXPECT_TRUE(shown("WarmTopGShape"));
  EXPECT_FALSE(shown("JerseyShape2"));
  EXPECT_FALSE(shown("LeftArmShape"));
  v.ShowWarmups(false, &g);
  EXPECT_FALSE(shown("WarmPantGShape"));
  EXPECT_TRUE(shown("JerseyShape2"));
  EXPECT_TRUE(shown("LeftArmShape"));
}

TEST_F(PlayerLook, EyesSkinAndBodyBytes) {
  struct Case {
    uint8_t eye;
    int colour;
  } eyes[] = {{0, 4}, {1, 3}, {4, 0}, {7, 1}};
  for (const Case &c : eyes) {
    g.m_appearance[Eyes] = c.eye;
    v.PaintEyes(&g);
    EXPECT_EQ(v.m_eyeColor, c.colour) << int(c.eye);
  }
  g.m_appearance[Skin] = 9;
  v.PaintSkin(&g);
  EXPECT_EQ(v.m_skinTone, 1);
  g.m_appearance[Body] = 1;
  v.PaintBody(&g);
  EXPECT_EQ(v.m_hi->activeSkinSet(), 1);
}

TEST_F(PlayerLook, AccessoryColoursAreDrawnFromTheSeed) {
  // With arm bands: one draw for the band colour (below 20 white, else the team's), one for the
  // elbow pads (below 50 the band colour, else black). Knee pads are black.
  GamePlayerData &r = overlay->m_playerInfo[1][3];
  std::memset(r.m_appearance, 0, sizeof r.m_appearance);
  r.m_appearance[ArmBands] = 1;
  r.m_appearance[ElbowRight] = 1;
  const std::array<uint8_t, 4> team = TeamViewer::GetTeamColor(1);
  const Vec3 teamBand(team[0] / 255.0f * 0.55f, team[1] / 255.0f * 0.55f, team[2] / 255.0f * 0.55f);
  for (int seed : {1, 2, 3, 4, 5}) {
    std::srand(unsigned(seed));
    const int band = randInt(0, 99), pad = randInt(0, 99);
    std::srand(unsigned(seed));
    PlayerViewer p;
    p.m_position = 5;
    p.Init(1, 3, r.m_height, r.m_weight, false);
    const Vec3 bandColour = band < 20 ? Vec3(0.55f, 0.55f, 0.55f) : teamBand;
    EXPECT_EQ(p.m_armBandColor, bandColour) << seed;
    EXPECT_EQ(p.m_elbowPadColor, pad < 50 ? bandColour : Vec3(0.15f, 0.15f, 0.15f)) << seed;
    EXPECT_EQ(p.m_kneePadColor, Vec3(0.15f, 0.15f, 0.15f));
  }
}

TEST_F(PlayerLook, BandColourTable) {
  const Vec3 d(0.55f, 0.55f, 0.55f);
  EXPECT_EQ(v.GetBandColor(PlayerViewer::BandWhite), d);
  EXPECT_EQ(v.GetBandColor(PlayerViewer::BandColor(42)), d);
  EXPECT_EQ(v.GetBandColor(PlayerViewer::BandBlack), Vec3(0.15f, 0.15f, 0.15f));
  EXPECT_EQ(v.GetBandColor(PlayerViewer::BandRed), Vec3(0.6f * 0.55f, 0.1f * 0.55f, 0.1f * 0.55f));
  v.SetKneePadColor(PlayerViewer::PadColor(200));  // a raw byte past the table: white
  EXPECT_EQ(v.m_kneePadColor, d);
}

// A created player's tattoos from the disc tool's tattoo parts: each side's three bytes go last
// first (left part, band, right part); the right arm's tattoo is mirrored. Left part i carries a
// dot at (8 + i, 16), on clear texels (index 0).
TEST_F(PlayerLook, ACreatedPlayersTattoosAreBuiltFromHisParts) {
  dm::Bytes outer;
  ASSERT_TRUE(dm::writePackage({{"TATTOO", dm::createdTattooParts()}}, outer));
  std::vector<char> mem(outer.begin(), outer.end());
  FileBuf block(mem.data(), unsigned(mem.size()));  // a loaded block that locators may name
  ASSERT_TRUE(CreateTattoo::LoadTattooData(FilePath(reinterpret_cast<Package *>(mem.data()), 0)));
  CreatedPlayerPhysical p{};
  const uint8_t left[3] = {2, 1, 12}, right[3] = {5, 0, 3};
  std::memcpy(p.m_data + kCpLeftTattoo, left, 3);
  std::memcpy(p.m_data + kCpRightTattoo, right, 3);
  v.SetCPTattoos(&p);
  IeBitmap *l = v.m_skinStamp[0]->tattoo(), *r = v.m_skinStamp[1]->tattoo();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(r, nullptr);
  for (IeBitmap *b : {l, r}) {
    EXPECT_EQ(b->width(), 64);
    EXPECT_EQ(b->psm(), gs::PSMT8);
    EXPECT_TRUE(b->flags() & IeBitmap::HasAlpha);
    EXPECT_EQ(b->mipCount(), 0);
  }
  EXPECT_NE(l->getPixel(8 + 12, 32 + 16), 0u) << "left part 12, the third byte";
  EXPECT_EQ(l->getPixel(8 + 2, 32 + 16), 0u);
  EXPECT_NE(r->getPixel(31 - (8 + 3), 32 + 16), 0u) << "left part 3, mirrored";
  EXPECT_EQ(r->getPixel(8 + 3, 32 + 16), 0u);
  EXPECT_EQ(v.m_skinStamp[0]->tattooKind(), 1);
  // Again: the same bitmaps are drawn over.
  v.SetCPTattoos(&p);
  EXPECT_EQ(v.m_skinStamp[0]->tattoo(), l);
  EXPECT_EQ(v.m_skinStamp[1]->tattoo(), r);
  auto *sw = dynamic_cast<IeTextureSwitch *>(PlayerViewer::s_playerSkins[PlayerViewer::TexTattooLeft]);
  if (sw) EXPECT_EQ(sw->slot(0 * 12 + 2), l);
  CreateTattoo::UnloadTattooData();
}

}  // namespace
