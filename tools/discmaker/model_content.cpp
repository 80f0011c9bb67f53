#include "tools/discmaker/model_content.h"
#include "tools/discmaker/overlay_content.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

#include "tools/discmaker/arena_content.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/mesh_builder.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/people_content.h"
#include "tools/discmaker/player_content.h"

namespace dm {

namespace {

using namespace mesh;

// ---- Textures ----

Bytes texture(const GstImage &image) { return encodeGst(image); }

// Where the seams of artwork `artwork` run at (u, v), -0.5..0.5 across the panel: the distance
// from the nearest, in 64ths of the panel.
float seamDistance(int artwork, float u, float v) {
  switch (artwork) {
    case 0: return std::fabs(u) * 64;                                   // side: one seam down the middle
    case 1: return std::fabs(std::sqrt(u * u + v * v) - 0.3f) * 64;     // logo: a ring
    case 2: return std::fabs(v) * 64;                                   // league panel: across
    case 3: return std::min(std::fabs(u), std::fabs(v)) * 64;           // top: a cross
    default: return std::fabs(std::fabs(u) - std::fabs(v)) * 64;        // second logo: a diagonal cross
  }
}

// The ball's five panel artworks, in colour and in grey: a leather tone crossed by dark seams,
// the artwork number deciding where the seams run. The colour set for bump shading is the
// leather alone, its seams left to the bump image.
Bytes ballPanel(int artwork, bool grey, bool seams = true) {
  return texture(directGst(64, 64, kPsmCT24, 2, 0, [=](int x, int y) {
    const float u = (float(x) + 0.5f) / 64 - 0.5f, v = (float(y) + 0.5f) / 64 - 0.5f;
    Rgba leather = grey ? Rgba{170, 170, 170, 255} : Rgba{205, 95, 35, 255};
    if ((x / 4 + y / 4) % 2) leather = mix(leather, {0, 0, 0, 255}, 0.06f);  // pebble grain
    return seams && seamDistance(artwork, u, v) < 1.2f ? Rgba{25, 20, 20, 255} : leather;
  }));
}

// The bump image of an artwork, as wide as the panel texture the bump shading renders (256): a
// height in grey, the seams sunk in grooves and the pebbles raised.
Bytes ballBump(int artwork) {
  std::vector<Rgba> greys;
  for (int i = 0; i < 256; ++i) greys.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 255});
  return texture(indexedGst(256, 256, kPsmT8, 0, 0, greys, [=](int x, int y) {
    const float u = (float(x) + 0.5f) / 256 - 0.5f, v = (float(y) + 0.5f) / 256 - 0.5f;
    const float d = seamDistance(artwork, u, v);
    const int pebble = ((x / 8 + y / 8) % 2) ? 12 : 0;
    return d < 3.0f ? int(40 + d * 30) : 150 + pebble;
  }));
}

std::vector<PackageItem> ballTextures() {
  const char *const names[5] = {"Side", "Logo", "Zrl", "Top", "Qvt"};
  std::vector<PackageItem> items;
  for (int a = 0; a < 5; ++a) items.push_back({std::string("Ball") + names[a] + ".gst", ballPanel(a, false)});
  for (int a = 0; a < 5; ++a) items.push_back({std::string(names[a]) + "Gray.gst", ballPanel(a, true)});
  for (int a = 0; a < 5; ++a) items.push_back({std::string(names[a]) + "Bmp.gst", ballBump(a)});
  for (int a = 0; a < 5; ++a) items.push_back({std::string(names[a]) + "Clr.gst", ballPanel(a, false, false)});
  return items;
}

// ---- The court ----

std::vector<IesRecord> courtRecords() {
  // The floor in feet, the long axis on z (the arena viewer turns the model a quarter turn); the
  // playing surface is 94 by 50 feet; the floor reaches 5 feet beyond the baselines and 17 beyond
  // the side-lines, where the benches stand.
  MeshBuilder floor;
  floor.mesh.format = kIesPosition | kIesColor | kIesUV;
  const int g = floor.group("floorMat");
  // Three-foot cells: the renderer drops a whole triangle once a corner passes its guard band or
  // the near plane (under or behind a low camera), so no visible piece of floor may reach that far.
  const int cols = int(2 * kArenaHalfWidth / 3), rows = int(2 * kArenaHalfLength / 3);
  // Room behind the baselines for the photographers and bystanders.
  const float halfX = kArenaHalfWidth, halfZ = kArenaHalfLength;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      const float x = -halfX + 2 * halfX * float(c) / cols, z = -halfZ + 2 * halfZ * float(r) / rows;
      floor.vertex({x, 0, z}, {0, 1, 0}, {x / 8, z / 8});
    }
  IesMesh &m = floor.mesh;
  // One strip per row of quads, facing up.
  for (int r = 0; r < rows; ++r) {
    const int16_t first = int16_t(m.indices.size());
    for (int c = 0; c <= cols; ++c) {
      m.indices.push_back((r + 1) * (cols + 1) + c);
      m.indices.push_back(r * (cols + 1) + c);
    }
    m.primitives.push_back({2, int16_t(g), first, int16_t(2 * (cols + 1))});
  }
  m.groups[size_t(g)] = {"floorMat", 2 * cols * rows, rows};
  // Opaque: the court viewer stamps the mirrored people into the polished floor.
  IesMaterial polished = material({1, 1, 1}, "floorTex");
  // Stands rising from the floor's edge on all four sides, and the bench chairs beside one
  // side-line, 36 feet out (the arena viewer finds the bench row by the chairs' box). Pre-lit,
  // tinted wood.
  MeshBuilder stands;
  stands.mesh.format = kIesPosition | kIesColor | kIesUV;
  const int sg = stands.group("standMat");
  const V4 seats{0.25f, 0.3f, 0.5f, 1}, wall{0.35f, 0.35f, 0.4f, 1};
  // A slope from the edge a..b at height y0 stepping out by `out` to height y1, both faces, in
  // pieces of about 10 by 10 feet: a triangle reaching under or behind a camera close to the
  // stands would be dropped whole by the renderer.
  auto slope = [&](V3 a, V3 b, V3 out, float y0, float y1, V4 colour) {
    const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
    const float depth = std::sqrt(out.x * out.x + out.z * out.z + (y1 - y0) * (y1 - y0));
    const int n = std::max(1, int(std::ceil(length / 10))), m = std::max(1, int(std::ceil(depth / 10)));
    auto at = [&](int i, int j) {
      const float s = float(i) / float(n), t = float(j) / float(m);
      const V3 p{a.x + (b.x - a.x) * s + out.x * t, y0 + (y1 - y0) * t, a.z + (b.z - a.z) * s + out.z * t};
      return stands.vertex(p, {0, 1, 0}, {s, t}, colour);
    };
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < n; ++i) {
        const int v0 = at(i, j), v1 = at(i + 1, j), v2 = at(i + 1, j + 1), v3 = at(i, j + 1);
        stands.quad(sg, v0, v1, v2, v3);
        stands.quad(sg, v0, v3, v2, v1);
      }
  };
  const V3 corner[4] = {{-halfX, 0, -halfZ}, {halfX, 0, -halfZ}, {halfX, 0, halfZ}, {-halfX, 0, halfZ}};
  const V3 outward[4] = {{0, 0, -40}, {40, 0, 0}, {0, 0, 40}, {-40, 0, 0}};
  for (int side = 0; side < 4; ++side) {
    const V3 a = corner[side], b = corner[(side + 1) % 4];
    slope(a, b, {0, 0, 0}, 0, 4, wall);  // the wall in front of the first row
    slope(add(a, {0, 4, 0}), add(b, {0, 4, 0}), outward[side], 4, 34, seats);
  }
  MeshBuilder chairs;
  chairs.mesh.format = kIesPosition | kIesNormal | kIesUV;
  const int cg = chairs.group("chairMat");
  for (int i = 0; i < 8; ++i) {
    const float z = -14.0f + 4.0f * float(i);
    chairs.box(cg, {-36.0f, 0, z}, {-36.0f, 1.6f, z}, 0.8f, 0.8f);
  }
  // The scorer's table in front of the middle chairs (the announcers' seats), facing the court.
  MeshBuilder table;
  table.mesh.format = kIesPosition | kIesNormal | kIesUV;
  const int tg = table.group("tableMat");
  table.box(tg, {-34.4f, 1.3f, -7.0f}, {-34.4f, 1.3f, 7.0f}, 1.3f, 0.7f);  // 2.6 ft high, 1.4 ft deep
  stands.finish();
  chairs.finish();
  table.finish();
  // The advertising boards, 3 ft high, facing the court: along the far side-line (3 ft out) and
  // across both ends beside the stanchions; v spans one of the texture's four stacked panels.
  MeshBuilder boards;
  boards.mesh.format = kIesPosition | kIesUV;  // flat-shaded by the arena
  const int bg = boards.group("adbrdMat");
  auto board = [&](V3 a, V3 b) {
    const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z)), u = length / 12.0f;
    const int v0 = boards.vertex({a.x, 3, a.z}, {0, 1, 0}, {0, 0});
    const int v1 = boards.vertex({b.x, 3, b.z}, {0, 1, 0}, {u, 0});
    const int v2 = boards.vertex({b.x, 0, b.z}, {0, 1, 0}, {u, 0.25f});
    const int v3 = boards.vertex({a.x, 0, a.z}, {0, 1, 0}, {0, 0.25f});
    boards.quad(bg, v0, v1, v2, v3);
    boards.quad(bg, v0, v3, v2, v1);
  };
  board({31, 0, 48}, {31, 0, -48});
  for (float end : {57.0f, -57.0f}) {  // either side of the stanchion, behind the photographers
    const float s = end > 0 ? 1.0f : -1.0f;
    board({-24 * s, 0, end}, {-6 * s, 0, end});
    board({6 * s, 0, end}, {24 * s, 0, end});
  }
  boards.finish();
  std::vector<IesRecord> records = {iesTexture("floorTex", "floor.gst", 3),
          iesTexture("adbrdTex", "adboards.gst", 3),
          iesMaterial("adbrdMat", material({1, 1, 1}, "adbrdTex")),
          iesMaterial("floorMat", polished),
          iesMaterial("standMat", material({1, 1, 1}, "floorTex")),
          iesMaterial("chairMat", material({0.6f, 0.1f, 0.1f}, "floorTex")),
          iesTransform("FLOOR", "root", {}),
          iesMesh("section1Shape", "FLOOR", m),
          iesTransform("STANDS", "root", {}),
          iesMesh("standsShape", "STANDS", stands.mesh),
          iesMesh("CHAIRSShape", "root", chairs.mesh),
          iesMaterial("tableMat", material({0.2f, 0.25f, 0.5f})),
          iesMesh("TABLEShape", "root", table.mesh),
          iesTransform("ADBRDS", "root", {}),
          iesMesh("adbrdShape", "ADBRDS", boards.mesh)};
  for (IesRecord &r : crowdSectionRecords()) records.push_back(std::move(r));
  for (IesRecord &r : jumboRecords()) records.push_back(std::move(r));
  for (IesRecord &r : lightRecords()) records.push_back(std::move(r));
  for (IesRecord &r : logoRecords()) records.push_back(std::move(r));
  for (IesRecord &r : hallRecords()) records.push_back(std::move(r));
  return records;
}

std::vector<PackageItem> courtTextures() {
  // Maple boards along z.
  Bytes floor = texture(directGst(64, 64, kPsmCT24, 2, 0, [](int x, int y) {
    const int board = x / 8;
    Rgba wood = mix({214, 170, 112, 255}, {196, 150, 95, 255}, float((board * 5 + y / 16) % 4) / 4);
    return x % 8 == 0 ? mix(wood, {90, 60, 30, 255}, 0.5f) : wood;
  }));
  // The court-line colours in plain order: the ten line colours white (words 0 to 9), then the
  // home club's two paint colours and a dark third; the rest unused.
  std::vector<Rgba> lines(10, Rgba{250, 250, 245, 255});
  lines.push_back({40, 60, 160, 255});
  lines.push_back({200, 40, 40, 255});
  lines.push_back({30, 30, 36, 255});
  while (lines.size() < 16) lines.push_back({0, 0, 0, 255});
  Bytes courtlines = texture(indexedGst(16, 16, kPsmT4, 0, 0, lines, [](int x, int) { return x; }));
  return {{"floor.gst", floor},
          {"courtlines.gst", courtlines},
          {"adboards.gst", boardTexture()},
          {"jumbo.gst", jumboScreenTexture()},
          {"jumboface.gst", jumboFaceTexture()},
          {"logound.gst", logoUnderTexture()},
          {"logo.gst", logoTexture()}};
}

// ---- The basket ----

// Seven-segment digits for the clock faces: segments a to g as bits 0 to 6.
const uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A 16 by 32 indexed digit: index 1 lit, 0 dark. segments: the lit set; extra 'c' colon, 'p' point.
Bytes clockFace(uint8_t segments, char extra, Rgba lit) {
  auto on = [=](int x, int y) {
    const bool a = y >= 2 && y < 5 && x >= 4 && x < 12, d = y >= 27 && y < 30 && x >= 4 && x < 12;
    const bool g = y >= 15 && y < 18 && x >= 4 && x < 12;
    const bool f = x >= 2 && x < 5 && y >= 4 && y < 16, b = x >= 11 && x < 14 && y >= 4 && y < 16;
    const bool e = x >= 2 && x < 5 && y >= 16 && y < 28, c = x >= 11 && x < 14 && y >= 16 && y < 28;
    const bool seg[7] = {a, b, c, d, e, f, g};
    for (int s = 0; s < 7; ++s)
      if (seg[s] && (segments >> s & 1)) return 1;
    if (extra == 'c' && x >= 7 && x < 10 && ((y >= 9 && y < 12) || (y >= 21 && y < 24))) return 1;
    if (extra == 'p' && x >= 7 && x < 10 && y >= 26 && y < 29) return 1;
    return 0;
  };
  return texture(indexedGst(16, 32, kPsmT4, 0, 0, {{10, 10, 10, 255}, lit}, on));
}

std::vector<PackageItem> basketTextures() {
  const char *const digits[10] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  const Rgba red{255, 40, 30, 255}, green{60, 255, 80, 255};
  std::vector<PackageItem> items;
  for (int d = 0; d < 10; ++d) items.push_back({std::string("r") + digits[d] + ".gst", clockFace(kDigitSegments[d], 0, red)});
  items.push_back({"rnone.gst", clockFace(0, 0, red)});
  for (int d = 0; d < 10; ++d) items.push_back({std::string("g") + digits[d] + ".gst", clockFace(kDigitSegments[d], 0, green)});
  items.push_back({"gnone.gst", clockFace(0, 0, green)});
  items.push_back({"gcolon.gst", clockFace(0, 'c', green)});
  items.push_back({"gpoint.gst", clockFace(0, 'p', green)});
  // The pad and baseline decals: a plain band with a lighter centre.
  auto decal = [](Rgba base) {
    return texture(directGst(32, 16, kPsmCT24, 1, 0, [=](int x, int y) {
      return (x > 8 && x < 24 && y > 4 && y < 12) ? mix(base, {255, 255, 255, 255}, 0.6f) : base;
    }));
  };
  items.push_back({"padlog.gst", decal({40, 60, 160, 255})});
  items.push_back({"newpadlog.gst", decal({200, 40, 40, 255})});
  items.push_back({"basezrl.gst", decal({30, 30, 30, 255})});
  return items;
}

// Heights and reaches of the basket, feet.
constexpr float kBoardJointHeight = 9.6f;  // the glass's lower edge
constexpr float kRimReach = 1.014f;        // from the rim's pivot at the board to the hoop's centre

std::vector<IesRecord> backboardRecords() {
  std::vector<IesRecord> r;
  for (const char *t : {"rnone", "gnone", "gpoint", "padlog", "newpadlog", "basezrl"})
    r.push_back(iesTexture(std::string(t) + "Tex", std::string(t) + ".gst", 0));
  for (const char *m : {"SHOT1", "SHOT2"}) r.push_back(iesMaterial(m, material({1, 1, 1}, "rnoneTex", 2)));
  for (const char *m : {"GAME1", "GAME2", "GAME3", "GAME4"}) r.push_back(iesMaterial(m, material({1, 1, 1}, "gnoneTex", 2)));
  r.push_back(iesMaterial("POINT", material({1, 1, 1}, "gpointTex", 2)));
  r.push_back(iesMaterial("PADLOG", material({1, 1, 1}, "padlogTex")));
  r.push_back(iesMaterial("NEWPADLOG", material({1, 1, 1}, "newpadlogTex")));
  r.push_back(iesMaterial("BASEZRL", material({1, 1, 1}, "basezrlTex")));
  r.push_back(iesMaterial("BOARDFRAME", material({0.9f, 0.9f, 0.9f})));
  r.push_back(iesMaterial("STANCHION", material({0.2f, 0.2f, 0.25f})));

  // The stanchion from the floor behind the baseline up to the board; the basket's root sits
  // under the rim's vertical, the court toward +z, the board's face 0.918 ft behind the root (the
  // rim's pivot 42.764 ft from mid-court, the rim's centre 41.75).
  MeshBuilder support;
  // Lit meshes carry texture coordinates even untextured: the lit programs read a position, a
  // normal and a texture coordinate a vertex, and a mesh of positions and normals alone is drawn
  // flat, whose program reads positions only.
  support.mesh.format = kIesPosition | kIesNormal | kIesUV;
  int g = support.group("STANCHION");
  support.box(g, {0, 0, -5.5f}, {0, 9.0f, -5.5f}, 0.6f, 0.6f);
  support.box(g, {0, 9.0f, -5.5f}, {0, 10.6f, -1.1f}, 0.25f, 0.25f);
  g = support.group("BASEZRL");
  support.box(g, {0, 0, -4.5f}, {0, 3.0f, -4.5f}, 0.9f, 0.7f);
  r.push_back(iesTransform("support", "root", {}));
  r.push_back(iesMesh("supportShape", "support", support.finish()));

  // The board joint at the middle of the glass's lower edge, on its face; the frame around the
  // glass (6 ft across, 3.2 ft high), the pads below it.
  IesJoint board;
  board.id = 0;
  board.xform.translation = {0, kBoardJointHeight, -0.918f};
  r.push_back(iesJoint("joint1", "root", board));
  MeshBuilder frame;
  frame.mesh.format = kIesPosition | kIesNormal | kIesUV;
  g = frame.group("BOARDFRAME");
  frame.box(g, {-3, 3.1f, -0.03f}, {3, 3.1f, -0.03f}, 0.08f, 0.05f);
  frame.box(g, {-3, -0.1f, -0.03f}, {3, -0.1f, -0.03f}, 0.08f, 0.05f);
  frame.box(g, {-3, -0.1f, -0.03f}, {-3, 3.1f, -0.03f}, 0.08f, 0.05f);
  frame.box(g, {3, -0.1f, -0.03f}, {3, 3.1f, -0.03f}, 0.08f, 0.05f);
  // The shooter's square above the rim.
  frame.box(g, {-1, 0.5f, -0.03f}, {1, 0.5f, -0.03f}, 0.05f, 0.02f);
  frame.box(g, {-1, 1.95f, -0.03f}, {1, 1.95f, -0.03f}, 0.05f, 0.02f);
  frame.box(g, {-1, 0.5f, -0.03f}, {-1, 1.95f, -0.03f}, 0.05f, 0.02f);
  frame.box(g, {1, 0.5f, -0.03f}, {1, 1.95f, -0.03f}, 0.05f, 0.02f);
  g = frame.group("PADLOG");
  frame.box(g, {-3, -0.3f, -0.03f}, {3, -0.3f, -0.03f}, 0.12f, 0.12f);
  g = frame.group("NEWPADLOG");
  frame.box(g, {-3.15f, -0.1f, -0.03f}, {-3.15f, 3.1f, -0.03f}, 0.08f, 0.12f);
  r.push_back(iesMesh("frameShape", "joint1", frame.finish()));

  // The clock above the board: two shot-clock digits, four game-clock digits and the point.
  r.push_back(iesTransform("ClockSupp", "joint1", at({0, 3.6f, -0.1f})));
  MeshBuilder clock;
  clock.mesh.format = kIesPosition | kIesNormal | kIesUV;
  g = clock.group("STANCHION");
  clock.box(g, {-2.0f, 0, -0.05f}, {2.0f, 0, -0.05f}, 0.8f, 0.08f);
  // Left to right: the shot clock, a gap, the game clock's minutes, the separator, its seconds.
  const char *const faces[7] = {"SHOT1", "SHOT2", "GAME1", "GAME2", "POINT", "GAME3", "GAME4"};
  const float left[7] = {-1.85f, -1.4f, -0.6f, -0.15f, 0.3f, 0.75f, 1.2f};
  for (int i = 0; i < 7; ++i) {
    const float x = left[i];
    g = clock.group(faces[i]);
    const int a = clock.vertex({x, -0.3f, 0.06f}, {0, 0, 1}, {0, 1}), b = clock.vertex({x + 0.4f, -0.3f, 0.06f}, {0, 0, 1}, {1, 1});
    const int c = clock.vertex({x + 0.4f, 0.3f, 0.06f}, {0, 0, 1}, {1, 0}), d = clock.vertex({x, 0.3f, 0.06f}, {0, 0, 1}, {0, 0});
    clock.quad(g, a, b, c, d);
  }
  r.push_back(iesMesh("clockShape", "ClockSupp", clock.finish()));

  // The shake: one key a frame, a tilt about x that dies away over half a second.
  std::vector<IesRotKey> shake;
  for (int f = 0; f <= 15; ++f) {
    const float angle = 0.03f * std::exp(-0.25f * float(f)) * std::sin(float(f) * 1.3f);
    shake.push_back({float(f) / 30, {std::sin(angle / 2), 0, 0, std::cos(angle / 2)}});
  }
  r.push_back(iesAnimation("joint1", {}, shake));
  return r;
}

// The net's blend channels: four driving target 0 (the lower net thrown toward the swing's
// direction: two swings for a ball moving sideways, a push for a dunk, a slow sway), one target 1
// (the net stretched down), two target 2 (the net widened by the ball: a dunk's or a slow ball's,
// and a sideways ball's) and one target 3 (a twist).
const int16_t kNetChannelTargets[8] = {0, 0, 0, 0, 1, 2, 2, 3};

std::vector<IesRecord> rimRecords() {
  std::vector<IesRecord> r;
  r.push_back(iesMaterial("RIM", material({0.95f, 0.35f, 0.05f})));
  r.push_back(iesMaterial("NET", material({1, 1, 1})));
  // The rim's pivot on the board's face, 10 feet above the floor; the hoop's centre 1.014 ft out
  // from it, where the net hangs.
  IesJoint rim, net;
  rim.id = 0;
  rim.xform.translation = {0, 10.0f - kBoardJointHeight, 0};
  net.id = 1;
  net.xform.translation = {0, 0, kRimReach};
  r.push_back(iesJoint("Rim_Joint", "root", rim));
  r.push_back(iesJoint("Net_Joint", "Rim_Joint", net));

  // The hoop: a ring of short boxes, 9 inches in radius, and the bracket to the board.
  const int segments = 16;
  const float radius = 0.75f;
  MeshBuilder hoop;
  hoop.mesh.format = kIesPosition | kIesNormal | kIesUV;  // lit: see the stanchion
  int g = hoop.group("RIM");
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * float(i) / segments, a1 = 2 * kPi * float(i + 1) / segments;
    hoop.box(g, {radius * std::cos(a0), 0, kRimReach + radius * std::sin(a0)},
             {radius * std::cos(a1), 0, kRimReach + radius * std::sin(a1)}, 0.03f, 0.03f);
  }
  hoop.box(g, {0, -0.02f, 0.02f}, {0, -0.02f, kRimReach - radius}, 0.2f, 0.04f);
  r.push_back(iesMesh("rimShape", "Rim_Joint", hoop.finish()));

  // The net: three rings narrowing downward, as strips between the rings, with its eight targets.
  const int rings = 3, around = segments + 1;
  MeshBuilder netMesh;
  netMesh.mesh.kind = kIesBlend;
  netMesh.mesh.format = kIesPosition | kIesNormal | kIesUV | kIesTargetPositions;
  netMesh.mesh.targets = 8;
  g = netMesh.group("NET");
  for (int ring = 0; ring < rings; ++ring) {
    const float rr = radius * (1 - 0.2f * float(ring)), y = -0.75f * float(ring);
    const float low = float(ring) / float(rings - 1);  // 0 at the rim, 1 at the bottom
    for (int i = 0; i < around; ++i) {
      const float a = 2 * kPi * float(i) / segments;
      const float ca = std::cos(a), sa = std::sin(a);
      netMesh.vertex({rr * ca, y, rr * sa}, {ca, 0, sa}, {float(i) / segments, low});
      const V3 targets[8] = {
          {0.45f * low, 0.15f * low, 0},         // 0: thrown toward +x (the net joint turns it)
          {0, -0.35f * low, 0},                  // 1: stretched down
          {0.25f * low * ca, 0, 0.25f * low * sa},  // 2: widened
          {-0.2f * low * sa, 0, 0.2f * low * ca},   // 3: twisted
          {}, {}, {}, {}};
      for (const V3 &t : targets) netMesh.mesh.targetPositions.push_back(t);
    }
  }
  IesMesh &m = netMesh.mesh;
  for (int ring = 0; ring + 1 < rings; ++ring) {
    const int16_t first = int16_t(m.indices.size());
    for (int i = 0; i < around; ++i) {
      m.indices.push_back(ring * around + i);
      m.indices.push_back((ring + 1) * around + i);
    }
    m.primitives.push_back({2, int16_t(g), first, int16_t(2 * around)});
  }
  m.groups[size_t(g)] = {"NET", 2 * segments * (rings - 1), rings - 1};
  r.push_back(iesMesh("StaticShape", "Net_Joint", m));
  // The swish, keys in frames: every channel's weight over two thirds of a second.
  std::vector<std::vector<float>> keys;
  for (int f = 0; f <= 20; f += 2) {
    const float p = float(f) / 20, fade = 1 - p;
    const float w[8] = {0.9f * std::sin(p * 2 * kPi) * fade, 0.7f * std::sin(p * 3 * kPi) * fade,
                        0.5f * std::sin(p * kPi),           0.3f * std::sin(p * 2 * kPi) * fade,
                        std::sin(p * kPi),                  std::sin(p * kPi),
                        0.5f * std::sin(p * kPi),           0.6f * std::sin(p * 2 * kPi) * fade};
    std::vector<float> key = {float(f)};
    key.insert(key.end(), w, w + 8);
    keys.push_back(key);
  }
  r.push_back(iesBlendAnimation("StaticShape", std::vector<int32_t>(kNetChannelTargets, kNetChannelTargets + 8), keys));
  return r;
}

// The arena's reflection in the glass: a dim hall under bright roof lights.
std::vector<PackageItem> effectsTextures() {
  Bytes reflect = texture(directGst(64, 64, kPsmCT24, 2, 0, [](int x, int y) {
    const float v = float(y) / 63;
    Rgba hall = mix({150, 160, 180, 255}, {30, 30, 40, 255}, v);
    if (y < 20 && (x % 16) < 3 && (y % 10) < 3) hall = {255, 250, 230, 255};  // the lights
    return hall;
  }));
  return {{"reflect.gst", reflect},
          vignetteTexture(),
          {"FlarePage.gst", flarePageTexture(false)},
          {"FLPage2.gst", flarePageTexture(true)}};
}

Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void addModels(std::vector<DiscItem> &items, const std::string &data) {
  items.push_back({data + "PLAYERS/BALL.TEX", package(ballTextures())});
  items.push_back({data + "COURTS/MODEL/CLUBALFA.IES", encodeIes(courtRecords())});
  items.push_back({data + "COURTS/TEXTURE/CLUBALFA.TEX", package(courtTextures())});
  items.push_back({data + "BASKETS/MODEL/CLUBALFA.BBM",
                   package({{"BBOARD.IES", encodeIes(backboardRecords())}, {"RIM.IES", encodeIes(rimRecords())}})});
  items.push_back({data + "BASKETS/TEXTURE/CLUBALFA.BBT", package(basketTextures())});
  items.push_back({data + "COURTS/COMMON/EFFECTS.TEX", package(effectsTextures())});
}

std::vector<std::string> checkModelFile(const std::string &rel, const Bytes &bytes) {
  std::vector<std::string> problems;
  auto check = [&](const std::string &what, const Bytes &b) {
    std::string why;
    const std::string name = lower(what);
    if (endsWith(name, ".ies")) {
      // The body files use the materials the forward package's first file wrote.
      std::vector<IesRecord> records;
      const bool body = endsWith(lower(rel), "player.mdl") || endsWith(lower(rel), "bench.ies");
      const bool referee = endsWith(lower(rel), "referee.mdl");
      if (!readIes(b, records, why,
                   referee ? refereeKnownMaterials() : body ? playerBodyMaterials() : std::set<std::string>()))
        problems.push_back(what + ": model " + why);
    } else if (endsWith(name, ".gst")) {
      GstImage image;
      if (!readGst(b, image, why)) problems.push_back(what + ": texture " + why);
    }
  };
  const std::string name = lower(rel);
  if (endsWith(name, ".ies")) check(rel, bytes);
  if (endsWith(name, ".mdl") || endsWith(name, ".bbm") || endsWith(name, ".tex") || endsWith(name, ".bbt")) {
    std::vector<PackageItem> members;
    std::string why;
    if (!readPackage(bytes, members, why)) return problems;  // the package check reports it
    for (const PackageItem &m : members) check(rel + ":" + m.name, m.bytes);
  }
  return problems;
}

}  // namespace dm
