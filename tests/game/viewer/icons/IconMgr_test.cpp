// The player icons' choices: who shows which icon in which colour as people pick pass receivers
// and defenders, where a player out of view gets his arrow, the mailbox that lapses after a frame,
// the name tags, and the court viewer's icon operations those choices drive.
#include "game/viewer/icons/iconmgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/court/CourtViewer.h"
#include "game/viewer/icons/Icon.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/stats/lowmem.h"

namespace {

// Fixture that swaps shared state for known values: ten players with no human among them, a fixed
// camera, and its own court and overlay. The static calls under test then act on m_court and
// m_overlay, so results are read straight from their icons, arrows and name tags. The player,
// camera and manager values are static, so whatever a test changes there outlives it unless
// TearDown or the test itself puts it back.
class Icons : public ::testing::Test {
 protected:
  void SetUp() override {
    m_players = PlayerModel::s_numPlayers;
    m_humans = PlayerModel::s_numHumans;
    PlayerModel::s_numPlayers = 10;
    for (PlayerModel &m : PlayerModel::s_aplayermodel) {
      // -1 marks a computer player; 0 and up is the number of the controller a human holds.
      m.m_iconController = -1;
      m.m_iconHasBall = 0;
      m.m_turboInUse = 0;
    }
    // Slots 0 to 4 attack and 5 to 9 defend; the defender case of the style table relies on this
    // split.
    for (int i = 0; i < 10; ++i) PlayerModel::s_aplayermodel[i].m_iconOffense = i < 5;
    IeCamera &cam = BaseViewer::s_camera;
    m_camera = {cam.location(), cam.direction(), cam.horizontalFov()};
    // From mid-court's sideline toward the far side: screen right is +x.
    aim(Vec3(0, 10, 40), Vec3(0, 0, -1));
    for (Icon *&icon : m_court.m_icons) icon = new Icon(ColorRGBA::WHITE, Icon::IconX, 1.0f, Icon::BlendAlpha);
    m_court.m_replayIcon = new Icon(ColorRGBA::WHITE, Icon::IconReplay, 1.0f, Icon::BlendAlpha);
    // The exchange installs the fixture's overlay and returns the previous pointer, which TearDown
    // must put back because m_overlay dies with the fixture.
    m_savedOverlay = std::exchange(OverlayViewer::s_ov, &m_overlay);
    m_overlay.m_nameTags = new NameTag[OverlayViewer::kTags];
    m_overlay.m_arrows = new Arrow[OverlayViewer::kTags];
  }
  void TearDown() override {
    IconMgr::InitPassIcons();
    IconMgr::g_selOffCpuOnly = IconMgr::g_selDefCpuOnly = false;
    PlayerModel::s_numPlayers = m_players;
    PlayerModel::s_numHumans = m_humans;
    for (PlayerModel &m : PlayerModel::s_aplayermodel) {
      m.m_iconController = -1;
      m.m_iconHasBall = m.m_iconOffense = 0;
      m.GetKinematics()->m_location = Vec3();
    }
    // The replay test leaves the replay flag and a focus slot set, so both are cleared here for
    // the tests that follow.
    BaseViewer::s_stateFlags = 0;
    g_iconMgr.m_replayFocus = -1;
    aim(m_camera.location, m_camera.direction, m_camera.hfov);
    OverlayViewer::s_ov = m_savedOverlay;
    // These icons took stand-in textures: the next icons load their own.
    Icon::releaseTextures();
  }
  // The default of 60 degrees must agree with the 30-degree half angle in pastRightEdge; change
  // one and the other has to follow.
  static void aim(const Vec3 &eye, const Vec3 &dir, float hfov = 60.0f) {
    IeCamera &cam = BaseViewer::s_camera;
    cam.setLocation(eye);
    cam.setDirection(dir);
    cam.setUpVector(Vec3(0, 1, 0));
    cam.setHorizontalFov(hfov);
    cam.update();
  }
  static PlayerModel &model(int i) { return PlayerModel::s_aplayermodel[i]; }
  // Tests give places in feet while the model's location is in inches, so (5, 0, 10) is stored as
  // (60, 0, 120).
  static void place(int i, const Vec3 &feet) { model(i).GetKinematics()->m_location = feet * 12.0f; }
  // The floor point at the view's right edge, a fraction k of the half-width beyond it, at depth z.
  static Vec3 pastRightEdge(float k, float depth) {
    // Valid only for the camera SetUp aims, at z = 40 looking down -z. At depth 30 the half-width
    // is tan(30°) * 30 = 17.32 ft, so k = 0.1 gives x = 19.05 and z = 10.
    const float half = std::tan(30.0f * 3.1415927f / 180.0f) * depth;
    return Vec3(half * (1.0f + k), 0.0f, 40.0f - depth);
  }

  int m_players = 0, m_humans = 0;
  struct {
    Vec3 location, direction;
    float hfov;
  } m_camera;
  CourtViewer m_court;
  OverlayViewer m_overlay;
  OverlayViewer *m_savedOverlay = nullptr;
};

TEST_F(Icons, StylesFollowWhoIsChoosing) {
  struct Slot {
    int shown = 0, type = 0, colour = 0;
  };
  // Each row sets the controllers, the ball and the two selections, then lists the ten slots'
  // expected {shown, type, colour}. An empty {} means not shown. Button types follow the position
  // within the team: slot 3 and slot 8 both expect type 3.
  struct Case {
    const char *what;
    int humans;
    int controller[10];  // -1 computer
    int ballHolder;
    int offPass, defSel;
    bool offCpuOnly;
    Slot want[10];
  } const cases[] = {
      {"one human passing: buttons by position in the solo colours; his star with the ball",
       1,
       {-1, -1, 0, -1, -1, -1, -1, -1, -1, -1},
       2,
       0,
       -1,
       false,
       {{1, 0, 1}, {1, 1, 2}, {1, 6, 0}, {1, 3, 7}, {1, 4, 0}, {}, {}, {}, {}, {}}},
      {"one human without the ball, nobody choosing",
       1,
       {-1, -1, 0, -1, -1, -1, -1, -1, -1, -1},
       0,
       -1,
       -1,
       false,
       {{}, {}, {1, 5, 0}, {}, {}, {}, {}, {}, {}, {}}},
      {"two humans, controller 3 passing: team-mates in 3's colour, the other human keeps his button",
       2,
       {1, 3, -1, -1, -1, -1, -1, -1, -1, -1},
       1,
       3,
       -1,
       false,
       {{1, 0, 1}, {1, 6, 3}, {1, 2, 3}, {1, 3, 3}, {1, 4, 3}, {}, {}, {}, {}, {}}},
      {"two humans, computer team-mates only: the other human shows his star",
       2,
       {1, 3, -1, -1, -1, -1, -1, -1, -1, -1},
       1,
       3,
       -1,
       true,
       {{1, 5, 1}, {1, 6, 3}, {1, 2, 3}, {1, 3, 3}, {1, 4, 3}, {}, {}, {}, {}, {}}},
      {"a defender switching: his defence star and the other defenders' buttons",
       1,
       {-1, -1, -1, -1, -1, -1, -1, 0, -1, -1},
       0,
       -1,
       0,
       false,
       {{}, {}, {}, {}, {}, {1, 0, 1}, {1, 1, 2}, {1, 7, 0}, {1, 3, 7}, {1, 4, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PlayerModel::s_numHumans = c.humans;
    IconMgr::g_offPassCtrl = c.offPass;
    IconMgr::g_defSelCtrl = c.defSel;
    IconMgr::g_selOffCpuOnly = c.offCpuOnly;
    for (int i = 0; i < 10; ++i) {
      model(i).m_iconController = c.controller[i];
      model(i).m_iconHasBall = i == c.ballHolder;
      // Slots are set and decided one at a time, so while slot i is chosen the later slots still
      // carry the previous case's controller and ball.
      g_iconMgr.ChooseStyle(i, &model(i));
      EXPECT_EQ(g_iconMgr.m_shown[i], c.want[i].shown) << "slot " << i;
      // A hidden slot's type and colour are left unchecked, since the table gives no expectation
      // for them.
      if (!c.want[i].shown) continue;
      EXPECT_EQ(g_iconMgr.m_type[i], c.want[i].type) << "slot " << i;
      EXPECT_EQ(g_iconMgr.m_colorIndex[i], c.want[i].colour) << "slot " << i;
    }
  }
}

TEST_F(Icons, APlayerOutOfViewGetsAnArrowAtTheEdgeInsteadOfAnIcon) {
  model(2).m_iconController = 0;
  PlayerModel::s_numHumans = 1;
  place(2, pastRightEdge(0.1f, 30.0f));
  place(0, Vec3(0, 0, 10));  // a computer player nobody chooses, in view
  Vec2 screen;
  Vec3 floor;
  EXPECT_TRUE(IconMgr::GetPositions(2, &model(2), screen, floor));
  // Screen positions run from 0 to 1. A tenth of a half-width past the edge would be 0.5 + 0.5 *
  // 1.1 = 1.05, so 1.0 shows the result is clamped. EdgePoint then pulls it in to 0.95.
  EXPECT_FLOAT_EQ(screen.x, 1.0f);
  Vec2 dir;
  const Vec2 edge = IconMgr::EdgePoint(screen, dir);
  EXPECT_FLOAT_EQ(edge.x, 0.95f);
  EXPECT_GT(dir.x, std::fabs(dir.y));
  IconMgr::Update();
  // Icon and arrow exclude each other for the human in slot 2, while the computer player in slot
  // 0, in view but unchosen, gets neither.
  EXPECT_EQ(m_court.m_icons[2]->m_enabled, 0);
  EXPECT_TRUE(m_overlay.m_arrows[2].m_on);
  EXPECT_EQ(m_overlay.m_arrows[2].m_color, g_iconMgr.m_colors[0] | 0x40000000u);  // the arrow keeps its alpha bit set
  EXPECT_EQ(m_court.m_icons[0]->m_enabled, 0);
  EXPECT_FALSE(m_overlay.m_arrows[0].m_on);
  // Back in view: the disc under him at his feet, no arrow.
  place(2, Vec3(5, 0, 10));
  IconMgr::Update();
  EXPECT_EQ(m_court.m_icons[2]->m_enabled, 1);
  // The model stands at (60, 0, 120) inches, so this also checks the conversion back to feet for
  // the court's icon.
  EXPECT_EQ(m_court.m_icons[2]->translation(), Vec3(5, 0, 10));
  EXPECT_EQ(m_court.m_icons[2]->m_type, Icon::IconOffense);
  EXPECT_FALSE(m_overlay.m_arrows[2].m_on);
}

TEST_F(Icons, APlayerAtOrBehindTheCameraIsOffScreenWithADirection) {
  struct Case {
    // The eye is at (0, 10, 40) looking down -z. The first two places have zero depth, where a
    // perspective division has no finite answer; the last two have negative depth.
    Vec3 at;
    float wantX;  // the edge the arrow goes to (0 any)
  } const cases[] = {
      {Vec3(0, 10, 40), 0},      // on the eye itself
      {Vec3(0, 0, 40), 0},       // in the camera's plane
      {Vec3(20, 0, 50), 0.95f},  // behind, to the right
      {Vec3(-20, 0, 50), 0.05f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
    place(0, c.at);
    Vec2 screen, dir;
    Vec3 floor;
    EXPECT_TRUE(IconMgr::GetPositions(0, &model(0), screen, floor));
    // An ASSERT, because EdgePoint has nothing meaningful to work on if the position is not
    // finite; a failure ends the whole test, not just this case.
    ASSERT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
    const Vec2 edge = IconMgr::EdgePoint(screen, dir);
    EXPECT_TRUE(std::isfinite(edge.x) && std::isfinite(edge.y));
    EXPECT_TRUE(edge.x == 0.05f || edge.x == 0.95f || edge.y == 0.05f || edge.y == 0.95f);
    // Guards against mirroring. For (20, 0, 50) the depth is -10, and dividing 20 by it gives a
    // negative x, which would send the arrow left although the player is to the right.
    if (c.wantX != 0) EXPECT_FLOAT_EQ(edge.x, c.wantX);
  }
}

TEST_F(Icons, ASelectionShowsInTheNextUpdateOnly) {
  PlayerModel::s_numHumans = 1;
  model(2).m_iconController = 0;
  model(2).m_iconHasBall = 1;
  // Puts slots 0 to 4 at x = -8, -4, 0, 4 and 8, 30 ft from the camera. The half-width there is
  // about 17 ft, so all five are in view and none trades his icon for an arrow.
  for (int i = 0; i < 5; ++i) place(i, Vec3(float(i * 4 - 8), 0, 10));
  IconMgr::g_offPassCtrl = 0;  // posted during the players' update
  IconMgr::Update();
  EXPECT_EQ(m_court.m_icons[0]->m_enabled, 1);
  EXPECT_EQ(m_court.m_icons[4]->m_type, Icon::IconTriangle);
  // Update consumes the posted controller number and resets it to -1, so whoever is choosing must
  // post it again before each update.
  EXPECT_EQ(IconMgr::g_offPassCtrl, -1);
  IconMgr::Update();  // not posted again: lapsed
  EXPECT_EQ(m_court.m_icons[0]->m_enabled, 0);
  EXPECT_EQ(m_court.m_icons[2]->m_enabled, 1);
}

TEST_F(Icons, NameTagsShowForHumansAndTheHolderAndInAReplayForTheFocusOnly) {
  const uint8_t option = Options->m_option[LowmemGameOptions::IconsAndTags];
  Options->m_option[LowmemGameOptions::IconsAndTags] = 1;
  model(2).m_iconController = 0;
  // The holder is a computer player on the defending side, so his tag can come only from having
  // the ball.
  model(6).m_iconHasBall = 1;
  IconMgr::Update();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m_overlay.m_nameTags[i].m_visible != 0, i == 2 || i == 6) << i;
  BaseViewer::s_stateFlags = BaseViewer::StateReplay;
  // Slots 2 and 6 keep their controller and ball, which shows that a replay's focus replaces the
  // usual rule instead of adding to it.
  g_iconMgr.m_replayFocus = 8;
  IconMgr::Update();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m_overlay.m_nameTags[i].m_visible != 0, i == 8) << i;
  // The replay flag and focus are still set here, so the option being off must win over both.
  Options->m_option[LowmemGameOptions::IconsAndTags] = 0;
  IconMgr::Update();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(m_overlay.m_nameTags[i].m_visible) << i;
  // TearDown does not restore this option. The checks above are EXPECTs, so a failing one still
  // reaches this line.
  Options->m_option[LowmemGameOptions::IconsAndTags] = option;
}

TEST_F(Icons, TheCourtViewersIconOperations) {
  ColorRGBA red(1, 0, 0, 1);
  CourtViewer::UpdateIcon(3, Vec3(1, 0, 2), red, Icon::IconOffenseBall, 1.0f, 3.0f);
  Icon *icon = m_court.m_icons[3];
  EXPECT_EQ(icon->m_enabled, 1);
  EXPECT_EQ(icon->m_color, red);
  EXPECT_EQ(icon->m_layers, 2);
  // Turns degrees per second into radians per frame. At 60 frames a second, 300 degrees per second
  // is 5 degrees, or 0.0873 radians, a frame.
  const float perFrame = 3.1415927f / float(BaseViewer::s_frameRate) / 180.0f;
  EXPECT_NEAR(icon->m_innerSpin, 70.0f * perFrame, 1e-6f);
  EXPECT_NEAR(icon->m_outerSpin, 300.0f * perFrame, 1e-6f);
  CourtViewer::EnableIcon(3, false);
  EXPECT_EQ(icon->m_enabled, 0);
  // Index -1 addresses the replay icon instead of a player's.
  CourtViewer::EnableIcon(-1, true);
  EXPECT_EQ(m_court.m_replayIcon->m_enabled, 1);
  CourtViewer::SetReplayIconPos(4, -6);
  // The two arguments are x and z; the height of 0.15 is supplied by the call itself.
  EXPECT_EQ(m_court.m_replayIcon->translation(), Vec3(4, 0.15f, -6));
  CourtViewer::LockReplayIcon(true);
  EXPECT_FLOAT_EQ(m_court.m_replayIcon->m_innerScale, 0.82f);
  EXPECT_FLOAT_EQ(m_court.m_replayIcon->m_outerSpin, 0.0f);
  CourtViewer::LockReplayIcon(false);
  EXPECT_FLOAT_EQ(m_court.m_replayIcon->m_outerScale, 1.1f);
  CourtViewer::UpdateIcon(10, Vec3(), red, Icon::IconX, 1, 1);  // no such icon: nothing happens
  CourtViewer::EnableIcon(12, true);
}

TEST_F(Icons, AnIconDrawsOnlyWhileEnabledAndItsAnglesWrap) {
  Icon icon(ColorRGBA::WHITE, Icon::IconOffenseBall, 1.0f, Icon::BlendAlpha);
  IeRenderVU r;
  icon.m_enabled = 0;
  icon.draw(&r);
  EXPECT_TRUE(r.draws().empty());
  icon.m_enabled = 1;
  // Half a step short of a full turn, so one update overshoots by half a step. The expected 0
  // shows that the angle snaps to the start and the excess is dropped.
  icon.m_outerAngle = 2.0f * 3.1415927f - icon.m_outerSpin * 0.5f;
  // The mirror case: half a step minus a whole one is below zero, and the angle snaps to exactly a
  // full turn.
  icon.m_innerAngle = icon.m_innerSpin * 0.5f;  // spins backwards for type 6
  icon.update();
  icon.draw(&r);
  EXPECT_EQ(r.draws().size(), 2u);  // both layers
  EXPECT_FLOAT_EQ(icon.m_outerAngle, 0.0f);
  EXPECT_FLOAT_EQ(icon.m_innerAngle, 2.0f * 3.1415927f);
  Icon::releaseTextures();
}

}  // namespace
