#include "platform/gs/display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/gs/gs.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "platform/host/clock.h"
#include "platform/host/png.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "platform/host/window.h"

// Composing a picture is per-pixel work done every vertical blank with a window: let the compiler
// vectorise its loops.
#pragma GCC optimize("O3")

namespace gs {
namespace {

struct Circuit {
  bool on = false;
  const Layout* layout = nullptr;
  uint32_t bp = 0, bw = 0, dbx = 0, dby = 0;
  int32_t x = 0, y = 0;          // position in the picture
  uint32_t width = 0, lines = 0;
  int32_t dx = 0, dy = 0;        // video clocks, lines
  uint32_t magh = 1;             // video clocks a pixel
};

Circuit circuit(bool on, uint64_t dispfb, uint64_t display) {
  Circuit c;
  c.layout = layoutFor(field(dispfb, 15, 5));
  // Read circuits show frame formats only (the 5-bit field cannot name the others' codes).
  c.on = on && c.layout && (c.layout->unit == Unit::Word || c.layout->unit == Unit::Word24 || c.layout->unit == Unit::Half);
  c.bp = field(dispfb, 0, 9) * 32;
  c.bw = field(dispfb, 9, 6);
  c.dbx = field(dispfb, 32, 11);
  c.dby = field(dispfb, 43, 11);
  c.magh = field(display, 23, 4) + 1;
  c.dx = int32_t(field(display, 0, 12));
  c.dy = int32_t(field(display, 12, 11));
  c.width = (field(display, 32, 12) + 1) / c.magh;
  c.lines = field(display, 44, 11) + 1;
  return c;
}

uint32_t widen5(uint32_t c) { return (c << 3) | (c >> 2); }

// Row y of a circuit's picture as R, G, B (low 24 bits) and the alpha PMODE may blend with (0x80 = 1).
template <Unit U>
void fetchRowOf(const Circuit& c, uint32_t y, uint32_t* __restrict rgb, uint32_t* __restrict alpha) {
  const Layout& l = *c.layout;
  const uint8_t* mem = vram();
  // The layout's arithmetic with its fields in locals (the stores below could otherwise alias them).
  const uint32_t by = (c.dby + y) & 2047, sx = l.pageShiftX, sy = l.pageShiftY;
  const uint32_t pw1 = l.pageWidth() - 1, row = (by & (l.pageHeight() - 1)) << sx;
  const uint32_t rowBase = c.bp * l.unitsPerBlock() + (by >> sy) * l.pagesPerRow(c.bw) * l.unitsPerPage();
  const uint32_t upp = l.unitsPerPage(), mask = l.unitMask(), dbx = c.dbx, width = c.width;
  const uint32_t* __restrict table = l.table;
  for (uint32_t x = 0; x < width; ++x) {
    const uint32_t bx = (dbx + x) & 2047;
    const uint32_t a = (rowBase + (bx >> sx) * upp + table[row | (bx & pw1)]) & mask;
    if constexpr (U == Unit::Half) {
      const uint32_t v = reinterpret_cast<const uint16_t*>(mem)[a];
      alpha[x] = (v & 0x8000) ? 0x80 : 0;
      rgb[x] = widen5(v & 0x1F) | widen5((v >> 5) & 0x1F) << 8 | widen5((v >> 10) & 0x1F) << 16;
    } else {
      const uint32_t v = reinterpret_cast<const uint32_t*>(mem)[a];
      alpha[x] = U == Unit::Word24 ? 0x80 : v >> 24;
      rgb[x] = v & 0xFFFFFF;
    }
  }
}
void fetchRow(const Circuit& c, uint32_t y, uint32_t* rgb, uint32_t* alpha) {
  switch (c.layout->unit) {
    case Unit::Half: fetchRowOf<Unit::Half>(c, y, rgb, alpha); break;
    case Unit::Word24: fetchRowOf<Unit::Word24>(c, y, rgb, alpha); break;
    default: fetchRowOf<Unit::Word>(c, y, rgb, alpha); break;
  }
}

// (top * a + bottom * (255 - a)) / 255 per channel, rounded; a in 0..255. The division is exact:
// n / 255 == (n + 1 + (n >> 8)) >> 8 for n below 65535.
uint32_t mix(uint32_t top, uint32_t bottom, uint32_t a) {
  uint32_t out = 0;
  for (int s = 0; s < 24; s += 8) {
    const uint32_t n = ((top >> s) & 255) * a + ((bottom >> s) & 255) * (255 - a) + 127;
    out |= ((n + 1 + (n >> 8)) >> 8) << s;
  }
  return out;
}

// Blends n pixels of circuit 1 over `out`: by ALP, or by each pixel's alpha (0x80 = 1).
void blendRow(uint32_t* __restrict out, const uint32_t* __restrict top, const uint32_t* __restrict alpha, int32_t n,
              bool fixedAlpha, uint32_t alp) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t twice = alpha[i] * 2;
    const uint32_t a = fixedAlpha ? alp : (twice < 255 ? twice : 255u);
    out[i] = mix(top[i], out[i], a);
  }
}

uint64_t s_lastCapture = ~uint64_t(0);
bool s_captureFailed = false;
Picture s_picture;
uint64_t s_pictureKey = 0;   // what s_picture was composed from (0: nothing yet)
CaptureListener s_captureListener = nullptr;

// A digest of what the picture depends on: the display registers, the field in frame mode, and the
// write generations of the pages the read circuits show.
// The pages the read circuits show.
PageSet shownPages() {
  PageSet shown;
  const uint64_t pmode = readPrivileged(GS_PMODE);
  for (int i = 0; i < 2; ++i) {
    Circuit k = circuit(gs::field(pmode, unsigned(i), 1), readPrivileged(i ? GS_DISPFB2 : GS_DISPFB1),
                        readPrivileged(i ? GS_DISPLAY2 : GS_DISPLAY1));
    if (k.on) addRectPages(shown, k.layout->psm, k.bp, k.bw, k.dbx, k.dby, k.dbx + k.width, k.dby + k.lines);
  }
  return shown;
}

uint64_t pictureKey(uint64_t field) {
  static const uint32_t regs[] = {GS_PMODE, GS_SMODE2, GS_DISPFB1, GS_DISPLAY1, GS_DISPFB2, GS_DISPLAY2, GS_BGCOLOR};
  uint64_t h = 1469598103934665603ull;
  auto add = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (uint32_t r : regs) add(readPrivileged(r));
  add(field & 1);
  const PageSet shown = shownPages();
  for (uint32_t p = 0; p < kPages; ++p)
    if (shown.test(p)) add(uint64_t(p) << 48 ^ pageGeneration(p));
  return h | 1;
}

bool captureDue(uint64_t frame) {
  const host::Settings& s = host::settings();
  if (s.captureDir.empty() || frame == s_lastCapture) return false;
  if (s.captureEvery && frame % s.captureEvery == 0) return true;
  return std::find(s.captureAt.begin(), s.captureAt.end(), frame) != s.captureAt.end();
}

}  // namespace

void scanOut(Picture& picture, uint32_t field) {
  gsThreadSync();
  finish();
  const uint64_t pmode = readPrivileged(GS_PMODE), smode2 = readPrivileged(GS_SMODE2);
  Circuit c[2] = {circuit(gs::field(pmode, 0, 1), readPrivileged(GS_DISPFB1), readPrivileged(GS_DISPLAY1)),
                  circuit(gs::field(pmode, 1, 1), readPrivileged(GS_DISPFB2), readPrivileged(GS_DISPLAY2))};
  const bool frameMode = gs::field(smode2, 0, 1) && gs::field(smode2, 1, 1);
  const uint32_t bg = readPrivileged(GS_BGCOLOR) & 0xFFFFFF;

  // The picture: the largest enabled circuit's size, from the leftmost and topmost origin.
  int32_t ox = INT32_MAX, oy = INT32_MAX;
  uint32_t w = 0, h = 0;
  for (Circuit& k : c)
    if (k.on) {
      ox = std::min(ox, k.dx), oy = std::min(oy, k.dy);
      if (k.width * k.lines > w * h) w = k.width, h = k.lines;
    }
  if (w == 0) {   // nothing is shown: keep the last size, in the background colour
    w = picture.width ? picture.width : 640;
    h = picture.height ? picture.height : 448;
    picture.width = w, picture.height = h;
    picture.rgba.assign(size_t(w) * h, bg | 0xFF000000u);
    return;
  }
  for (Circuit& k : c) k.x = (k.dx - ox) / int32_t(k.magh), k.y = k.dy - oy;
  const uint32_t picH = frameMode ? 2 * h : h;
  if (picture.width != w || picture.height != picH) {
    picture.width = w, picture.height = picH;
    picture.rgba.assign(size_t(w) * picH, 0xFF000000u);
  }
  const bool fixedAlpha = gs::field(pmode, 5, 1), overBackground = gs::field(pmode, 7, 1);
  const uint32_t alp = gs::field(pmode, 8, 8);
  std::vector<uint32_t> row1(c[0].width), alpha1(c[0].width), row2(c[1].width), alpha2(c[1].width);
  for (uint32_t y = 0; y < h; ++y) {
    uint32_t* out = picture.rgba.data() + size_t(frameMode ? 2 * y + (field & 1) : y) * w;
    // The lower layer: circuit 2 where it shows (unless PMODE puts the background there), else the
    // background colour.
    for (uint32_t x = 0; x < w; ++x) out[x] = bg;
    const int32_t y2 = int32_t(y) - c[1].y, y1 = int32_t(y) - c[0].y;
    if (c[1].on && !overBackground && y2 >= 0 && uint32_t(y2) < c[1].lines) {
      fetchRow(c[1], uint32_t(y2), row2.data(), alpha2.data());
      const int32_t x0 = std::max(0, c[1].x), x1 = std::min(int32_t(w), c[1].x + int32_t(c[1].width));
      for (int32_t x = x0; x < x1; ++x) out[x] = row2[uint32_t(x - c[1].x)];
    }
    // Circuit 1 over it.
    if (c[0].on && y1 >= 0 && uint32_t(y1) < c[0].lines) {
      fetchRow(c[0], uint32_t(y1), row1.data(), alpha1.data());
      const int32_t x0 = std::max(0, c[0].x), x1 = std::min(int32_t(w), c[0].x + int32_t(c[0].width));
      if (x0 < x1) blendRow(out + x0, row1.data() + (x0 - c[0].x), alpha1.data() + (x0 - c[0].x), x1 - x0, fixedAlpha, alp);
    }
    for (uint32_t x = 0; x < w; ++x) out[x] |= 0xFF000000u;
  }
}

void setCaptureListener(CaptureListener listener) { s_captureListener = listener; }

std::string captureFileName(const std::string& dir, uint64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
  return (std::filesystem::path(dir) / name).string();
}

// (On the GS thread only headless, when it returns at once: the privileged registers and the window
// are the sending thread's.)
void displayTransferDone(const PageSet& written) {
  gsThreadSync();
  if (host::settings().headless || !written.intersects(shownPages())) return;
  // At most one picture a field: a run of small transfers (the bar's columns) shows as it grows
  // without a composition for every one of them.
  static std::chrono::steady_clock::time_point s_lastShown;
  const auto now = std::chrono::steady_clock::now();
  if (now - s_lastShown < std::chrono::microseconds(16683)) return;
  s_lastShown = now;
  const uint64_t field = host::vblankClock().field();
  const uint64_t key = pictureKey(field);
  if (key == s_pictureKey) return;
  scanOut(s_picture, uint32_t(field & 1));
  s_pictureKey = key;
  host::windowShow(s_picture.rgba.data(), s_picture.width, s_picture.height);
}

void displayVblank(uint64_t field) {
  const host::Settings& s = host::settings();
  const uint64_t frame = host::traceFrame();
  const bool capture = captureDue(frame) && !s_captureFailed;
  const bool window = !s.headless;
  if (!capture && !window) return;
  gsThreadSync();
  finish();   // the drawing in flight may still change the pages shown
  const uint64_t key = pictureKey(field);
  if (key != s_pictureKey) {   // a field that shows what the last one showed needs no new picture
    scanOut(s_picture, uint32_t(field & 1));
    s_pictureKey = key;
  }
  if (window) host::windowShow(s_picture.rgba.data(), s_picture.width, s_picture.height);
  if (capture) {
    s_lastCapture = frame;
    std::error_code ec;
    std::filesystem::create_directories(s.captureDir, ec);
    std::string err = host::writePng(captureFileName(s.captureDir, frame), s_picture.rgba.data(), s_picture.width,
                                     s_picture.height);
    if (!err.empty()) {
      std::fprintf(stderr, "hoopdemo: frame capture stopped: %s\n", err.c_str());
      s_captureFailed = true;
    } else {
      const std::string file = captureFileName(s.captureDir, frame);
      if (host::traceEnabled()) host::trace("capture %s", file.c_str());
      if (s_captureListener) s_captureListener(frame, file);
    }
  }
}

}  // namespace gs
