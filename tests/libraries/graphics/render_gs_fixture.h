// A display of 640 x 448 with 16-bit colour and depth (as the game sets it up, without the flicker
// filter so that pictures are the frame buffer itself), a direct renderer bound to it, and helpers
// that read back what the renderer sent: the GIF tags of a recorded packet, the picture shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/DisplayList.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/gs/display.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "tests/platform/ee/transport_util.h"

namespace rendgs_test {

// One GIF tag of a packet and where it lies.
struct Tag {
  int at;  // quadword
  gs::GifTag tag;
};

// The display and the direct renderer, for a fixture of any kind: setUpRig at its start,
// tearDownRig at its end.
class RenderRig {
 public:
  // Drawn on the calling thread: no rasteriser threads outlive the test (a later death test forks).
  void setUpRig() {
    gs::setRasterThreads(1);
    transport_test::resetTransport();
    gs::reset();
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
    IeSurface::setSyncMode(IeSurface::SyncImmediate);
    IeSurface::s_cacheUnit = nullptr;
    m_savedDisplay = IeDisplay::s_instance;
    m_savedCache = IeSurfaceCache::s_instance;
    makeDisplay(IeDisplay::FrameMode2);
  }
  void tearDownRig() {
    IeSurface::s_path3Queue = nullptr;
    m_bitmaps.clear();
    m_rgs.reset();
    m_display.reset();
    gs::setRasterThreads(0);
    IeDisplay::s_instance = m_savedDisplay;
    IeSurfaceCache::s_instance = m_savedCache;
  }
  void makeDisplay(IeDisplay::FrameMode mode) {
    m_bitmaps.clear();
    m_rgs.reset();
    m_display.reset();
    m_display = std::make_unique<IeDisplay>(mode, IeDisplay::NTSC, true, false);
    ASSERT_TRUE(m_display->setDisplayMode(640, 448, 16, 16, true));
    m_display->reset();
    m_display->start();
    m_rgs = std::make_unique<IeRenderGS>();
    m_rgs->setDisplayTarget(m_display.get());
    m_rgs->initialize();
  }
  // The frame just drawn, shown: flips and reads the picture.
  gs::Picture show() {
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    m_display->vsync();
    m_display->flip();
    gs::finish();
    gs::Picture p;
    gs::scanOut(p, 0);
    return p;
  }
  IeBitmap *bitmap(int w, int h, int psm, int mips = 0, uint32_t flags = 0) {
    m_bitmaps.push_back(std::make_unique<IeBitmap>(w, h, psm, int(flags), mips));
    return m_bitmaps.back().get();
  }
  // A 32-bit bitmap of one colour (R in the low byte).
  IeBitmap *solid(int w, int h, uint32_t rgba) {
    IeBitmap *b = bitmap(w, h, gs::PSMCT32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->setPixel(x, y, rgba);
    return b;
  }
  // The GIF tags of a PACKED packet, walked from its start.
  static std::vector<Tag> tags(const IeDisplayList &list) {
    std::vector<Tag> out;
    for (int q = 0; q < list.size();) {
      const gs::GifTag t = gs::decodeGifTag(list.packet()[q]);
      out.push_back({q, t});
      q += 1 + int(t.nloop) * int(t.nreg ? t.nreg : 16);
    }
    return out;
  }
  static uint64_t adValue(const qwordU &q) { return uint64_t(q.w[0]) | (uint64_t(q.w[1]) << 32); }

  std::unique_ptr<IeDisplay> m_display;
  std::unique_ptr<IeRenderGS> m_rgs;
  std::vector<std::unique_ptr<IeBitmap>> m_bitmaps;  // go before the display (and its cache)
  IeDisplay *m_savedDisplay = nullptr;
  IeSurfaceCache *m_savedCache = nullptr;
};

class RenderGSTest : public ::testing::Test, public RenderRig {
 protected:
  void SetUp() override { setUpRig(); }
  void TearDown() override { tearDownRig(); }
};

}  // namespace rendgs_test
