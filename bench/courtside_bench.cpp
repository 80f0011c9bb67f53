// The courtside viewers' frame at 640 x 448 from the stand-in disc: 3 referees (with their floor
// shadows rendered and drawn), 7 photographers turning after the ball, the 4 bystander groups
// streaming their faces, the 2 table announcers and the people's floor shadows, with the arena
// behind them; every one of them in view from high over a baseline. Reported as milliseconds a
// frame, the GS stand-in's drawing included.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/viewer/cdloc.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/gs/gs.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/game/viewer/extras/courtside_scene.h"
#include "tests/support/temp_disc.h"

namespace {

struct CourtsideFrame {
  AnimPoseStack *saved = AnimPoseStack::s_activeStack;
  AnimPoseStack *stack = nullptr;
  IeDisplay *savedDisplay = IeDisplay::s_instance;
  IeSurfaceCache *savedCache = IeSurfaceCache::s_instance;
  std::unique_ptr<testdisc::DiscInUse> disc;
  std::unique_ptr<IeDisplay> display;
  courtside::Scene scene;
  std::string why;

  CourtsideFrame() {
    stack = AnimPoseStack::s_activeStack = AnimPoseStack::Create(22, 16, nullptr);
    KinematicsModel::ClearModelDatabase();
    disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    RefereeModel::LoadAnimations(pathRefereeAnims);
    AnnouncerModel::LoadAnimations(pathAnnAnims);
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
    discscene::aim(BaseViewer::s_camera, {"", {0, 45, 0}, {50, 0, 4}, 90});
  }
  ~CourtsideFrame() {
    scene.unload();
    display.reset();
    disc.reset();
    KinematicsModel::ClearModelDatabase();
    AnimPoseStack::Destroy(stack);
    AnimPoseStack::s_activeStack = saved;
    IeDisplay::s_instance = savedDisplay;
    IeSurfaceCache::s_instance = savedCache;
  }

  void draw() {
    scene.step(1);
    display->vsync();
    display->flip();
    scene.draw(BaseViewer::s_rendVU, BaseViewer::s_camera);
    IeRenderVU::vifQueue().wait();
    gs::finish();
  }
};

void BM_CourtsideViewersFrame(benchmark::State &state) {
  gs::setRasterThreads(unsigned(state.range(0)));
  {
    CourtsideFrame frame;
    if (!frame.why.empty()) {
      state.SkipWithError(frame.why.c_str());
      return;
    }
    frame.draw();  // every texture placed once
    for (auto _ : state) frame.draw();
  }
  gs::setRasterThreads(0);
}

}  // namespace

BENCHMARK(BM_CourtsideViewersFrame)->ArgName("threads")->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
