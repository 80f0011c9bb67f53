/*
 * Sets up the console's video output and carries it from frame to frame. The constructor makes the
 * surface cache and the register blocks and records the video mode; setDisplayMode then lays out
 * the buffers, asks the cache for surfaces over them and runs two blank swaps. From there a frame
 * is vsync, which records the field, and then flip, which reads that field, swaps and advances the
 * cache. The parity of m_frameCounter decides which of two buffers is drawn, and m_current names
 * the drawing target, either that buffer or an off-screen bitmap.
 */
#include "libraries/graphics/Display.h"

#include <algorithm>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/ee/kernel.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"

IeDisplay *IeDisplay::s_instance = nullptr;

namespace {

constexpr uint64_t kDefaultDimx = 0x4253061753421706ull;
constexpr uint32_t kFlickerAlpha = 0x88;
constexpr int kZTestGreater = 3;

// -1 marks a bit depth without a format; setDisplayMode refuses it.
int colorPsm(int bits) { return bits == 16 ? gs::PSMCT16 : (bits == 24 ? gs::PSMCT24 : (bits == 32 ? gs::PSMCT32 : -1)); }
int depthPsm(int bits) { return bits == 16 ? gs::PSMZ16 : (bits == 24 ? gs::PSMZ24 : (bits == 32 ? gs::PSMZ32 : -1)); }
// The product is cut to an integer before the clamp: 0.5 x 255 gives 127, 2.0 x 255 gives 255 and
// a negative value gives 0.
unsigned channel(float v, float scale) { return unsigned(std::clamp(int(v * scale), 0, 255)); }

}  // namespace

IeDisplay::IeDisplay(FrameMode mode, VideoSignal signal, bool interlace, bool flicker) {
  m_cache = new IeSurfaceCache;
  // Display lists find the cache and the display through the two static pointers set here, so a
  // replay goes to the newest pair.
  IeSurfaceCache::s_instance = m_cache;
  m_dither = gsNewBlock<GsDitherEnv>();
  m_zbufEnv = gsNewBlock<GsZBufEnv>(DrawContext1);
  s_instance = this;
  setFrameMode(mode, signal, interlace, flicker);
}

IeDisplay::~IeDisplay() {
  // A newer display may already have taken the pointer, so it is cleared only while it still names
  // this one.
  if (s_instance == this) s_instance = nullptr;
  gsFreeBlock(m_dither);
  gsFreeBlock(m_zbufEnv);
  for (IeSurface *s : m_frame) delete s;
  delete m_depth;
  delete m_cache;
}

void IeDisplay::setFrameMode(FrameMode mode, VideoSignal signal, bool interlace, bool flicker) {
  if (signal == NTSC) m_videoMode = SCE_GS_NTSC;
  if (signal == PAL) m_videoMode = SCE_GS_PAL;
  // Without interlace the mode argument is not looked at: the display gets two half-height
  // buffers, swapped at each flip.
  if (!interlace) {
    m_frameModeFlag = 1;
    m_bufferMode = 2;
    m_interlace = 0;
    return;
  }
  m_interlace = 1;
  switch (mode) {
    case FrameMode0: m_frameModeFlag = 1, m_bufferMode = 2, m_flicker = 0; break;
    case FrameMode1: m_frameModeFlag = 0, m_bufferMode = 1, m_flicker = 0; break;
    // The flicker request counts in this mode alone, since setDisplayMode builds the flicker sets
    // only for two full-height buffers.
    case FrameMode2: m_frameModeFlag = 0, m_bufferMode = 2, m_flicker = flicker; break;
    default: m_flicker = 0; break;
  }
}

bool IeDisplay::setDisplayMode(short width, short height, short colorBits, short depthBits, bool clearOnSwap) {
  if (m_videoMode != SCE_GS_NTSC && m_videoMode != SCE_GS_PAL) return false;
  const bool pal = m_videoMode == SCE_GS_PAL;
  if (width <= 0 || height <= 0 || width > (pal ? 720 : 640) || height > (pal ? 576 : 448)) return false;
  m_width = width;
  m_height = height;
  m_aspect = float(width) / float(height);
  const int psm = colorPsm(colorBits), zpsm = depthPsm(depthBits);
  if (psm < 0 || zpsm < 0) return false;
  m_colorFormat = int16_t(psm);
  m_depthFormat = int16_t(zpsm);

  // In frame mode a buffer holds one field, so a 448-line picture gets 224-line buffers.
  const short bufferHeight = short(m_frameModeFlag == 1 ? height / 2 : height);
  // This call fills m_db anew, so the clear settings and dither flags have to be put in after it.
  sceGsSetDefDBuff(&m_db, short(psm), width, bufferHeight, kZTestGreater, short(zpsm), clearOnSwap);
  // The clear colour and what the clear writes are the display's settings, whenever they were made.
  for (sceGsClear &clear : m_db.clear) {
    if (m_backgroundSet) clear.rgbaq.data = m_background;
    clear.testClear.data = m_clearTest;
  }
  // The library lays the buffers out in whole pages: frame buffer 0 at page 0, frame buffer 1 at
  // page p (drawn while buffer 0 is shown), the depth buffer at page 2p.
  const unsigned pageHeight = psm == gs::PSMCT16 ? 64 : 32, fbw = unsigned(width + 63) / 64;
  // Rounded up to whole pages: 640 x 448 in 32-bit colour is 10 pages across and 14 down, so p is
  // 140; in 16-bit colour a page is 64 lines high and p is 70.
  const unsigned pages = fbw * ((unsigned(bufferHeight) + pageHeight - 1) / pageHeight);
  if (m_frameModeFlag == 0 && m_interlace == 1 && m_bufferMode == 2 && m_flicker) {
    for (int i = 0; i < 2; ++i) {
      sceGsDispEnv set;
      sceGsSetDefDispEnv(&set, short(psm), width, height, 0, 0);
      const uint64_t display = set.display;
      FlickerSet &f = m_flickerSet[i];
      f.pmode = gs::makePmode(true, true, 1, 0, 0, kFlickerAlpha);
      f.smode2 = set.smode2;
      f.dispfb1 = gs::makeDispfb(unsigned(i) * pages, fbw, unsigned(psm) & 0x1F, 0, 0);
      f.dispfb2 = gs::makeDispfb(unsigned(i) * pages, fbw, unsigned(psm) & 0x1F, 0, 1);
      f.display1 = display;
      f.display2 = (display & ~gs::put(~0ull, 0, 12) & ~gs::put(~0ull, 44, 11)) |
                   gs::put(gs::field(display, 0, 12) + 4, 0, 12) | gs::put(gs::field(display, 44, 11) - 1, 44, 11);
      f.bgcolor = set.bgcolor;
    }
  }
  if (psm == gs::PSMCT16) {
    for (sceGsDrawEnv &d : m_db.draw) d.dthe.data = 1;
    m_dither->dthe.data = 1;
    // ditherPattern does nothing unless m_colorFormat is 16-bit, so this call has to come after
    // the format is stored.
    ditherPattern(long(kDefaultDimx));
  } else {
    m_dither->dimx.data = 0;
  }
  m_viewport = RectI{0, 0, width - 1, height - 1};
  // The library's defaults are read back so that the recorded depth state agrees with the draw
  // environment: bit 16 of TEST enables the depth test, bits 17 and 18 hold its method, and bit 32
  // of ZBUF blocks depth writes.
  const uint64_t test = m_db.draw[0].test.data, zbuf = m_db.draw[0].zbuf.data;
  m_depthTest = int(gs::field(test, 16, 1));
  m_depthMethod = m_savedDepthMethod = int(gs::field(test, 17, 2));
  m_depthWrites = !gs::field(zbuf, 32, 1);
  m_zbufEnv->test.data = test;
  m_zbufEnv->zbuf.data = zbuf;

  m_cache->initialize();
  for (IeSurface *&s : m_frame) delete s, s = nullptr;
  delete m_depth;
  // With two buffers the surfaces are requested in the order of the library's layout: frame 0,
  // frame 1, depth. Keep the two in step, since setDrawContext draws by a surface's address while
  // the swap uses m_db.
  m_frame[0] = m_cache->createSurface(SurfaceFrame, width, bufferHeight, psm);
  if (m_bufferMode == 2) m_frame[1] = m_cache->createSurface(SurfaceFrame, width, bufferHeight, psm);
  m_depth = m_cache->createSurface(SurfaceDepth, width, bufferHeight, zpsm);
  m_current = m_frame[0];
  m_cache->flushCache();
  noteDisplaySurfaces();

  // Two swaps with both read circuits off show nothing while the buffers settle.
  const int32_t flicker = m_flicker;
  // Bits 0 and 1 of PMODE enable the read circuits. The flicker flag is dropped too, because flip
  // would otherwise write a flicker set, whose PMODE has both circuits on.
  for (sceGsDispEnv &d : m_db.disp) d.pmode &= ~uint64_t(3);
  m_flicker = 0;
  FlushCache(0);
  vsync();
  // Two flips leave the counter's parity unchanged: from -1 it goes through 0 to 1, so frame 0 is
  // again the one drawn.
  flip();
  vsync();
  flip();
  // Changes memory only; the hardware sees circuit 2 enabled at the next flip.
  for (sceGsDispEnv &d : m_db.disp) d.pmode |= 2;
  m_flicker = flicker;
  return true;
}

void IeDisplay::setBackgroundColor(const ColorRGBA &c) {
  // Alpha is scaled by 128 because the GS takes 0x80 as 1.0. The value is also kept, so that
  // setDisplayMode can restore it after the library refills m_db.
  m_background = gs::makeRgbaq(channel(c.r, 255.0f), channel(c.g, 255.0f), channel(c.b, 255.0f), channel(c.a, 128.0f), 1.0f);
  m_backgroundSet = true;
  for (sceGsClear &clear : m_db.clear) clear.rgbaq.data = m_background;
}

// Both settings make the depth test pass always, so the clear's depth reaches every pixel whatever
// was stored there.
void IeDisplay::clearOnFlip(bool colorToo) {
  // Depth only: every pixel fails an alpha test that updates depth alone.
  m_clearTest = colorToo ? gs::makeTest(false, 0, 0, 0, false, false, true, 1)
                         : gs::makeTest(true, 0, 0, 2, false, false, true, 1);
  for (sceGsClear &clear : m_db.clear) clear.testClear.data = m_clearTest;
}

void IeDisplay::reset() {
  m_field = 0;
  // From -1 the next flip counts as 0 and draws frame 1.
  m_frameCounter = -1;
  sceGsResetPath();
  sceGsResetGraph(0, m_interlace, m_videoMode, m_frameModeFlag);
  m_cache->flushCache();
}

void IeDisplay::start() {
  m_frameCounter = -1;
  do m_field = sceGsSyncV(0);
  while (m_field == 0);
}

void IeDisplay::vsync() { m_field = sceGsSyncV(0); }

IeSurface *IeDisplay::drawnFrame() const {
  if (m_bufferMode != 2) return m_frame[0];
  // The initial -1 is odd as well, so frame 0 is the drawn one before the first flip. This choice
  // must match the buffer sceGsSwapDBuff takes for the same counter.
  return (m_frameCounter & 1) ? m_frame[0] : m_frame[1];
}

void IeDisplay::flip() {
  ++m_frameCounter;
  if (m_frameModeFlag == 1) {
    // Field 0 gets the half-line offset, so that the two half-height pictures interleave. The
    // flush then writes the changed block back to main memory, where DMA reads it.
    sceGsSetHalfOffset(&m_db.draw[m_frameCounter & 1], 0x800, 0x800, short(m_field ^ 1));
    FlushCache(0);
  } else if (m_bufferMode == 1) {
    // SCANMSK 2 blocks drawing on even lines and 3 on odd ones.
    GsRegister scanmsk(gs::SCANMSK, m_field == 0 ? 2 : 3);
    sceGsPutDrawEnv(&scanmsk);
    // scanmsk is on the stack, so the transfer has to end before this scope does.
    sceGsSyncPath(0, 0);
  }
  if (m_bufferMode == 2) {
    sceGsSwapDBuff(&m_db, m_frameCounter);
    m_current = drawnFrame();
    // Written after the swap, which sets the display registers from m_db and would undo these
    // values.
    if (m_flicker) {
      const FlickerSet &f = m_flickerSet[m_frameCounter & 1];
      gs::writePrivileged(gs::GS_PMODE, f.pmode);
      gs::writePrivileged(gs::GS_SMODE2, f.smode2);
      gs::writePrivileged(gs::GS_DISPFB2, f.dispfb2);
      gs::writePrivileged(gs::GS_DISPLAY2, f.display2);
      gs::writePrivileged(gs::GS_BGCOLOR, f.bgcolor);
      gs::writePrivileged(gs::GS_DISPFB1, f.dispfb1);
      gs::writePrivileged(gs::GS_DISPLAY1, f.display1);
    }
  } else {
    sceGsSwapDBuff(&m_db, 0);
    m_current = m_frame[0];
  }
  noteDisplaySurfaces();
  m_cache->nextFrame();
}

void IeDisplay::noteDisplaySurfaces() {
  // 0x400 stands for the buffer on screen, 0x800 for the one being drawn.
  IeSurface *drawn = drawnFrame();
  // With a single buffer, shown and drawn are both frame 0.
  IeSurface *shown = m_bufferMode == 2 && drawn == m_frame[0] ? m_frame[1] : m_frame[0];
  m_cache->setDisplaySurfaces(shown, drawn, m_current);
}

bool IeDisplay::inFrameMode() const {
  return m_frameModeFlag == 1 && m_current && (m_current == m_frame[0] || m_current == m_frame[1]);
}

int IeDisplay::zbuffDepth() const {
  switch (m_depthFormat) {
    case gs::PSMZ16: return 16;
    case gs::PSMZ32: return 32;
    default: return 24;
  }
}

void IeDisplay::ditherPattern(long dimx) {
  if (m_colorFormat != gs::PSMCT16) return;
  m_dither->dimx.data = uint64_t(dimx);
  FlushCache(0);
  sceGsPutDrawEnv(m_dither);
}

void IeDisplay::setDrawContext(GsFrameEnv *env, IeSurface *surface, int frameMask, int scanMask, bool halfOffset) {
  if (!env || !surface) return;
  // A surface under a page starts at a block inside it: find where that block lies in the page.
  int x = 0, y = 0;
  const gs::Layout *layout = gs::layoutFor(uint32_t(surface->psm));
  const uint32_t block = uint32_t(surface->address) & 31;
  if (layout && block && surface->size < 32) {
    // In PSMCT32 a page is 64 x 32 pixels and a block 8 x 8, so 8 columns and 4 rows are searched.
    // Block 3 is found at column 1, row 1, which gives x = 8, y = 8.
    const uint32_t across = layout->pageWidth() >> layout->blockShiftX, down = layout->pageHeight() >> layout->blockShiftY;
    for (uint32_t by = 0; by < down; ++by)
      for (uint32_t bx = 0; bx < across; ++bx)
        if (gs::blockInPage(uint32_t(surface->psm), bx, by) == block) {
          x = int(bx << layout->blockShiftX);
          y = int(by << layout->blockShiftY);
        }
  }
  const int w = surface->width, h = surface->height;
  // The address counts blocks, 32 to a page, while FRAME takes a page number; the remainder is
  // what x and y make up for.
  env->frame.data = gs::makeFrame(unsigned(surface->address / 32) & 0x1FF, unsigned(surface->bufferWidth) & 0x3F,
                                  unsigned(surface->psm) & 0x3F, uint32_t(frameMask));
  // In sixteenths of a pixel, placing the surface's centre at 2048, 2048. For 640 x 448 at a page
  // start this is 1728 x 16 = 27648 and 1824 x 16 = 29184; the half offset adds 8, half a line.
  env->xyoffset.data = gs::makeXyoffset(unsigned((2048 - (x + w / 2)) * 16),
                                        unsigned((2048 - (y + h / 2)) * 16 + (halfOffset ? 8 : 0)));
  env->scissor.data = gs::makeScissor(unsigned(x), unsigned(x + w - 1), unsigned(y), unsigned(y + h - 1));
  env->scanmsk.data = uint64_t(scanMask & 3);
}

void IeDisplay::sendFrameEnv(GsFrameEnv &env, void *packet) {
  if (packet) {
    *static_cast<GsFrameEnv *>(packet) = env;
    return;
  }
  // The first wait lets earlier drawing finish in the old target. The second is needed because the
  // callers' block is a local variable that DMA must have read before they return.
  FlushCache(0);
  sceGsSyncPath(0, 0);
  sceGsPutDrawEnv(&env);
  sceGsSyncPath(0, 0);
}

bool IeDisplay::setRenderSurface(IeBitmap *bitmap, int frameMask, int textureSet, void *packet) {
  if (!bitmap) return false;
  const int psm = bitmap->psm();
  if (psm != gs::PSMCT32 && psm != gs::PSMCT24 && psm != gs::PSMCT16 && psm != gs::PSMCT16S) return false;
  if (!packet) sceGsSyncPath(0, 0);
  bitmap->setFlags(bitmap->flags() | IeBitmap::RenderTarget);
  bitmap->cache();
  IeSurface *surface = m_cache->cachedSurface(bitmap, IeSurfaceCache::TextureSetId(textureSet));
  if (!surface) return false;
  // inFrameMode answers false from here, until a restore or a flip makes a frame buffer current
  // again.
  m_current = surface;
  GsFrameEnv env(DrawContext1);
  setDrawContext(&env, surface, frameMask, 0, false);
  sendFrameEnv(env, packet);
  return true;
}

void IeDisplay::restoreRenderSurface(void *packet) {
  m_current = drawnFrame();
  if (!m_current) return;
  // The same field rules as in flip, so that drawing resumed in mid-frame falls on the same lines
  // as before the detour.
  const int scanMask = m_frameModeFlag == 0 && m_bufferMode == 1 ? (m_field & 1 ? 3 : 2) : 0;
  const bool half = m_frameModeFlag == 1 && m_interlace == 1 && m_field == 0;
  GsFrameEnv env(DrawContext1);
  setDrawContext(&env, m_current, 0, scanMask, half);
  sendFrameEnv(env, packet);
}
