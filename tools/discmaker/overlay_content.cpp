#include "tools/discmaker/overlay_content.h"

#include <algorithm>
#include <cmath>

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/osd_content.h"

namespace dm {

namespace {

constexpr const char *kFont = "DejaVuSans-Bold.ttf";

// A 32-bit image drawn top row first (screen order); stored with its rows flipped.
GstImage screenImage(int w, int h, const std::function<Rgba(int x, int y)> &texel) {
  return directGst(int16_t(w), int16_t(h), kPsmCT32, 1, 2, [=](int x, int y) { return texel(x, h - 1 - y); });
}

PackageItem item(const char *name, const GstImage &image) { return {name, encodeGst(image)}; }

// Rounded-rectangle coverage: 1 inside, falling to 0 over a texel at the edge.
float roundedBox(float x, float y, float w, float h, float r) {
  const float dx = std::max({r - x, x - (w - 1 - r), 0.0f}), dy = std::max({r - y, y - (h - 1 - r), 0.0f});
  return std::clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
}

uint8_t byte(float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Words lettered onto a panel: each at its top-left corner, in white.
struct Words {
  Lettering text;
  int x, y;
};

// A phrase lettered word by word (the lettering keeps no spaces), its first word's top-left at (x, y).
void phrase(std::vector<Words> &out, const std::string &text, int size, int x, int y) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      Lettering word = letter(text.substr(start, end - start), kFont, size, size - size / 6, size + size / 4);
      const int width = word.width;
      out.push_back({std::move(word), x, y});
      x += width + size / 3;
    }
    start = end + 1;
  }
}

Rgba over(Rgba base, const std::vector<Words> &words, int x, int y) {
  for (const Words &w : words) {
    const uint8_t c = w.text.at(x - w.x, y - w.y);
    if (c) base = mix(base, {245, 245, 250, 255}, c / 255.0f);
  }
  return base;
}

GstImage nameTagBacking() {
  // Light grey so the tint decides the colour; a brighter rim.
  return screenImage(128, 32, [](int x, int y) {
    const float inside = roundedBox(float(x), float(y), 128, 32, 8);
    const float rim = inside - roundedBox(float(x) - 2, float(y) - 2, 124, 28, 6) * (x >= 2 && y >= 2);
    const uint8_t level = rim > 0.5f ? 250 : 200;
    return Rgba{level, level, level, byte(inside)};
  });
}

GstImage meter() {
  // Brighter along the middle, like a lit tube.
  return screenImage(64, 8, [](int, int y) {
    const float d = std::fabs(float(y) - 3.5f) / 3.5f;
    const uint8_t level = byte(1.0f - 0.5f * d * d);
    return Rgba{level, level, level, 255};
  });
}

GstImage arrow() {
  // Pointing toward the first column: the overlay turns it to the receiver.
  return screenImage(32, 32, [](int x, int y) {
    const float fx = float(x) + 0.5f, fy = float(y) + 0.5f - 16.0f;
    const bool head = fx >= 2 && fx <= 16 && std::fabs(fy) <= (fx - 2) * 0.9f;
    const bool shaft = fx > 16 && fx <= 30 && std::fabs(fy) <= 5;
    return head || shaft ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
  });
}

GstImage replayControls() {
  // A dark strip across the bottom of the screen: the bar's groove and the buttons' uses.
  const int w = 512, h = 128;
  std::vector<Words> words;
  phrase(words, "REPLAY", 14, 24, 36);
  phrase(words, "L1/R1 step, hold to play", 10, 24, 80);
  phrase(words, "L2/R2 rewind, fast", 10, 196, 80);
  phrase(words, "SELECT hide, TRIANGLE done", 10, 320, 80);
  // The groove under the progress bar: screen x 159..411, y 349..355 of a 640 x 160 quad at
  // (335, 355).
  const float sx = w / 640.0f, sy = h / 160.0f;
  const int gx0 = int((159 - 15) * sx), gx1 = int((413 - 15) * sx), gy0 = int((347 - 275) * sy), gy1 = int((357 - 275) * sy);
  return screenImage(w, h, [=](int x, int y) {
    const float inside = roundedBox(float(x), float(y) - 24, float(w), 80, 10) * (y >= 24 && y < 104);
    Rgba panel{20, 26, 48, byte(0.8f * inside)};
    if (x >= gx0 && x <= gx1 && y >= gy0 && y <= gy1) panel = {8, 40, 12, 230};
    return inside > 0 ? over(panel, words, x, y) : panel;
  });
}

GstImage freeThrowControls() {
  const int w = 256, h = 256;
  std::vector<Words> words;
  phrase(words, "FREE THROW", 16, 64, 70);
  phrase(words, "Hold X, let go", 12, 40, 110);
  phrase(words, "at the top of the arc", 12, 40, 128);
  phrase(words, "SELECT hides this help", 11, 40, 160);
  return screenImage(w, h, [=](int x, int y) {
    const float inside = roundedBox(float(x) - 24, float(y) - 56, 208, 136, 12) * (x >= 24 && y >= 56 && y < 192);
    const Rgba panel{24, 30, 60, byte(0.8f * inside)};
    return inside > 0 ? over(panel, words, x, y) : panel;
  });
}

GstImage freeThrowHelp() {
  const std::vector<Words> words = {{letter("SELECT", kFont, 11, 9, 13), 11, 9}};
  return screenImage(64, 32, [=](int x, int y) {
    const float inside = roundedBox(float(x), float(y), 64, 32, 8);
    return over(Rgba{24, 30, 60, byte(0.8f * inside)}, words, x, y);
  });
}

}  // namespace

std::vector<PackageItem> overlayTextures() {
  return {item("NameTag1.gst", nameTagBacking()),           item("turbo.gst", meter()),
          item("arrow.gst", arrow()),                       item("replaycontrols.gst", replayControls()),
          item("freethrowcontrols.gst", freeThrowControls()), item("freethrowhelp.gst", freeThrowHelp())};
}

PackageItem vignetteTexture() {
  const GstImage image = screenImage(128, 128, [](int x, int y) {
    const float u = (float(x) + 0.5f) / 64.0f - 1.0f, v = (float(y) + 0.5f) / 64.0f - 1.0f;
    const float r = std::sqrt(u * u + v * v) / std::sqrt(2.0f);
    const float t = std::clamp((r - 0.45f) / 0.55f, 0.0f, 1.0f);
    return Rgba{255, 255, 255, byte(t * t * (3 - 2 * t))};
  });
  return item("vignette.gst", image);
}

void addOverlayFiles(std::vector<DiscItem> &items, const std::string &data) {
  Bytes pack;
  writePackage(overlayTextures(), pack);
  items.push_back({data + "DATAGAME/OVERLAY.TEX", pack});
}

}  // namespace dm
