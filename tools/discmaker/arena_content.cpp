#include "tools/discmaker/arena_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/mesh_builder.h"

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

namespace {

// The picture rows of both texture sets: type (0 seated, 1 standing up, 2 cheering, 3 balloons,
// 4 sign) and frame count.
constexpr int kCrowdRows = 40;
constexpr int8_t kRowType[2][kCrowdRows] = {
    {4, 4, 4, 4, 4, 1, 0, 2, 3, 0, 0, 2, 0, 0, 2, 3, 0, 1, 2, 3, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 3, 0, 0, 2, 3},
    {4, 4, 4, 4, 4, 0, 0, 2, 0, 0, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 2, 0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 0, 1, 2, 3, 0, 1, 2},
};
constexpr int8_t kRowFrames[2][kCrowdRows] = {
    {24, 15, 15, 15, 15, 25, 32, 25, 22, 25, 32, 18, 25, 32, 22, 20, 25, 32, 20, 22,
     25, 32, 21, 25, 25, 15, 25, 32, 21, 25, 32, 18, 25, 32, 20, 22, 15, 25, 20, 25},
    {24, 15, 24, 15, 24, 25, 32, 20, 25, 32, 25, 19, 25, 32, 18, 22, 25, 32, 9, 22,
     25, 32, 20, 25, 32, 20, 25, 15, 15, 15, 25, 23, 23, 15, 20, 22, 29, 10, 15, 15},
};
constexpr int kFrameBytes = 64 * 32;

// The palette slots of a crowd picture.
enum Slot : uint8_t { Clear = 0, Shirt, Skin, Hair, Trousers, Seat, Balloon, Board, Lettering, Outline };

// Stored position of a 256-entry palette index: index bits 3 and 4 swapped.
int clutPosition(int i) { return (i & ~0x18) | (i & 0x8) << 1 | (i & 0x10) >> 1; }

// What a card shows: a seated person rising by `rise` (0 seated, 1 standing), arms raised by `arms`,
// swaying across by `sway` (-1..1), with a balloon or the home club's sign held up, or nobody.
struct Pose {
  bool person = true;
  float rise = 0, arms = 0, sway = 0;
  bool balloon = false, sign = false;
  float lift = 0;  // how high the balloon or sign is held
};

// The slot at card point (down, across) in feet: 4 ft from top to bottom, 2.2 ft across.
uint8_t cardSlot(const Pose &p, float down, float across) {
  auto box = [&](float d0, float d1, float a0, float a1) { return down >= d0 && down < d1 && across >= a0 && across < a1; };
  const float mid = 1.1f + 0.12f * p.sway;
  const float headD = 1.75f - 1.3f * p.rise, headA = mid;
  const float shoulder = headD + 0.45f;
  if (p.sign) {
    const float top = headD - 1.2f - 0.4f * p.lift;
    if (box(top, top + 0.8f, 0.15f, 2.05f)) {
      const float r = (down - top) / 0.8f, c = (across - 0.15f) / 1.9f;
      const bool letters = r > 0.25f && r < 0.75f && int(c * 12) % 3 != 2;
      return letters ? Lettering : Board;
    }
  }
  if (p.balloon) {
    const float bd = headD - 0.9f - 0.3f * p.lift, ba = mid + 0.55f;
    const float dd = down - bd, da = across - ba;
    if (dd * dd + da * da < 0.09f) return Balloon;
    if (std::fabs(across - ba) < 0.03f && down > bd + 0.3f && down < shoulder + 0.3f) return Outline;  // string
  }
  if (p.person) {
    const float dd = down - headD, da = across - headA;
    if (dd * dd + da * da < 0.1f) return dd < -0.12f ? Hair : Skin;
    // Arms: along the body, or raised with the hands above the head.
    for (float side : {-1.0f, 1.0f}) {
      const float a = mid + side * 0.55f;
      if (p.arms > 0.05f) {
        const float up = shoulder - 1.1f * p.arms;
        if (box(up, shoulder + 0.2f, a - 0.09f, a + 0.09f)) return down < up + 0.15f ? Skin : Shirt;
      } else if (box(shoulder, shoulder + 0.9f, a - 0.09f, a + 0.09f)) {
        return Shirt;
      }
    }
    if (box(shoulder, shoulder + 1.1f, mid - 0.45f, mid + 0.45f)) return Shirt;
    const float hips = shoulder + 1.1f, feet = p.rise > 0.5f ? 4.0f : 3.2f;
    if (box(hips, feet, mid - 0.4f, mid + 0.4f)) return Trousers;
  }
  if (box(2.2f, 4.0f, 0.15f, 2.05f)) return Seat;  // the seat's back behind whoever sits there
  return Clear;
}

// One record: header, palette, frames.
void appendRecord(Bytes &out, const std::vector<Rgba> &slots, int frames, const std::function<Pose(float)> &pose) {
  out.resize(out.size() + 0x20, 0);  // the header: nothing the system reads
  uint32_t clut[256] = {};
  for (size_t i = 0; i < slots.size(); ++i) clut[clutPosition(int(i))] = gstColor32(slots[i]);
  for (uint32_t w : clut)
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(w >> (8 * b)));
  for (int f = 0; f < frames; ++f) {
    const Pose p = pose(frames > 1 ? float(f) / float(frames - 1) : 0.0f);
    for (int y = 0; y < 32; ++y)  // across the card
      for (int x = 0; x < 64; ++x)  // down the card
        out.push_back(cardSlot(p, (float(x) + 0.5f) / 64.0f * 4.0f, (float(y) + 0.5f) / 32.0f * 2.2f));
  }
}

// The colours of picture row r: shirts of many colours, three skin tones, hair.
std::vector<Rgba> rowColours(int set, int row) {
  static const Rgba shirts[12] = {{200, 40, 40, 255},  {40, 60, 160, 255},  {240, 240, 235, 255}, {40, 140, 60, 255},
                                  {230, 200, 40, 255}, {120, 50, 140, 255}, {240, 130, 30, 255},  {30, 30, 35, 255},
                                  {90, 170, 220, 255}, {160, 160, 165, 255}, {200, 90, 140, 255}, {110, 80, 50, 255}};
  static const Rgba skins[3] = {{235, 190, 150, 255}, {180, 120, 80, 255}, {110, 70, 45, 255}};
  static const Rgba hair[3] = {{60, 40, 20, 255}, {20, 15, 10, 255}, {200, 170, 90, 255}};
  const int k = set * 7 + row;
  return {{0, 0, 0, 0},          shirts[k % 12],       skins[(k / 3) % 3], hair[(k / 2) % 3],
          {50, 50, 70, 255},     {70, 70, 90, 255},    {230, 40, 60, 255}, {40, 60, 160, 255},
          {250, 250, 245, 255},  {20, 20, 20, 255}};
}

Pose poseOf(int type, float t) {
  Pose p;
  const float wave = std::sin(t * 6.2831853f);
  switch (type) {
    case 0: p.sway = wave; break;  // seated, rocking in the seat
    case 1: p.rise = t; break;                                      // standing up
    case 2: p.rise = std::min(1.0f, 1.5f * t); p.arms = t; p.sway = 0.3f * wave; break;
    case 3: p.rise = 0.3f * t; p.arms = 0.4f; p.balloon = true; p.lift = 0.5f + 0.5f * wave; break;
    default: p.rise = 0.5f * t; p.sign = true; p.lift = t; break;  // holding up a sign
  }
  return p;
}

}  // namespace

Bytes crowdFile(int set) {
  Bytes out;
  for (int row = 1; row < kCrowdRows; ++row) {
    const int type = kRowType[set][row];
    appendRecord(out, rowColours(set, row), kRowFrames[set][row], [type](float t) { return poseOf(type, t); });
  }
  appendRecord(out, rowColours(set, 0), 1, [](float) {
    Pose p;
    p.person = false;
    return p;
  });
  return out;
}

Bytes crowdSignFile(int arenas) {
  Bytes out;
  for (int a = 0; a < arenas; ++a) appendRecord(out, rowColours(0, a), 24, [](float t) { return poseOf(4, t); });
  return out;
}

std::vector<IesRecord> crowdSectionRecords() {
  // The stands rise from 4 ft at the floor's edge to 34 ft 40 ft out (0.75 up for each foot out):
  // a row of seats every 3 ft out. Cards stand on their seat, 2.2 ft apart; the sections' frame is
  // halved, as a card is raised 8 units.
  constexpr float halfX = kArenaHalfWidth, halfZ = kArenaHalfLength;
  struct Side {
    const char *name;
    V3 start, along, out;  // first seat of the first row, the row's direction, outward
    float length;
  };
  // The bench side's stands stay empty.
  const Side sides[3] = {
      {"N_CROWDShape", {-halfX + 4, 0, halfZ}, {1, 0, 0}, {0, 0, 1}, 2 * halfX - 8},
      {"S_CROWDShape", {halfX - 4, 0, -halfZ}, {-1, 0, 0}, {0, 0, -1}, 2 * halfX - 8},
      {"E_CROWDShape", {halfX, 0, halfZ - 4}, {0, 0, -1}, {1, 0, 0}, 2 * halfZ - 8},
  };
  std::vector<IesRecord> records;
  IesXform half;
  half.scale = {0.5f, 0.5f, 0.5f};
  records.push_back(iesTransform("CROWDS", "root", half));
  for (const Side &s : sides) {
    IesMesh m;
    m.format = kIesPosition | kIesColor;
    m.groups = {{"", 0, 0}};
    const int cards = int(s.length / 2.2f);
    for (int row = 0; row < 12; ++row) {
      const float outFt = 1.5f + 3.0f * float(row), up = 4.0f + 0.75f * outFt;
      const int16_t first = int16_t(m.positions.size());
      for (int c = 0; c < cards; ++c) {
        const float at = 2.2f * float(c) + (row % 2 ? 1.1f : 0.0f);
        if (at + 2.2f > s.length) break;
        // Base points left to right as seen from the court, in the halved frame.
        for (float k : {0.0f, 2.2f}) {
          const V3 p = {s.start.x + s.along.x * (at + k) + s.out.x * outFt, up, s.start.z + s.along.z * (at + k) + s.out.z * outFt};
          m.positions.push_back({2 * p.x, 2 * p.y, 2 * p.z});
          const float shade = 0.75f + 0.25f * float((c * 7 + row * 3) % 4) / 3.0f;
          m.colors.push_back({shade, shade, shade, 1});
        }
      }
      m.primitives.push_back({4, 0, first, int16_t(m.positions.size() - size_t(first))});
    }
    records.push_back(iesMesh(s.name, "CROWDS", m));
  }
  return records;
}

std::vector<IesRecord> hallRecords() {
  using namespace mesh;
  IesMaterial banner = material({0.85f, 0.2f, 0.2f});
  banner.transparency = 0.5f;
  IesMaterial ring = material({1, 1, 0.85f});
  ring.transparency = 0.6f;
  std::vector<IesRecord> records = {
      iesMaterial("domeMat", material({0.12f, 0.13f, 0.18f})), iesMaterial("buildingMat", material({0.3f, 0.28f, 0.3f})),
      iesMaterial("trussMat", material({0.4f, 0.4f, 0.42f})),  iesMaterial("speakerMat", material({0.1f, 0.1f, 0.11f})),
      iesMaterial("bannerMat", banner),                         iesMaterial("ringMat", ring),
      iesTransform("DOME", "root", {}),                         iesTransform("Buildings", "root", {}),
      iesTransform("ROOFSTUFF", "root", {}),                    iesTransform("OVERHEADS", "root", {}),
      iesTransform("ALPHAGRP", "root", {}),                     iesTransform("REFLALPHA", "root", {})};
  auto boxes = [&](const std::string &name, const char *group, const char *mat, const std::vector<std::array<V3, 2>> &segments,
                   float w, float d) {
    MeshBuilder b;
    b.mesh.format = kIesPosition | kIesNormal | kIesUV;
    const int g = b.group(mat);
    for (const auto &s : segments) b.box(g, s[0], s[1], w, d);
    records.push_back(iesMesh(name, group, b.finish()));
  };
  // The dome: rings of quads facing in, 160 ft out, from the top of the stands to its crown.
  {
    MeshBuilder b;
    b.mesh.format = kIesPosition | kIesNormal | kIesUV;
    const int g = b.group("domeMat");
    constexpr int kSegments = 24, kRings = 6;
    constexpr float kRadius = 160, kPi = 3.14159265f;
    auto at = [&](int i, int j) {
      const float a = 2 * kPi * float(i) / kSegments, e = 0.5f * kPi * float(j) / kRings;
      const V3 p{kRadius * std::cos(e) * std::cos(a), 30 + 60 * std::sin(e), kRadius * std::cos(e) * std::sin(a)};
      return b.vertex(p, {0, -1, 0}, {float(i) / kSegments, float(j) / kRings});
    };
    for (int j = 0; j < kRings; ++j)
      for (int i = 0; i < kSegments; ++i) {
        const int v0 = at(i, j), v1 = at(i + 1, j), v2 = at(i + 1, j + 1), v3 = at(i, j + 1);
        b.quad(g, v0, v1, v2, v3);
        b.quad(g, v0, v3, v2, v1);
      }
    records.push_back(iesMesh("domeShape", "DOME", b.finish()));
  }
  boxes("buildingsShape", "Buildings", "buildingMat",
        {{V3{-60, 0, 130}, V3{-60, 40, 130}}, {V3{50, 0, -135}, V3{50, 55, -135}}, {V3{125, 0, 20}, V3{125, 35, 20}}}, 12, 10);
  boxes("trussShape", "ROOFSTUFF", "trussMat",
        {{V3{-40, 48, -40}, V3{40, 48, -40}}, {V3{-40, 48, 0}, V3{40, 48, 0}}, {V3{-40, 48, 40}, V3{40, 48, 40}}}, 0.6f, 0.6f);
  boxes("speakerShape", "OVERHEADS", "speakerMat", {{V3{0, 40, -3}, V3{0, 40, 3}}}, 2.5f, 2.5f);
  // Banners hung over both ends, and the ring under the speakers, each quad both ways.
  auto panels = [&](const std::string &name, const char *group, const char *mat, const std::vector<std::array<V3, 4>> &quads) {
    MeshBuilder b;
    b.mesh.format = kIesPosition | kIesNormal | kIesUV;
    const int g = b.group(mat);
    for (const auto &q : quads) {
      int v[4];
      for (int k = 0; k < 4; ++k) v[k] = b.vertex(q[size_t(k)], {0, 1, 0}, {float(k == 1 || k == 2), float(k >= 2)});
      b.quad(g, v[0], v[1], v[2], v[3]);
      b.quad(g, v[0], v[3], v[2], v[1]);
    }
    records.push_back(iesMesh(name, group, b.finish()));
  };
  panels("bannerShape", "ALPHAGRP", "bannerMat",
         {{V3{-10, 44, 56}, V3{10, 44, 56}, V3{10, 36, 56}, V3{-10, 36, 56}},
          {V3{10, 44, -56}, V3{-10, 44, -56}, V3{-10, 36, -56}, V3{10, 36, -56}}});
  panels("ringShape", "REFLALPHA", "ringMat", {{V3{-4, 37, -4}, V3{4, 37, -4}, V3{4, 37, 4}, V3{-4, 37, 4}}});
  return records;
}

std::vector<IesRecord> logoRecords() {
  using namespace mesh;
  std::vector<IesRecord> records = {iesTexture("logoUndTex", "logound.gst", 3), iesTexture("logoTex", "logo.gst", 3),
                                    iesMaterial("logoUndMat", material({1, 1, 1}, "logoUndTex")),
                                    iesMaterial("logoMat", material({1, 1, 1}, "logoTex")),
                                    iesTransform("LogosUnd", "root", {}), iesTransform("Logos", "root", {})};
  auto flat = [&](const std::string &name, const char *group, const char *mat, float half) {
    MeshBuilder b;
    b.mesh.format = kIesPosition | kIesUV;
    const int g = b.group(mat);
    const int v0 = b.vertex({-half, 0, -half}, {0, 1, 0}, {0, 0});
    const int v1 = b.vertex({half, 0, -half}, {0, 1, 0}, {1, 0});
    const int v2 = b.vertex({half, 0, half}, {0, 1, 0}, {1, 1});
    const int v3 = b.vertex({-half, 0, half}, {0, 1, 0}, {0, 1});
    b.quad(g, v0, v3, v2, v1);  // facing up
    records.push_back(iesMesh(name, group, b.finish()));
  };
  flat("logoUndShape", "LogosUnd", "logoUndMat", 6.0f);  // inside the centre circle
  flat("logoShape", "Logos", "logoMat", 4.5f);
  return records;
}

// The home club's colours (the court-lines palette's paint words).
constexpr Rgba kHomeBlue{40, 60, 160, 255}, kHomeRed{200, 40, 40, 255};

Bytes logoUnderTexture() {
  return encodeGst(directGst(64, 64, kPsmCT32, 2, 0, [](int x, int y) {
    const float u = (float(x) + 0.5f) / 32 - 1, v = (float(y) + 0.5f) / 32 - 1;
    Rgba c = kHomeBlue;
    c.a = u * u + v * v < 0.97f ? 255 : 0;
    return c;
  }));
}

Bytes logoTexture() {
  // A ball in a red ring: white seams over the blue, the ring broken by four notches.
  return encodeGst(directGst(64, 64, kPsmCT32, 2, 0, [](int x, int y) {
    const float u = (float(x) + 0.5f) / 32 - 1, v = (float(y) + 0.5f) / 32 - 1;
    const float r = std::sqrt(u * u + v * v);
    Rgba clear{0, 0, 0, 0};
    if (r > 0.78f && r < 0.95f) return (std::fabs(u) < 0.08f || std::fabs(v) < 0.08f) ? clear : kHomeRed;
    if (r > 0.6f) return clear;
    const bool seam = std::fabs(u) < 0.05f || std::fabs(v) < 0.05f || std::fabs(std::sqrt((u - 0.75f) * (u - 0.75f) + v * v) - 0.55f) < 0.05f ||
                      std::fabs(std::sqrt((u + 0.75f) * (u + 0.75f) + v * v) - 0.55f) < 0.05f;
    return seam ? Rgba{245, 245, 240, 255} : Rgba{215, 110, 40, 255};
  }));
}

std::vector<IesRecord> lightRecords() {
  using namespace mesh;
  std::vector<IesRecord> records = {iesMaterial("lampMat", material({1, 1, 0.9f})),
                                    iesTransform("FLARES", "root", {}), iesTransform("GLARES", "root", {})};
  auto lamp = [&](const std::string &name, const char *group, V3 at) {
    MeshBuilder b;
    b.mesh.format = kIesPosition | kIesNormal | kIesUV;
    b.box(b.group("lampMat"), {at.x, at.y - 0.5f, at.z}, {at.x, at.y + 0.5f, at.z}, 0.6f, 0.6f);
    records.push_back(iesMesh(name, group, b.finish()));
  };
  // Over the far side (+x in the model) at both ends of the court.
  const V3 flares[4] = {{26, 30, -34}, {26, 30, 34}, {12, 36, -44}, {12, 36, 44}};
  for (int i = 0; i < 4; ++i) lamp("flare" + std::to_string(i) + "Shape", "FLARES", flares[i]);
  int n = 0;
  for (float z = -36; z <= 36; z += 12) lamp("glare" + std::to_string(n++) + "Shape", "GLARES", {kArenaHalfWidth, 33, z});
  for (float end : {-1.0f, 1.0f}) lamp("glare" + std::to_string(n++) + "Shape", "GLARES", {0, 34, end * kArenaHalfLength});
  return records;
}

Bytes flarePageTexture(bool cool) {
  constexpr int kSide = 128;
  const float tint[3] = {1.0f, cool ? 0.95f : 0.9f, cool ? 1.0f : 0.75f};
  return encodeGst(directGst(kSide, kSide, kPsmCT32, 2, 0, [&](int x, int y) {
    // Position within the region holding the texel, -1..1 across it.
    const float fx = (float(x) + 0.5f) / kSide, fy = (float(y) + 0.5f) / kSide;
    int region;
    float x0, y0, size;
    if (fy < 0.5f) {
      region = fx < 0.5f ? 0 : 1, x0 = fx < 0.5f ? 0 : 0.5f, y0 = 0, size = 0.5f;
    } else if (fx < 0.5f) {
      region = 2, x0 = 0, y0 = 0.5f, size = 0.5f;
    } else {
      const int cx = fx < 0.75f ? 0 : 1, cy = fy < 0.75f ? 0 : 1;
      region = 3 + cx + 2 * cy, x0 = 0.5f + 0.25f * float(cx), y0 = 0.5f + 0.25f * float(cy), size = 0.25f;
    }
    const float u = (fx - x0) / size * 2 - 1, v = (fy - y0) / size * 2 - 1;
    const float r = std::sqrt(u * u + v * v);
    float light = 0;
    switch (region) {
      case 0: light = std::max(0.0f, 1 - r) * std::max(0.0f, 1 - r); break;  // soft glow
      case 1: {  // a star: a bright core and eight rays
        const float a = std::atan2(v, u), rays = std::pow(std::fabs(std::cos(a * 4)), 24.0f);
        light = std::max(0.0f, 1 - r * 2.5f) + rays * std::max(0.0f, 1 - r) * 0.8f;
        break;
      }
      case 2: {  // a glow crossed by streaks
        const float streak = std::max(std::max(0.0f, 1 - std::fabs(v) * 12), std::max(0.0f, 1 - std::fabs(u) * 12));
        light = std::max(0.0f, 1 - r) * std::max(0.0f, 1 - r) + streak * std::max(0.0f, 1 - r) * 0.7f;
        break;
      }
      case 3: light = std::max(0.0f, 1 - std::fabs(r - 0.75f) * 8) * 0.8f; break;  // ring
      case 4: {  // a faint hexagon with a brighter edge
        float h = 0;
        for (int k = 0; k < 3; ++k) {
          const float a = float(k) * 1.0471976f;
          h = std::max(h, std::fabs(u * std::cos(a) + v * std::sin(a)));
        }
        light = h < 0.8f ? 0.35f + (h > 0.7f ? 0.4f : 0.0f) : 0.0f;
        break;
      }
      case 5: light = std::max(0.0f, 1 - r * r); break;  // small disc
      default: light = std::max(0.0f, 1 - std::fabs(r - 0.85f) * 10) * 0.6f; break;  // halo
    }
    light = std::min(1.0f, light);
    return Rgba{uint8_t(255 * light * tint[0]), uint8_t(255 * light * tint[1]), uint8_t(255 * light * tint[2]), 255};
  }));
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

Bytes jumboScreenTexture() {
  // A night-blue picture with a gold frame and a round emblem in the middle.
  return encodeGst(directGst(64, 32, kPsmCT24, 0, 0, [](int x, int y) {
    if (x < 2 || x >= 62 || y < 2 || y >= 30) return Rgba{230, 180, 40, 255};
    const float dx = (float(x) - 31.5f) / 2.0f, dy = float(y) - 15.5f;
    const float r2 = dx * dx + dy * dy;
    if (r2 < 49.0f) return r2 < 25.0f ? Rgba{200, 40, 40, 255} : Rgba{250, 250, 245, 255};
    return (x + y) % 8 < 4 ? Rgba{20, 30, 90, 255} : Rgba{24, 36, 100, 255};
  }));
}

Bytes jumboFaceTexture() {
  return encodeGst(directGst(16, 32, kPsmCT24, 0, 0, [](int, int) { return Rgba{10, 10, 10, 255}; }));
}

std::vector<IesRecord> jumboRecords() {
  using namespace mesh;
  // The board hangs over the court 12 ft off the centre toward the far side-line, its middle 40 ft up: a dark body, a screen 16 ft wide
  // and 9 ft high on each of its four sides, and on both side-line faces the clock above the
  // screen and the two scores either side of the period below it. Digit faces are 1 by 2 ft. Model
  // frame: the long axis on z. Pre-lit (vertex colours), so the sides are as bright as the top.
  IesXform offCentre;
  offCentre.translation = {12, 0, 0};
  constexpr float kHalf = 8.0f, kBottom = 35.5f, kScreenLow = 36.0f, kScreenHigh = 45.0f;
  std::vector<IesRecord> records = {iesTexture("jumboScreenTex", "jumbo.gst", 3),
                                    iesTexture("jumboFaceTex", "jumboface.gst", 3),
                                    iesMaterial("jumboBodyMat", material({0.15f, 0.15f, 0.17f})),
                                    iesMaterial("jumboScreenMat", material({1, 1, 1}, "jumboScreenTex")),
                                    iesTransform("JUMBOGROUP", "root", offCentre)};
  MeshBuilder body;
  body.mesh.format = kIesPosition | kIesColor | kIesUV;
  body.box(body.group("jumboBodyMat"), {0, kBottom, 0}, {0, kScreenHigh + 3.5f, 0}, kHalf - 0.1f, kHalf - 0.1f);
  records.push_back(iesMesh("JUMBOBODYShape", "JUMBOGROUP", body.finish()));
  // One face quad: its centre c on the side whose outward normal is n, its right as seen from
  // outside r, half sizes hw (along r) and hh (up).
  auto face = [](MeshBuilder &b, int g, V3 c, V3 r, float hw, float hh) {
    const int v0 = b.vertex(add(c, add(mul(r, -hw), {0, hh, 0})), {0, 1, 0}, {0, 0});
    const int v1 = b.vertex(add(c, add(mul(r, hw), {0, hh, 0})), {0, 1, 0}, {1, 0});
    const int v2 = b.vertex(add(c, add(mul(r, hw), {0, -hh, 0})), {0, 1, 0}, {1, 1});
    const int v3 = b.vertex(add(c, add(mul(r, -hw), {0, -hh, 0})), {0, 1, 0}, {0, 1});
    b.quad(g, v0, v1, v2, v3);
    b.quad(g, v0, v3, v2, v1);
  };
  struct Side {
    V3 n, r;
  };
  const Side sides[4] = {{{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}, {{0, 0, -1}, {-1, 0, 0}}};
  MeshBuilder screen;
  screen.mesh.format = kIesPosition | kIesColor | kIesUV;
  const int sg = screen.group("jumboScreenMat");
  for (const Side &s : sides)
    face(screen, sg, add(mul(s.n, kHalf), {0, 0.5f * (kScreenLow + kScreenHigh), 0}), s.r, kHalf - 0.5f,
         0.5f * (kScreenHigh - kScreenLow));
  records.push_back(iesMesh("JUMBOMOVShape", "JUMBOGROUP", screen.finish()));
  // Each digit face is a mesh of its own with a material of its own: the board gives each its own
  // digit switch. Offsets along the face's right, feet.
  struct Digit {
    const char *name;
    float along, up;
  };
  const Digit digits[12] = {
      {"JUMBOClkShape1", -2.5f, 46.5f}, {"JUMBOClkShape2", -1.4f, 46.5f}, {"JUMBOClkPtShape", 0.0f, 46.5f},
      {"JUMBOClkShape3", 1.4f, 46.5f},  {"JUMBOClkShape4", 2.5f, 46.5f},  {"JUMBOHmShape1", -6.5f, 34.0f},
      {"JUMBOHmShape2", -5.4f, 34.0f},  {"JUMBOHmShape3", -4.3f, 34.0f},  {"JUMBOPeriodShape", 0.0f, 34.0f},
      {"JUMBOAwShape1", 4.3f, 34.0f},   {"JUMBOAwShape2", 5.4f, 34.0f},   {"JUMBOAwShape3", 6.5f, 34.0f},
  };
  for (const Digit &d : digits) {
    const std::string mat = std::string(d.name) + "Mat";
    records.push_back(iesMaterial(mat, material({1, 1, 1}, "jumboFaceTex")));
    MeshBuilder m;
    m.mesh.format = kIesPosition | kIesColor | kIesUV;
    const int g = m.group(mat);
    for (int k = 0; k < 2; ++k) {
      const Side &s = sides[k];
      face(m, g, add(mul(s.n, kHalf + 0.05f), add(mul(s.r, d.along), {0, d.up, 0})), s.r, 0.5f, 1.0f);
    }
    records.push_back(iesMesh(d.name, "JUMBOGROUP", m.finish()));
  }
  return records;
}

void addArena(std::vector<DiscItem> &items, const std::string &data) {
  items.push_back({data + "COURTS/COMMON/SHADOW.TEX", package(shadowTextures())});
  items.push_back({data + "COURTS/CROWD/CROWDP1.TEX", crowdFile(0)});
  items.push_back({data + "COURTS/CROWD/CROWDP2.TEX", crowdFile(1)});
  items.push_back({data + "COURTS/CROWD/CROWDTM.TEX", crowdSignFile(12)});
}

}  // namespace dm
