// The camera editor on a harness pad: cross steps through the camera table's rows, START switches
// to editing, the direction buttons choose the value and R1/R2 change it on a copy of the row that
// the row's camera then shows; the arrows stand at each row's camera and point at what it sees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ai/cammgr.h"
#include "game/ai/padmgr.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/camera/EditCam.h"
#include "game/viewer/camera/GameCam.h"
#include "libraries/graphics/Transform.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class EditCamTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    Options->m_option[LowmemGameOptions::CameraPreset] = 0;
    CameraMgr.Init();
    Controller.m_startPressedPort = 0;
    ulpadMgr.m_pad[0] = ulPad();
    soundFX = SoundFX();
    editCam::bIconsInit = 0;
    g_CamIconMgr.Release();
    testing::internal::CaptureStdout();
    m_cam.Select(0);
    m_resetOutput = testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    ulpadMgr.m_pad[0] = ulPad();
    Controller.m_startPressedPort = -1;
    soundFX = SoundFX();
    g_CamIconMgr.Release();
    g_CamIconMgr.m_visible = 0;
    editCam::bIconsInit = 0;
    g_disolve.Stop(false);
    CameraMgr.Init();
    PlayersTest::TearDown();
  }

  // One editor frame with these buttons newly pressed (and held).
  void frame(unsigned newPress, unsigned held = 0) {
    ulPad &p = ulpadMgr.m_pad[0];
    p.m_newPress = (unsigned short)newPress;
    p.m_held = (unsigned short)(held | newPress);
    Vec3 t;
    testing::internal::CaptureStdout();
    m_cam.UpdateTarget(t);
    m_output = testing::internal::GetCapturedStdout();
    p.m_newPress = p.m_held = 0;
  }
  std::string rowName() const { return m_cam.m_camDef.m_name ? m_cam.m_camDef.m_name : ""; }

  editCam m_cam;
  std::string m_resetOutput, m_output;
};

TEST_F(EditCamTest, ResetStartsFreeWithAnIconForEveryRow) {
  EXPECT_NE(m_resetOutput.find("edcam Reset\n"), std::string::npos);
  EXPECT_NE(m_resetOutput.find("cameditor has 30 cameras\n"), std::string::npos);
  EXPECT_EQ(m_cam.m_enabled, 1);
  EXPECT_EQ(m_cam.m_ceMode, editCam::FREE);
  EXPECT_EQ(m_cam.m_instance, -1);
  EXPECT_EQ(g_CamIconMgr.m_numIcons, 30);
  EXPECT_EQ(g_CamIconMgr.m_visible, 1);
  // Icon i stands at row i's camera and points at what it looks at (feet).
  for (int row : {0, 5, 8}) {
    SCOPED_TRACE(row);
    t_CamDef copy;
    const CameraView *cam = m_cam.GetSelCam(row, &copy);
    ASSERT_NE(cam, nullptr);
    const IeTransform *icon = g_CamIconMgr.Icon(row);
    const Vec3 at = editCam::CameraPoint(*cam) / 12.0f, aim = (cam->m_target / 12.0f - at).normalized();
    EXPECT_NEAR((icon->translation() - at).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((Vec3(0, 1, 0) * icon->rotation() - aim).length(), 0.0f, 1e-4f);
  }
}

TEST_F(EditCamTest, CrossStepsTheRowsAndARowWithoutACameraKeepsTheLastOne) {
  const struct {
    const char *name;  // the row copied
    int instance;
  } steps[] = {{"Press", 0}, {"TV", 1}, {"Sideline", 2}};
  for (const auto &s : steps) {
    frame(PAD_CROSS);
    EXPECT_EQ(m_cam.m_ceMode, editCam::SEL);
    EXPECT_EQ(m_cam.m_instance, s.instance);
    EXPECT_EQ(rowName(), s.name);
    EXPECT_EQ(m_cam.m_selCam, CameraMgr.m_gameCam);
    EXPECT_EQ(CameraMgr.m_gameCam->m_instance, s.instance);
    EXPECT_EQ(g_CamIconMgr.m_selected, s.instance);
    EXPECT_NE(m_output.find(std::string("camed: chose ") + s.name), std::string::npos);
  }
  // Rows 9.. are replay presets: the director has no camera by their index. The game camera and
  // the last row it showed stay, and nothing claims a camera was got.
  m_cam.m_instance = 8;
  frame(PAD_CROSS);
  EXPECT_EQ(m_cam.m_instance, 9);
  EXPECT_EQ(m_cam.m_selCam, CameraMgr.m_gameCam);
  EXPECT_EQ(rowName(), "Sideline");
  EXPECT_EQ(m_output.find("getting cam type"), std::string::npos);
  // The step wraps after the last row.
  m_cam.m_instance = 29;
  frame(PAD_CROSS);
  EXPECT_EQ(m_cam.m_instance, 0);
  EXPECT_EQ(rowName(), "Press");
}

TEST_F(EditCamTest, EditingStepsAttributesAndComponentsAndChangesACopyOfTheRow) {
  frame(PAD_CROSS);  // row 0 on the game camera
  frame(PAD_START);
  ASSERT_EQ(m_cam.m_ceMode, editCam::EDIT);
  EXPECT_NE(m_output.find("mode EDIT\n"), std::string::npos);

  // Component y of the position: R1 adds 0.25 a frame, R2 takes it off.
  frame(PAD_RIGHT);
  EXPECT_EQ(m_cam.m_component, 1);
  const float y = CameraView::s_CamTable[0].m_pos.y;
  for (int i = 0; i < 4; ++i) frame(0, PAD_R1);
  frame(0, PAD_R2);
  EXPECT_FLOAT_EQ(m_cam.m_camDef.m_pos.y, y + 0.75f);
  EXPECT_FLOAT_EQ(CameraMgr.m_gameCam->m_pos.y, y + 0.75f) << "the camera shows the copy";
  EXPECT_FLOAT_EQ(CameraView::s_CamTable[0].m_pos.y, y) << "the table keeps its row";

  const struct {
    const char *what;
    unsigned press;
    int attribute, components, component;
  } moves[] = {
      {"up from the first wraps to the last", PAD_UP, 19, 1, 0},
      {"down wraps to the first", PAD_DOWN, 0, 3, 0},
      {"left wraps the component", PAD_LEFT, 0, 3, 2},
      {"down to the camera scalar", PAD_DOWN, 1, 3, 2},
  };
  for (const auto &m : moves) {
    SCOPED_TRACE(m.what);
    frame(m.press);
    EXPECT_EQ(m_cam.m_attribute, m.attribute);
    EXPECT_EQ(m_cam.m_numComponents, m.components);
    EXPECT_EQ(m_cam.m_component, m.component);
  }

  // The other kinds of value, one frame of R1 each.
  const struct {
    int attribute;
    float t_CamDef::*value;
    float step;
  } floats[] = {{7, nullptr, 0.001f}, {9, &t_CamDef::m_zoom, 0.25f}, {10, &t_CamDef::m_fov, 0.25f},
                {12, &t_CamDef::m_unread, 0.001f}, {13, &t_CamDef::m_closeUpZoom, 0.25f}};
  for (const auto &f : floats) {
    m_cam.m_attribute = f.attribute;
    m_cam.m_component = 0;
    const t_CamDef before = m_cam.m_camDef;
    frame(0, PAD_R1);
    if (f.value)
      EXPECT_FLOAT_EQ(m_cam.m_camDef.*f.value, before.*f.value + f.step) << f.attribute;
    else
      EXPECT_FLOAT_EQ(m_cam.m_camDef.m_camScalar.x, before.m_camScalar.x + f.step);
  }
  m_cam.m_attribute = 14;
  frame(0, PAD_R1);
  EXPECT_EQ(m_cam.m_camDef.m_hideSupports, 1);
  m_cam.m_attribute = 18;  // the y axis flag, 2 in row 0
  frame(0, PAD_R1);
  EXPECT_EQ(m_cam.m_camDef.m_axisMode[1], 0);
  frame(0, PAD_R2);
  EXPECT_EQ(m_cam.m_camDef.m_axisMode[1], 2);
  EXPECT_GT(soundFX.m_triggered[SfxMenuValue], 0u);
}

TEST_F(EditCamTest, SelectLocksTheViewToTheRowAndTriangleEndsTheEditor) {
  frame(PAD_CROSS);
  frame(PAD_SELECT);
  EXPECT_EQ(m_cam.m_locked, 1);
  EXPECT_NE(m_output.find("locked\n"), std::string::npos);
  // Locked on the row, the view takes its axis flags and mode (row 0: cartesian, y absolute).
  EXPECT_EQ(m_cam.m_mode, 1);
  EXPECT_EQ(m_cam.m_axisMode[0], 1);
  EXPECT_EQ(m_cam.m_axisMode[1], 2);
  frame(PAD_SELECT);
  EXPECT_EQ(m_cam.m_locked, 0);
  EXPECT_EQ(m_cam.m_mode, 2) << "unlocked the editor flies polar round the camera";
  // The left stick in SEL flies free.
  ulpadMgr.m_pad[0].m_leftMag = 0.8f;
  frame(0);
  ulpadMgr.m_pad[0].m_leftMag = 0.0f;
  EXPECT_EQ(m_cam.m_ceMode, editCam::FREE);
  frame(PAD_TRIANGLE);
  EXPECT_EQ(m_cam.m_enabled, 0);
  EXPECT_EQ(g_CamIconMgr.m_visible, 0);
  frame(0);
  EXPECT_NE(m_output.find("edcam: not enabled!!!\n"), std::string::npos);
}

TEST(CamIconMgrTest, AnIconStandsAtItsCameraAndPointsAtTheTarget) {
  CamIconMgr icons;
  const struct {
    const char *what;
    Vec3 pos, target;
  } cases[] = {
      {"sideways", {1, 2, 3}, {11, 2, 3}},
      {"straight up", {0, 5, 0}, {0, 9, 0}},
      {"straight down: the axis from x", {0, 5, 0}, {0, 1, 0}},
      {"down and along z", {4, 10, 4}, {4, 0, -6}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    icons.AddIcon(c.pos, c.target);
    IeTransform *icon = icons.Icon(icons.m_numIcons - 1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->translation(), c.pos);
    const Vec3 tip = Vec3(0, 1, 0) * icon->rotation(), want = (c.target - c.pos).normalized();
    EXPECT_NEAR((tip - want).length(), 0.0f, 1e-4f) << tip.x << " " << tip.y << " " << tip.z;
    EXPECT_EQ(icons.m_selected, -1) << "added icons are not selected";
  }
  icons.SetIcon(2, Vec3(0, 0, 0), Vec3(0, 0, 1), true);
  EXPECT_EQ(icons.m_selected, 2);
  EXPECT_EQ(icons.m_numIcons, 4);
}

}  // namespace
