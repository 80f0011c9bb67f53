// One frame of the floor icons and the free-throw arc on the disc's textures: ten icons, then the
// arc in its power phase with 30 bubble pairs (60 bubbles, a renderer flush after every pair) and
// its markers; the vector units and the GS stand-in draw it all within the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/icons/Icon.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/gs/gs.h"
#include "tests/support/temp_disc.h"

namespace {

// The constructor sets up the whole scene once and sets ready only when the display, the icon
// textures and the arc have all come up; an early return leaves it false and the benchmark skips.
// The timed part is draw() alone, which starts the renderer, sets the camera, then draws the icons
// and the arc. Both share the one renderer and display, so these are built first and torn down
// last. Each frame ends by waiting for its own drawing, so the time covers more than the queuing
// of commands.
struct IconFrame {
  testdisc::DiscInUse disc{HOOP_TEST_DISC};
  std::unique_ptr<IeDisplay> display;
  std::unique_ptr<IeRenderVU> vu;
  std::unique_ptr<Icon> icons[10];
  std::unique_ptr<FreethrowGfx> gfx;
  IeCamera cam;
  bool ready = false;

  IconFrame() {
    FileBuf::SetupGameFileSectors();
    display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    if (!display->setDisplayMode(640, 448, 16, 16, true)) return;
    display->reset();
    display->start();
    vu = std::make_unique<IeRenderVU>();
    vu->setDisplayTarget(display.get());
    vu->initialize();
    Icon::releaseTextures();
    FileBuf pack(pathIconTex);
    if (!pack.Opened()) return;
    IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
    for (int i = 0; i < 10; ++i) {
      // Types run 0 to 7 and then 0 and 1 again; x goes from 20 to 42.5 while z cycles through -4,
      // 0 and 4.
      icons[i] = std::make_unique<Icon>(ColorRGBA(0, 0.6f, 0, 1), Icon::IconType(i % 8), 1.0f, Icon::BlendAlpha);
      icons[i]->setTranslation(Vec3(20.0f + 2.5f * float(i), 0.0f, float(i % 3) * 4.0f - 4.0f));
      icons[i]->update();
    }
    // The pack belongs to a local buffer that ends with the constructor, so the global pointer to
    // it is cleared here.
    IeGstFile::setGstPack(nullptr);
    gfx = std::make_unique<FreethrowGfx>();
    if (!gfx->Init()) return;
    cam.setLocation(Vec3(18, 9.5f, 0));
    cam.setUpVector(Vec3(0, 1, 0));
    cam.setDirection(Vec3(1, -0.06f, 0));
    cam.setHorizontalFov(55);
    cam.setAspectRatio(640.0f / 448.0f);
    cam.update();
    Vec3 release(342.0f, 84.0f, 0.0f);
    FreethrowGfx::SetRelease(release);
    FreethrowGfx::SetArc(false, 12.5f, 1.0f);
    FreethrowGfx::PerfectArc(false);
    FreethrowGfx::PowerArc();
    FreethrowGfx::SetArcPower(1.0f, 0.3f, 1.0f, 90.0f);
    ready = true;
  }
  // The textures go after the icons that use them and before the renderer and display, an order
  // that member destruction alone could not give.
  ~IconFrame() {
    for (auto &icon : icons) icon.reset();
    Icon::releaseTextures();
    gfx.reset();
    vu.reset();
    display.reset();
  }
  void draw() {
    display->vsync();
    display->flip();
    IeRenderVU &r = *vu;
    r.start();
    cam.setRenderView(&r);
    r.setDepthTest(IeRenderVU::DepthAlways);
    for (auto &icon : icons) icon->draw(&r);
    r.enableAlphaTest(false);
    FreethrowGfx::UpdateArc();
    gfx->m_root->draw(&r);
    r.finished();
    // The queue is drained first because it feeds the GS; finishing the GS earlier could leave
    // commands to spill into the next frame.
    IeRenderVU::vifQueue().wait();
    gs::finish();
  }
};

void BM_IconsAndArcFrame(benchmark::State &state) {
  IconFrame frame;
  if (!frame.ready) {
    state.SkipWithError("no disc textures or display");
    return;
  }
  // One frame outside the loop keeps first-use work out of the timing.
  frame.draw();
  for (auto _ : state) frame.draw();
}

BENCHMARK(BM_IconsAndArcFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
