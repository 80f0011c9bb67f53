#include "tools/discmaker/heads_content.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/iea_writer.h"
#include "tools/discmaker/ies_writer.h"
#include "tools/discmaker/mesh_builder.h"
#include "tools/discmaker/package_writer.h"

namespace dm {
namespace {

using namespace mesh;
using P3 = std::array<float, 3>;

// The head in the head joint's space (feet): an egg around C with half axes R, the face toward +z,
// the player's left toward +x. A point of it is given by its angle from the crown (theta) and its
// turn from the front about the vertical (phi); texture u = phi / 2 pi + 0.5 (the face's middle at
// 0.5, repeating past the back), v = theta / pi.
constexpr V3 kC{0.0f, 0.4f, 0.02f};
constexpr V3 kR{0.27f, 0.4f, 0.31f};

V3 onHead(float theta, float phi, float grow = 1.0f) {
  return {kC.x + grow * kR.x * std::sin(theta) * std::sin(phi), kC.y + grow * kR.y * std::cos(theta),
          kC.z + grow * kR.z * std::sin(theta) * std::cos(phi)};
}
V3 headNormal(V3 p) {
  return unit({(p.x - kC.x) / (kR.x * kR.x), (p.y - kC.y) / (kR.y * kR.y), (p.z - kC.z) / (kR.z * kR.z)});
}

// Shape s moves a point of the head by this much at weight 1: six kinds of change (width, crown,
// jaw, nose, cheeks, chin), each in six strengths and alternating directions.
V3 shapeDelta(int s, V3 p) {
  const float nx = (p.x - kC.x) / kR.x, ny = (p.y - kC.y) / kR.y, nz = (p.z - kC.z) / kR.z;
  const float a = float(s / 6 + 1) / 6.0f * (s % 12 < 6 ? 1.0f : -1.0f);
  const float front = std::max(nz, 0.0f);
  switch (s % 6) {
    case 0: return {0.05f * a * nx, 0, 0};
    case 1: return {0, 0.05f * a * std::max(ny, 0.0f), 0};
    case 2: return {0.06f * a * nx * std::max(-ny - 0.2f, 0.0f), 0, 0};
    case 3: return {0, 0, 0.05f * a * front * std::exp(-(nx * nx + (ny + 0.15f) * (ny + 0.15f)) / 0.04f)};
    case 4: {
      const float ax = std::fabs(nx) - 0.55f, ay = ny + 0.2f;
      return {0.04f * a * (nx < 0 ? -1.0f : 1.0f) * front * std::exp(-(ax * ax + ay * ay) / 0.05f), 0, 0};
    }
    default: return {0, -0.05f * a * std::max(-ny - 0.5f, 0.0f), 0.02f * a * std::max(-ny - 0.5f, 0.0f)};
  }
}
V3 blended(V3 p, const std::array<float, kHeadShapes> &w) {
  for (int s = 0; s < kHeadShapes; ++s)
    if (w[size_t(s)] != 0.0f) p = add(p, mul(shapeDelta(s, p), w[size_t(s)]));
  return p;
}

// The face pivots of the unblended head, in the order of the head record.
const V3 kRestPivots[kFacePivots] = {
    {0.09f, 0.45f, 0.284f},  {-0.09f, 0.45f, 0.284f}, {0.09f, 0.45f, 0.284f},  {-0.09f, 0.45f, 0.284f},
    {0.09f, 0.45f, 0.28f},   {0.09f, 0.45f, 0.28f},   {-0.09f, 0.45f, 0.28f},  {-0.09f, 0.45f, 0.28f},
    {0.13f, 0.33f, 0.27f},   {-0.13f, 0.33f, 0.27f},  {0.0f, 0.25f, 0.05f},    {0.05f, 0.225f, 0.29f},
    {0.05f, 0.215f, 0.29f},  {0.05f, 0.205f, 0.29f},  {-0.05f, 0.225f, 0.29f}, {-0.05f, 0.215f, 0.29f},
    {-0.05f, 0.205f, 0.29f}, {0.0f, 0.235f, 0.31f},   {0.0f, 0.33f, 0.33f}};
constexpr float kEyeRadius = 0.04f;

// ---- The head models ----

// One egg mesh from rings of vertices between the crown and the chin, columns j0..j1 of `columns`
// turns about the vertical, the two poles first; `master` receives each vertex's master number.
IesMesh eggMesh(const std::string &material, int rings, int columns, int j0, int j1, std::vector<int16_t> *master,
                int masterColumns) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  const int g = m.group(material);
  const float uMid = (float(j0) + float(j1)) / 2.0f / float(columns);
  const int top = m.vertex(onHead(0, 0), {0, 1, 0}, {uMid, 0.0f});
  const int bottom = m.vertex(onHead(kPi, 0), {0, -1, 0}, {uMid, 1.0f});
  if (master) master->insert(master->end(), {0, 1});
  std::vector<std::vector<int>> grid(static_cast<size_t>(rings));
  for (int r = 0; r < rings; ++r)
    for (int j = j0; j <= j1; ++j) {
      const float theta = kPi * float(r + 1) / float(rings + 1), phi = 2 * kPi * float(j) / float(columns) - kPi;
      const V3 p = onHead(theta, phi);
      grid[size_t(r)].push_back(m.vertex(p, headNormal(p), {float(j) / float(columns), theta / kPi}));
      if (master) master->push_back(int16_t(2 + r * masterColumns + (j % masterColumns)));
    }
  const int n = j1 - j0;
  auto tri = [&](int a, int b, int c) {
    for (int i : {a, b, c}) m.groupIndices[size_t(g)].push_back(i);
    m.mesh.groups[size_t(g)].faces += 1;
  };
  for (int c = 0; c < n; ++c) {
    tri(top, grid[0][size_t(c + 1)], grid[0][size_t(c)]);
    tri(bottom, grid[size_t(rings - 1)][size_t(c)], grid[size_t(rings - 1)][size_t(c + 1)]);
    for (int r = 0; r + 1 < rings; ++r)
      m.quad(g, grid[size_t(r)][size_t(c)], grid[size_t(r)][size_t(c + 1)], grid[size_t(r + 1)][size_t(c + 1)],
             grid[size_t(r + 1)][size_t(c)]);
  }
  return m.finish();
}

IesMesh boxMesh(const std::string &material, V3 a, V3 b, float w, float d, V2 uv) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  m.box(m.group(material), a, b, w, d);
  for (V2 &t : m.mesh.uvs) t = uv;
  return m.finish();
}

// A small ball for an eye, its texture the eye image with the iris at the front.
IesMesh eyeMesh() {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  const int g = m.group("EyeLambert");
  const int rings = 5, columns = 8;
  std::vector<int> v;
  for (int r = 0; r <= rings; ++r)
    for (int c = 0; c <= columns; ++c) {
      const float theta = kPi * float(r) / float(rings), phi = 2 * kPi * float(c) / float(columns);
      const V3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
      // The front of the ball (+z) takes the image's middle.
      v.push_back(m.vertex(mul(n, kEyeRadius), n, {0.5f + 0.5f * n.x, 0.5f - 0.5f * n.y}));
    }
  for (int r = 0; r < rings; ++r)
    for (int c = 0; c < columns; ++c) {
      const int a = r * (columns + 1) + c;
      m.quad(g, v[size_t(a)], v[size_t(a + columns + 1)], v[size_t(a + columns + 2)], v[size_t(a + 1)]);
    }
  return m.finish();
}

constexpr int kGameRings = 13, kGameColumns = 23;  // 2 + 13 x 24 = 314 vertices
constexpr int kHiRings = 16, kHiColumns = 32;      // 2 + 16 x 32 = 514 master vertices of 570

struct HiHead {
  std::vector<IesRecord> records;
  std::vector<int16_t> map, mouthMap, teethMap;
  int mouthVertices = 0, teethVertices = 0;
};

std::vector<IesRecord> headTextures() {
  return {iesTexture("faceTex", "headface.gst", 3), iesTexture("eyeTex", "eye.gst", 0)};
}

std::vector<IesRecord> gameHeadRecords(const std::string &p) {
  std::vector<IesRecord> r = headTextures();
  r.push_back(iesMaterial("HeadGameLambert", material({1, 1, 1}, "faceTex")));
  IesJoint bind;
  bind.id = 0;
  r.push_back(iesJoint("BindHead", "root", bind));
  r.push_back(iesMesh(p + "GameRezPolyHeadShape", "BindHead",
                      eggMesh("HeadGameLambert", kGameRings, kGameColumns, 0, kGameColumns, nullptr, 0)));
  return r;
}

HiHead hiHeadRecords(const std::string &p) {
  HiHead h;
  h.records = headTextures();
  h.records.push_back(iesMaterial("HeadHiLambert", material({1, 1, 1}, "faceTex")));
  h.records.push_back(iesMaterial("EyeLambert", material({1, 1, 1}, "eyeTex")));
  IesJoint bind;
  bind.id = 0;
  h.records.push_back(iesJoint("BindHead", "root", bind));
  // The back of the head does not deform much; the face does.
  std::vector<int16_t> rigidMap, defrmMap;
  IesMesh rigid = eggMesh("HeadHiLambert", kHiRings, kHiColumns, 24, 40, &rigidMap, kHiColumns);
  IesMesh defrm = eggMesh("HeadHiLambert", kHiRings, kHiColumns, 8, 24, &defrmMap, kHiColumns);
  h.map = rigidMap;
  h.map.insert(h.map.end(), defrmMap.begin(), defrmMap.end());
  h.records.push_back(iesMesh(p + "HiRezPolyHeadShapeRigid", "BindHead", rigid));
  h.records.push_back(iesMesh(p + "HiRezPolyHeadShapeDefrm", "BindHead", defrm));
  // Mouth and teeth: the dark of the mouth behind the lips, and two rows of teeth.
  const V2 dark{0.5f, 0.715f}, teeth{0.5f, 0.02f};
  const IesMesh mouthR = boxMesh("HeadHiLambert", {-0.045f, 0.215f, 0.25f}, {0.045f, 0.215f, 0.25f}, 0.012f, 0.01f, dark);
  const IesMesh mouthD = boxMesh("HeadHiLambert", {-0.04f, 0.21f, 0.27f}, {0.04f, 0.21f, 0.27f}, 0.008f, 0.01f, dark);
  const IesMesh top = boxMesh("HeadHiLambert", {-0.035f, 0.222f, 0.26f}, {0.035f, 0.222f, 0.26f}, 0.004f, 0.006f, teeth);
  const IesMesh low = boxMesh("HeadHiLambert", {-0.033f, 0.206f, 0.258f}, {0.033f, 0.206f, 0.258f}, 0.004f, 0.006f, teeth);
  h.records.push_back(iesMesh(p + "HiRezMouthShapeRigid", "BindHead", mouthR));
  h.records.push_back(iesMesh(p + "HiRezMouthShapeDefrm", "BindHead", mouthD));
  h.records.push_back(iesMesh(p + "HiRezTopTeethShape", "BindHead", top));
  h.records.push_back(iesMesh(p + "HiRezBottomTeethShapeDefrm", "BindHead", low));
  h.mouthVertices = mouthR.vertices() + mouthD.vertices();
  h.teethVertices = top.vertices() + low.vertices();
  for (int k = 0; k < h.mouthVertices; ++k) h.mouthMap.push_back(int16_t(k));
  for (int k = 0; k < h.teethVertices; ++k) h.teethMap.push_back(int16_t(k));
  // Eyes (their transforms are placed by the head record), lids, brows and the other pivots.
  const char *eyes[2] = {"LeftEye", "RightEye"};
  for (int e = 0; e < 2; ++e) {
    V3 place = kRestPivots[e];
    place.z -= 0.004f;
    h.records.push_back(iesTransform(eyes[e], "BindHead", at(place)));
    h.records.push_back(iesMesh(std::string(eyes[e]) + "Shape", eyes[e], eyeMesh()));
  }
  struct Pivot {
    const char *name;
    int entry;
  };
  const Pivot pivots[] = {{"LeftEyeBrow", 0},   {"RightEyeBrow", 1},  {"LeftEyeLid1", 4},   {"LeftEyeLid2", 5},
                          {"RightEyeLid1", 6},  {"RightEyeLid2", 7},  {"LeftCheek", 8},     {"RightCheek", 9},
                          {"Jaw", 10},          {"LtMthCrnrTop", 11}, {"LtMthCrnrMid", 12}, {"LtMthCrnrLow", 13},
                          {"RtMthCrnrTop", 14}, {"RtMthCrnrMid", 15}, {"RtMthCrnrLow", 16}, {"UpperLip", 17},
                          {"Nose", 18}};
  const V2 skin{0.5f, 0.5f}, brow{0.5f, 0.4f};
  for (const Pivot &pv : pivots) {
    const V3 c = kRestPivots[pv.entry];
    h.records.push_back(iesPivotTransform(pv.name, "BindHead", IesXform(), c));
    const std::string name = pv.name;
    // The upper lids sit over the eyes and close over them; the brows are dark bars above.
    if (name == "LeftEyeLid1" || name == "RightEyeLid1")
      h.records.push_back(iesMesh(name + "Shape", pv.name,
                                  boxMesh("HeadHiLambert", {c.x - 0.035f, c.y + 0.03f, c.z + 0.012f},
                                          {c.x + 0.035f, c.y + 0.03f, c.z + 0.012f}, 0.012f, 0.02f, skin)));
    if (name == "LeftEyeBrow" || name == "RightEyeBrow")
      h.records.push_back(iesMesh(name + "Shape", pv.name,
                                  boxMesh("HeadHiLambert", {c.x - 0.045f, c.y + 0.06f, c.z + 0.025f},
                                          {c.x + 0.045f, c.y + 0.06f, c.z + 0.025f}, 0.008f, 0.01f, brow)));
  }
  return h;
}

// Member 2 or 5: both body types' blocks of 36 shapes over the vertices, shape-major.
Bytes shapeDeltas(const std::vector<V3> &vertices, size_t blockVertices) {
  Bytes out;
  for (int type = 0; type < 2; ++type)
    for (int s = 0; s < kHeadShapes; ++s)
      for (size_t v = 0; v < blockVertices; ++v) {
        const V3 d = v < vertices.size() ? shapeDelta(s, vertices[v]) : V3{};
        putFloat(out, d.x), putFloat(out, d.y), putFloat(out, d.z);
      }
  return out;
}

std::vector<V3> masterVertices() {
  std::vector<V3> v = {onHead(0, 0), onHead(kPi, 0)};
  for (int r = 0; r < kHiRings; ++r)
    for (int j = 0; j < kHiColumns; ++j)
      v.push_back(onHead(kPi * float(r + 1) / float(kHiRings + 1), 2 * kPi * float(j) / float(kHiColumns) - kPi));
  return v;
}

Bytes mapBytes(const std::vector<int16_t> &map) {
  Bytes out;
  for (int16_t m : map) put16(out, uint16_t(m));
  return out;
}

// The face's morph targets: key frame 0 neutral, the others lids, brows and jaw in varied mixes.
std::vector<IeaRecord> gestureRecords() {
  std::vector<IeaRecord> out;
  const char *lids[] = {"LeftEyeLid1", "LeftEyeLid2", "RightEyeLid1", "RightEyeLid2"};
  for (const char *lid : lids) {
    IeaRecord r;
    r.target = lid;
    for (int k = 0; k < kGestureKeys; ++k) {
      const float a = k == 0 ? 0.0f : 0.25f * std::sin(float(k) * 1.7f);
      r.rot.push_back({float(k), std::sin(a / 2), 0, 0, std::cos(a / 2)});
    }
    out.push_back(r);
  }
  for (const char *brow : {"LeftEyeBrow", "RightEyeBrow"}) {
    IeaRecord r;
    r.target = brow;
    for (int k = 0; k < kGestureKeys; ++k) {
      r.pos.push_back({float(k), 0, k == 0 ? 0.0f : 0.012f * std::sin(float(k) * 0.9f), 0});
      r.rot.push_back({float(k), 0, 0, 0, 1});
    }
    out.push_back(r);
  }
  IeaRecord jaw;
  jaw.target = "Jaw";
  for (int k = 0; k < kGestureKeys; ++k) {
    const float a = k == 0 ? 0.0f : 0.08f * float(k % 4);
    jaw.rot.push_back({float(k), std::sin(a / 2), 0, 0, std::cos(a / 2)});
  }
  out.push_back(jaw);
  return out;
}

// ---- Images ----

struct Tone {
  Rgba skin, hair;
};
const Tone kTones[5] = {{{236, 196, 168}, {70, 50, 30}},
                        {{200, 150, 110}, {40, 28, 20}},
                        {{150, 100, 70}, {25, 18, 14}},
                        {{110, 72, 48}, {18, 14, 12}},
                        {{80, 52, 36}, {12, 10, 10}}};

Rgba scale(Rgba c, float s) {
  auto f = [s](uint8_t v) { return uint8_t(std::clamp(float(v) * s, 0.0f, 255.0f)); };
  return {f(c.r), f(c.g), f(c.b), 255};
}

// A face image: 256 x 256, 8-bit, three mip levels. Palette: 0-63 the skin from shade to light,
// 64-79 hair, 80-95 lips, 96-111 brows and nostrils.
struct FaceLook {
  int tone = 1;
  bool hair = false;
  float hue = 0;  // 0..1, varies the lips and the hair's shade
};
Bytes faceImage(const FaceLook &f) {
  const Tone &t = kTones[std::clamp(f.tone, 0, 4)];
  std::vector<Rgba> colors(256, Rgba{0, 0, 0, 255});
  for (int i = 0; i < 64; ++i) colors[size_t(i)] = scale(t.skin, 0.55f + 0.55f * float(i) / 63.0f);
  const Rgba hair = scale(t.hair, 0.8f + 0.6f * f.hue);
  for (int i = 0; i < 16; ++i) colors[size_t(64 + i)] = scale(hair, 0.6f + 0.05f * float(i));
  const Rgba lips = mix(scale(t.skin, 0.7f), Rgba{150, 60, 60, 255}, 0.3f + 0.2f * f.hue);
  for (int i = 0; i < 16; ++i) colors[size_t(80 + i)] = scale(lips, 0.6f + 0.04f * float(i));
  for (int i = 0; i < 16; ++i) colors[size_t(96 + i)] = scale(t.hair, 0.5f + 0.04f * float(i));
  GstImage image = indexedGst(256, 256, kPsmT8, 3, 0, colors, [&](int x, int y) {
    const float u = (float(x) + 0.5f) / 256.0f, v = (float(y) + 0.5f) / 256.0f;
    // Across and down the face, in feet from between the eyes.
    const float ax = (u - 0.5f) * 2 * kPi * kR.x, dy = (v - 0.46f) * kPi * kR.y;
    if (v < 0.06f) return 64 + (x * 7 + y * 3) % 12;  // the hair meshes' strip
    const bool scalp = v < 0.2f || (std::fabs(u - 0.5f) > 0.33f && v < 0.5f);
    if (scalp && f.hair) return 64 + (x * 5 + y * 11) % 10;
    const float dx = std::fabs(ax);
    if (dy > -0.08f && dy < -0.055f && dx > 0.035f && dx < 0.14f) return 98 + (x % 3);  // brows
    if (std::fabs(dy - 0.2f) < 0.018f && dx < 0.065f) return 86 + int(8 * (1 - dx / 0.065f));  // lips
    if (dy > 0.1f && dy < 0.125f && dx > 0.012f && dx < 0.03f) return 97;  // nostrils
    // Skin: lit toward the front and the forehead, shaded at the sides, under the nose and the jaw.
    float light = 0.85f - 0.9f * std::fabs(u - 0.5f) - 0.25f * std::max(v - 0.6f, 0.0f);
    if (dy > 0.0f && dy < 0.11f && dx < 0.03f) light += 0.08f * (1 - dx / 0.03f);  // the nose's ridge
    if (std::fabs(dy) < 0.03f && std::fabs(dx - 0.09f) < 0.05f) light -= 0.12f;     // eye sockets
    return std::clamp(int(light * 63.0f), 0, 63);
  });
  return encodeGst(image);
}

// The eye image: white around an iris drawn in palette entries 0-31 (the viewer copies the eye
// colour's two rows there), the colours 0 to 4 in rows 2 to 11.
Bytes eyeImage() {
  std::vector<Rgba> colors(256, Rgba{235, 235, 230, 255});
  const Rgba iris[5] = {{70, 45, 25, 255}, {60, 90, 150, 255}, {70, 120, 70, 255}, {120, 95, 50, 255}, {110, 115, 120, 255}};
  for (int c = 0; c < 5; ++c)
    for (int i = 0; i < 32; ++i) colors[size_t(32 + 32 * c + i)] = scale(iris[c], 0.4f + 0.6f * float(i) / 31.0f);
  for (int i = 0; i < 32; ++i) colors[size_t(i)] = scale(iris[0], 0.4f + 0.6f * float(i) / 31.0f);
  return encodeGst(indexedGst(32, 32, kPsmT8, 0, 0, colors, [](int x, int y) {
    const float dx = float(x) - 15.5f, dy = float(y) - 15.5f, r = std::sqrt(dx * dx + dy * dy);
    if (r < 2.5f) return 0;
    if (r < 6.5f) return 4 + int((r - 2.5f) * 6.0f);
    return 255;
  }));
}

Bytes plainImage(Rgba a, Rgba b) {
  return encodeGst(directGst(16, 16, kPsmCT24, 0, 0, [=](int x, int y) { return (x + y) % 4 ? a : b; }));
}

// ---- Hair and accessories ----

// A cap over the crown down to `theta`, grown a little off the head, its texture the face image's
// hair strip.
IesMesh capMesh(const std::string &material, float thetaEnd, float grow, int rings, int columns, float flatTop) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  const int g = m.group(material);
  std::vector<std::vector<int>> grid;
  for (int r = 0; r <= rings; ++r) {
    grid.emplace_back();
    const float theta = 0.05f + (thetaEnd - 0.05f) * float(r) / float(rings);
    for (int c = 0; c <= columns; ++c) {
      const float phi = 2 * kPi * float(c) / float(columns) - kPi;
      V3 p = onHead(theta, phi, grow);
      if (flatTop > 0 && p.y > kC.y + kR.y * (1 - flatTop)) p.y = kC.y + kR.y * (1 - flatTop) + 0.02f;
      grid.back().push_back(m.vertex(p, headNormal(p), {float(c) / float(columns), 0.03f}));
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int c = 0; c < columns; ++c)
      m.quad(g, grid[size_t(r)][size_t(c)], grid[size_t(r)][size_t(c + 1)], grid[size_t(r + 1)][size_t(c + 1)],
             grid[size_t(r + 1)][size_t(c)]);
  return m.finish();
}

// A band around the head at a height, over the turns phi0..phi1, standing off the head by `off`.
IesMesh bandMesh(const std::string &material, float y, float half, float phi0, float phi1, float off, int columns) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  const int g = m.group(material);
  std::vector<int> lo, hi;
  for (int c = 0; c <= columns; ++c) {
    const float phi = phi0 + (phi1 - phi0) * float(c) / float(columns);
    for (int e = 0; e < 2; ++e) {
      const float yy = y + (e ? half : -half);
      const float ct = std::clamp((yy - kC.y) / kR.y, -1.0f, 1.0f);
      V3 p = onHead(std::acos(ct), phi, 1.0f);
      const V3 n = headNormal(p);
      p = add(p, mul(n, off));
      (e ? hi : lo).push_back(m.vertex(p, n, {float(c) / float(columns), float(e)}));
    }
  }
  for (int c = 0; c < columns; ++c) m.quad(g, lo[size_t(c)], lo[size_t(c + 1)], hi[size_t(c + 1)], hi[size_t(c)]);
  return m.finish();
}

// An accessory's deltas: the width and nose shapes move it with the face.
Bytes accessoryHdv(const IesMesh &mesh) {
  std::vector<HdvSet> sets;
  for (int s : {0, 3, 6}) {
    HdvSet set;
    set.weight = int8_t(s);
    for (const V3 &p : mesh.positions) {
      const V3 d = shapeDelta(s, p);
      set.deltas.push_back({d.x, d.y, d.z});
    }
    sets.push_back(set);
  }
  return encodeHdv(int16_t(mesh.positions.size()), sets);
}

Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

Bytes addonsPackage() {
  std::vector<PackageItem> items;
  for (const char *p : {"PF", "PG"}) {
    struct Item {
      std::string base, node;
      IesMesh mesh;
      const char *material, *texture;
    };
    const std::string P = p;
    std::vector<Item> list;
    const char letters[] = {'A', 'B', 'C'};
    for (int k = 0; k < 3; ++k)
      list.push_back({P + "Goggles" + letters[k], P + "Goggles" + letters[k] + "Shape",
                      bandMesh("GogglesLambert", 0.45f, 0.035f + 0.01f * float(k), -1.3f, 1.3f, 0.03f, 12),
                      "GogglesLambert", "goggleTex"});
    for (int k = 0; k < 2; ++k)
      list.push_back({P + "faceMask" + letters[k], P + "FaceMask" + letters[k] + "Shape",
                      bandMesh("MaskLambert", 0.4f - 0.02f * float(k), 0.09f, -0.9f, 0.9f, 0.02f, 10), "MaskLambert",
                      "maskTex"});
    list.push_back({P + "HeadBand", P + "HeadBandShape", bandMesh("BandLambert", 0.62f, 0.035f, -kPi, kPi, 0.012f, 20),
                    "BandLambert", "bandTex"});
    for (const Item &it : list) {
      const std::string file = std::string(it.texture) + ".gst";
      std::vector<IesRecord> r = {iesTexture(it.texture, file, 3),
                                  iesMaterial(it.material, material({1, 1, 1}, it.texture)),
                                  iesMesh(it.node, "root", it.mesh)};
      items.push_back({it.base + ".ies", encodeIes(r)});
      items.push_back({it.base + ".hdv", accessoryHdv(it.mesh)});
    }
  }
  items.push_back({"goggleTex.gst", plainImage({30, 30, 40, 255}, {140, 160, 190, 255})});
  items.push_back({"maskTex.gst", plainImage({220, 220, 225, 255}, {200, 200, 210, 255})});
  items.push_back({"bandTex.gst", plainImage({245, 245, 245, 255}, {230, 230, 230, 255})});
  return package(items);
}

// One HAIR.DAT record: a MESH record as the model files hold it (header and payload).
Bytes hairRecord(const std::string &name, const IesMesh &mesh) {
  Bytes file = encodeIes({iesMesh(name, "root", mesh)});
  return Bytes(file.begin() + long(kIesHeaderBytes), file.end());
}

// The styles: short, flat top, full; each a game record then a high-detail one.
Bytes hairFile(std::array<HairEntry, kHairStyles> &entries) {
  Bytes out;
  const float ends[kHairStyles] = {1.05f, 1.0f, 1.25f}, flat[kHairStyles] = {0, 0.12f, 0};
  const float grow[kHairStyles] = {1.03f, 1.06f, 1.09f};
  for (int s = 0; s < kHairStyles; ++s) {
    const Bytes game = hairRecord("HairGameShape", capMesh("hair", ends[s], grow[s], 3, 10, flat[s]));
    const Bytes hi = hairRecord("HairHiShape", capMesh("hair", ends[s], grow[s], 5, 18, flat[s]));
    entries[size_t(s)] = {int32_t(out.size()), int32_t(hi.size()), int32_t(game.size())};
    out.insert(out.end(), game.begin(), game.end());
    out.insert(out.end(), hi.begin(), hi.end());
  }
  return out;
}

uint32_t mixBits(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  return x ^ (x >> 16);
}

}  // namespace

HeadLayout headLayout(const ClubTable &table) {
  HeadLayout l;
  int own = 0;
  for (int c = 0; c < kHeadClubs; ++c) {
    const ClubRow *row = nullptr;
    for (const ClubRow &r : table.clubs)
      if (r.id == c) row = &r;
    l.rosterSize[size_t(c)] = row ? std::clamp(int(row->roster.size()), 13, 15) : 0;
    own += l.rosterSize[size_t(c)];
  }
  // The other clubs share what is left, 13 to 15 heads each.
  int others = 0;
  for (int c = 0; c < kHeadClubs; ++c) others += l.rosterSize[size_t(c)] == 0;
  int left = kHeadCount - own;
  for (int c = 0; c < kHeadClubs; ++c) {
    if (l.rosterSize[size_t(c)] != 0) continue;
    const int n = std::clamp((left + others - 1) / others, 13, 15);
    l.rosterSize[size_t(c)] = n;
    left -= n;
    --others;
  }
  l.headIndex.assign(kHeadCount, -1);
  std::vector<bool> used(kHeadCount, false);
  int first = 0;
  for (int c = 0; c < kHeadClubs; ++c) {
    for (const ClubRow &r : table.clubs)
      if (r.id == c)
        for (size_t k = 0; k < r.roster.size() && int(k) < l.rosterSize[size_t(c)]; ++k)
          if (r.roster[k] >= 0 && r.roster[k] < kHeadCount) {
            l.headIndex[size_t(r.roster[k])] = int16_t(first + int(k));
            used[size_t(first) + k] = true;
          }
    first += l.rosterSize[size_t(c)];
  }
  int next = 0;
  for (int id = 0; id < kHeadCount; ++id) {
    if (l.headIndex[size_t(id)] >= 0) continue;
    while (used[size_t(next)]) ++next;
    l.headIndex[size_t(id)] = int16_t(next);
    used[size_t(next)] = true;
  }
  return l;
}

Bytes encodeHeadRecord(const HeadRecord &r) {
  Bytes out;
  out.push_back(uint8_t(r.pivotSet));
  out.resize(52, 0);
  put32(out, uint32_t(r.hair.offset));
  put32(out, uint32_t(r.hair.hiSize));
  put32(out, uint32_t(r.hair.gameSize));
  for (float w : r.weights) putFloat(out, w);
  out.resize(7304, 0);  // texture coordinates all zero: the models keep theirs
  for (const P3 &p : r.pivots) putFloat(out, p[0]), putFloat(out, p[1]), putFloat(out, p[2]);
  return out;
}

std::array<P3, kFacePivots> headPivots(const std::array<float, kHeadShapes> &weights) {
  std::array<P3, kFacePivots> out{};
  for (int i = 0; i < kFacePivots; ++i) {
    const V3 p = blended(kRestPivots[i], weights);
    out[size_t(i)] = {p.x, p.y, p.z};
  }
  return out;
}

Bytes encodeHdv(int16_t vertices, const std::vector<HdvSet> &sets) {
  Bytes out;
  put16(out, uint16_t(sets.size()));
  put16(out, uint16_t(vertices));
  for (const HdvSet &s : sets) out.push_back(uint8_t(s.weight));
  out.resize(64, 0);
  for (const HdvSet &s : sets)
    for (int v = 0; v < vertices; ++v) {
      const P3 d = size_t(v) < s.deltas.size() ? s.deltas[size_t(v)] : P3{};
      putFloat(out, d[0]), putFloat(out, d[1]), putFloat(out, d[2]);
    }
  return out;
}

void addHeadFiles(std::vector<DiscItem> &items, const std::string &data) {
  ClubTable table;
  std::string why;
  loadClubTable(table, why);
  const HeadLayout layout = headLayout(table);

  // HEADS.MDL.
  std::vector<PackageItem> models(14);
  HiHead hi[2];
  for (int t = 0; t < 2; ++t) {
    const std::string p = t == 0 ? "PF" : "PG";
    models[size_t(t)] = {p + "gamehead.ies", encodeIes(gameHeadRecords(p))};
    hi[t] = hiHeadRecords(p);
    models[size_t(3 + t)] = {p + "hihead.ies", encodeIes(hi[t].records)};
    // Mouth and teeth deltas: the jaw shapes open and widen them a little.
    auto hdv = [](int n, int weight, V3 d) {
      HdvSet s;
      s.weight = int8_t(weight);
      s.deltas.assign(size_t(n), {d.x, d.y, d.z});
      return encodeHdv(int16_t(n), {s});
    };
    models[size_t(6 + t)] = {p + "mouth.hdv", hdv(hi[t].mouthVertices, 5, {0, -0.01f, 0.005f})};
    models[size_t(8 + t)] = {p + "teeth.hdv", hdv(hi[t].teethVertices, 5, {0, -0.005f, 0.003f})};
  }
  std::vector<V3> game;
  {
    const IesMesh m = eggMesh("x", kGameRings, kGameColumns, 0, kGameColumns, nullptr, 0);
    game = m.positions;
  }
  models[2] = {"gamedeltas.bin", shapeDeltas(game, kGameHeadVertices)};
  models[5] = {"hideltas.bin", shapeDeltas(masterVertices(), kHiHeadMasters)};
  models[10] = {"himap.bin", mapBytes(hi[0].map)};
  models[11] = {"mouthmap.bin", mapBytes(hi[0].mouthMap)};
  models[12] = {"teethmap.bin", mapBytes(hi[0].teethMap)};
  models[13] = {"gestures.iea", encodeIea(gestureRecords())};
  // The textures the head models name while they load.
  models.push_back({"headface.gst", faceImage(FaceLook())});
  models.push_back({"eye.gst", eyeImage()});
  items.push_back({data + "HEADS/HEADS.MDL", package(models)});

  // HAIR.DAT.
  std::array<HairEntry, kHairStyles> hair{};
  items.push_back({data + "HEADS/HAIR.DAT", hairFile(hair)});

  // HEADS.DAT and HEADS.TEX: the table's players get their own faces; every other head the same
  // plain one.
  std::vector<int> ownerOf(kHeadCount, -1);
  for (const PlayerRow &p : table.players)
    if (p.id >= 0 && p.id < kHeadCount) ownerOf[size_t(layout.headIndex[size_t(p.id)])] = p.id;
  Bytes records;
  Runs faces;
  records.reserve(kHeadCount * kHeadRecordBytes);
  auto slot = [](const FaceLook &look) {
    Bytes face = faceImage(look);
    face.resize(kHeadSlotBytes, 0);
    return std::make_shared<const Bytes>(std::move(face));
  };
  const std::shared_ptr<const Bytes> plainFace = slot(FaceLook());
  const HeadRecord plainRecord = [] {
    HeadRecord r;
    r.pivots = headPivots(r.weights);
    return r;
  }();
  const Bytes plainBytes = encodeHeadRecord(plainRecord);
  for (int h = 0; h < kHeadCount; ++h) {
    const int id = ownerOf[size_t(h)];
    if (id < 0) {
      records.insert(records.end(), plainBytes.begin(), plainBytes.end());
      faces.push_back(plainFace);
      continue;
    }
    const PlayerRow &p = table.players[size_t(id)];
    HeadRecord r;
    // A handful of shapes a player, in varied strengths; the rest stay at 0.
    for (int k = 0; k < 8; ++k) {
      const uint32_t bits = mixBits(uint32_t(id * 97 + k * 13 + 1));
      r.weights[bits % kHeadShapes] = (float(bits >> 8 & 1023) / 1023.0f) * 1.6f - 0.8f;
    }
    r.pivots = headPivots(r.weights);
    const int style = p.head[2];
    if (style >= 1 && style <= kHairStyles) r.hair = hair[size_t(style - 1)];
    const Bytes rec = encodeHeadRecord(r);
    records.insert(records.end(), rec.begin(), rec.end());
    FaceLook look;
    look.tone = p.look[21] <= 4 ? p.look[21] : 1;
    look.hair = r.hair.hiSize > 0;
    look.hue = float(mixBits(uint32_t(id + 7)) % 100) / 100.0f;
    faces.push_back(slot(look));
  }
  items.push_back({data + "HEADS/HEADS.DAT", records});
  items.push_back({data + "HEADS/HEADS.TEX", {}, faces});
  items.push_back({data + "HEADS/ADDONS.MDL", addonsPackage()});
}

std::string headTablesSource(const HeadLayout &layout) {
  std::string s = "// Written by the disc tool from the head files' layout: do not edit.\n";
  s += "const int32_t s_rosterSize[29] = {";
  for (int c = 0; c < kHeadClubs; ++c) s += (c ? ", " : "") + std::to_string(layout.rosterSize[size_t(c)]);
  s += "};\nconst int16_t s_headindex[419] = {";
  for (int i = 0; i < kHeadCount; ++i) s += (i % 16 ? ", " : (i ? ",\n    " : "\n    ")) + std::to_string(layout.headIndex[size_t(i)]);
  s += "};\n";
  return s;
}

}  // namespace dm
