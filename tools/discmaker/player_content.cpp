#include "tools/discmaker/player_content.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/mesh_builder.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/stats_writer.h"

namespace dm {

const char *const kPlayerJoints[22] = {
    "Root1",        "Waist",         "LowerTorso",    "UpperTorso",    "Neck",         "Head",
    "LeftClav",     "LeftShoulder",  "LeftElbow",     "LeftHand",      "RightClav",    "RightShoulder",
    "RightElbow",   "RightHand",     "LeftUpperLeg",  "LeftLowerLeg",  "LeftHeel",     "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightHeel",    "RightToes",
};

namespace {

using namespace mesh;

struct Bone {
  int parent;  // joint id, -1 for the root joint
  V3 offset;   // from the parent joint, feet; the left side at +x
};

// Bind pose: standing, arms down. The root joint (the pelvis) is the skeleton's origin: the clips
// carry the pelvis's height above the floor in the body's placement, so the feet reach 3.3 ft
// below it. The right side mirrors the left through x = 0.
const Bone kBones[22] = {
    {-1, {0, 0, 0}},         {0, {0, 0.3f, 0}},      {1, {0, 0.4f, 0}},        {2, {0, 0.6f, 0}},
    {3, {0, 0.7f, 0}},       {4, {0, 0.35f, 0}},     {3, {0.15f, 0.5f, 0}},    {6, {0.55f, 0, 0}},
    {7, {0, -1.0f, 0}},      {8, {0, -0.95f, 0}},    {3, {-0.15f, 0.5f, 0}},   {10, {-0.55f, 0, 0}},
    {11, {0, -1.0f, 0}},     {12, {0, -0.95f, 0}},   {0, {0.35f, -0.1f, 0}},   {14, {0, -1.55f, 0}},
    {15, {0, -1.5f, 0}},     {16, {0, -0.15f, 0.5f}}, {0, {-0.35f, -0.1f, 0}}, {18, {0, -1.55f, 0}},
    {19, {0, -1.5f, 0}},     {20, {0, -0.15f, 0.5f}},
};

enum Joint {
  Root1, Waist, LowerTorso, UpperTorso, Neck, Head, LeftClav, LeftShoulder, LeftElbow, LeftHand, RightClav,
  RightShoulder, RightElbow, RightHand, LeftUpperLeg, LeftLowerLeg, LeftHeel, LeftToes, RightUpperLeg,
  RightLowerLeg, RightHeel, RightToes,
};

// The body's materials: name, texture record, colour.
struct BodyMaterial {
  const char *name, *texture;
  V3 color;
};
const BodyMaterial kBodyMaterials[] = {
    {"JerseyLambert", "jerseyTex", {1, 1, 1}},    {"ShortsLambert", "shortsTex", {1, 1, 1}},
    {"SkinLambert", "skinTex", {0.8f, 0.6f, 0.45f}}, {"SkinRlambert", "skinTex", {0.8f, 0.6f, 0.45f}},
    {"Shoe1Lambert", "shoeTex", {1, 1, 1}},       {"HeadLambert", "skinTex", {0.8f, 0.6f, 0.45f}},
    {"BandLambert", "bandTex", {1, 1, 1}},        {"EpadLambert", "padTex", {1, 1, 1}},
    {"KpadLambert", "padTex", {1, 1, 1}},
};
const std::pair<const char *, const char *> kBodyTextures[] = {
    {"jerseyTex", "jersey.gst"}, {"shortsTex", "shorts.gst"}, {"skinTex", "skin.gst"},
    {"shoeTex", "shoe.gst"},     {"bandTex", "band.gst"},     {"padTex", "pad.gst"},
};

// The skin-name endings of the three levels.
const char *const kLevelShape[3] = {"Shape", "GShape", "BShape"};

// The body's shapes, built from the bind pose of one body file.
class BodyShapes {
 public:
  BodyShapes(float scale, BodyLevel level, BodyBuild build, std::vector<IesRecord> &records)
      : m_s(scale), m_level(level), m_records(records) {
    m_w = build == BuildLean ? 0.88f * scale : build == BuildFat ? 1.15f * scale : scale;
    for (int j = 0; j < 22; ++j) {
      const Bone &b = kBones[j];
      m_world[j] = b.parent < 0 ? mul(b.offset, scale) : add(m_world[b.parent], mul(b.offset, scale));
    }
  }

  V3 at(int joint) const { return m_world[joint]; }
  // A point a fraction t of the way from joint a to joint b.
  V3 along(int a, int b, float t) const { return add(m_world[a], mul(sub(m_world[b], m_world[a]), t)); }
  std::string shape(const char *part) const { return std::string(part) + kLevelShape[m_level]; }
  bool hi() const { return m_level == LevelHi; }
  bool bench() const { return m_level == LevelBench; }
  float w() const { return m_w; }
  std::vector<IesRecord> &records() { return m_records; }

  // A skin: a box of half width w and depth d (of the build) from a to b, its ends bound to two
  // joints, for each segment.
  struct Segment {
    V3 a, b;
    float w, d;
    int ja, jb;
    const char *material;
  };
  void skin(const std::string &name, const std::vector<Segment> &segments) {
    MeshBuilder m;
    m.mesh.kind = kIesSkin;
    m.mesh.format = kIesPosition | kIesNormal | kIesUV;
    m.mesh.flags = 1;  // the body shows in the polished floor
    std::vector<std::pair<std::string, int>> groups;
    for (const Segment &s : segments) {
      int g = -1;
      for (auto &[material, index] : groups)
        if (material == s.material) g = index;
      if (g < 0) groups.emplace_back(s.material, g = m.group(s.material));
      m.box(g, s.a, s.b, s.w * m_w, s.d * m_w, s.ja, s.jb, jerseyWindow(s));
    }
    m_records.push_back(iesMesh(name, "root", m.finish()));
    m_records.push_back(iesSkin(name, m.weights));
  }
  // A torso segment of the jersey takes the jersey's front and back halves, v running from the
  // waist (the image's first row) to the neck.
  UvWindow jerseyWindow(const Segment &s) const {
    if (std::string(s.material) != "JerseyLambert" || s.ja > UpperTorso) return {};
    const float bottom = m_world[LowerTorso].y, top = m_world[Neck].y;
    auto t = [&](float y) { return std::clamp((y - bottom) / (top - bottom), 0.0f, 1.0f); };
    return {true, t(s.a.y), t(s.b.y)};
  }
  // A rigid mesh hanging on a joint, in the joint's frame: a box from the joint down (or up) by
  // length.
  void rigid(const std::string &name, int joint, float length, float w, float d, const char *material,
             int16_t format = kIesPosition | kIesNormal | kIesUV) {
    MeshBuilder m;
    m.mesh.format = format;
    m.mesh.flags = 1;
    m.box(m.group(material), {0, 0, 0}, {0, length * m_s, 0}, w * m_w, d * m_w);
    m_records.push_back(iesMesh(name, kPlayerJoints[joint], m.finish()));
  }

 private:
  float m_s, m_w;
  BodyLevel m_level;
  V3 m_world[22];
  std::vector<IesRecord> &m_records;
};

using Segment = BodyShapes::Segment;

// The arm of one side: upper arm and forearm (the hi level's hand is a mesh of its own).
std::vector<Segment> arm(const BodyShapes &b, bool left, float grow = 0, float to = 1) {
  const int sh = left ? LeftShoulder : RightShoulder;
  const char *skin = left ? "SkinLambert" : "SkinRlambert";
  if (b.bench()) return {{b.at(sh), b.along(sh + 1, sh + 2, to), 0.16f + grow, 0.16f + grow, sh, sh + 2, skin}};
  return {{b.at(sh), b.at(sh + 1), 0.17f + grow, 0.17f + grow, sh, sh + 1, skin},
          {b.at(sh + 1), b.along(sh + 1, sh + 2, to), 0.14f + grow, 0.14f + grow, sh + 1, sh + 2, skin}};
}

void baseBody(BodyShapes &b, const char *prefix, BodyLevel level) {
  const bool hi = b.hi(), bench = b.bench();
  if (hi)
    b.skin(b.shape("Jersey"), {{b.at(LowerTorso), b.at(UpperTorso), 0.55f, 0.32f, LowerTorso, UpperTorso, "JerseyLambert"},
                               {b.at(UpperTorso), b.at(Neck), 0.62f, 0.35f, UpperTorso, Neck, "JerseyLambert"}});
  else
    b.skin(b.shape("Jersey"), {{b.at(LowerTorso), b.at(Neck), 0.58f, 0.33f, LowerTorso, Neck, "JerseyLambert"}});
  // The standard cut's collar, in the trim of the shorts.
  b.skin(b.shape("PolyNeck2"), {{b.along(UpperTorso, Neck, 0.9f), b.along(Neck, Head, 0.4f), 0.25f, 0.22f, Neck, Neck,
                                 "ShortsLambert"}});
  std::vector<Segment> shorts = {{b.at(Root1), b.at(LowerTorso), 0.56f, 0.33f, Root1, LowerTorso, "ShortsLambert"}};
  if (!bench)
    for (int hip : {LeftUpperLeg, RightUpperLeg})
      shorts.push_back({b.at(hip), b.along(hip, hip + 1, 0.4f), 0.26f, 0.27f, hip, hip, "ShortsLambert"});
  b.skin(b.shape("Shorts"), shorts);
  for (bool left : {true, false}) {
    b.skin(b.shape(left ? "LeftArm" : "RightArm"), arm(b, left));
    const int hip = left ? LeftUpperLeg : RightUpperLeg;
    const char *skin = left ? "SkinLambert" : "SkinRlambert";
    b.skin(b.shape(left ? "LeftLeg" : "RightLeg"),
           {{b.at(hip), b.at(hip + 1), 0.24f, 0.25f, hip, hip + 1, skin},
            {b.at(hip + 1), b.at(hip + 2), 0.18f, 0.19f, hip + 1, hip + 2, skin},
            {add(b.at(hip + 2), V3{0, 0.1f, -0.15f}), add(b.at(hip + 3), V3{0, 0.1f, 0}), 0.17f, 0.12f, hip + 2, hip + 3,
             "Shoe1Lambert"}});
  }
  // The hands, on the hand joints: at the hi level the joint's second child (the first is the grip
  // point); the lower levels' hands are found by the joint's name.
  for (int hand : {LeftHand, RightHand}) {
    const std::string name = hand == LeftHand ? "LeftHand" : "RightHand";
    if (hi) {
      IesXform grip;
      grip.translation = {0, -0.3f, 0};
      b.rigid(name + "Shape", hand, -0.5f, 0.12f, 0.06f, hand == LeftHand ? "SkinLambert" : "SkinRlambert");
      // The grip goes first: the records of one parent keep their order as children.
      IesRecord mesh = std::move(b.records().back());
      b.records().pop_back();
      b.records().push_back(iesTransform(name + "Grip", name, grip));
      b.records().push_back(std::move(mesh));
    } else {
      b.rigid(b.shape(name.c_str()), hand, -0.45f, 0.12f, 0.06f, hand == LeftHand ? "SkinLambert" : "SkinRlambert");
    }
  }
  // The hi level's own head (the player's head replaces it) and the bench level's low head.
  if (hi) b.rigid("HeadShape", Head, 0.8f, 0.3f, 0.32f, "HeadLambert");
  if (level == LevelBench) b.rigid(std::string(prefix) + "benchRezPolyHeadShape", Head, 0.75f, 0.28f, 0.3f, "HeadLambert");
}

void skinGroup(BodyShapes &b, BodyLevel level, BodyPart part) {
  switch (part) {
    case PartAltJerz: {
      // The second cut: higher at the neck, cut in at the shoulders.
      const char *name = level == LevelHi ? "JerseyShape2" : level == LevelGame ? "Jersey2GShape" : "Jersey2BShape";
      b.skin(name, {{b.at(LowerTorso), b.along(UpperTorso, Neck, 0.5f), 0.56f, 0.33f, LowerTorso, UpperTorso,
                     "JerseyLambert"},
                    {b.along(UpperTorso, Neck, 0.5f), b.along(Neck, Head, 0.6f), 0.42f, 0.3f, UpperTorso, Neck,
                     "JerseyLambert"}});
      break;
    }
    case PartShorts: {
      // The second length, to above the knee.
      const char *name = level == LevelHi ? "Shorts2Shape" : level == LevelGame ? "ShortsG2Shape" : "ShortsB2Shape";
      std::vector<Segment> s = {{b.at(Root1), b.at(LowerTorso), 0.57f, 0.34f, Root1, LowerTorso, "ShortsLambert"}};
      for (int hip : {LeftUpperLeg, RightUpperLeg})
        s.push_back({b.at(hip), b.along(hip, hip + 1, 0.75f), 0.27f, 0.28f, hip, hip, "ShortsLambert"});
      b.skin(name, s);
      break;
    }
    case PartBand: {
      // Bands low and in the middle of the forearm and high on the upper arm.
      static const char *const kItems[3] = {"Lo", "Mid", "Hi"};
      for (bool left : {true, false}) {
        const int sh = left ? LeftShoulder : RightShoulder;
        for (int k = 0; k < 3; ++k) {
          const int a = k == 2 ? sh : sh + 1, c = a + 1;
          const float t = k == 0 ? 0.8f : k == 1 ? 0.4f : 0.55f;
          b.skin(b.shape((std::string(left ? "Lt" : "Rt") + kItems[k] + "ArmBand").c_str()),
                 {{b.along(a, c, t - 0.06f), b.along(a, c, t + 0.06f), 0.18f - 0.02f * float(k == 0), 0.18f, a, a,
                   "BandLambert"}});
        }
      }
      break;
    }
    case PartPad:
      for (bool left : {true, false}) {
        const std::string side = left ? "Lt" : "Rt";
        const int sh = left ? LeftShoulder : RightShoulder, hip = left ? LeftUpperLeg : RightUpperLeg;
        b.skin(b.shape((side + "ElbowPad").c_str()),
               {{b.along(sh, sh + 1, 0.85f), b.along(sh + 1, sh + 2, 0.15f), 0.19f, 0.19f, sh + 1, sh + 1,
                 "EpadLambert"}});
        b.skin(b.shape((side + "ElbowSleeve").c_str()),
               {{b.along(sh, sh + 1, 0.1f), b.along(sh + 1, sh + 2, 0.3f), 0.185f, 0.185f, sh, sh + 1, "EpadLambert"}});
        b.skin(b.shape((side + "KneePad").c_str()),
               {{b.along(hip, hip + 1, 0.85f), b.along(hip + 1, hip + 2, 0.15f), 0.26f, 0.27f, hip + 1, hip + 1,
                 "KpadLambert"}});
        b.skin(b.shape((side + "KneeWrap").c_str()),
               {{b.along(hip, hip + 1, 0.93f), b.along(hip + 1, hip + 2, 0.07f), 0.25f, 0.26f, hip + 1, hip + 1,
                 "KpadLambert"}});
      }
      break;
    case PartWarm: {
      // The warm-up top over the torso and arms, and the pants to the ankles; game-level names in
      // every level that shares them.
      std::vector<Segment> top = {{b.at(Root1), b.at(Neck), 0.64f, 0.38f, LowerTorso, Neck, "JerseyLambert"}};
      for (bool left : {true, false})
        for (const Segment &s : arm(b, left, 0.03f, 0.9f)) top.push_back({s.a, s.b, s.w, s.d, s.ja, s.jb, "JerseyLambert"});
      b.skin("WarmTopGShape", top);
      std::vector<Segment> pants = {{b.at(Root1), b.at(LowerTorso), 0.6f, 0.36f, Root1, LowerTorso, "ShortsLambert"}};
      for (int hip : {LeftUpperLeg, RightUpperLeg}) {
        pants.push_back({b.at(hip), b.at(hip + 1), 0.27f, 0.28f, hip, hip + 1, "ShortsLambert"});
        pants.push_back({b.at(hip + 1), b.along(hip + 1, hip + 2, 0.9f), 0.21f, 0.22f, hip + 1, hip + 2, "ShortsLambert"});
      }
      b.skin("WarmPantGShape", pants);
      break;
    }
    case PartBase: break;
  }
}

// The shadow model: bare boxes on the joints, in their frames.
void shadowBody(BodyShapes &b) {
  const int16_t bare = kIesPosition;
  b.rigid("TorsoShadowShape", LowerTorso, 1.35f, 0.55f, 0.3f, "JerseyLambert", bare);
  b.rigid("PelvisShadowShape", Root1, 0.7f, 0.5f, 0.3f, "ShortsLambert", bare);
  b.rigid("HeadShadowShape", Head, 0.75f, 0.28f, 0.3f, "HeadLambert", bare);
  for (bool left : {true, false}) {
    const int sh = left ? LeftShoulder : RightShoulder, hip = left ? LeftUpperLeg : RightUpperLeg;
    const std::string side = left ? "Lt" : "Rt";
    b.rigid(side + "UpperArmShadowShape", sh, -1.0f, 0.16f, 0.16f, "SkinLambert", bare);
    b.rigid(side + "ForeArmShadowShape", sh + 1, -1.4f, 0.14f, 0.14f, "SkinLambert", bare);
    b.rigid(side + "ThighShadowShape", hip, -1.55f, 0.24f, 0.25f, "SkinLambert", bare);
    b.rigid(side + "ShinShadowShape", hip + 1, -1.6f, 0.18f, 0.19f, "SkinLambert", bare);
  }
}

// ---- Textures ----

Bytes texture(const GstImage &image) { return encodeGst(image); }

// A cloth texture: a base colour with a trim band across the top and down both edges.
Bytes cloth(Rgba base, Rgba trim, int size = 32, int mips = 2) {
  const int band = size / 8;
  return texture(directGst(size, size, kPsmCT24, mips, 0, [=](int x, int y) {
    return y < band || x < band / 2 || x >= size - band / 2 ? trim : base;
  }));
}

// Skin with a slight mottle, deterministic.
Bytes skinTone(Rgba light, Rgba dark, int size) {
  return texture(directGst(size, size, kPsmCT24, 2, 0, [=](int x, int y) {
    return mix(light, dark, float((x * 7 + y * 13) % 5) / 8);
  }));
}

// Shoe n (0..13): white with a coloured stripe, the colour stepping round a wheel.
Bytes shoe(int n) {
  static const Rgba kStripes[7] = {{20, 20, 20, 255},  {200, 30, 30, 255}, {30, 60, 200, 255}, {30, 150, 60, 255},
                                   {230, 180, 20, 255}, {120, 40, 160, 255}, {240, 120, 20, 255}};
  const Rgba upper = n < 7 ? Rgba{245, 245, 245, 255} : Rgba{30, 30, 30, 255};
  const Rgba stripe = kStripes[n % 7];
  return texture(directGst(32, 32, kPsmCT24, 2, 0, [=](int, int y) { return y >= 12 && y < 20 ? stripe : upper; }));
}

std::vector<PackageItem> playerTextures() {
  std::vector<PackageItem> items = {{"jersey.gst", cloth({235, 235, 235, 255}, {40, 60, 160, 255})},
                                    {"shorts.gst", cloth({235, 235, 235, 255}, {40, 60, 160, 255})},
                                    {"skin.gst", skinTone({205, 150, 112, 255}, {190, 136, 100, 255}, 32)},
                                    {"shoe.gst", cloth({245, 245, 245, 255}, {20, 20, 20, 255})},
                                    {"band.gst", cloth({250, 250, 250, 255}, {250, 250, 250, 255})},
                                    {"pad.gst", cloth({30, 30, 30, 255}, {30, 30, 30, 255})}};
  char name[16];
  for (int n = 0; n < 14; ++n) {
    std::snprintf(name, sizeof name, "Shoe%02d.gst", n + 1);
    items.push_back({name, shoe(n)});
  }
  // The accessory sheet the skin stamps cut sleeves, bands, tape and socks from: white and black
  // sleeve columns, then the small items.
  items.push_back({"AccessoryDecal.gst", texture(directGst(256, 128, kPsmCT24, 0, 0, [](int x, int) {
                     return x < 94 ? Rgba{245, 245, 245, 255} : x < 188 ? Rgba{25, 25, 25, 255} : Rgba{200, 200, 200, 255};
                   }))});
  return items;
}

// The five skin tones, light to dark, in the order of their prefixes.
std::vector<PackageItem> skinTextures() {
  static const char *const kPrefix[5] = {"Wt", "Tan", "LtBlk", "MdBlk", "DkBlk"};
  static const Rgba kTone[5][2] = {{{225, 180, 150, 255}, {210, 165, 135, 255}},
                                   {{200, 150, 105, 255}, {185, 136, 95, 255}},
                                   {{160, 110, 75, 255}, {148, 100, 68, 255}},
                                   {{120, 80, 52, 255}, {108, 72, 46, 255}},
                                   {{80, 52, 34, 255}, {70, 45, 30, 255}}};
  std::vector<PackageItem> items;
  for (int t = 0; t < 5; ++t) items.push_back({std::string(kPrefix[t]) + "SkinDecal.gst", skinTone(kTone[t][0], kTone[t][1], 64)});
  return items;
}

Rgba rgb(const std::array<int, 3> &c) { return {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255}; }
Rgba darker(Rgba c, float t) { return mix(c, {0, 0, 0, 255}, t); }

// The glyphs of the letter and number sheets: 5 x 7 cells, top row first.
const char *const kGlyphs[36][7] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}, {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}, {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}, {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."},
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}, {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}, {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."}, {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}, {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}, {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}, {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}, {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}, {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}, {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}, {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
};
// The sheets' glyph rectangles (x, y, w, h in pixels of the full-size sheet, y counted from the
// sheet's last row): A..Z, then 0..9. The game cuts the same rectangles.
struct GlyphRect {
  int x, y, w, h;
};
const GlyphRect kLetterRects[26] = {
    {4, 0, 20, 32},   {23, 0, 18, 32},  {42, 0, 19, 32},  {60, 0, 19, 32},  {80, 0, 18, 32},  {98, 0, 15, 32},
    {113, 0, 21, 32}, {134, 0, 19, 32}, {154, 0, 11, 32}, {163, 0, 23, 32}, {187, 0, 19, 32}, {206, 0, 18, 32},
    {224, 0, 25, 32}, {4, 32, 20, 32},  {23, 32, 16, 32}, {39, 32, 21, 32}, {60, 32, 16, 32}, {76, 32, 23, 32},
    {99, 32, 15, 32}, {114, 32, 22, 32}, {136, 32, 16, 32}, {155, 32, 18, 32}, {174, 32, 23, 32}, {201, 32, 16, 32},
    {220, 32, 16, 32}, {240, 32, 15, 32}};
const GlyphRect kDigitRects[10] = {{7, 0, 45, 64},   {55, 0, 33, 64},  {92, 0, 46, 64},  {140, 0, 45, 64},
                                   {187, 0, 49, 64}, {7, 64, 45, 64},  {55, 64, 45, 64}, {107, 64, 45, 64},
                                   {156, 64, 45, 64}, {207, 64, 45, 64}};

// A sheet of h rows: glyph g of the table drawn over its rectangle, upright on the body (the game
// maps a rectangle's first rows to the glyph's foot). Index 1 (the colour) on the strokes, 0 clear.
GstImage glyphSheet(int h, Rgba colour, const GlyphRect *rects, int count, int firstGlyph) {
  return indexedGst(256, h, kPsmT4, 1, 2 /* has alpha */, {{0, 0, 0, 0}, colour}, [=](int x, int y) {
    for (int i = 0; i < count; ++i) {
      const GlyphRect &r = rects[i];
      const int top = h - r.y - r.h;  // the rectangle's first row
      if (x < r.x || x >= r.x + r.w || y < top || y >= top + r.h) continue;
      const int col = (x - r.x) * 5 / r.w, row = 6 - (y - top) * 7 / r.h;
      return kGlyphs[firstGlyph + i][row][col] == '#' ? 1 : 0;
    }
    return 0;
  });
}

// A jersey: the front in the left half, the back in the right, the base colour with the trim at
// the hem (the image's first rows), the collar and the sides.
GstImage jerseyImage(int w, int h, int mips, Rgba base, Rgba trim) {
  return directGst(w, h, kPsmCT24, mips, 0, [=](int x, int y) {
    const int half = w / 2, inHalf = x % half, band = h / 16;
    const bool edge = y < band || y >= h - band || inHalf < band || inHalf >= half - band;
    return edge ? trim : base;
  });
}

// A uniform package: the front number's placement, then the jersey, the shorts and the letter and
// number sheets in the trim colour. A warm-up package holds the jersey and the shorts only, at the
// size the game uniform's reduced images have, so that they load into the same bitmaps.
Bytes uniform(Rgba base, Rgba trim, bool warmup) {
  std::vector<PackageItem> items;
  if (!warmup) {
    Bytes placement;
    for (float f : {0.25f, 0.22f, 0.25f, 0.0f}) {
      uint32_t u;
      std::memcpy(&u, &f, 4);
      for (int k = 0; k < 4; ++k) placement.push_back(uint8_t(u >> (8 * k)));
    }
    items.push_back({"Placement", placement});
    items.push_back({"Jersey.gst", texture(jerseyImage(256, 128, 2, base, trim))});
    items.push_back({"Shorts.gst", cloth(base, trim, 64, 2)});
    items.push_back({"Letter.gst", texture(glyphSheet(64, trim, kLetterRects, 26, 0))});
    items.push_back({"Number.gst", texture(glyphSheet(128, trim, kDigitRects, 10, 26))});
  } else {
    items.push_back({"Jersey.gst", texture(jerseyImage(128, 64, 1, base, trim))});
    items.push_back({"Shorts.gst", cloth(base, trim, 32, 1)});
  }
  Bytes out;
  writePackage(items, out);
  return out;
}

Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

// The tattoo file: member 0 a (left, right) pair of 16-bit tattoo ids for every player id, -1 for
// none; tattoo n is member n + 1, a 64 x 64 image (the upper and lower arm pieces in its top
// half, the band in the bottom half). A few roster players wear them: the first of each club a
// band on his left arm, the second one on his right arm in the wide form (bit 15).
Bytes tattooFile() {
  ClubTable table;
  std::string why;
  loadClubTable(table, why);
  int maxId = 0;
  for (const ClubRow &club : table.clubs)
    for (int id : club.roster) maxId = std::max(maxId, id);
  std::vector<int16_t> ids(size_t(maxId + 1) * 2, -1);
  for (const ClubRow &club : table.clubs) {
    if (club.roster.size() > 0) ids[size_t(club.roster[0]) * 2] = 0;
    if (club.roster.size() > 1) ids[size_t(club.roster[1]) * 2 + 1] = int16_t(0x8000 | 1);
  }
  Bytes tableBytes;
  for (int16_t v : ids) tableBytes.push_back(uint8_t(uint16_t(v))), tableBytes.push_back(uint8_t(uint16_t(v) >> 8));
  static const Rgba kInk[2] = {{30, 40, 110, 255}, {110, 20, 30, 255}};
  std::vector<PackageItem> items = {{"TattooTable", tableBytes}};
  for (int n = 0; n < 2; ++n)
    items.push_back({"Tattoo" + std::to_string(n) + ".gst",
                     texture(directGst(64, 64, kPsmCT32, 0, 2 /* has alpha */, [n](int x, int y) {
                       // Rows from the first: the band (its y 32..63 counted from the last row) on top.
                       const bool band = y < 32 && (y / 4 + x / 8 + n) % 3 == 0;
                       const bool piece = y >= 32 && (x - 16) * (x - 16) + (y - 48) * (y - 48) < 100;
                       return band || piece ? kInk[n] : Rgba{0, 0, 0, 0};
                     }))});
  return package(items);
}

// One body package: every member of the table of levels, builds and skin groups.
Bytes bodyPackage(const char *prefix, float scale) {
  struct Member {
    BodyLevel level;
    BodyBuild build;
    BodyPart part;
  };
  static const Member kMembers[] = {
      {LevelHi, BuildNorm, PartBase},      {LevelHi, BuildLean, PartBase},      {LevelHi, BuildNorm, PartAltJerz},
      {LevelHi, BuildNorm, PartShorts},    {LevelHi, BuildNorm, PartBand},      {LevelHi, BuildNorm, PartPad},
      {LevelHi, BuildLean, PartAltJerz},   {LevelHi, BuildLean, PartShorts},    {LevelHi, BuildLean, PartBand},
      {LevelHi, BuildLean, PartPad},       {LevelHi, BuildFat, PartAltJerz},    {LevelGame, BuildNorm, PartBase},
      {LevelGame, BuildLean, PartBase},    {LevelGame, BuildNorm, PartAltJerz}, {LevelGame, BuildNorm, PartShorts},
      {LevelGame, BuildNorm, PartWarm},    {LevelGame, BuildNorm, PartBand},    {LevelGame, BuildNorm, PartPad},
      {LevelGame, BuildLean, PartAltJerz}, {LevelGame, BuildLean, PartShorts},  {LevelGame, BuildLean, PartBand},
      {LevelGame, BuildLean, PartPad},     {LevelGame, BuildFat, PartAltJerz},  {LevelBench, BuildNorm, PartBase},
      {LevelBench, BuildNorm, PartAltJerz}, {LevelBench, BuildNorm, PartShorts}, {LevelShadow, BuildNorm, PartBase},
  };
  static const char *const kLevel[4] = {"hi", "game", "bench", "shadow"};
  static const char *const kBuild[3] = {"Norm", "Lean", "Fat"};
  static const char *const kPart[6] = {"", "AltJerz", "Shorts", "Band", "Pad", "Warm"};
  const bool forward = std::strcmp(prefix, "PF") == 0;
  std::vector<PackageItem> items;
  for (const Member &m : kMembers) {
    std::string name = std::string(prefix) + kLevel[m.level];
    // The warm-up skins are one group for every build.
    if ((m.level == LevelHi || m.level == LevelGame) && m.part != PartWarm) name += kBuild[m.build];
    name += std::string(kPart[m.part]) + ".ies";
    const bool materials = forward && m.level == LevelHi && m.build == BuildNorm && m.part == PartBase;
    items.push_back({name, encodeIes(playerBodyRecords(scale, m.level, m.build, m.part, materials, prefix))});
  }
  return package(items);
}

}  // namespace

std::vector<IesRecord> playerBodyRecords(float scale, BodyLevel level, BodyBuild build, BodyPart part, bool materials,
                                         const char *prefix) {
  std::vector<IesRecord> records;
  if (materials) {
    for (const auto &[name, file] : kBodyTextures) records.push_back(iesTexture(name, file, 3));
    for (const BodyMaterial &m : kBodyMaterials) records.push_back(iesMaterial(m.name, material(m.color, m.texture)));
  }
  // Every file names the joints its skins are bound to and its meshes hang on; the lower levels and
  // the skin groups are read for their meshes only.
  for (int j = 0; j < 22; ++j) {
    const Bone &b = kBones[j];
    IesJoint joint;
    joint.id = j;
    joint.xform.translation = mul(b.offset, scale);
    records.push_back(iesJoint(kPlayerJoints[j], b.parent < 0 ? "root" : kPlayerJoints[b.parent], joint));
  }
  BodyShapes shapes(scale, level, build, records);
  if (level == LevelShadow)
    shadowBody(shapes);
  else if (part == PartBase)
    baseBody(shapes, prefix, level);
  else
    skinGroup(shapes, level, part);
  return records;
}

int playerJointParent(int joint) { return kBones[joint].parent; }
V3 playerJointOffset(int joint) { return kBones[joint].offset; }

std::set<std::string> playerBodyMaterials() {
  std::set<std::string> names;
  for (const BodyMaterial &m : kBodyMaterials) names.insert(m.name);
  return names;
}

void addPlayerFiles(std::vector<DiscItem> &items, const std::string &data) {
  items.push_back({data + "PLAYERS/PFPLAYER.MDL", bodyPackage("PF", 1.0f)});
  items.push_back({data + "PLAYERS/PGPLAYER.MDL", bodyPackage("PG", 0.94f)});
  items.push_back({data + "PLAYERS/PLAYER.TEX", package(playerTextures())});
  items.push_back({data + "PLAYERS/SKIN.TEX", package(skinTextures())});
  items.push_back({data + "PLAYERS/TATTOO.TEX", tattooFile()});
  // The bench body: the forward build's bench level, whole, with its materials.
  std::vector<IesRecord> bench = playerBodyRecords(1.0f, LevelBench, BuildNorm, PartBase, true, "PF");
  items.push_back({data + "PLAYERS/BENCH.IES", encodeIes(bench)});
  // The two clubs' uniforms: home white with the club colour, away the club colour with white, the
  // alternate a dark shade of it, the warm-ups a light tint of it with the club colour as trim.
  ClubTable table;
  std::string why;
  loadClubTable(table, why);
  const Rgba white{240, 240, 240, 255};
  for (const ClubRow &club : table.clubs) {
    const Rgba c = rgb(club.colour);
    const std::string n = club.name;
    items.push_back({data + "UNIFORM/ZRL/HOME/" + n + ".UNH", uniform(white, c, false)});
    items.push_back({data + "UNIFORM/ZRL/AWAY/" + n + ".UNA", uniform(c, white, false)});
    items.push_back({data + "UNIFORM/ZRL/ALT/" + n + ".UNL", uniform(darker(c, 0.55f), c, false)});
    items.push_back({data + "UNIFORM/WARMUP/HOME/" + n + ".UNH", uniform(mix(c, white, 0.45f), c, true)});
    items.push_back({data + "UNIFORM/WARMUP/AWAY/" + n + ".UNA", uniform(mix(c, white, 0.45f), c, true)});
  }
}

}  // namespace dm
