#include "tools/discmaker/people_content.h"

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/mesh_builder.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/player_content.h"

namespace dm {

namespace {

using namespace mesh;

enum Joint {
  Root1, Waist, LowerTorso, UpperTorso, Neck, Head, LeftClav, LeftShoulder, LeftElbow, LeftHand, RightClav,
  RightShoulder, RightElbow, RightHand, LeftUpperLeg, LeftLowerLeg, LeftHeel, LeftToes, RightUpperLeg,
  RightLowerLeg, RightHeel, RightToes,
};

// The joints' places in the bind pose, feet from the root joint.
struct Pose {
  V3 at[22];
  Pose() {
    for (int j = 0; j < 22; ++j) {
      const int p = playerJointParent(j);
      at[j] = p < 0 ? playerJointOffset(j) : add(at[p], playerJointOffset(j));
    }
  }
  V3 along(int a, int b, float t) const { return add(at[a], mul(sub(at[b], at[a]), t)); }
};

void joints(std::vector<IesRecord> &records) {
  for (int j = 0; j < 22; ++j) {
    IesJoint joint;
    joint.id = j;
    joint.xform.translation = playerJointOffset(j);
    const int p = playerJointParent(j);
    records.push_back(iesJoint(kPlayerJoints[j], p < 0 ? "root" : kPlayerJoints[p], joint));
  }
}

struct Box {
  V3 a, b;
  float w, d;
  int ja, jb;
  const char *material;
};

void skin(std::vector<IesRecord> &records, const std::string &name, const std::vector<Box> &boxes) {
  MeshBuilder m;
  m.mesh.kind = kIesSkin;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  m.mesh.flags = 1;
  std::vector<std::pair<std::string, int>> groups;
  for (const Box &b : boxes) {
    int g = -1;
    for (auto &[material, index] : groups)
      if (material == b.material) g = index;
    if (g < 0) groups.emplace_back(b.material, g = m.group(b.material));
    m.box(g, b.a, b.b, b.w, b.d, b.ja, b.jb);
  }
  records.push_back(iesMesh(name, "root", m.finish()));
  records.push_back(iesSkin(name, m.weights));
}

IesMesh headMesh(float w, float h) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  m.mesh.flags = 1;
  m.box(m.group("skinlambert"), {0, 0, 0}, {0, h, 0}, w, 0.32f);
  return m.finish();
}

Rgba tone(int r, int g, int b) { return {uint8_t(r), uint8_t(g), uint8_t(b), 255}; }

Bytes plain(Rgba light, Rgba dark) {
  return encodeGst(directGst(32, 32, kPsmCT24, 2, 0, [=](int x, int y) { return mix(light, dark, float((x * 7 + y * 13) % 5) / 8); }));
}

// A referee's shirt: black and white upright stripes, or the other league's plain grey.
Bytes stripes(bool striped) {
  return encodeGst(directGst(32, 32, kPsmCT24, 2, 0, [=](int x, int) {
    if (!striped) return tone(150, 150, 160);
    return (x / 4) % 2 ? tone(20, 20, 20) : tone(240, 240, 240);
  }));
}

Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

}  // namespace

std::vector<IesRecord> refereeBodyRecords() {
  std::vector<IesRecord> records;
  records.push_back(iesTexture("skinTex", "WhiteMale.gst", 3));
  records.push_back(iesTexture("jerseyTex", "ZRLJersey.gst", 3));
  records.push_back(iesTexture("pantsTex", "Pants.gst", 3));
  records.push_back(iesMaterial("skinlambert", material({0.8f, 0.6f, 0.45f}, "skinTex")));
  records.push_back(iesMaterial("jerseylambert", material({1, 1, 1}, "jerseyTex")));
  records.push_back(iesMaterial("pantslambert", material({1, 1, 1}, "pantsTex")));
  joints(records);
  const Pose p;
  skin(records, "ShirtShape",
       {{p.at[LowerTorso], p.at[Neck], 0.57f, 0.33f, LowerTorso, Neck, "jerseylambert"},
        {p.at[LeftShoulder], p.along(LeftShoulder, LeftElbow, 0.45f), 0.18f, 0.18f, LeftShoulder, LeftShoulder,
         "jerseylambert"},
        {p.at[RightShoulder], p.along(RightShoulder, RightElbow, 0.45f), 0.18f, 0.18f, RightShoulder, RightShoulder,
         "jerseylambert"}});
  for (bool left : {true, false}) {
    const int sh = left ? LeftShoulder : RightShoulder, hip = left ? LeftUpperLeg : RightUpperLeg;
    skin(records, left ? "LeftArmShape" : "RightArmShape",
         {{p.along(sh, sh + 1, 0.45f), p.at[sh + 1], 0.15f, 0.15f, sh, sh + 1, "skinlambert"},
          {p.at[sh + 1], p.at[sh + 2], 0.13f, 0.13f, sh + 1, sh + 2, "skinlambert"},
          {p.at[sh + 2], add(p.at[sh + 2], V3{0, -0.45f, 0}), 0.11f, 0.06f, sh + 2, sh + 2, "skinlambert"}});
    skin(records, left ? "LeftLegShape" : "RightLegShape",
         {{p.at[hip], p.at[hip + 1], 0.25f, 0.26f, hip, hip + 1, "pantslambert"},
          {p.at[hip + 1], p.at[hip + 2], 0.2f, 0.21f, hip + 1, hip + 2, "pantslambert"},
          {add(p.at[hip + 2], V3{0, 0.1f, -0.15f}), add(p.at[hip + 3], V3{0, 0.1f, 0}), 0.17f, 0.12f, hip + 2, hip + 3,
           "pantslambert"}});
  }
  skin(records, "PelvisShape", {{p.at[Root1], p.at[LowerTorso], 0.56f, 0.33f, Root1, LowerTorso, "pantslambert"}});
  // The model's own head, on the head joint.
  records.push_back(iesMesh("HeadShape", kPlayerJoints[Head], headMesh(0.3f, 0.8f)));
  return records;
}

std::vector<IesRecord> refereeHeadRecords(float w, float h) {
  return {iesMesh("polyheadShape", "root", headMesh(w, h))};
}

std::set<std::string> refereeKnownMaterials() {
  std::set<std::string> names = playerBodyMaterials();
  names.insert({"skinlambert", "jerseylambert", "pantslambert"});
  return names;
}

void addPeopleFiles(std::vector<DiscItem> &items, const std::string &data) {
  const Bytes body = encodeIes(refereeBodyRecords());
  items.push_back({data + "REFEREE/REFEREE.MDL",
                   package({{"male.ies", body},
                            {"qvtm.ies", body},
                            {"head2.ies", encodeIes(refereeHeadRecords(0.34f, 0.78f))},
                            {"head3.ies", encodeIes(refereeHeadRecords(0.28f, 0.9f))},
                            {"PFshadow.ies", encodeIes(playerBodyRecords(1.0f, LevelShadow, BuildNorm, PartBase, false))}})});
  items.push_back({data + "REFEREE/REFEREE.TEX",
                   package({{"WhiteMale.gst", plain(tone(225, 180, 150), tone(210, 165, 135))},
                            {"BlackMale.gst", plain(tone(110, 72, 48), tone(96, 62, 40))},
                            {"WhitestMale.gst", plain(tone(240, 205, 185), tone(228, 192, 170))},
                            {"ZRLJersey.gst", stripes(true)},
                            {"QVTMJersey.gst", stripes(false)},
                            {"Pants.gst", plain(tone(25, 25, 30), tone(15, 15, 20))}})});
}

}  // namespace dm
