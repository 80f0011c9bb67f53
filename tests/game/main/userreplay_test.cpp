// A user replay from the paused playable match, end to end: the replay control opened as the
// practice pause screen's replay entry does (the program's --open-replay), the director entering and
// leaving the manual replay camera, the pad steering that camera (the right stick turning it, cross
// choosing what it follows), the replay bar with its label and percentage, and triangle back to the
// pause menu with the saved camera and the match where it was paused. A frame of the program's own
// run of it is compared with its golden picture (in a process of its own: the commentary's random
// cycles keep their state from one match of a process to the next, so a second match in the test
// process plays differently).
//
// Regenerate: HOOP_UPDATE_GOLDEN=1 build/hoop_tests --gtest_filter='UserReplay*', then look at it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/ai/cammgr.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/camera/ManReplayCam.h"
#include "game/viewer/icons/iconmgr.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "game/viewer/overlay/ReplayOvly.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "platform/gs/display.h"
#include "platform/host/png.h"
#include "tests/game/main/shell_fixture.h"
#include "tests/support/golden_png.h"

namespace {

using CM = CamMgr;

class UserReplay : public ShellTest {
 protected:
  void TearDown() override {
    ShellTest::TearDown();
    // As after power-on, whatever the run left.
    OSD::g_iStack = 0;
    OSD_Replay::g_ovlyState = 1;
    OSD_Replay::g_fix4Speed = OSD_Replay::g_iForwardTime = OSD_Replay::g_iReverseTime = 0;
    g_iconMgr.m_replayFocus = -1;
  }
};

// Controller 0 joins the home side and starts (cross skipping the warm-up); START pauses at 400, in
// play after the tip-off, with the tip-off recorded. The replay opens at kOpen; R1
// plays it on; the right stick turns the camera; cross twice goes from the ball to the net to
// player 0; triangle (on its release) goes back to the pause menu, and triangle there resumes.
constexpr uint64_t kOpen = 410, kCapture = 490;
const char *const kScript =
    "0 0 connect analog\n5 0 press RIGHT 2\n20 0 press CROSS 2\n60 0 press CROSS 2\n100 0 press CROSS 2\n"
    "400 0 press START 2\n"
    "415 0 hold R1\n"
    "420 0 stick R 255 128\n436 0 stick R 128 128\n"
    "440 0 press CROSS 2\n450 0 press CROSS 2\n"
    "495 0 release R1\n"
    "500 0 press TRIANGLE 2\n"
    "520 0 press TRIANGLE 2\n";

TEST_F(UserReplay, ThePausedMatchReplaysUnderTheSteeredCameraAndResumesWhereItWas) {
  script(kScript);
  launch(false);

  struct Paused {
    Vec3 player0;
    int clock = 0;
    CM::CamMode mode = CM::CamGame;
    CameraView *view = nullptr;
  } paused;
  at(kOpen - 5, [&] {
    ASSERT_TRUE(GameState.IsGamePaused());
    paused.player0 = PlayerModel::s_aplayermodel[0].GetKinematics()->m_location;
    paused.clock = GameState.m_gameClock.GetTime();
    paused.mode = CameraMgr.m_mode;
    paused.view = CameraMgr.m_view;
  });
  host::mutableSettings().openReplay = kOpen;
  std::string seen;
  auto look = [&](const char *what) {
    seen += std::string(what) + ": mode " + std::to_string(int(CameraMgr.m_mode)) + " label " +
            manReplayCam::s_target + (CameraMgr.m_saved ? " saved" : "") + ";";
  };
  at(kOpen + 2, [&] { look("open"); });
  at(445, [&] { look("cross"); });
  float heading = 0.0f;
  at(419, [&] { heading = CameraMgr.m_manReplayCam->m_pos.y; });
  at(437, [&] { heading = CameraMgr.m_manReplayCam->m_pos.y - heading; });
  std::string bar;
  int percent = -1;
  at(kCapture, [&] {
    look("follow");
    const ReplayOvly *b = OverlayViewer::s_ov ? OverlayViewer::s_ov->m_replayBar : nullptr;
    if (b && !b->m_disabled) bar = b->m_label, percent = b->m_percent;
  });
  bool backToPause = false, restored = false, samePlace = false;
  at(508, [&] {
    const char *top = g_menuSystem.TopTitle();
    backToPause = OSD::g_iStack == 0 && top && std::strcmp(top, "pause menu") == 0 && GameState.IsGamePaused();
    restored = CameraMgr.m_mode == paused.mode && CameraMgr.m_view == paused.view && !CameraMgr.m_saved;
    samePlace = (PlayerModel::s_aplayermodel[0].GetKinematics()->m_location - paused.player0).length() < 0.01f &&
                GameState.m_gameClock.GetTime() == paused.clock;
  });
  bool resumed = false;
  at(530, [&] { resumed = !GameState.IsGamePaused(); });
  ASSERT_EQ(run(540), 540u);

  char name[32];
  std::snprintf(name, sizeof name, "%.*s", int(sizeof Player[0].Record().m_nameText), Player[0].Record().m_nameText);
  EXPECT_EQ(seen, std::string("open: mode 9 label BALL CAM saved;cross: mode 9 label NET CAM saved;follow: mode 9 label ") +
                      name + " saved;");
  EXPECT_GT(heading, 30.0f) << "the right stick to the right turns the camera's heading";
  EXPECT_EQ(g_iconMgr.m_replayFocus, 0) << "player 0's tag is the one a replay shows";
  std::string upper = name;
  for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(bar, upper) << "the replay bar names what the camera follows";
  EXPECT_GT(percent, 0) << "R1 played the replay on";
  EXPECT_LT(percent, 100);
  EXPECT_TRUE(backToPause) << "triangle leaves the replay for the pause menu";
  EXPECT_TRUE(restored) << "the camera is the one the match was paused on";
  EXPECT_TRUE(samePlace) << "the players and the clock are where the match was paused";
  EXPECT_TRUE(resumed);
}

TEST(UserReplayProgram, AFrameOfTheSteeredReplayMatchesItsGolden) {
  const std::string base = golden::outputPath("user-replay-" + std::to_string(getpid()));
  const std::string scriptFile = base + ".script", dir = base + ".frames";
  {
    std::ofstream out(scriptFile);
    out << kScript;
  }
  std::filesystem::remove_all(dir);
  const std::string command = std::string("'") + HOOP_PROGRAM + "' --headless --mode playable --seed 7 --audio none" +
                              " --frames " + std::to_string(kCapture + 1) + " --input 'script:" + scriptFile +
                              "' --open-replay " + std::to_string(kOpen) + " --capture '" + dir + "' --capture-at " +
                              std::to_string(kCapture) + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<uint32_t> rgba;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(host::readPng(gs::captureFileName(dir, kCapture), rgba, w, h), "");
  EXPECT_TRUE(golden::matchesGolden("user_replay", rgba, w, h));
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
}

}  // namespace
