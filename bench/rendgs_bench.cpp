// The direct renderer: textured 2-D sprites (8 x 16 glyph cells, as text draws) and small 3-D
// triangles through the perspective, a second, including their drawing on the GS stand-in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/gs/gs.h"
#include "platform/gs/regs.h"

namespace {

// Owns the display, the renderer and a small texture for one benchmark run, which brackets each
// frame with rgs.start and frameEnd. The display and surface cache pointers are global, so their
// values are saved by the field initializers, before the constructor makes a display, and put back
// once that display is gone.
struct Screen {
  IeDisplay *savedDisplay = IeDisplay::s_instance;
  IeSurfaceCache *savedCache = IeSurfaceCache::s_instance;
  std::unique_ptr<IeDisplay> display;
  std::unique_ptr<IeBitmap> sheet;
  IeRenderGS rgs;
  Screen() {
    display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    display->setDisplayMode(640, 448, 16, 16, true);
    display->reset();
    display->start();
    rgs.setDisplayTarget(display.get());
    rgs.initialize();
    sheet = std::make_unique<IeBitmap>(128, 64, gs::PSMCT32, 0, 0);
    // Bit 2 of x ^ y makes a checkerboard of 4 x 4 texel squares: (4, 0) is white with alpha 0x80,
    // which the GS treats as opaque, while (4, 4) is zero.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) sheet->setPixel(x, y, (x ^ y) & 4 ? 0x80FFFFFFu : 0u);
  }
  ~Screen() {
    // Drawing must be over before the texture and display it uses are freed.
    gs::finish();
    sheet.reset();
    display.reset();
    IeDisplay::s_instance = savedDisplay;
    IeSurfaceCache::s_instance = savedCache;
  }
  // Syncs the DMA queue before waiting for the GS, so the measured time covers the drawing as well
  // as building the lists.
  void frameEnd() {
    rgs.finished();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
  }
};

void BM_RenderGSSprites(benchmark::State &state) {
  Screen s;
  int64_t sprites = 0;
  for (auto _ : state) {
    s.rgs.start();
    s.rgs.setDepthTest(IeRenderGS::DepthAlways);
    s.rgs.setTextureMapping(true);
    s.rgs.enableAlphaBlending(true);
    s.rgs.setTexture(s.sheet.get());
    for (int line = 0; line < 25; ++line) {
      s.rgs.draw(GsSprite);
      for (int i = 0; i < 32; ++i) {
        const float x = float(8 + 19 * i), y = float(8 + 17 * line);
        const float p0[4] = {x, y, 0, 1}, p1[4] = {x + 8, y + 16, 0, 1};
        // One sixteenth of 128 texels is 8 and a quarter of 64 is 16, so texels map one to one to
        // pixels. For i = 17 the cell wraps to column 1, texels 8 to 16.
        const float st0[2] = {float(i % 16) / 16.0f, 0.0f}, st1[2] = {float(i % 16 + 1) / 16.0f, 0.25f};
        s.rgs.addVertex2d(p0, st0, 0x80FFFFFFu);
        s.rgs.addVertex2d(p1, st1, 0x80FFFFFFu);
      }
      s.rgs.endDraw();
    }
    s.frameEnd();
    sprites += 25 * 32;
  }
  state.counters["sprites/s"] = benchmark::Counter(double(sprites), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderGSSprites)->Unit(benchmark::kMicrosecond);

void BM_RenderGSTriangles3d(benchmark::State &state) {
  Screen s;
  s.rgs.setViewFrustumPerspective(64.0f, 1.0f, 1000.0f);
  int64_t triangles = 0;
  for (auto _ : state) {
    s.rgs.start();
    s.rgs.setTextureMapping(true);
    s.rgs.setShaderMode(IeShader::Gouraud);
    s.rgs.setTexture(s.sheet.get());
    // A grid of small textured triangles 20 feet in front of the camera.
    for (int row = 0; row < 40; ++row) {
      s.rgs.draw(GsTriangle);
      for (int col = 0; col < 21; ++col) {
        const float x = float(col) - 10.0f, y = float(row) * 0.35f - 7.0f;
        // Each triangle is 0.6 wide and 0.3 high in a cell of 1 by 0.35, so neighbours stay apart.
        // Corner b lies half a unit deeper, which gives the perspective a depth change to work on.
        const float a[4] = {x, y, 20, 1}, b[4] = {x + 0.6f, y, 20.5f, 1}, c[4] = {x, y + 0.3f, 20, 1};
        const float sa[2] = {0, 0}, sb[2] = {0.25f, 0}, sc[2] = {0, 0.25f};
        s.rgs.addVertex(a, sa, 0x80FF8080u);
        s.rgs.addVertex(b, sb, 0x8080FF80u);
        s.rgs.addVertex(c, sc, 0x808080FFu);
      }
      s.rgs.endDraw();
    }
    s.frameEnd();
    triangles += 40 * 21;
  }
  state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderGSTriangles3d)->Unit(benchmark::kMicrosecond);

}  // namespace
