#include "tools/discmaker/frontend_content.h"

#include <cmath>
#include <cstdlib>

#include "tools/discmaker/mesh_builder.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/stats_writer.h"

namespace dm {
namespace {

constexpr int kWidth = 640, kHeight = 448;

// The court drawing: 4 pixels to the foot, the 94 x 50 ft court centred at (320, 200).
constexpr float kScale = 4.0f, kCx = 320.0f, kCy = 200.0f;
constexpr Rgba kWood{214, 170, 112, 255}, kLine{250, 250, 250, 255};

// Whether the court-frame point (x, z in feet; x along the length) lies on a painted line, two
// inches either side of it.
bool onCourtLine(float x, float z) {
  constexpr float w = 0.5f;
  auto near = [&](float v, float target) { return std::fabs(v - target) <= w; };
  const float ax = std::fabs(x), az = std::fabs(z);
  if ((near(ax, 47) && az <= 25 + w) || (near(az, 25) && ax <= 47 + w)) return true;  // outline
  if (near(x, 0) && az <= 25) return true;                                           // half-court line
  if (near(std::hypot(x, z), 6)) return true;                                        // centre circle
  // Each key: 16 ft wide, 19 ft from the baseline, with its free-throw circle.
  const float fromBase = 47 - ax;
  if (fromBase >= 0 && fromBase <= 19 && near(az, 8)) return true;
  if (near(fromBase, 19) && az <= 8) return true;
  if (fromBase >= 19 && near(std::hypot(fromBase - 19, z), 6)) return true;
  // The three-point line: 22 ft straight in the corners, then the 23.75 ft arc round the basket,
  // whose centre stands 5.25 ft in from the baseline.
  const float d = std::hypot(fromBase - 5.25f, z);
  if (az <= 22 && fromBase <= 14 && near(az, 22)) return true;
  if (az > 22 - w && fromBase > 5.25f && near(d, 23.75f)) return true;
  if (az < 22 && fromBase > 14 && near(d, 23.75f)) return true;
  return false;
}

Rgba texel(int px, int py, Rgba home, Rgba away) {
  // The bar's slot: a light frame round a dark well.
  if (px >= 204 && px <= 431 && py >= 396 && py <= 411) {
    const bool frame = px == 204 || px == 431 || py == 396 || py == 411;
    return frame ? Rgba{190, 190, 190, 255} : Rgba{24, 24, 28, 255};
  }
  // The court, with a two-pixel dark border round the floor.
  const float x = (float(px) + 0.5f - kCx) / kScale, z = (float(py) + 0.5f - kCy) / kScale;
  if (std::fabs(x) <= 50 && std::fabs(z) <= 28) {
    if (std::fabs(x) > 49.5f || std::fabs(z) > 27.5f) return {30, 24, 20, 255};
    if (onCourtLine(x, z)) return kLine;
    // Boards along the length, each a little lighter or darker.
    const int board = int(std::floor(z * 2.0f));
    return mix(kWood, {190, 145, 92, 255}, float((board * 5 + 7) % 4) / 6.0f);
  }
  // The clubs' halves, darkening towards the bottom, with a pale band where they meet.
  const Rgba side = px < kWidth / 2 ? home : away;
  if (std::abs(px - kWidth / 2) <= 2) return {235, 235, 235, 255};
  return mix(side, {0, 0, 0, 255}, 0.55f * float(py) / float(kHeight));
}

Rgba clubColour(const ClubTable &t, int index, Rgba fallback) {
  if (index >= int(t.clubs.size())) return fallback;
  const std::array<int, 3> &c = t.clubs[size_t(index)].colour;
  return {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255};
}

}  // namespace

std::vector<IesRecord> logoRecords(Rgba home, Rgba away) {
  using namespace mesh;
  const auto colour = [](Rgba c) { return V3{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f}; };
  std::vector<IesRecord> r;
  // The transition recolours each shape's first group; the emissive share keeps the clubs' colours.
  const V3 emissive[4] = {colour(home), {0.3f, 0.3f, 0.3f}, colour(away), {0.3f, 0.3f, 0.3f}};
  for (int k = 0; k < 4; ++k) {
    IesMaterial m = material({0.8f, 0.8f, 0.8f});
    m.emissive = {emissive[k].x * 0.6f, emissive[k].y * 0.6f, emissive[k].z * 0.6f};
    r.push_back(iesMaterial("logoMat" + std::to_string(4 + k), m));
  }
  // A fictional emblem facing +z, about 0.3 across: a ring (4), a bar across it (5), a ball at its
  // centre (6) and a plate behind (7).
  const auto shape = [&](int k, auto &&build) {
    MeshBuilder b;
    // Lit by the scene's lights: positions, normals and (unused, untextured) UVs.
    b.mesh.format = kIesPosition | kIesNormal | kIesUV;
    const int g = b.group("logoMat" + std::to_string(4 + k));
    build(b, g);
    r.push_back(iesMesh("invigShape" + std::to_string(4 + k), "root", b.finish()));
  };
  constexpr int kSegments = 16;
  const auto ring = [&](MeshBuilder &b, int g, float inner, float outer, float z) {
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = 2 * kPi * float(i) / kSegments, a1 = 2 * kPi * float(i + 1) / kSegments;
      const V3 n{0, 0, 1};
      const int v0 = b.vertex({inner * std::cos(a0), inner * std::sin(a0), z}, n, {});
      const int v1 = b.vertex({outer * std::cos(a0), outer * std::sin(a0), z}, n, {});
      const int v2 = b.vertex({outer * std::cos(a1), outer * std::sin(a1), z}, n, {});
      const int v3 = b.vertex({inner * std::cos(a1), inner * std::sin(a1), z}, n, {});
      b.quad(g, v0, v1, v2, v3);
    }
  };
  shape(0, [&](MeshBuilder &b, int g) { ring(b, g, 0.11f, 0.15f, 0.02f); });
  shape(1, [&](MeshBuilder &b, int g) { b.box(g, {-0.2f, 0, 0.03f}, {0.2f, 0, 0.03f}, 0.025f, 0.01f); });
  shape(2, [&](MeshBuilder &b, int g) { ring(b, g, 0.0f, 0.07f, 0.04f); });
  shape(3, [&](MeshBuilder &b, int g) { b.box(g, {0, -0.17f, 0}, {0, 0.17f, 0}, 0.17f, 0.01f); });
  return r;
}

GstImage loadScreenImage(Rgba home, Rgba away) {
  return directGst(kWidth, kHeight, kPsmCT16, 0, 0, [=](int x, int y) { return texel(x, y, home, away); });
}

GstImage loadBarImage() {
  return directGst(1, 8, kPsmCT16, 0, 0, [](int, int y) {
    return mix({255, 226, 80, 255}, {232, 112, 24, 255}, float(y) / 7.0f);
  });
}

void addFrontEnd(std::vector<DiscItem> &items, const std::string &data) {
  // The home club is the table's first, the away club its second.
  ClubTable t;
  std::string why;
  loadClubTable(t, why);
  const Rgba home = clubColour(t, 0, {102, 0, 153, 255}), away = clubColour(t, 1, {102, 153, 255, 255});
  Bytes pack;
  writePackage({{"loadscreen.gst", encodeGst(loadScreenImage(home, away))}, {"ldbar.gst", encodeGst(loadBarImage())}},
               pack);
  items.push_back({data + "DATAFE/LOADGM.TEX", pack});
  items.push_back({data + "DATAFE/LOGO.IES", encodeIes(logoRecords(home, away))});
}

}  // namespace dm
