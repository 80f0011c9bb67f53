// The 24 player viewers' frame at 640 x 448 from the stand-in disc: both sides' cull, then for each
// player on screen his update (pose, texture streaming one player ahead), level of detail, skinning
// and draw, with the floor beneath them; every player in view, the bench along the near side-line.
// Reported as milliseconds a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/TeamViewer.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/graphics/Display.h"
#include "libraries/stats/lowmem.h"
#include "platform/gs/gs.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/support/temp_disc.h"

namespace {

// Builds the viewers in its constructor, draws one frame per draw call and tears everything down
// in its destructor. Much of the state is static, so two of these must not be alive together. The
// set-up order matters: the disc comes before the clips read from it, and the display before the
// renderer that targets it. A failed step leaves its reason in why and returns early, so the
// caller must find why empty before calling draw.
struct ViewersFrame {
  // Initialized before the constructor body installs the new stack, so the destructor can put the
  // earlier one back.
  AnimPoseStack *saved = AnimPoseStack::s_activeStack;
  AnimPoseStack *stack = nullptr;
  std::unique_ptr<testdisc::DiscInUse> disc;
  std::unique_ptr<IeDisplay> display;
  discscene::Scene scene;
  std::unique_ptr<TeamViewer> teams[2];
  std::string why;

  ViewersFrame() {
    stack = AnimPoseStack::s_activeStack = AnimPoseStack::Create(22, 16, nullptr);
    KinematicsModel::ClearModelDatabase();
    disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeGuards, pathPGPlayerAnims);
    BenchPlayerModel::Init();
    display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    if (!display->setDisplayMode(640, 448, 16, 16, true)) {
      why = "no display mode";
      return;
    }
    display->reset();
    display->start();
    BaseViewer::s_rendVU.setDisplayTarget(display.get());
    BaseViewer::s_rendVU.initialize();
    if (!scene.load(why)) return;
    BuildLowMemKXDemo();
    for (TeamRecord &t : overlay->m_teamInfo)
      for (int i = 0; i < kRosterSize; ++i) t.m_lineup[i] = int16_t(i);
    PlayerViewer::LoadModels();
    PlayerViewer::LoadSkinTextures(pathSkinTex);
    // A fixed seed makes std::rand give the same sequence in each run's set-up.
    std::srand(1);
    for (int s = 0; s < 2; ++s) {
      teams[s] = std::make_unique<TeamViewer>(TeamViewer::Side(s), 0, false);
      teams[s]->Init();
      teams[s]->LoadUniform();
    }
    PlayerViewer::ReplaceSkins();
    PlayerViewer::InitSkinsCache();
    for (auto &t : teams) t->PaintPlayers();
    // The ten spread over the half court, each playing a gait; the bench behind them.
    for (int i = 0; i < 10; ++i) {
      PlayerModel &m = PlayerModel::s_aplayermodel[i];
      // For i = 4 this gives x = -4 and z = 0. Over the ten, x runs from -24 to 21 and z cycles
      // through -8, 0 and 8.
      place(m, -24.0f + 5.0f * float(i), float(i % 3) * 8.0f - 8.0f);
      m.PlayAnimation(short(discscene::kJog), 0, false);
    }
    for (int i = 0; i < 14; ++i) place(BenchPlayerModel::s_benchPlayer[i], -20.0f + 3.0f * float(i), -30.0f);
    discscene::aim(BaseViewer::s_camera, {"", {0, 40, -95}, {0, 0, -5}, 70});
  }
  ~ViewersFrame() {
    // Queued drawing is flushed before the teams, scene and display it may refer to are released.
    BaseViewer::s_rendVU.flushQueue(true);
    for (auto &t : teams) t.reset();
    scene.unload();
    display.reset();
    disc.reset();
    AnimPoseStack::Destroy(stack);
    AnimPoseStack::s_activeStack = saved;
  }
  // Scales x and z by 12 and fixes the height at 40, so (-24, -8) becomes (-288, 40, -96). Both
  // locations are set alike, leaving neither at an old place.
  static void place(HumanModel &m, float x, float z) {
    Kinematics &k = *m.GetKinematics();
    k.m_location = k.m_modelLocation = Vec3(x * 12.0f, 40.0f, z * 12.0f);
    m.UpdateCharacter(0.0f);
  }

  void draw() {
    for (int i = 0; i < 10; ++i) PlayerModel::s_aplayermodel[i].Update(discscene::kTick);
    display->vsync();
    display->flip();
    IeRenderVU &r = BaseViewer::s_rendVU;
    scene.begin(r, BaseViewer::s_camera);
    for (auto &t : teams) t->Update();
    for (auto &t : teams) t->Draw();
    scene.drawFloor(r);
    // Ends the frame, lets the queue drain, then waits for the GS, in that order. Without the
    // waits an iteration could end with drawing outstanding and pass its cost to the next one.
    r.finished();
    IeRenderVU::vifQueue().wait();
    gs::finish();
  }
};

void BM_PlayerViewersFrame(benchmark::State &state) {
  gs::setRasterThreads(unsigned(state.range(0)));
  ViewersFrame frame;
  if (!frame.why.empty()) {
    state.SkipWithError(frame.why.c_str());
    return;
  }
  frame.draw();  // every texture placed once
  for (auto _ : state) frame.draw();
  gs::setRasterThreads(0);
}

}  // namespace

BENCHMARK(BM_PlayerViewersFrame)->ArgName("threads")->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
