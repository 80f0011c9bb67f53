// The camera director in a headless attract run: its switches from the start-up through the
// pre-game and tip-off scripts to the game camera, and the "Press" preset keeping the ball handler
// in the middle of the picture.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/cammgr.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using CameraRun = ShellTest;

// Where a point (inches) lands in the 640 x 448 picture of the scene camera.
bool project(const Vec3 &point, float &x, float &y) {
  const IeCamera &camera = BaseViewer::s_camera;
  const Vec4 eye = Vec4(point * (1.0f / 12.0f)) * camera.viewMatrix();
  if (eye.z <= 0.0f) return false;
  const Vec4 clip = eye * camera.cullMatrix();
  x = 320.0f + 320.0f * clip.x / clip.w;
  y = 224.0f + 224.0f * clip.y / clip.w;
  return true;
}

TEST_F(CameraRun, AnAttractRunSwitchesThroughTheScriptsToThePressPreset) {
  host::TraceCapture cap("camera mode ");
  launch(/*attract=*/true);
  // Once the game camera is up, the options ask for "Press" and the home point guard catches the
  // toss, as the jumpers will.
  constexpr uint64_t kPress = 1000, kLook = 1200;
  at(kPress, [] { Options->m_option[LowmemGameOptions::CameraPreset] = 0; });
  for (uint64_t f = kPress; f < kLook; ++f)
    at(f, [] {
      t_Ball &ball = t_Ball::g_gameBall;
      if (!GameState.IsState(t_GameState::TossBall, 0) || ball.m_ai.m_holder) return;
      ball.AttachBall(&Player[0]);
      ball.m_ai.SetSequence(BallNormalAI);
    });
  float x = -1.0f, y = -1.0f;
  bool inFront = false;
  const t_Player *holder = nullptr;
  at(kLook, [&] {
    holder = t_Ball::g_gameBall.m_ai.m_holder;
    if (holder) inFront = project(holder->m_playerPhysic.m_position, x, y);
  });
  ASSERT_EQ(run(kLook), kLook);

  // Old and new mode, cut or glide, preset and frame.
  // The first frame cuts to the pre-game camera from whatever mode the director was left in.
  std::vector<std::string> lines = cap.linesStartingWith("camera mode ");
  ASSERT_FALSE(lines.empty());
  // The trace's frames count on from earlier runs in the same process: they are read from the
  // launch's first frame.
  unsigned long long first = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "camera mode %*d -> 5 cut preset 8 frame %llu", &first), 1) << lines[0];
  lines.erase(lines.begin());
  auto frameLine = [first](const char *text, unsigned long long frame) {
    return std::string(text) + std::to_string(first - 1 + frame);
  };
  const std::vector<std::string> expected = {
      frameLine("camera mode 5 -> 3 cut preset 8 frame ", 727),  // its script's end
      frameLine("camera mode 3 -> 1 cut preset 8 frame ", 893),  // the tip-off script's end
      frameLine("camera mode 1 -> 1 glide preset 0 frame ", 1000),
  };
  EXPECT_EQ(lines, expected);

  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(CameraMgr.IsGameCam());
  EXPECT_EQ(CameraMgr.m_gameCam ? CameraMgr.m_selInstance : -1, 0);
  ASSERT_TRUE(inFront);
  EXPECT_GT(x, 640.0f / 3.0f);
  EXPECT_LT(x, 2.0f * 640.0f / 3.0f);
  EXPECT_GT(y, 0.0f);
  EXPECT_LT(y, 448.0f);
  endCode();
}

}  // namespace
