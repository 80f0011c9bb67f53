#include "platform/gs/display.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "platform/host/png.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "platform/host/window.h"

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
  c.on = on && c.layout;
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

// Pixel (x, y) of a circuit's buffer as R, G, B and the alpha that PMODE may blend with (0x80 = 1).
uint32_t fetch(const Circuit& c, uint32_t x, uint32_t y, uint32_t& alpha) {
  const Layout& l = *c.layout;
  uint32_t v = readUnit(l, l.address(c.bp, c.bw, (c.dbx + x) & 2047, (c.dby + y) & 2047));
  if (l.unit == Unit::Half) {
    alpha = (v & 0x8000) ? 0x80 : 0;
    return widen5(v & 0x1F) | widen5((v >> 5) & 0x1F) << 8 | widen5((v >> 10) & 0x1F) << 16;
  }
  alpha = l.unit == Unit::Word24 ? 0x80 : v >> 24;
  return v & 0xFFFFFF;
}

uint32_t mix(uint32_t top, uint32_t bottom, uint32_t a) {   // a in 0..255
  uint32_t out = 0;
  for (int s = 0; s < 24; s += 8) {
    uint32_t t = (top >> s) & 255, b = (bottom >> s) & 255;
    out |= ((t * a + b * (255 - a) + 127) / 255) << s;
  }
  return out;
}

uint64_t s_lastCapture = ~uint64_t(0);
bool s_captureFailed = false;
Picture s_picture;

bool captureDue(uint64_t frame) {
  const host::Settings& s = host::settings();
  if (s.captureDir.empty() || frame == s_lastCapture) return false;
  if (s.captureEvery && frame % s.captureEvery == 0) return true;
  return std::find(s.captureAt.begin(), s.captureAt.end(), frame) != s.captureAt.end();
}

}  // namespace

void scanOut(Picture& out, uint32_t field) {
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
    w = out.width ? out.width : 640;
    h = out.height ? out.height : 448;
    out.width = w, out.height = h;
    out.rgba.assign(size_t(w) * h, bg | 0xFF000000u);
    return;
  }
  for (Circuit& k : c) k.x = (k.dx - ox) / int32_t(k.magh), k.y = k.dy - oy;
  const uint32_t picH = frameMode ? 2 * h : h;
  if (out.width != w || out.height != picH) {
    out.width = w, out.height = picH;
    out.rgba.assign(size_t(w) * picH, 0xFF000000u);
  }
  const bool fixedAlpha = gs::field(pmode, 5, 1), overBackground = gs::field(pmode, 7, 1);
  const uint32_t alp = gs::field(pmode, 8, 8);
  for (uint32_t y = 0; y < h; ++y) {
    uint32_t* row = out.rgba.data() + size_t(frameMode ? 2 * y + (field & 1) : y) * w;
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t px[2] = {0, 0}, alpha[2] = {0, 0};
      bool in[2];
      for (int i = 0; i < 2; ++i) {
        int32_t cx = int32_t(x) - c[i].x, cy = int32_t(y) - c[i].y;
        in[i] = c[i].on && cx >= 0 && cy >= 0 && uint32_t(cx) < c[i].width && uint32_t(cy) < c[i].lines;
        if (in[i]) px[i] = fetch(c[i], uint32_t(cx), uint32_t(cy), alpha[i]);
      }
      uint32_t lower = (in[1] && !overBackground) ? px[1] : bg;
      uint32_t v = lower;
      if (in[0]) v = mix(px[0], lower, fixedAlpha ? alp : std::min(255u, alpha[0] * 2));
      row[x] = v | 0xFF000000u;
    }
  }
}

std::string captureFileName(const std::string& dir, uint64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
  return (std::filesystem::path(dir) / name).string();
}

void displayVblank(uint64_t field) {
  const host::Settings& s = host::settings();
  const uint64_t frame = host::traceFrame();
  const bool capture = captureDue(frame) && !s_captureFailed;
  const bool window = !s.headless;
  if (!capture && !window) return;
  scanOut(s_picture, uint32_t(field & 1));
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
    } else if (host::traceEnabled()) {
      host::trace("capture %s", captureFileName(s.captureDir, frame).c_str());
    }
  }
}

}  // namespace gs
