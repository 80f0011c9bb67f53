#include "tools/discmaker/arena_content.h"

#include <algorithm>
#include <cmath>

#include "tools/discmaker/gst_writer.h"

namespace dm {

namespace {

Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

}  // namespace

std::vector<PackageItem> shadowTextures() {
  std::vector<PackageItem> items;
  // A stanchion's shadow seen from above, 16 ft along the texture's width, 8 across: a post and an
  // arm toward the baseline; style k widens the post. Index 0 is black (clear once loaded), the
  // rest greys for how dark the shadow is.
  std::vector<Rgba> greys;
  for (int i = 0; i < 256; ++i) greys.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 255});
  for (int k = 1; k <= 4; ++k) {
    const float half = 0.08f + 0.02f * float(k);
    items.push_back({"BBSh" + std::to_string(k) + ".gst",
                     encodeGst(indexedGst(64, 32, kPsmT8, 0, 0, greys, [half](int x, int y) {
                       const float u = (float(x) + 0.5f) / 64.0f, v = (float(y) + 0.5f) / 32.0f - 0.5f;
                       const bool base = u < 0.35f && std::fabs(v) < 2.0f * half;  // the padded base
                       const bool arm = u >= 0.35f && std::fabs(v) < half * 0.6f;  // the arm to the board
                       if (!base && !arm) return 0;
                       return int(200.0f - 120.0f * u);
                     }))});
  }
  // The ball's shadow: white at the centre, fading to black at the rim.
  items.push_back({"ball.gst", encodeGst(directGst(32, 32, kPsmCT32, 2, 0, [](int x, int y) {
                     const float dx = (float(x) - 15.5f) / 15.5f, dy = (float(y) - 15.5f) / 15.5f;
                     const float r = std::sqrt(dx * dx + dy * dy);
                     const float t = std::clamp(1.2f - 1.4f * r, 0.0f, 1.0f);
                     const uint8_t v = uint8_t(255.0f * t * t);
                     return Rgba{v, v, v, 255};
                   }))});
  return items;
}

Bytes boardTexture() {
  // Background, lettering and mark colours of each panel.
  struct Panel {
    Rgba back, ink, mark;
    int words[4];  // the lengths of the words on the panel, in letter cells
  };
  static const Panel panels[4] = {
      {{20, 40, 120, 255}, {250, 250, 250, 255}, {250, 200, 30, 255}, {5, 3, 6, 0}},
      {{200, 30, 30, 255}, {255, 255, 255, 255}, {30, 30, 30, 255}, {4, 7, 0, 0}},
      {{250, 200, 40, 255}, {30, 30, 30, 255}, {200, 30, 30, 255}, {3, 3, 3, 4}},
      {{20, 110, 50, 255}, {240, 240, 230, 255}, {250, 250, 250, 255}, {8, 2, 0, 0}},
  };
  return encodeGst(directGst(128, 128, kPsmCT24, 0, 0, [](int x, int y) {
    const Panel &p = panels[y / 32];
    const int py = y % 32;
    if (py < 2 || py >= 30) return p.mark;  // the panel's rule lines
    // A round mark at the left.
    const float dx = float(x) - 14.5f, dy = float(py) - 15.5f;
    if (dx * dx + dy * dy < 100.0f) return p.mark;
    // Words of block letters: cells 6 wide with a gap of 1, a gap of 4 between words.
    int cx = 30;
    for (int w : p.words) {
      if (w == 0) break;
      if (x >= cx && x < cx + 6 * w && py >= 10 && py < 22) {
        const int lx = (x - cx) % 6, ly = py - 10;
        const bool stroke = lx < 5 && (lx == 0 || lx == 4 || ly < 2 || ly >= 10 || (ly == 5 || ly == 6));
        return stroke ? p.ink : p.back;
      }
      cx += 6 * w + 4;
    }
    return p.back;
  }));
}

void addArena(std::vector<DiscItem> &items, const std::string &data) {
  items.push_back({data + "COURTS/COMMON/SHADOW.TEX", package(shadowTextures())});
}

}  // namespace dm
