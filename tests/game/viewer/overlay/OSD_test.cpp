// The display's layer stack, its period and clock texts, its text helper and the team logos.
#include "game/viewer/overlay/OSD.h"

#include <gtest/gtest.h>

#include <string>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/utilities/fonts.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/support/mutator.h"
#include "tools/discmaker/osd_content.h"

namespace {

using osd_test::LoadedPackage;

// A layer that answers with a set action and counts what happens to it.
class Layer : public OSD {
 public:
  // m_bDone belongs to the base class, so it can't stand in the initialiser list and is set in the
  // body instead.
  explicit Layer(int result = 1, int done = 0) : m_result(result) { m_bDone = done; }
  void VirtualDraw() override { ++m_draws; }
  // Returning a fixed action lets a test tell a layer's own answer apart from one that OperateMenu
  // puts in its place.
  int VirtualOperate() override {
    ++m_operated;
    return m_result;
  }
  void VirtualOnPush() override { ++m_pushes; }
  void VirtualOnPop() override { ++m_pops; }
  int m_result, m_draws = 0, m_operated = 0, m_pushes = 0, m_pops = 0;
};

using OsdStack = osd_test::OsdState;

// Each row gives one layer's action and state, and the answer and stack depth expected afterwards.
// Action 1 stands for nothing: it passes through as 1 in normal play, but becomes 17 while
// g_eendperiod is 3. A real action such as 4 is returned unchanged even then. A finished layer is
// popped when the side asking differs from the side it was pushed for, or when that side is -1,
// and the emptied stack answers 0.
TEST_F(OsdStack, OperateMenuAnswersForTheTopLayer) {
  struct Case {
    const char *what;
    int result, done, layerSide, side, endPeriod;
    int expect, stackAfter;
  } cases[] = {
      {"a layer's nothing", 1, 0, 0, 0, 0, 1, 1},
      {"nothing during the period-end sequence", 1, 0, 0, 0, 3, 17, 1},
      {"another action stands", 4, 0, 0, 0, 3, 4, 1},
      {"finished, other side: popped, play resumes", 1, 1, 0, 1, 0, 0, 0},
      {"finished, own side: kept and operated", 1, 1, 1, 1, 0, 1, 1},
      {"finished, side -1: always popped", 1, 1, -1, -1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    GameGlobals::g_eendperiod = c.endPeriod;
    // A new layer for each case starts its counters at zero, so the pop count checked below
    // belongs to this case alone.
    Layer layer(c.result, c.done);
    OSD::Push(&layer, c.layerSide);
    EXPECT_EQ(OSD::OperateMenu(3, 0x40, 0x41, c.side), c.expect) << c.what;
    EXPECT_EQ(OSD::g_iStack, c.stackAfter) << c.what;
    // Only one layer was pushed, so a depth of 0 means exactly one pop and a depth of 1 means
    // none.
    EXPECT_EQ(layer.m_pops, 1 - c.stackAfter) << c.what;
    // The side and pad values are checked only for a layer that stayed on the stack and was
    // operated; a popped layer need not have received them.
    if (c.stackAfter) {
      EXPECT_EQ(layer.m_iTeam, c.side) << c.what;
      EXPECT_EQ(OSD::g_iController, 3u);
      EXPECT_EQ(OSD::g_iButtons, 0x40u);
      EXPECT_EQ(OSD::g_iButtonsDown, 0x41u);
    }
    // In the kept cases the stack still refers to this local layer, so it has to be emptied before
    // the layer goes out of scope.
    OSD::g_iStack = 0;
  }
  GameGlobals::g_eendperiod = 0;
  EXPECT_EQ(OSD::OperateMenu(0, 0, 0, 0), 0);  // an empty stack resumes play
}

TEST_F(OsdStack, PushCallsOnPushAndAFullStackRefuses) {
  // One layer more than the stack holds. The last push must leave the depth at kStackSize and must
  // not call VirtualOnPush on the refused layer, so a layer can take that call as proof that it is
  // on the stack.
  Layer layers[OSD::kStackSize + 1];
  for (Layer &l : layers) OSD::Push(&l, 1);
  EXPECT_EQ(OSD::g_iStack, OSD::kStackSize);
  EXPECT_EQ(layers[0].m_pushes, 1);
  EXPECT_EQ(layers[OSD::kStackSize].m_pushes, 0);
  EXPECT_EQ(layers[3].m_iTeam, 1);
}

// The quarter counts from zero, so 0 is the 1st and 4 the first overtime. Overtimes are numbered q
// - 3: quarter 12 gives OT9, the highest numbered one here, and 13 falls back to a plain "OT" or
// "Overtime". With g_eendperiod at 3 the end text turns to "FINAL" from quarter 3 on, but quarter
// 0 keeps "End of 1st Qtr" and the other forms are unaffected. A form outside the enum yields an
// empty string, not null.
TEST_F(OsdStack, QuarterTexts) {
  struct Case {
    int q, endPeriod;
    OSD::Quarter form;
    const char *text;
  } cases[] = {
      {0, 0, OSD::QuarterShort, "1st"},   {0, 0, OSD::QuarterLong, "1st Qtr"},  {0, 0, OSD::QuarterEnd, "End of 1st Qtr"},
      {1, 0, OSD::QuarterEnd, "Half Time"}, {2, 0, OSD::QuarterShort, "3rd"}, {3, 0, OSD::QuarterEnd, "End of 4th Qtr"},
      {3, 3, OSD::QuarterEnd, "FINAL"},   {3, 3, OSD::QuarterLong, "4th Qtr"},  {4, 0, OSD::QuarterShort, "OT1"},
      {4, 0, OSD::QuarterLong, "OT 1"},   {5, 0, OSD::QuarterEnd, "2nd Overtime"}, {12, 0, OSD::QuarterShort, "OT9"},
      {12, 3, OSD::QuarterEnd, "FINAL"},  {13, 0, OSD::QuarterEnd, "Overtime"}, {13, 0, OSD::QuarterShort, "OT"},
      {20, 3, OSD::QuarterEnd, "FINAL"},  {0, 3, OSD::QuarterEnd, "End of 1st Qtr"}, {1, 0, OSD::Quarter(7), ""},
  };
  for (const Case &c : cases) {
    GameGlobals::g_iQuarter = c.q;
    GameGlobals::g_eendperiod = c.endPeriod;
    EXPECT_STREQ(OSD::GetQuarterString(c.form), c.text) << c.q << " " << c.form << " " << c.endPeriod;
  }
}

// Under a minute the text is seconds and tenths, so 0, 7, 3 reads "7.3". From a minute up it is
// minutes and two-digit seconds with the tenths dropped, so 12, 0, 9 reads "12:00".
TEST_F(OsdStack, TimeTexts) {
  // The clock globals are saved here and put back at the end by hand, so that the last case's time
  // does not leak into other tests.
  const int16_t saved[3] = {GameGlobals::g_iTimeRemainingMinutes, GameGlobals::g_iTimeRemainingSeconds,
                            GameGlobals::g_iTimeRemainingTenths};
  struct Case {
    int16_t m, s, t;
    const char *text;
  } cases[] = {{0, 7, 3, "7.3"}, {1, 5, 0, "1:05"}, {12, 0, 9, "12:00"}, {0, 0, 0, "0.0"}, {0, 59, 9, "59.9"}};
  for (const Case &c : cases) {
    GameGlobals::g_iTimeRemainingMinutes = c.m, GameGlobals::g_iTimeRemainingSeconds = c.s;
    GameGlobals::g_iTimeRemainingTenths = c.t;
    EXPECT_STREQ(OSD::GetTimeString(), c.text);
  }
  GameGlobals::g_iTimeRemainingMinutes = saved[0], GameGlobals::g_iTimeRemainingSeconds = saved[1];
  GameGlobals::g_iTimeRemainingTenths = saved[2];
}

// DrawText returns the pen position after the last glyph, and the widened gap is counted after
// every glyph, the last included. With a gap of 2 widened to 4, "AB" from x 10 ends at 10 + 5 + 4
// + 3 + 4 = 26. A gap of -3 widens to 0, so the glyphs then stand edge to edge.
TEST_F(OsdStack, DrawTextWidensTheGapOnlyWhilePrinting) {
  Font font;
  font.m_spaceWidth = 4;
  font.m_glyph[uint8_t('A')].width = 5;
  font.m_glyph[uint8_t('B')].width = 3;
  // The font table is shared and one slot is about to point at a local font, so the whole table is
  // copied first and restored before that font is destroyed.
  Font *saved[Fonts::kFontCount];
  std::copy(std::begin(Fonts::s_font), std::end(Fonts::s_font), saved);
  IeRenderGS *gs = OSD::g_polybank.m_gs;
  OSD::g_polybank.m_gs = nullptr;  // pens only: nothing is drawn
  OSD::g_text.Init(&OSD::g_polybank, Fonts::s_font);
  Fonts::s_font[Fonts::FontSmall] = &font;
  struct Case {
    int16_t gap, widened;
  } cases[] = {{0, 1}, {2, 4}, {1, 2}, {-3, 0}};
  for (const Case &c : cases) {
    font.m_gap = c.gap;
    EXPECT_EQ(OSD::DrawText({128, 128, 128, 128}, 10, 20, "AB", 1, 1), 10 + 5 + c.widened + 3 + c.widened) << c.gap;
    // The font is shared by whoever prints with it, so the widening has to be undone after each
    // call, or the gap would grow from one text to the next.
    EXPECT_EQ(font.m_gap, c.gap);
    EXPECT_EQ(OSD::g_text.m_dropShadow, 0);
  }
  std::copy(std::begin(saved), std::end(saved), Fonts::s_font);
  OSD::g_polybank.m_gs = gs;
}

// Logos whose every byte is the team id (development logos: 200 + the reduced id).
std::vector<dm::PackageItem> logoFiles(int league, int development) {
  dm::Bytes sm(size_t(league) * dm::kLogoBytes), qv(size_t(development) * dm::kLogoBytes);
  // Byte i belongs to logo i / kLogoBytes, so a read that starts too early or runs too far picks
  // up a neighbour's value at the first or last byte of the logo.
  for (size_t i = 0; i < sm.size(); ++i) sm[i] = uint8_t(i / dm::kLogoBytes);
  for (size_t i = 0; i < qv.size(); ++i) qv[i] = uint8_t(200 + i / dm::kLogoBytes);
  return {{"smlogopal.dat", dm::logoPalette()}, {"smLogos.dat", sm}, {"qvtmLogos.dat", qv}};
}

TEST_F(OsdStack, EachSidesLogoComesFromItsOwnFileAndOffset) {
  LoadedPackage pack(logoFiles(31, 4));
  IePalette palette(256, IePalette::Layout32);
  // The palette is a local object, so the test holds a reference of its own to it while the logos
  // that use it come and go.
  palette.incRefCount();
  // The league file holds 31 logos, ids 0 to 30. Higher ids index the development file after 31 is
  // taken off: 34 becomes its entry 3, whose bytes are 203. Its four logos end at id 34, so 35 has
  // none, and neither has -1.
  struct Case {
    int id;
    int pixel;  // -1: no logo
  } cases[] = {{0, 0}, {11, 11}, {30, 30}, {31, 200}, {34, 203}, {35, -1}, {-1, -1}};
  for (const Case &c : cases) {
    IeBitmap *logo = OSD::LoadTeamLogo(pack.get(), &palette, c.id);
    if (c.pixel < 0) {
      EXPECT_EQ(logo, nullptr) << c.id;
      continue;
    }
    ASSERT_NE(logo, nullptr) << c.id;
    EXPECT_EQ(logo->width(), 128);
    EXPECT_EQ(logo->psm(), 0x13);
    EXPECT_TRUE(logo->flags() & IeBitmap::HasAlpha);
    EXPECT_EQ(logo->palette(), &palette);
    EXPECT_EQ(int(logo->pixels()[0]), c.pixel) << c.id;
    // The last byte is checked as well as the first, which shows that the whole logo came from one
    // entry.
    EXPECT_EQ(int(logo->pixels()[dm::kLogoBytes - 1]), c.pixel) << c.id;
    // LoadTeamLogo hands the bitmap over to its caller, so each one is deleted here.
    delete logo;
  }
}

TEST_F(OsdStack, AHomeDevelopmentTeamLeavesTheAwayLogoInTheLeagueFile) {
  LoadedPackage pack(logoFiles(31, 4));
  // Id 33 is entry 2 of the development file, hence the 202 expected below, while 5 is read
  // straight from the league file. Taking both logos from the file chosen for the home side would
  // give the wrong away logo.
  overlay->m_teamId[0] = 33;
  overlay->m_teamId[1] = 5;
  OSD::LoadDisplay(pack.get());
  ASSERT_NE(OSD::g_pBitmap[OSD::kHomeLogo], nullptr);
  ASSERT_NE(OSD::g_pBitmap[OSD::kAwayLogo], nullptr);
  EXPECT_EQ(OSD::g_pBitmap[OSD::kHomeLogo]->pixels()[100], 202);
  EXPECT_EQ(OSD::g_pBitmap[OSD::kAwayLogo]->pixels()[100], 5);
  // The palette is copied as stored.
  const dm::Bytes stored = dm::logoPalette();
  EXPECT_EQ(std::memcmp(OSD::g_logoPalette->entries(), stored.data(), 1024), 0);
  OSD::Shutdown();
}

// Seventeen league logos cover ids 0 to 16, so the away team's 16 is the last one in the file. No
// development logos are needed for these two teams.
TEST_F(OsdStack, TheDiscsDisplayFilesLoadWhole) {
  std::vector<dm::PackageItem> files = dm::osdFontFiles();
  for (const dm::PackageItem &l : logoFiles(17, 0)) files.push_back(l);
  LoadedPackage pack(files);
  overlay->m_teamId[0] = 11, overlay->m_teamId[1] = 16;
  OSD::LoadDisplay(pack.get());
  for (int slot = 0; slot < Fonts::kFontCount; ++slot) {
    ASSERT_NE(Fonts::s_font[slot], nullptr) << slot;
    EXPECT_NE(Fonts::s_font[slot]->m_bitmap, nullptr) << slot;
  }
  // Slots 0, 1 and 2 hold the same Font object, so a change made through one of them shows in the
  // others.
  EXPECT_EQ(Fonts::s_font[0], Fonts::s_font[2]);
  EXPECT_EQ(Fonts::s_font[1], Fonts::s_font[2]);
  EXPECT_EQ(Fonts::s_font[Fonts::FontSmall]->m_height, 17);
  EXPECT_EQ(Fonts::s_font[Fonts::FontClock]->m_height, 30);
  EXPECT_GT(Fonts::s_font[Fonts::FontSmall]->GetWidthN("MENU", 4), 20);
  EXPECT_NE(OSD::g_pBitmap[OSD::kHomeLogo], nullptr);
  // The text helper points at the shared table itself and not at a copy, so a font put into a slot
  // later is seen by it too.
  EXPECT_EQ(OSD::g_text.m_fonts, Fonts::s_font);
  OSD::Shutdown();
}

// Damaged metrics and logo files: the font or the logo is left empty, nothing else happens.
TEST_F(OsdStack, DamagedMetricsAndLogoFilesLeaveThatPartEmpty) {
  std::vector<dm::PackageItem> files = dm::osdFontFiles();
  for (const dm::PackageItem &l : logoFiles(17, 0)) files.push_back(l);
  overlay->m_teamId[0] = 11, overlay->m_teamId[1] = 16;
  // A fixed seed gives the same sequence of damage on each run, so a failing round number can be
  // reproduced.
  testsupport::Mutator m{7};
  for (int round = 0; round < 120; ++round) {
    std::vector<dm::PackageItem> damaged = files;
    // Only the .dat files are candidates for damage; all others reach the loader as they were
    // made.
    for (dm::PackageItem &f : damaged)
      if (f.name.ends_with(".dat") && m.next(2)) f.bytes = m.mutate(f.bytes);
    LoadedPackage pack(damaged);
    // Each round loads on top of the display left by the round before, as Shutdown runs only once
    // after the loop. Repeated loading is therefore exercised along with the damage.
    OSD::LoadDisplay(pack.get());
    for (int slot : {Fonts::FontSmall, Fonts::FontStatPanel, Fonts::FontClock}) {
      const Font *f = Fonts::s_font[slot];
      ASSERT_NE(f, nullptr);
      if (!f->m_bitmap) EXPECT_EQ(f->m_height, 0) << round;
      // An intact or same-sized file keeps printing safe: widths stay sums of 16-bit fields.
      (void)f->GetWidthN("AZ az 09", 8);
    }
  }
  OSD::Shutdown();
}

}  // namespace
