// The arena's per-frame work on the stand-in disc's arena: the crowd's members stepped through
// their states, the crowd drawn (its pictures refreshed and its cards built into the vector
// unit's packets; the GS stand-in draws them outside the timing), and the video board's update
// and draw; the lens flares' passes (the occlusion measured on the GS, the sprites drawn).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/Crowds.h"
#include "game/viewer/arena/Jumbotron.h"
#include "game/viewer/arena/LensFlare.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/gs/gs.h"
#include "tests/support/temp_disc.h"

namespace {

// The disc's arena model with its crowd and its board, a display and a renderer looking from
// mid-court toward the far stands and the board.
class ArenaRig {
 public:
  ArenaRig() : m_savedDisplay(IeDisplay::s_instance), m_savedCache(IeSurfaceCache::s_instance) {
    m_display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    m_display->setDisplayMode(640, 448, 16, 16, true);
    m_display->reset();
    m_display->start();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    m_pack = std::make_unique<FileBuf>(std::string("COURTS\\TEXTURE\\CLUBALFA.TEX"));
    IeGstFile::setGstPack(reinterpret_cast<Package *>(m_pack->m_data));
    m_model.emplace(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"));
    m_loaded = m_model->load(&m_root, false);
    IeGstFile::setGstPack(nullptr);
    m_root.rotate(-1.57079633f, Vec3(0, 1, 0));
    m_root.update();
    m_root.updateBounds();
    Crowds::Init(m_display.get());
    m_loaded = m_loaded && Crowds::LoadTextures(FilePath("CROWDP1.TEX", "COURTS\\CROWD\\"),
                                                FilePath("CROWDTM.TEX", "COURTS\\CROWD\\"), Crowds::Set0, 11);
    Crowds::SetSections(&m_root, 100, 0);
    m_board.init(&m_root);
    m_board.setMode(Jumbotron::JumboDefault);
    IeCamera &cam = BaseViewer::s_camera;
    cam.setLocation(Vec3(0, 10, -20));
    cam.setUpVector(Vec3::UNIT_Y);
    cam.setDirection(Vec3(0, 0.2f, 1));
    cam.setHorizontalFov(60);
    cam.setAspectRatio(640.0f / 448.0f);
    cam.setNearPlaneDistance(0.5f);
    cam.setFarPlaneDistance(500.0f);
    cam.update();
  }
  ~ArenaRig() {
    m_vu->flushQueue(true);
    gs::finish();
    m_vu.reset();
    Crowds::Shutdown();
    m_display.reset();
    IeDisplay::s_instance = m_savedDisplay;
    IeSurfaceCache::s_instance = m_savedCache;
  }
  bool loaded() const { return m_loaded; }
  // One frame's drawing of the crowd and the board into the renderer's packets.
  void draw() {
    IeRenderVU &r = *m_vu;
    r.start();
    BaseViewer::s_camera.setRenderView(&r);
    m_board.draw(&r, &BaseViewer::s_camera);
    Crowds::Draw(&r);
    r.finished();
  }
  // The GS stand-in's work, outside the timing.
  static void drawOutsideTiming(benchmark::State &state) {
    state.PauseTiming();
    IeRenderVU::vifQueue().wait();
    gs::finish();
    state.ResumeTiming();
  }
  // The arena's four series flares and nine glares over the far stands, all in view.
  void addFlares() {
    FileBuf effects(std::string("COURTS\\COMMON\\EFFECTS.TEX"));
    IeGstFile::setGstPack(reinterpret_cast<Package *>(effects.m_data));
    m_flares.init(11);
    IeGstFile::setGstPack(nullptr);
    for (int i = 0; i < 13; ++i) {
      auto *f = new LensFlare(i, Vec3(-36.0f + 6.0f * float(i), i < 4 ? 30.0f : 33.0f, 42.0f));
      if (i >= 4) f->m_kind = LensFlare::Glare;
      f->update(&BaseViewer::s_camera);
      m_flares.addFlare(f);
    }
  }
  // The flare passes over the crowd and the board.
  void drawWithFlares() {
    IeRenderVU &r = *m_vu;
    r.start();
    BaseViewer::s_camera.setRenderView(&r);
    m_board.draw(&r, &BaseViewer::s_camera);
    Crowds::Draw(&r);
    m_flares.draw(&r, &BaseViewer::s_camera);
    r.finished();
  }
  int flaresOnScreen() {
    return m_flares.CalcSampAreas(m_vu->screenTransform(), BaseViewer::s_camera.worldLocation(),
                                  BaseViewer::s_camera.worldDirection());
  }
  Jumbotron m_board;
  FlareMgr m_flares;

 private:
  testdisc::DiscInUse m_use{HOOP_TEST_DISC};
  IeDisplay *m_savedDisplay;
  IeSurfaceCache *m_savedCache;
  std::unique_ptr<IeDisplay> m_display;
  std::unique_ptr<IeRenderVU> m_vu;
  std::unique_ptr<FileBuf> m_pack;
  std::optional<IeModel> m_model;
  IeTransform m_root;
  bool m_loaded = false;
};

void BM_CrowdUpdate(benchmark::State &state) {
  ArenaRig rig;
  if (!rig.loaded()) {
    state.SkipWithError("the disc's arena did not load");
    return;
  }
  for (auto _ : state) Crowds::Update(Crowd::Mood(1));
}
BENCHMARK(BM_CrowdUpdate);

void BM_CrowdAndBoardDraw(benchmark::State &state) {
  ArenaRig rig;
  if (!rig.loaded()) {
    state.SkipWithError("the disc's arena did not load");
    return;
  }
  for (auto _ : state) {
    Crowds::Update(Crowd::Mood(1));
    rig.m_board.update(nullptr);
    rig.draw();
    ArenaRig::drawOutsideTiming(state);
  }
}
BENCHMARK(BM_CrowdAndBoardDraw);

// The flares' passes alone: the crowd and board frame is drawn the same way with and without
// them, so BM_CrowdBoardAndFlares less BM_CrowdAndBoardDraw is the flares' share. With the GS
// stand-in's drawing in the timing (real time), it is the whole frame's cost.
void BM_CrowdBoardAndFlares(benchmark::State &state) {
  ArenaRig rig;
  if (!rig.loaded()) {
    state.SkipWithError("the disc's arena did not load");
    return;
  }
  rig.addFlares();
  rig.drawWithFlares();
  if (rig.flaresOnScreen() == 0) {
    state.SkipWithError("no flare in view");
    return;
  }
  const bool withGs = state.range(0) != 0;
  for (auto _ : state) {
    Crowds::Update(Crowd::Mood(1));
    rig.m_board.update(nullptr);
    rig.drawWithFlares();
    if (withGs) {
      IeRenderVU::vifQueue().wait();
      gs::finish();
    } else {
      ArenaRig::drawOutsideTiming(state);
    }
  }
  state.counters["flares"] = rig.flaresOnScreen();
}
BENCHMARK(BM_CrowdBoardAndFlares)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
