/*
 * Builds the referees, photographers, bystanders and announcers out of boxes, paints their small
 * textures by formula, and packs both into the disc's model and texture packages. Each model is a
 * list of records (textures, materials, joints, meshes) tied together by name strings, so a
 * renamed texture, material or joint must change wherever it is quoted. Referee bodies and
 * announcers are skinned meshes whose boxes carry joint numbers, while photographers and
 * bystanders are rigid meshes hung on a named parent. addPeopleFiles runs the builders, encodes
 * their records and appends the finished packages to the disc's items.
 */
#include "tools/discmaker/people_content.h"

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/mesh_builder.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/player_content.h"

namespace dm {

namespace {

using namespace mesh;

// The values index the 22-joint player tables, so the order must match them. Limbs also rely on
// neighbours being consecutive: refereeBodyRecords reaches the elbow and hand as shoulder + 1 and
// + 2, and the toes as upper leg + 3.
enum Joint {
  Root1, Waist, LowerTorso, UpperTorso, Neck, Head, LeftClav, LeftShoulder, LeftElbow, LeftHand, RightClav,
  RightShoulder, RightElbow, RightHand, LeftUpperLeg, LeftLowerLeg, LeftHeel, LeftToes, RightUpperLeg,
  RightLowerLeg, RightHeel, RightToes,
};

// The joints' places in the bind pose, feet from the root joint.
struct Pose {
  // Sums of the offsets down the parent chain. The loop reads at[p] while filling at[j], so a
  // parent must have a lower number than its child.
  V3 at[22];
  Pose() {
    for (int j = 0; j < 22; ++j) {
      const int p = playerJointParent(j);
      at[j] = p < 0 ? playerJointOffset(j) : add(at[p], playerJointOffset(j));
    }
  }
  // The point a fraction t of the way from joint a to joint b: t = 0 gives a, t = 1 gives b.
  V3 along(int a, int b, float t) const { return add(at[a], mul(sub(at[b], at[a]), t)); }
};

// Records hold each joint's offset from its parent, not the summed positions that Pose keeps for
// placing boxes. The joint without a parent hangs on "root".
void joints(std::vector<IesRecord> &records) {
  for (int j = 0; j < 22; ++j) {
    IesJoint joint;
    joint.id = j;
    joint.xform.translation = playerJointOffset(j);
    const int p = playerJointParent(j);
    records.push_back(iesJoint(kPlayerJoints[j], p < 0 ? "root" : kPlayerJoints[p], joint));
  }
}

// A box running from a to b, with the joint numbers that go with those two ends. Limbs pass two
// neighbouring joints so that they bend between them; a hand passes the same joint twice.
struct Box {
  V3 a, b;
  float w, d;
  int ja, jb;
  const char *material;
  UvWindow window = UvWindow();
};

// Turns boxes into one mesh and a skin record of its weights. Both records carry the same name,
// which is how the weights find their mesh.
void skin(std::vector<IesRecord> &records, const std::string &name, const std::vector<Box> &boxes) {
  MeshBuilder m;
  m.mesh.kind = kIesSkin;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  m.mesh.flags = 1;
  std::vector<std::pair<std::string, int>> groups;
  for (const Box &b : boxes) {
    int g = -1;
    // Boxes sharing a material share one group, matched by the name's text: the three boxes of a
    // referee's leg, all "pantslambert", make a single group. Groups are created in order of first
    // use.
    for (auto &[material, index] : groups)
      if (material == b.material) g = index;
    if (g < 0) groups.emplace_back(b.material, g = m.group(b.material));
    m.box(g, b.a, b.b, b.w, b.d, b.ja, b.jb, b.window);
  }
  records.push_back(iesMesh(name, "root", m.finish()));
  records.push_back(iesSkin(name, m.weights));
}

// A head standing on its own origin and rising to h, so it fits whatever joint or root it is hung
// on. It names "skinlambert" without defining it.
IesMesh headMesh(float w, float h) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  m.mesh.flags = 1;
  m.box(m.group("skinlambert"), {0, 0, 0}, {0, h, 0}, w, 0.32f);
  return m.finish();
}

// An opaque colour. The casts keep the low eight bits, so components must lie in 0..255.
Rgba tone(int r, int g, int b) { return {uint8_t(r), uint8_t(g), uint8_t(b), 255}; }

// A speckled fill: the remainder runs 0..4, so a texel moves from light toward dark by at most
// half. At x = 1, y = 0 it is 7 % 5 = 2, a quarter of the way.
Bytes plain(Rgba light, Rgba dark) {
  return encodeGst(directGst(32, 32, kPsmCT24, 2, 0, [=](int x, int y) { return mix(light, dark, float((x * 7 + y * 13) % 5) / 8); }));
}

// A referee's shirt: black and white upright stripes, or the other league's plain grey.
Bytes stripes(bool striped) {
  return encodeGst(directGst(32, 32, kPsmCT24, 2, 0, [=](int x, int) {
    if (!striped) return tone(150, 150, 160);
    // Stripes four texels wide: columns 0..3 white, 4..7 black, and so on, eight stripes over the
    // 32 columns.
    return (x / 4) % 2 ? tone(20, 20, 20) : tone(240, 240, 240);
  }));
}

// Names passed here must stay within the 27 characters writePackage accepts, because its result is
// not handed on to the caller.
Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

// Boxes of one rigid mesh, each on a material group of its own name and textured through a window.
struct Part {
  V3 a, b;
  float w, d;
  const char *material;
  UvWindow window = UvWindow();
};

// The unskinned counterpart of skin: boxes are grouped by material in the same way, but get -1 for
// both joints. The whole mesh then moves with the parent the caller names in iesMesh.
IesMesh rigid(const std::vector<Part> &parts) {
  MeshBuilder m;
  m.mesh.format = kIesPosition | kIesNormal | kIesUV;
  m.mesh.flags = 1;
  std::vector<std::pair<std::string, int>> groups;
  for (const Part &b : parts) {
    int g = -1;
    for (auto &[material, index] : groups)
      if (material == b.material) g = index;
    if (g < 0) groups.emplace_back(b.material, g = m.group(b.material));
    m.box(g, b.a, b.b, b.w, b.d, -1, -1, b.window);
  }
  return m.finish();
}

// The face pictures' regions (v down the image): the head above, the shirt, then the trousers; the
// left half seen from the front, the right half from behind.
UvWindow win(float t0, float t1) {
  // t0 goes with a box's end a and t1 with its end b. Heads are built upward, so they start at the
  // larger v (0.49) and finish at 0.01; legs are built downward from the hip and run 0.76 to 0.99.
  UvWindow w;
  w.jersey = true;
  w.t0 = t0, w.t1 = t1;
  return w;
}
// Each window stops just short of its region's border in facePicture's 64 rows. The shirt fills
// rows 32..47, and 0.51 and 0.74 fall in rows 32 and 47, so no trousers or chin colour shows at
// the ends.
const UvWindow kHeadWin = win(0.49f, 0.01f), kHairWin = win(0.06f, 0.01f), kShirtWin = win(0.74f, 0.51f),
               kLegWin = win(0.76f, 0.99f);

// Photographer poses: kind 0 kneels with a shoulder camera, kind 1 stands with one, the stills
// stand with a camera at the eye (file "still2.ies") or hanging at the chest ("still3.ies").
enum PhotogPose { PoseKneel, PoseShoulder, PoseEye, PoseChest };

// The model has two joints: "Hips" carries the body and "look", its child, the head and caps, so
// the head can turn apart from the body. Body coordinates are therefore measured from the hips and
// head coordinates from the neck.
std::vector<IesRecord> photogRecords(PhotogPose pose) {
  std::vector<IesRecord> r;
  r.push_back(iesTexture("faceTex", "Face0.gst", 3));
  r.push_back(iesTexture("bodyTex", "Texp0.gst", 3));
  r.push_back(iesMaterial("Face", material({1, 1, 1}, "faceTex")));
  // Four materials over one texture: rigid groups by material name, so separate names keep the
  // clothing pieces in separate groups.
  for (const char *name : {"Pants", "Shirt_Front", "Shirt_Back", "Arms"})
    r.push_back(iesMaterial(name, material({0.6f, 0.6f, 0.6f}, "bodyTex")));
  r.push_back(iesMaterial("Hat", material({0.5f, 0.5f, 0.5f})));
  r.push_back(iesMaterial("Gear", material({0.12f, 0.12f, 0.14f})));
  const bool kneel = pose == PoseKneel;
  // Kneeling puts the hips at 1.7 and the neck at 3.65; standing gives 2.9 and 4.85. The torso is
  // 1.95 long in both cases.
  const float hip = kneel ? 1.7f : 2.9f, neck = hip + 1.95f;
  IesJoint hips;
  hips.id = 0;
  hips.xform.translation = {0, hip, 0};
  r.push_back(iesJoint("Hips", "root", hips));
  IesJoint look;
  look.id = 1;
  // Relative to the parent joint, so the hip height is subtracted again; using neck itself would
  // count it twice.
  look.xform.translation = {0, neck - hip, 0};
  r.push_back(iesJoint("look", "Hips", look));

  // The body about the hips; the legs reach the floor at -hip.
  const float top = neck - hip;
  // The torso is two slabs, one in front of and one behind the centre plane, because its front and
  // back have different materials.
  std::vector<Part> body = {{{0, 0, 0.09f}, {0, top, 0.09f}, 0.5f, 0.09f, "Shirt_Front"},
                            {{0, 0, -0.09f}, {0, top, -0.09f}, 0.5f, 0.09f, "Shirt_Back"}};
  for (float x : {-0.25f, 0.25f}) {
    if (kneel) {
      // The thigh reaches level to z = 1.3, then the shin drops from there to -hip, 1.65 below
      // with the hips at 1.7. The shin must begin where the thigh ends.
      body.push_back({{x, -0.05f, 0}, {x, -0.05f, 1.3f}, 0.2f, 0.2f, "Pants"});
      body.push_back({{x, -0.05f, 1.3f}, {x, -hip, 1.3f}, 0.18f, 0.18f, "Pants"});
    } else {
      body.push_back({{x, 0, 0}, {x, -hip, 0.05f}, 0.2f, 0.2f, "Pants"});
    }
    // The foot lies 0.1 above the floor and points forward. When kneeling it starts at z = 1.3,
    // under the shin, rather than near the hips.
    body.push_back({{x * 1.1f, -hip + 0.1f, kneel ? 1.3f : 0.15f}, {x * 1.1f, -hip + 0.1f, kneel ? 1.7f : 0.6f}, 0.14f,
                    0.1f, "Gear"});
  }
  // The model faces +z, so its left side is +x. The arms below all start from these two points,
  // 0.2 under the neck.
  const V3 shoulderL{0.62f, top - 0.2f, 0}, shoulderR{-0.62f, top - 0.2f, 0};
  switch (pose) {
    case PoseKneel:
    case PoseShoulder:
      // A video camera on the right shoulder, both hands on it.
      body.push_back({{-0.45f, top + 0.3f, -0.5f}, {-0.45f, top + 0.3f, 1.2f}, 0.22f, 0.3f, "Gear"});
      // The lens continues from the front end of the camera body at z = 1.2, at the same height
      // and narrower.
      body.push_back({{-0.45f, top + 0.3f, 1.2f}, {-0.45f, top + 0.3f, 1.45f}, 0.16f, 0.16f, "Gear"});
      body.push_back({shoulderR, {-0.5f, top + 0.05f, 0.8f}, 0.13f, 0.13f, "Arms"});
      body.push_back({shoulderL, {0.1f, top - 0.3f, 0.9f}, 0.13f, 0.13f, "Arms"});
      break;
    case PoseEye:
      // A still camera held at the eyes.
      body.push_back({{0, top + 0.5f, 0.45f}, {0, top + 0.5f, 0.75f}, 0.3f, 0.2f, "Gear"});
      // The lens overlaps the body's height and starts at its front end, z = 0.75; the hands end
      // at z = 0.6, alongside the body.
      body.push_back({{0, top + 0.45f, 0.75f}, {0, top + 0.45f, 1.35f}, 0.13f, 0.13f, "Gear"});
      body.push_back({shoulderR, {-0.25f, top + 0.35f, 0.6f}, 0.13f, 0.13f, "Arms"});
      body.push_back({shoulderL, {0.25f, top + 0.35f, 0.6f}, 0.13f, 0.13f, "Arms"});
      break;
    case PoseChest:
      // A camera hanging at the chest, the arms down.
      body.push_back({{0, top - 0.9f, 0.2f}, {0, top - 0.9f, 0.5f}, 0.28f, 0.18f, "Gear"});
      // The hands hang 0.2 below the hip joint, which is y = 0 here.
      body.push_back({shoulderR, {-0.66f, -0.2f, 0.05f}, 0.13f, 0.13f, "Arms"});
      body.push_back({shoulderL, {0.66f, -0.2f, 0.05f}, 0.13f, 0.13f, "Arms"});
      break;
  }
  r.push_back(iesMesh("BodyShape", "Hips", rigid(body)));
  // The head on the look joint: the face, the top of the head (hair), two caps.
  r.push_back(iesMesh("FaceShape", "look", rigid({{{0, 0, 0}, {0, 0.72f, 0}, 0.3f, 0.32f, "Face", kHeadWin}})));
  // Starts at 0.72, where the face box ends, and takes its colour from the hair rows of the same
  // picture.
  r.push_back(iesMesh("Head_TopShape", "look", rigid({{{0, 0.72f, 0}, {0, 0.82f, 0}, 0.31f, 0.33f, "Face", kHairWin}})));
  // The crown spans 0.66 to 0.86 and is slightly wider than the hair box, which spans 0.72 to
  // 0.82, so it encloses the hair instead of sharing its surfaces. The second box is the peak,
  // pointing forward.
  r.push_back(iesMesh("HatFrontShape", "look",
                      rigid({{{0, 0.66f, 0}, {0, 0.86f, 0}, 0.33f, 0.35f, "Hat"},
                             {{0, 0.68f, 0.3f}, {0, 0.68f, 0.65f}, 0.3f, 0.03f, "Hat"}})));
  // The same crown with the peak mirrored to -z. Both caps are in the model as separate meshes.
  r.push_back(iesMesh("HatBkShape", "look",
                      rigid({{{0, 0.66f, 0}, {0, 0.86f, 0}, 0.33f, 0.35f, "Hat"},
                             {{0, 0.68f, -0.3f}, {0, 0.68f, -0.65f}, 0.3f, 0.03f, "Hat"}})));
  return r;
}

// Bystander poses, standing on the floor and facing +z, the whole body one mesh on material "Face"
// (the face picture holds the clothes too).
enum BystanderPose { PoseStand, PoseArmsCrossed, PoseSeated, PoseHandsBehind };

// No joints here: one rigid mesh hangs on "root", so heights are measured from the floor and not
// from the hips as in photogRecords. Clothing regions are chosen by UV window, since a single
// material covers everything.
std::vector<IesRecord> bystanderRecords(BystanderPose pose) {
  std::vector<IesRecord> r;
  r.push_back(iesTexture("faceTex", "Face0.gst", 3));
  r.push_back(iesMaterial("Face", material({1, 1, 1}, "faceTex")));
  const bool seated = pose == PoseSeated;
  const float hip = seated ? 1.6f : 2.9f, neck = hip + 1.95f;
  std::vector<Part> body = {{{0, hip, 0}, {0, neck, 0}, 0.5f, 0.18f, "Face", kShirtWin},
                            {{0, neck, 0}, {0, neck + 0.72f, 0}, 0.3f, 0.32f, "Face", kHeadWin}};
  for (float x : {-0.25f, 0.25f}) {
    if (seated) {
      // One leg over the other on a stool.
      const float lift = x > 0 ? 0.35f : 0.0f;
      // The knees draw in to 0.4 of the hip spacing, from 0.25 to 0.1. The leg on the +x side is
      // raised by 0.35, so its thigh lies at 1.95 above the other at 1.6.
      body.push_back({{x, hip + lift, 0}, {x * 0.4f, hip + lift, 1.4f}, 0.2f, 0.2f, "Face", kLegWin});
      // The raised leg's foot ends at 0.35 * 1.5 = 0.525 off the floor; the other has lift 0 and
      // reaches it.
      body.push_back({{x * 0.4f, hip + lift, 1.4f}, {x * 0.4f, lift * 1.5f, 1.5f}, 0.17f, 0.17f, "Face", kLegWin});
    } else {
      body.push_back({{x, hip, 0}, {x, 0, 0.05f}, 0.2f, 0.2f, "Face", kLegWin});
    }
  }
  // The stool, from the floor to 1.4, a little under the hips at 1.6. It borrows the trousers'
  // region because the model has no other material.
  if (seated) body.push_back({{0, 0, -0.1f}, {0, hip - 0.2f, -0.1f}, 0.35f, 0.35f, "Face", kLegWin});
  const V3 shoulderL{0.62f, neck - 0.2f, 0}, shoulderR{-0.62f, neck - 0.2f, 0};
  switch (pose) {
    case PoseStand:
    case PoseSeated:
      // Hanging arms: hands end 0.2 below the hips, at 2.7 when standing and 1.4 when seated.
      body.push_back({shoulderR, {-0.66f, hip - 0.2f, 0.05f}, 0.13f, 0.13f, "Face", kShirtWin});
      body.push_back({shoulderL, {0.66f, hip - 0.2f, 0.05f}, 0.13f, 0.13f, "Face", kShirtWin});
      break;
    case PoseArmsCrossed:
      body.push_back({shoulderR, {-0.6f, neck - 1.1f, 0.3f}, 0.13f, 0.13f, "Face", kShirtWin});
      body.push_back({shoulderL, {0.6f, neck - 1.1f, 0.3f}, 0.13f, 0.13f, "Face", kShirtWin});
      // One bar across the chest stands for both forearms; it spans the two elbows at x = -0.6 and
      // 0.6.
      body.push_back({{-0.6f, neck - 1.05f, 0.35f}, {0.6f, neck - 1.05f, 0.35f}, 0.12f, 0.12f, "Face", kShirtWin});
      break;
    case PoseHandsBehind:
      // The hands come in to x = -0.3 and 0.3 and go back to z = -0.45, behind the torso.
      body.push_back({shoulderR, {-0.3f, hip + 0.1f, -0.45f}, 0.13f, 0.13f, "Face", kShirtWin});
      body.push_back({shoulderL, {0.3f, hip + 0.1f, -0.45f}, 0.13f, 0.13f, "Face", kShirtWin});
      break;
  }
  r.push_back(iesMesh("bodyShape", "root", rigid(body)));
  return r;
}

// The announcers' nine joints (rest offsets in feet from the parent), seated: the root joint at the
// hips, a little above the seat the model stands on.
const char *const kAnnouncerJoints[9] = {"Root1",         "UpperTorso", "Head",          "LeftShoulder", "LeftElbow",
                                         "LeftHand",      "RightShoulder", "RightElbow", "RightHand"};
// Parents come before their children, as announcerRecords needs when it sums positions. Each arm
// takes three consecutive entries, 3..5 and 6..8, which its side + 1 and side + 2 depend on.
const int kAnnouncerParent[9] = {-1, 0, 1, 1, 3, 4, 1, 6, 7};
const V3 kAnnouncerOffset[9] = {{0, 1.1f, 0},         {0, 1.25f, 0},  {0, 1.0f, 0},
                                {0.58f, 0.5f, 0},     {0, -1.0f, 0},  {0, -0.92f, 0},
                                {-0.58f, 0.5f, 0},    {0, -1.0f, 0},  {0, -0.92f, 0}};

// Width scales the torso box alone; the joints, arms, legs and head stay the same, so shoulders
// keep their places on a wider body.
std::vector<IesRecord> announcerRecords(const char *face, float width) {
  std::vector<IesRecord> r;
  r.push_back(iesTexture("faceTex", face, 3));
  r.push_back(iesTexture("jacketTex", "Jacket.gst", 3));
  r.push_back(iesTexture("trousersTex", "Trousers.gst", 3));
  // The jacket's colour is its first (ambient) colour, set by the game: the lit share stays dim.
  r.push_back(iesMaterial("lambert5", material({0.3f, 0.3f, 0.3f}, "jacketTex")));
  r.push_back(iesMaterial("annSkin", material({1, 1, 1}, "faceTex")));
  r.push_back(iesMaterial("annTrousers", material({1, 1, 1}, "trousersTex")));
  V3 at[9];
  for (int j = 0; j < 9; ++j) {
    IesJoint joint;
    joint.id = j;
    joint.xform.translation = kAnnouncerOffset[j];
    const int p = kAnnouncerParent[j];
    // The absolute position is kept for placing boxes, while the joint record takes the plain
    // offset. The head, for example, ends up at 1.1 + 1.25 + 1.0 = 3.35.
    at[j] = p < 0 ? kAnnouncerOffset[j] : add(at[p], kAnnouncerOffset[j]);
    r.push_back(iesJoint(kAnnouncerJoints[j], p < 0 ? "root" : kAnnouncerJoints[p], joint));
  }
  // The torso stops 0.2 below the head joint, at 3.15, and the head box starts at the joint
  // itself.
  const V3 neck = add(at[2], V3{0, -0.2f, 0});
  std::vector<Box> boxes = {
      {at[0], neck, 0.55f * width, 0.3f, 0, 1, "lambert5"},
      {at[2], add(at[2], V3{0, 0.75f, 0}), 0.3f, 0.32f, 2, 2, "annSkin", kHeadWin},
  };
  // 3 and 6 are the shoulder joints; the next two numbers are that arm's elbow and hand.
  for (int side : {3, 6}) {
    boxes.push_back({at[side], at[side + 1], 0.15f, 0.15f, side, side + 1, "lambert5"});
    boxes.push_back({at[side + 1], at[side + 2], 0.13f, 0.13f, side + 1, side + 2, "lambert5"});
    boxes.push_back({at[side + 2], add(at[side + 2], V3{0, -0.35f, 0}), 0.1f, 0.06f, side + 2, side + 2, "annSkin"});
  }
  for (float x : {-0.25f, 0.25f}) {
    // There are no leg joints, so both leg boxes follow joint 0 at each end and the legs move with
    // the hips.
    boxes.push_back({add(at[0], V3{x, 0, 0}), add(at[0], V3{x, 0, 1.4f}), 0.2f, 0.2f, 0, 0, "annTrousers"});
    // The lower end is an absolute point, unlike the others: y = -0.5 lies below the model's
    // origin, so the legs hang down past the seat.
    boxes.push_back({add(at[0], V3{x, 0, 1.4f}), V3{x, -0.5f, 1.45f}, 0.17f, 0.17f, 0, 0, "annTrousers"});
  }
  skin(r, "AnnBodyShape", boxes);
  return r;
}

// A face picture: the head (face in front, hair behind), the shirt, the trousers.
struct Look {
  // The rows of kLooks fill these by position, so the order here must not change.
  Rgba skin, hair, shirt, trousers;
};
// The photographers' package turns all ten into Face0 to Face9; the announcers reuse entries 2 and
// 5.
const Look kLooks[10] = {
    {tone(225, 180, 150), tone(60, 40, 25), tone(200, 60, 50), tone(40, 45, 70)},
    {tone(110, 72, 48), tone(20, 15, 10), tone(240, 240, 235), tone(30, 30, 35)},
    {tone(240, 205, 185), tone(200, 170, 90), tone(50, 90, 170), tone(90, 80, 60)},
    {tone(170, 120, 85), tone(30, 20, 15), tone(60, 140, 70), tone(60, 55, 50)},
    {tone(230, 190, 165), tone(150, 60, 30), tone(230, 200, 60), tone(40, 40, 90)},
    {tone(95, 60, 40), tone(15, 10, 10), tone(120, 50, 140), tone(25, 25, 30)},
    {tone(205, 160, 125), tone(90, 90, 90), tone(180, 180, 190), tone(70, 60, 50)},
    {tone(235, 195, 170), tone(110, 70, 35), tone(30, 30, 35), tone(120, 110, 90)},
    {tone(140, 95, 65), tone(25, 20, 15), tone(220, 120, 40), tone(35, 40, 60)},
    {tone(220, 175, 140), tone(230, 220, 200), tone(90, 160, 200), tone(50, 50, 55)},
};

Bytes facePicture(const Look &l) {
  // Tests run from the bottom region up, so each later one can assume a smaller row: trousers from
  // row 48, shirt from 32, head above. The UV windows rely on these borders at 0.75 and 0.5.
  return encodeGst(directGst(32, 64, kPsmCT24, 1, 0, [=](int x, int y) {
    if (y >= 48) return mix(l.trousers, tone(0, 0, 0), float((x + y) % 4) / 16);
    // A faint weave: the remainder 0..4 over 20 darkens the shirt by up to a fifth.
    if (y >= 32) return mix(l.shirt, tone(0, 0, 0), float((x * 3 + y) % 5) / 20);
    // The back half must return before the features below; they are tested for columns 0..15, the
    // front.
    if (x >= 16) return y < 22 ? l.hair : l.skin;  // behind: hair down to the neck
    if (y < 6) return l.hair;
    // The eyes: two pairs of dark columns in rows 11 and 12. The mouth is the reddened run in row
    // 20.
    if (y >= 11 && y <= 12 && (x == 4 || x == 5 || x == 10 || x == 11)) return tone(30, 25, 25);
    if (y == 20 && x >= 6 && x <= 9) return mix(l.skin, tone(120, 30, 30), 0.6f);
    return l.skin;
  }));
}

// Clothes fabric, light so that the material colours show: a weave, a check or a stripe.
Bytes fabric(int kind) {
  // Numbers above 2 wrap round, so fabric(8) gives the same stripe as fabric(2). The stripe
  // darkens three columns out of nine, and the check alternates in squares of four texels.
  return encodeGst(directGst(32, 32, kPsmCT24, 2, 0, [=](int x, int y) {
    const Rgba light = tone(235, 235, 235), dark = tone(180, 180, 180);
    switch (kind % 3) {
      case 0: return mix(light, dark, float((x * 7 + y * 13) % 5) / 8);
      case 1: return ((x / 4 + y / 4) % 2) ? light : mix(light, dark, 0.5f);
      default: return (x / 3) % 3 == 0 ? dark : light;
    }
  }));
}

}  // namespace

// Joint records come first, then one mesh and skin pair for the shirt, each arm, each leg and the
// pelvis, and last a rigid head. The texture names are files in REFEREE.TEX.
std::vector<IesRecord> refereeBodyRecords() {
  std::vector<IesRecord> records;
  records.push_back(iesTexture("skinTex", "WhiteMale.gst", 3));
  records.push_back(iesTexture("jerseyTex", "ZRLJersey.gst", 3));
  records.push_back(iesTexture("pantsTex", "Pants.gst", 3));
  records.push_back(iesMaterial("skinlambert", material({0.8f, 0.6f, 0.45f}, "skinTex")));
  records.push_back(iesMaterial("jerseylambert", material({1, 1, 1}, "jerseyTex")));
  records.push_back(iesMaterial("pantslambert", material({1, 1, 1}, "pantsTex")));
  joints(records);
  // Boxes are placed in positions from the root, which the joint records above do not hold.
  const Pose p;
  // Sleeves end 0.45 of the way from shoulder to elbow, exactly where the bare arm begins below;
  // change both fractions together or a gap or overlap appears. A sleeve follows the shoulder
  // joint alone.
  skin(records, "ShirtShape",
       {{p.at[LowerTorso], p.at[Neck], 0.57f, 0.33f, LowerTorso, Neck, "jerseylambert"},
        {p.at[LeftShoulder], p.along(LeftShoulder, LeftElbow, 0.45f), 0.18f, 0.18f, LeftShoulder, LeftShoulder,
         "jerseylambert"},
        {p.at[RightShoulder], p.along(RightShoulder, RightElbow, 0.45f), 0.18f, 0.18f, RightShoulder, RightShoulder,
         "jerseylambert"}});
  for (bool left : {true, false}) {
    // The limbs are walked by adding to these first joints, which works because the enum lists
    // shoulder, elbow, hand and upper leg, lower leg, heel, toes in sequence.
    const int sh = left ? LeftShoulder : RightShoulder, hip = left ? LeftUpperLeg : RightUpperLeg;
    skin(records, left ? "LeftArmShape" : "RightArmShape",
         {{p.along(sh, sh + 1, 0.45f), p.at[sh + 1], 0.15f, 0.15f, sh, sh + 1, "skinlambert"},
          {p.at[sh + 1], p.at[sh + 2], 0.13f, 0.13f, sh + 1, sh + 2, "skinlambert"},
          {p.at[sh + 2], add(p.at[sh + 2], V3{0, -0.45f, 0}), 0.11f, 0.06f, sh + 2, sh + 2, "skinlambert"}});
    // Thigh, shin and foot. The foot box is lifted 0.1 and starts 0.15 behind the heel joint.
    skin(records, left ? "LeftLegShape" : "RightLegShape",
         {{p.at[hip], p.at[hip + 1], 0.25f, 0.26f, hip, hip + 1, "pantslambert"},
          {p.at[hip + 1], p.at[hip + 2], 0.2f, 0.21f, hip + 1, hip + 2, "pantslambert"},
          {add(p.at[hip + 2], V3{0, 0.1f, -0.15f}), add(p.at[hip + 3], V3{0, 0.1f, 0}), 0.17f, 0.12f, hip + 2, hip + 3,
           "pantslambert"}});
  }
  // Fills the stretch from the root joint up to LowerTorso, where the shirt begins.
  skin(records, "PelvisShape", {{p.at[Root1], p.at[LowerTorso], 0.56f, 0.33f, Root1, LowerTorso, "pantslambert"}});
  // The model's own head, on the head joint.
  records.push_back(iesMesh("HeadShape", kPlayerJoints[Head], headMesh(0.3f, 0.8f)));
  return records;
}

// A head in a file of its own, hung on "root" instead of the head joint. It holds no material or
// texture records.
std::vector<IesRecord> refereeHeadRecords(float w, float h) {
  return {iesMesh("polyheadShape", "root", headMesh(w, h))};
}

// The player materials are included alongside the three referee names, as the referee package also
// holds a shadow model made by playerBodyRecords.
std::set<std::string> refereeKnownMaterials() {
  std::set<std::string> names = playerBodyMaterials();
  names.insert({"skinlambert", "jerseylambert", "pantslambert"});
  return names;
}

// Paths are joined by plain concatenation, so data must be empty or end with a separator.
void addPeopleFiles(std::vector<DiscItem> &items, const std::string &data) {
  // Encoded once, because male.ies and qvtm.ies hold the same bytes.
  const Bytes body = encodeIes(refereeBodyRecords());
  items.push_back({data + "REFEREE/REFEREE.MDL",
                   package({{"male.ies", body},
                            {"qvtm.ies", body},
                            {"head2.ies", encodeIes(refereeHeadRecords(0.34f, 0.78f))},
                            {"head3.ies", encodeIes(refereeHeadRecords(0.28f, 0.9f))},
                            {"PFshadow.ies", encodeIes(playerBodyRecords(1.0f, LevelShadow, BuildNorm, PartBase, false))}})});
  items.push_back({data + "DATAGAME/PHOTOG.MDL",
                   package({{"Camera1.ies", encodeIes(photogRecords(PoseKneel))},
                            {"Camera2.ies", encodeIes(photogRecords(PoseShoulder))},
                            {"still2.ies", encodeIes(photogRecords(PoseEye))},
                            {"still3.ies", encodeIes(photogRecords(PoseChest))}})});
  std::vector<PackageItem> photogTex;
  // Face0.gst and Texp0.gst are the names the photographer models quote, and the bystanders quote
  // Face0.gst too.
  for (int f = 0; f < 10; ++f) photogTex.push_back({"Face" + std::to_string(f) + ".gst", facePicture(kLooks[f])});
  // Texp7.gst is left out, so nine fabrics follow the ten faces; the remaining numbers keep their
  // places instead of closing the gap.
  for (int t = 0; t < 10; ++t)
    if (t != 7) photogTex.push_back({"Texp" + std::to_string(t) + ".gst", fabric(t)});
  items.push_back({data + "DATAGAME/PHOTOG.TEX", package(photogTex)});
  items.push_back({data + "DATAGAME/BYSTAND.MDL",
                   package({{"stand3.ies", encodeIes(bystanderRecords(PoseStand))},
                            {"stand2.ies", encodeIes(bystanderRecords(PoseArmsCrossed))},
                            {"crossleg1.ies", encodeIes(bystanderRecords(PoseSeated))},
                            {"back1.ies", encodeIes(bystanderRecords(PoseHandsBehind))}})});
  // The second body is 1.15 times as wide, which makes its torso 0.6325 instead of 0.55.
  items.push_back({data + "DATAGAME/ANNOUNCE.MDL",
                   package({{"VoxAlpha.ies", encodeIes(announcerRecords("AnnFace0.gst", 1.0f))},
                            {"VoxBravo.ies", encodeIes(announcerRecords("AnnFace1.gst", 1.15f))}})});
  // These four names must match the texture records in announcerRecords. The faces use the
  // facePicture layout that kHeadWin expects.
  items.push_back({data + "DATAGAME/ANNOUNCE.TEX",
                   package({{"AnnFace0.gst", facePicture(kLooks[2])},
                            {"AnnFace1.gst", facePicture(kLooks[5])},
                            {"Jacket.gst", fabric(0)},
                            {"Trousers.gst", plain(tone(50, 50, 60), tone(40, 40, 48))}})});
  items.push_back({data + "REFEREE/REFEREE.TEX",
                   package({{"WhiteMale.gst", plain(tone(225, 180, 150), tone(210, 165, 135))},
                            {"BlackMale.gst", plain(tone(110, 72, 48), tone(96, 62, 40))},
                            {"WhitestMale.gst", plain(tone(240, 205, 185), tone(228, 192, 170))},
                            {"ZRLJersey.gst", stripes(true)},
                            {"QVTMJersey.gst", stripes(false)},
                            {"Pants.gst", plain(tone(25, 25, 30), tone(15, 15, 20))}})});
}

}  // namespace dm
