#include "tools/discmaker/icon_content.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/discmaker/gst_writer.h"

namespace dm {

namespace {

constexpr int kSize = 64;
constexpr float kPiF = 3.14159265f;

// A shape as coverage 0..1 of the point (u, v), both -1..1 from the centre, v up.
using Shape = std::function<float(float u, float v)>;

PackageItem texture(const std::string &name, const Shape &shape) {
  return {name, encodeGst(directGst(kSize, kSize, kPsmCT32, 2, 2, [&shape](int x, int y) {
            const float u = (float(x) + 0.5f) / float(kSize) * 2.0f - 1.0f;
            const float v = 1.0f - (float(y) + 0.5f) / float(kSize) * 2.0f;
            const float a = std::clamp(shape(u, v), 0.0f, 1.0f);
            return Rgba{255, 255, 255, uint8_t(std::lround(255.0f * a))};
          }))};
}

// Coverage of a band of half-width w around a distance d from an edge, softened over a texel.
float band(float d, float w) { return std::clamp((w - std::fabs(d)) * float(kSize) * 0.5f + 0.5f, 0.0f, 1.0f); }
float inside(float d) { return std::clamp(-d * float(kSize) * 0.5f + 0.5f, 0.0f, 1.0f); }

float radius(float u, float v) { return std::sqrt(u * u + v * v); }

// Distance from (u, v) to the segment a-b.
float segment(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

// Signed distance to a regular star of `points` points (outer radius r, inner r × k), negative in.
float star(float u, float v, int points, float r, float k) {
  const float sector = 2.0f * kPiF / float(points);
  float a = std::atan2(u, v);  // 0 straight up
  a = std::fmod(a + 2.0f * kPiF + sector * 0.5f, sector) - sector * 0.5f;
  // The edge from the tip (angle 0, r) to the notch (angle sector / 2, r k), mirrored.
  const float ax = 0.0f, ay = r, bx = std::sin(sector * 0.5f) * r * k, by = std::cos(sector * 0.5f) * r * k;
  const float px = std::fabs(std::sin(a)) * radius(u, v), py = std::cos(a) * radius(u, v);
  const float d = segment(px, py, ax, ay, bx, by);
  const float side = (bx - ax) * (py - ay) - (by - ay) * (px - ax);  // > 0 outside
  return side > 0.0f ? d : -d;
}

// The pass buttons' faint disc under a glyph.
float button(float u, float v, float glyph) { return std::max(0.35f * inside(radius(u, v) - 0.78f), glyph); }

// The letters "R2", 4 x 7 cells each with a blank column between.
float r2Glyph(float u, float v) {
  static const char *const kRows[7] = {"1110.1110", "1001.0001", "1001.0001", "1110.0110",
                                       "1010.1000", "1001.1000", "1001.1111"};
  // Glyph box: u -0.55..0.55, v -0.4..0.4, 9 columns by 7 rows.
  const float gx = (u + 0.55f) / 1.1f * 9.0f, gy = (0.4f - v) / 0.8f * 7.0f;
  if (gx < 0.0f || gy < 0.0f || gx >= 9.0f || gy >= 7.0f) return 0.0f;
  return kRows[int(gy)][int(gx)] == '1' ? 1.0f : 0.0f;
}

}  // namespace

std::vector<PackageItem> iconTextures() {
  std::vector<PackageItem> items;
  const float line = 0.09f;
  items.push_back(texture("X.gst", [=](float u, float v) {
    return button(u, v, std::max(band(segment(u, v, -0.45f, -0.45f, 0.45f, 0.45f), line),
                                 band(segment(u, v, -0.45f, 0.45f, 0.45f, -0.45f), line)));
  }));
  items.push_back(texture("Circle.gst", [=](float u, float v) { return button(u, v, band(radius(u, v) - 0.45f, line)); }));
  items.push_back(texture("R2.gst", [](float u, float v) { return button(u, v, r2Glyph(u, v)); }));
  items.push_back(texture("Square.gst", [=](float u, float v) {
    return button(u, v, band(std::max(std::fabs(u), std::fabs(v)) - 0.4f, line));
  }));
  items.push_back(texture("Triangle.gst", [=](float u, float v) {
    const float a = segment(u, v, 0.0f, 0.5f, -0.45f, -0.3f), b = segment(u, v, -0.45f, -0.3f, 0.45f, -0.3f);
    const float c = segment(u, v, 0.45f, -0.3f, 0.0f, 0.5f);
    return button(u, v, band(std::min({a, b, c}), line));
  }));
  items.push_back(texture("OffStar.gst", [](float u, float v) { return inside(star(u, v, 5, 0.92f, 0.45f)); }));
  items.push_back(texture("DefStar.gst", [](float u, float v) {
    const float d = star(u, v, 5, 0.92f, 0.45f);
    return std::max(band(d + 0.06f, 0.06f), 0.3f * inside(d));
  }));
  items.push_back(texture("Spinner.gst", [](float u, float v) {
    const float a = std::atan2(v, u) / (2.0f * kPiF) * 4.0f;  // four arcs with gaps
    const float gap = std::fabs(a - std::floor(a) - 0.5f) < 0.38f ? 1.0f : 0.0f;
    return gap * band(radius(u, v) - 0.88f, 0.07f);
  }));
  items.push_back(texture("Replay.gst", [](float u, float v) {
    const float cross = std::max(band(u, 0.05f) * (std::fabs(v) < 0.6f ? 1.0f : 0.0f),
                                 band(v, 0.05f) * (std::fabs(u) < 0.6f ? 1.0f : 0.0f));
    return std::max(cross, band(radius(u, v) - 0.3f, 0.05f));
  }));
  items.push_back(texture("ReplayOuter.gst", [](float u, float v) {
    const float a = std::atan2(v, u) / (2.0f * kPiF) * 8.0f;
    const float tick = std::fabs(a - std::round(a)) < 0.08f ? band(radius(u, v) - 0.8f, 0.14f) : 0.0f;
    return std::max(band(radius(u, v) - 0.85f, 0.05f), tick);
  }));
  return items;
}

std::vector<PackageItem> freeThrowTextures() {
  std::vector<PackageItem> items;
  // A bubble: a bright rim over a faint body, with a highlight toward the upper left.
  items.push_back(texture("ftBall.gst", [](float u, float v) {
    const float r = radius(u, v);
    if (r > 0.95f) return inside(r - 0.95f);
    const float rim = std::pow(r / 0.95f, 4.0f);
    const float glint = std::max(0.0f, 1.0f - radius(u + 0.35f, v - 0.35f) / 0.25f);
    return 0.35f + 0.6f * rim + 0.5f * glint;
  }));
  items.push_back(texture("ftRing.gst", [](float u, float v) { return band(radius(u, v) - 0.8f, 0.1f); }));
  // The beam's and the ribbon's gradient: bright along the middle of u, fading to the sides.
  items.push_back(texture("cgrad.gst", [](float u, float) { return 1.0f - std::fabs(u); }));
  return items;
}

void addIconFiles(std::vector<DiscItem> &items, const std::string &data) {
  Bytes icons, freeThrow;
  writePackage(iconTextures(), icons);
  writePackage(freeThrowTextures(), freeThrow);
  items.push_back({data + "COURTS/COMMON/ICONS.TEX", icons});
  items.push_back({data + "COURTS/COMMON/FREETHRW.TEX", freeThrow});
}

}  // namespace dm
