// The menu system over the disc tool's menu package: the screen files built and handed to their
// screens, the top screen's group displayed as screens are pushed and popped, and the registered
// screens drawn through the real renderer, each matching its golden picture.
#include "game/viewer/mash/MenuSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "game/ai/gameglobals.h"
#include "game/ai/padmgr.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/package_writer.h"

namespace {

class MenuScreens : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    ASSERT_TRUE(dm::writePackage(dm::menuPackageItems(), m_bytes));
    m_buf = std::make_unique<FileBuf>(reinterpret_cast<char *>(m_bytes.data()), unsigned(m_bytes.size()));
    const Package *pack = reinterpret_cast<const Package *>(m_buf->m_data);
    IeGstFile::setGstPack(pack);
    menus.SetScreenPack(pack);
    menus.Init();
    menus.SetScreenPack(nullptr);
    IeGstFile::setGstPack(nullptr);
    for (int p = 0; p < 8; ++p) overlay->m_controllerTeam[p] = overlay->m_controllerPlayer[p] = -1;
    g_pauseMenu.reset();
    g_menuSystem.m_ownerPad = -1;
  }
  void TearDown() override {
    while (!menus.Empty()) menus.PopScreen();
    MashTexture::clear();
    for (int f = 0; f < MashText::kFonts; ++f) MashText::texture(MashText::FontType(f))->release();
    m_buf.reset();
    tearDownRig();
  }
  gs::Picture draw() {
    IeRenderGS &rgs = BaseViewer::s_rendGS;
    IeDisplay *savedTarget = rgs.displayTarget();
    rgs.setDisplayTarget(m_display.get());
    rgs.initialize();
    m_display->vsync();
    m_display->flip();
    menus.Draw();
    gs::Picture p = show();
    rgs.setDisplayTarget(savedTarget);
    return p;
  }

  MenuSystem menus;
  dm::Bytes m_bytes;
  std::unique_ptr<FileBuf> m_buf;
};

TEST_F(MenuScreens, EachScreenFileGoesToTheScreenOfItsTitle) {
  const struct {
    const char *title;
    MenuScreen *screen;
  } rows[] = {{"pause menu", &g_pauseMenu}, {"controllers", &g_controllersMenu}, {"disconnect", &g_controllerDisconnect}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.title);
    ASSERT_NE(r.screen->group(), nullptr);
    EXPECT_STREQ(r.screen->group()->getName(), r.title);
    EXPECT_EQ(r.screen->group()->getCallback(), nullptr) << "a group keeps no callback; its objects have it";
  }
  // The controller screen's port animations are there, one a port.
  for (int p = 1; p <= 8; ++p)
    EXPECT_NE(g_controllersMenu.group()->getAnimation(("ctrl" + std::to_string(p) + "anim").c_str(), true), nullptr) << p;
}

TEST_F(MenuScreens, TheTopScreensGroupIsDisplayed) {
  EXPECT_EQ(menus.displayed(), nullptr);
  menus.PushScreen("pause menu");
  EXPECT_EQ(menus.displayed(), g_pauseMenu.group());
  menus.PushScreen("controllers");
  EXPECT_EQ(menus.displayed(), g_controllersMenu.group());
  menus.PushScreen("scoreboard");  // no file yet: nothing shows
  EXPECT_EQ(menus.displayed(), nullptr);
  menus.PopScreen();
  EXPECT_EQ(menus.displayed(), g_controllersMenu.group());
  menus.PopScreen();
  EXPECT_EQ(menus.displayed(), g_pauseMenu.group());
  menus.PopScreen();
  EXPECT_EQ(menus.displayed(), nullptr);
}

TEST_F(MenuScreens, PortIconsSitOnTheirTeamsFrames) {
  overlay->m_controllerTeam[0] = 0;
  overlay->m_controllerTeam[1] = 1;
  menus.PushScreen("controllers");
  const int want[3] = {5, 15, 0};
  for (int p = 0; p < 3; ++p) {
    MashAnimation *a = g_controllersMenu.group()->getAnimation(("ctrl" + std::to_string(p + 1) + "anim").c_str(), true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_frame, want[p]) << p;
  }
}

TEST_F(MenuScreens, EachScreenMatchesItsGolden) {
  overlay->m_controllerTeam[0] = 0;
  overlay->m_controllerTeam[1] = 1;
  // The pause menu's entries as the match leaves them: three time-outs of seven, no substitutions.
  GameGlobals::g_anTimeoutsRemaining[0] = 3;
  GameGlobals::g_nMaxTimeouts = 7;
  GameGlobals::g_abCanCallTimeout[0] = 1;
  GameGlobals::g_bCanSubstitute = 0;
  Replay::g_replay.m_frameCount = 0;
  for (const char *title : {"controllers", "pause menu", "disconnect"}) {
    SCOPED_TRACE(title);
    menus.PushScreen(title);
    // The pause menu's link texts fade in over its first frames.
    for (int f = 0; f < 12; ++f) menus.Update();
    const gs::Picture p = draw();
    std::string name = std::string("menu_") + title;
    for (char &c : name)
      if (c == ' ') c = '_';
    EXPECT_TRUE(golden::matchesGolden(name, p.rgba, p.width, p.height));
    menus.PopScreen();
  }
}

}  // namespace

namespace {

const std::string kPauseLinks[] = {"time out", "substitution", "controllers", "player controls", "camera settings",
                                   "replay", "team strategy", "player stats", "game stats", "shot chart",
                                   "game options", "game rules", "quit game", "rematch"};

// Keys on the pause menu of the menu system the screens pop themselves from.
class PauseMenuKeys : public MenuScreens {
 protected:
  void SetUp() override {
    MenuScreens::SetUp();
    while (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
    g_menuSystem.PushScreen("pause menu");
  }
  void TearDown() override {
    while (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
    MenuScreens::TearDown();
  }
  int keys(std::initializer_list<int> buttons) {
    int r = MenuNoAction;
    for (int b : buttons) r = g_menuSystem.Operate(b, 0);
    return r;
  }
  bool boxShown() { return g_pauseMenu.group()->getObject("confirm", true)->getVisibility(); }
};

TEST_F(PauseMenuKeys, QuitAndRematchAskFirst) {
  const int down12[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  for (int b : down12) g_menuSystem.Operate(b, 0);
  ASSERT_STREQ(g_pauseMenu.currentLink(), "quit game");
  EXPECT_EQ(keys({ButtonCross}), MenuNoAction);
  EXPECT_TRUE(boxShown());
  unsigned color = 0x7FFFFFFFu;
  EXPECT_STREQ(g_pauseMenu.getText(const_cast<char *>("confirmtext"), color), "Quit Current Game");
  EXPECT_EQ(keys({ButtonTriangle}), MenuNoAction) << "triangle closes only the box";
  EXPECT_FALSE(boxShown());
  EXPECT_FALSE(g_menuSystem.Empty());
  EXPECT_EQ(keys({ButtonCross, ButtonCross}), MenuQuitGame);
  EXPECT_TRUE(g_menuSystem.Empty());

  g_menuSystem.PushScreen("pause menu");
  EXPECT_EQ(keys({ButtonDown, ButtonDown, ButtonCross}), MenuNoAction);  // the bar stops on "rematch"
  ASSERT_STREQ(g_pauseMenu.currentLink(), "rematch");
  EXPECT_STREQ(g_pauseMenu.getText(const_cast<char *>("confirmtext"), color), "Restart Current Game");
  EXPECT_EQ(keys({ButtonCross}), MenuRestartGame);
}

TEST_F(PauseMenuKeys, TheBarRestsOnTheCurrentLink) {
  MashAnimation *bar = g_pauseMenu.group()->getAnimation("menubaranim", true);
  ASSERT_NE(bar, nullptr);
  const int presses[] = {ButtonUp, ButtonDown, ButtonDown, ButtonUp, ButtonDown, ButtonDown, ButtonDown, ButtonUp,
                         ButtonUp, ButtonUp, ButtonUp, ButtonUp};
  for (int i = 0; i < 20; ++i)
    for (int b : presses) {
      g_menuSystem.Operate(i % 3 == 0 ? ButtonDown : b, 0);
      for (int f = 0; f < 4; ++f) g_menuSystem.Update();
      ASSERT_EQ(bar->m_frame, int(std::find(std::begin(kPauseLinks), std::end(kPauseLinks),
                                            std::string(g_pauseMenu.currentLink())) - std::begin(kPauseLinks)));
    }
}

TEST_F(PauseMenuKeys, UnavailableEntriesAreDimmed) {
  struct Case {
    const char *name;
    int ownerTeam;
    int replayFrames;
    uint32_t gameType;
    const char *dimmed;  // the texts that come back dimmed
  } cases[] = {
      {"no team", -1, 100, 8, "menutext1 menutext2 menutext7 menutext11"},
      {"short replay", 0, 19, 8, "menutext6 menutext11"},
      {"game type 9", 0, 100, 9, "menutext11 menutext12"},
  };
  GameGlobals::g_anTimeoutsRemaining[0] = 3;
  GameGlobals::g_abCanCallTimeout[0] = 1;
  GameGlobals::g_bCanSubstitute = 1;
  GameGlobals::g_bSubstitutionPending = 0;
  const uint32_t savedType = overlay->m_gameType;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    overlay->m_controllerTeam[2] = int8_t(c.ownerTeam);
    g_menuSystem.m_ownerPad = 2;
    Replay::g_replay.m_frameCount = c.replayFrames;
    overlay->m_gameType = c.gameType;
    g_pauseMenu.init();
    for (const char *name : {"menutext1", "menutext2", "menutext6", "menutext7", "menutext11", "menutext12"}) {
      unsigned color = 0x7FFFFFFFu;
      g_pauseMenu.getText(const_cast<char *>(name), color);
      const bool dimmed = std::string(" ") .append(c.dimmed).append(" ").find(std::string(" ") + name + " ") != std::string::npos;
      EXPECT_EQ(color, dimmed ? 0x3C999999u : 0x7FFFFFFFu) << name;
    }
    unsigned red = 0x7F0000FFu;
    g_pauseMenu.getText(const_cast<char *>("menutext11"), red);
    EXPECT_EQ(red, 0x7F0000FFu) << "only pure white or black dims";
  }
  overlay->m_gameType = savedType;
  Replay::g_replay.m_frameCount = 0;
  g_menuSystem.m_ownerPad = -1;
}

}  // namespace

namespace {

TEST_F(MenuScreens, DisconnectTextNamesThePortAndTheMultitapSlot) {
  struct Case {
    int lost;
    const char *want;
  } cases[] = {{6, "Please reinsert controller in controller port 2-C\n"},
               {4, "Please reinsert controller in controller port 2\n"},
               {0, "Please reinsert controller in controller port 1\n"}};
  const int savedLost = Controller.m_lostPad;
  g_menuSystem.m_ownerPad = -1;
  for (const Case &c : cases) {
    Controller.m_lostPad = c.lost;
    unsigned color = 0x7FFFFFFFu;
    const char *text = g_controllerDisconnect.getText(const_cast<char *>("ctrltext"), color);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.want) << c.lost;
  }
  Controller.m_lostPad = savedLost;
}

TEST_F(MenuScreens, LockTextsNameTheLockedPlayerOnHisSide) {
  std::snprintf(overlay->m_playerInfo[0][2].m_lastName, 16, "Home%d", 2);
  std::snprintf(overlay->m_playerInfo[1][1].m_lastName, 16, "Away%d", 1);
  overlay->m_controllerTeam[3] = 0;
  overlay->m_controllerPlayer[3] = 2;
  overlay->m_controllerTeam[4] = 1;
  overlay->m_controllerPlayer[4] = 6;
  unsigned color = 0;
  EXPECT_STREQ(g_controllersMenu.getText(const_cast<char *>("rlock3"), color), "Home2");
  EXPECT_EQ(g_controllersMenu.getText(const_cast<char *>("llock3"), color), nullptr) << "the other side's field";
  EXPECT_STREQ(g_controllersMenu.getText(const_cast<char *>("llock4"), color), "Away1");
  EXPECT_EQ(g_controllersMenu.getText(const_cast<char *>("rlock5"), color), nullptr) << "not locked";
  EXPECT_EQ(g_controllersMenu.getText(const_cast<char *>("rlock9"), color), nullptr) << "no such port";
}

}  // namespace
