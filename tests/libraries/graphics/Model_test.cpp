/*
 * Checks the full load of a model file: the tree it builds, its materials, textures, meshes, skins
 * and animation, and its refusal of damaged files. A test builds records in memory, writes them
 * under a short name, calls load() and then inspects the result through name lookups and the
 * model's accessors. load() or a direct emplace must come first, since the lookups go through the
 * optional model. Corrupt input is covered twice, by a table of single faults with exact messages
 * and by seeded random damage fed from memory. AllKinds loads one file holding every record kind
 * and checks its parts in separate tests.
 */
#include "libraries/graphics/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/BlendAnim.h"
#include "libraries/graphics/BlendMesh.h"
#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/ClusterMesh.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/SkeletalAnim.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Texture.h"
#include "tests/libraries/graphics/model_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

using namespace model_test;
using scene_test::expectNear;

// Holds the root that models load under and the model itself. Nodes attached to the root are freed
// at the end; tests that leave nodes detached, or load under another root, free those themselves.
class ModelLoad : public ModelOnDisc {
 protected:
  ~ModelLoad() override {
    for (int i = 0; i < root.slotCount(); ++i)
      if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
  }
  // Replaces any earlier model before loading, so a test can load several files in turn without
  // old names remaining. The root is not cleared, and children from an earlier load stay under it.
  bool load(const char *name, bool keep = false) {
    model.emplace(path(name));
    return model->load(&root, keep);
  }
  // Gives null both when the name is unknown and when the node is of another type, so a non-null
  // result checks the type as well.
  template <class T>
  T *node(const std::string &name) {
    return dynamic_cast<T *>(model->findNode(name));
  }
  IeTransform root;
  std::optional<IeModel> model;
};

TEST_F(ModelLoad, BuildsTheHierarchyUnderTheRootByParentName) {
  dm::IesJoint hip;
  hip.id = 0;
  hip.xform = at(0, 3, 0);
  hip.orientation = {0, 1.5707964f, 0};
  dm::IesJoint knee;
  knee.id = 1;
  knee.xform = at(0, -1.5f, 0);
  // The joint hands this back inverted: a parent scale of 2 is expected as an inverse of 0.5 on
  // each axis.
  knee.parentScale = {2, 2, 2};
  dm::IesXform turned = at(1, 2, 3);
  turned.rotation = {0, 0, 0.5f};
  turned.scale = {2, 2, 2};
  put("tree", {dm::iesTransform("body", "root", turned), dm::iesPivotTransform("lid", "body", at(0, 1, 0), {0, 0.5f, 0}),
               dm::iesJoint("Hip", "root", hip), dm::iesJoint("Knee", "Hip", knee)});
  ASSERT_TRUE(load("tree"));

  auto *body = node<IeTransform>("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name(), "body");
  EXPECT_EQ(body->parent(), &root);
  expectNear(body->translation(), Vec3(1, 2, 3));
  expectNear(body->scale(), Vec3(2, 2, 2));
  // The angle is 0.5 radians about z and the scale is 2, yet the element is plain sin(0.5), about
  // 0.479: rotation and scale are kept apart.
  EXPECT_NEAR(body->rotation()(0, 1), std::sin(0.5f), 1e-6f);
  auto *lid = node<IePivotTransform>("lid");
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(lid->parent(), body);
  expectNear(lid->pivot(), Vec3(0, 0.5f, 0));

  IeSkeleton *sk = model->skeleton();
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk->name(), "skeleton");
  EXPECT_EQ(sk->parent(), &root);  // no skins: the skeleton hangs under the root
  auto *hipJoint = node<IeJoint>("Hip");
  auto *kneeJoint = node<IeJoint>("Knee");
  ASSERT_TRUE(hipJoint && kneeJoint);
  EXPECT_EQ(hipJoint->parent(), sk);
  EXPECT_EQ(kneeJoint->parent(), hipJoint);
  // A joint's place in the skeleton is the id from its record, 0 for the hip and 1 for the knee.
  EXPECT_EQ(sk->jointAt(0), hipJoint);
  EXPECT_EQ(sk->jointAt(1), kneeJoint);
  EXPECT_NEAR(hipJoint->orientation().y, 1.5707964f, 1e-6f);
  expectNear(kneeJoint->inverseParentScale(), Vec3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(model->findNode(IeModel::SKELETON), sk);
}

TEST_F(ModelLoad, NamesResolveAsTheRecordsComeAndTheLastOfANameWins) {
  // Each record sets one rule: a repeated name, a parent that comes later in the file, and a node
  // that names itself as its parent.
  put("names", {dm::iesTransform("a", "root", at(1, 0, 0)), dm::iesTransform("a", "root", at(2, 0, 0)),
                dm::iesTransform("orphan", "later", at(0, 0, 0)), dm::iesTransform("later", "root", at(0, 0, 0)),
                dm::iesTransform("self", "self", at(0, 0, 0))});
  ASSERT_TRUE(load("names"));
  // Both "a" nodes are built and attached; only the name lookup prefers the second. "orphan" and
  // "self" are not among the three children.
  EXPECT_EQ(root.childCount(), 3);  // both "a" and "later"
  expectNear(node<IeTransform>("a")->translation(), Vec3(2, 0, 0));
  auto *orphan = node<IeTransform>("orphan");
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->parent(), nullptr);  // its parent came after it
  EXPECT_EQ(node<IeTransform>("later")->childCount(), 0);
  EXPECT_EQ(node<IeTransform>("self")->parent(), nullptr);  // never under itself
  // A lookup that misses adds nothing; an attach under an unknown name leaves
  // an empty entry.
  EXPECT_EQ(model->findNode("nowhere"), nullptr);
  // The map is checked by count() because findNode gives null both for a missing entry and for an
  // empty one.
  EXPECT_EQ(model->nodeMap().count("nowhere"), 0u);
  EXPECT_EQ(model->nodeMap().count("self"), 1u);
  root.detachChild(orphan);
  // "orphan" and "self" have no parent, so the fixture's walk under the root cannot free them.
  delete orphan;
  delete node<IeTransform>("self");
}

TEST_F(ModelLoad, WithoutARootTopLevelNodesStayDetachedAndFindable) {
  put("loose", {dm::iesTransform("top", "root", at(0, 0, 0)), dm::iesTransform("leaf", "top", at(0, 0, 0))});
  model.emplace(path("loose"));
  // With no root given, "root" is not a known name, so "top" gets no parent. Nodes further down
  // still attach as usual.
  ASSERT_TRUE(model->load(nullptr, false));
  auto *top = node<IeTransform>("top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->parent(), nullptr);
  EXPECT_EQ(node<IeTransform>("leaf")->parent(), top);
  EXPECT_EQ(model->findNode("root"), nullptr);
  // Nothing owns "top" from above, so the test destroys it together with its leaf.
  scene_test::destroyTree(top);
}

TEST_F(ModelLoad, MaterialsTakeTheFileColourOrderAndTheAmbientFloor) {
  // The floor looks at the colour as a whole. (0.1, 0.2, 0.29) has every part below 0.3 and
  // becomes 0.3 throughout, while (0.2, 0.5, 0.1) and (0.3, 0, 0) each have a part that reaches
  // 0.3 and stay as they are, low parts included.
  struct Case {
    dm::V3 ambient, expect;
  } cases[] = {{{0.2f, 0.5f, 0.1f}, {0.2f, 0.5f, 0.1f}}, {{0.1f, 0.2f, 0.29f}, {0.3f, 0.3f, 0.3f}},
               {{0.3f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}}};
  std::vector<IesRecord> records;
  for (size_t i = 0; i < std::size(cases); ++i) {
    dm::IesMaterial m;
    m.shaderType = 4;
    m.ambient = cases[i].ambient;
    // The colours differ from one another and sit in different channels, so reading two of them in
    // the wrong order changes a value checked below.
    m.diffuse = {0.25f, 0.5f, 0.75f};
    m.emissive = {0.1f, 0, 0};
    m.specular = {0, 0, 0.9f};
    m.transparency = 0.25f;
    m.specularity = 3;
    m.reflectivity = 0.5f;
    records.push_back(dm::iesMaterial("m" + std::to_string(i), m));
  }
  put("colours", records);
  ASSERT_TRUE(load("colours"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    IeShader *m = model->findShader("m" + std::to_string(i));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "m" + std::to_string(i));
    EXPECT_EQ(m->type(), IeShader::ShaderType(4));
    const dm::V3 &a = cases[i].expect;
    EXPECT_EQ(m->ambientColor().r, a.x);
    EXPECT_EQ(m->ambientColor().g, a.y);
    EXPECT_EQ(m->ambientColor().b, a.z);
    EXPECT_EQ(m->diffuseColor().b, 0.75f);
    EXPECT_EQ(m->emissiveColor().r, 0.1f);  // emissive comes before specular in the file
    EXPECT_EQ(m->specularColor().b, 0.9f);
    EXPECT_EQ(m->transparency(), 0.25f);
    EXPECT_EQ(m->specularity(), 3.0f);
    EXPECT_EQ(m->reflectivity(), 0.5f);
    EXPECT_EQ(m->texture(), nullptr);
  }
}

// A transparency from the file that is no number or out of any range still gives the blend a
// fixed alpha inside its 8 bits (the conversion never meets a value an int cannot hold).
TEST_F(ModelLoad, AnyTransparencyGivesAFixedAlphaInRange) {
  // The alpha is (1 - transparency) x 128, held to 0..255: 0.25 gives 0.75 x 128 = 96 and -0.5
  // gives 1.5 x 128 = 192. Huge positive values end at 0, huge negative ones at 255, and NaN
  // counts as 0.
  struct Case {
    float transparency;
    uint64_t fix;
  } cases[] = {{0.25f, 96}, {INFINITY, 0}, {-INFINITY, 255}, {NAN, 0}, {1e30f, 0}, {-1e30f, 255}, {-0.5f, 192}};
  std::vector<IesRecord> records;
  for (size_t i = 0; i < std::size(cases); ++i) {
    dm::IesMaterial m = plainMaterial();
    m.transparency = cases[i].transparency;
    records.push_back(dm::iesMaterial("m" + std::to_string(i), m));
  }
  put("alphas", records);
  ASSERT_TRUE(load("alphas"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].transparency);
    IeShader *m = model->findShader("m" + std::to_string(i));
    ASSERT_NE(m, nullptr);
    // Makes the shader take its alpha from the transparency; the fixed value then sits in bits 32
    // to 39 of the alpha word.
    m->setAlphaSource(IeShader::AlphaTransparency);
    EXPECT_EQ(m->alpha() >> 32 & 0xFF, cases[i].fix);
  }
}

TEST_F(ModelLoad, TexturesShareBitmapsByFileNameAndFollowTheirFlags) {
  putTexture("TEXSHARE/wood.gst", flatTexture({200, 120, 40, 255}));
  putTexture("TEXSHARE/glass.gst", flatTexture({200, 200, 255, 128}, dm::kPsmCT32));  // 32-bit: has alpha
  // The last number of a texture record holds the repeat flags: 1 repeats across, 2 repeats down,
  // 3 does both. The low four bits of clamp() hold two bits for each direction, so flag 1 leaves
  // Clamp in the upper pair, flag 2 in the lower pair, and flag 3 gives 0.
  put("textured", {dm::iesTexture("woodTex", "TEXSHARE/wood.gst", 1), dm::iesTexture("woodToo", "TEXSHARE/wood.gst", 3),
                   dm::iesTexture("glassTex", "TEXSHARE/glass.gst", 2),
                   dm::iesTexture("lost", "TEXSHARE/missing.gst", 0),
                   dm::iesMaterial("woodMat", plainMaterial("woodTex")),
                   dm::iesMaterial("glassMat", plainMaterial("glassTex")),
                   dm::iesMaterial("lostMat", plainMaterial("lost")),
                   dm::iesMaterial("nothing", plainMaterial("noSuchTexture")),
                   dm::iesTexture("noSuchTexture", "TEXSHARE/wood.gst", 0)});
  ASSERT_TRUE(load("textured"));
  IeTexture *wood = model->findTexture("woodTex"), *woodToo = model->findTexture("woodToo");
  ASSERT_TRUE(wood && woodToo);
  EXPECT_EQ(wood->name(), "woodTex");
  // Two texture records naming one file are separate textures over a single bitmap, which can also
  // be found by its file name.
  EXPECT_EQ(wood->bitmap(), woodToo->bitmap());
  EXPECT_EQ(wood->bitmap(), IeTexture::findBitmap("TEXSHARE/wood.gst"));
  EXPECT_EQ(wood->bitmap()->width(), 8);
  EXPECT_EQ(wood->clamp() & 0xF, uint64_t(IeTexture::Clamp) << 2);  // repeat across, clamp down
  EXPECT_EQ(woodToo->clamp() & 0xF, 0u);
  EXPECT_EQ(model->findTexture("glassTex")->clamp() & 0xF, uint64_t(IeTexture::Clamp));

  // A texture file that cannot be found does not fail the load; the texture gets the shared
  // default bitmap.
  EXPECT_EQ(model->findTexture("lost")->bitmap(), IeTexture::defaultBitmap());
  const IeBitmap *db = IeTexture::defaultBitmap();
  EXPECT_EQ(IeTexture::findBitmap("~~DB~~"), db);
  EXPECT_EQ(db->width(), 8);
  EXPECT_EQ(db->psm(), 2);

  IeShader *woodMat = model->findShader("woodMat"), *glassMat = model->findShader("glassMat");
  EXPECT_EQ(woodMat->texture(), wood);
  // Neither material asks for blending. It is turned on by the texture's bitmap, so the opaque
  // wood stays unblended and the 32-bit glass does not.
  EXPECT_FALSE(woodMat->alphaBlendingEnabled());
  EXPECT_EQ(glassMat->texture(), model->findTexture("glassTex"));
  EXPECT_TRUE(glassMat->alphaBlendingEnabled());  // the bitmap has alpha

  // A material naming a texture not read yet leaves an empty entry, which
  // blocks the later texture record of that name.
  EXPECT_EQ(model->findShader("nothing")->texture(), nullptr);
  EXPECT_EQ(model->findTexture("noSuchTexture"), nullptr);
}

TEST_F(ModelLoad, TheLightFlareTextureMakesItsMaterialsAdditive) {
  putTexture("ptlites.gst", flatTexture({255, 255, 200, 255}));
  putTexture("FLARE/other.gst", flatTexture({255, 255, 200, 255}));
  put("flares", {dm::iesTexture("flare", "ptlites.gst", 3), dm::iesTexture("glow", "FLARE/other.gst", 3),
                 dm::iesMaterial("flareMat", plainMaterial("flare")), dm::iesMaterial("glowMat", plainMaterial("glow"))});
  ASSERT_TRUE(load("flares"));
  IeTexture *flare = model->findTexture("flare");
  ASSERT_NE(flare, nullptr);
  // The flare texture takes its name from the file, but the model still finds it under the
  // record's name "flare". The special treatment depends on the file, as the glow texture with the
  // same pixels shows.
  EXPECT_EQ(flare->name(), "ptlites");
  EXPECT_EQ(flare->textureFunction(), IeTexture::Highlight2);
  // Blend operands A, B, C, D = source colour, zero, source alpha, destination.
  EXPECT_EQ(model->findShader("flareMat")->alpha() & 0xFF, 0u | 2u << 2 | 0u << 4 | 1u << 6);
  EXPECT_EQ(model->findTexture("glow")->name(), "glow");
  EXPECT_EQ(model->findTexture("glow")->textureFunction(), IeTexture::Modulate);
  // 0x48 is the additive setting worked out above, 2 << 2 = 8 plus 1 << 6 = 64. An ordinary
  // texture's material must not get it.
  EXPECT_NE(model->findShader("glowMat")->alpha() & 0xFF, 0x48u);
}

TEST_F(ModelLoad, AMissingMaterialGetsOneDefaultMaterial) {
  put("defaults", {dm::iesMaterial("known", plainMaterial()),
                   dm::iesMesh("a", "root", triangleList(3, "known")), dm::iesMesh("b", "root", triangleList(3, "unknown")),
                   dm::iesMesh("c", "root", triangleList(3, "unknownToo"))});
  ASSERT_TRUE(load("defaults"));
  IeShader *fallback = model->findShader("~~DS~~");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->type(), IeShader::ShaderType(2));
  EXPECT_EQ(node<IeMesh>("a")->polyGroup(0)->material(), model->findShader("known"));
  // Two different unknown names end at the same pointer: the default material is made once and
  // shared.
  EXPECT_EQ(node<IeMesh>("b")->polyGroup(0)->material(), fallback);
  EXPECT_EQ(node<IeMesh>("c")->polyGroup(0)->material(), fallback);
  EXPECT_EQ(model->findShader("unknown"), nullptr);  // an empty entry
}

TEST_F(ModelLoad, MeshesCarryTheirArraysAndReflectiveOnesCutSmallerPieces) {
  dm::IesMesh plain = triangleList(120, "m", dm::kIesPosition | dm::kIesNormal | dm::kIesUV);
  dm::IesMesh shiny = plain;
  // Flag 1 marks the mesh as reflective. Nothing else differs between the two meshes, so the
  // different cut comes from this flag.
  shiny.flags = 1;
  put("pieces", {dm::iesMaterial("m", plainMaterial()), dm::iesTransform("holder", "root", at(0, 0, 0)),
                 dm::iesMesh("plain", "holder", plain), dm::iesMesh("shiny", "root", shiny)});
  ASSERT_TRUE(load("pieces", true));
  auto *p = node<IeMesh>("plain");
  auto *s = node<IeMesh>("shiny");
  ASSERT_TRUE(p && s);
  EXPECT_EQ(p->parent(), model->findNode("holder"));
  EXPECT_EQ(p->vertexCount(), 120);
  EXPECT_TRUE(p->keepArrays());
  ASSERT_EQ(p->positions().size(), 120u);
  EXPECT_EQ(p->positions()[8].x, 1.0f);
  EXPECT_EQ(p->uvs()[5].y, 1.0f);
  EXPECT_FALSE(p->reflective());
  EXPECT_TRUE(s->reflective());
  // Lists the vertex counts of the first group's primitives in order, which shows where the mesh
  // was cut.
  auto pieces = [](IeMesh *m) {
    std::vector<int> n;
    for (int i = 0; i < m->polyGroup(0)->primitiveCount(); ++i) n.push_back(m->polyGroup(0)->getPrimitive(i)->vertexCount);
    return n;
  };
  // Both cuts add up to the 120 vertices and fall on whole triangles: 78 + 42 for the plain mesh,
  // 51 + 51 + 18 for the reflective one, whose pieces stop at 51.
  EXPECT_EQ(pieces(p), (std::vector<int>{78, 42}));
  EXPECT_EQ(pieces(s), (std::vector<int>{51, 51, 18}));
}

TEST_F(ModelLoad, ACardSetReadsPositionsAndColoursOnly) {
  put("crowd", {dm::iesTransform("stands", "root", at(0, 0, 0)), dm::iesMesh("N_CROWD", "stands", cardSet(3)),
                dm::iesTransform("after", "root", at(0, 0, 0))});
  ASSERT_TRUE(load("crowd", true));
  auto *cards = node<IeCardSet>("N_CROWD");
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(cards->parent(), model->findNode("stands"));
  // Three cards make six vertices, two for each card.
  EXPECT_EQ(cards->vertexCount(), 6);
  ASSERT_EQ(cards->positions().size(), 6u);
  EXPECT_EQ(cards->positions()[3].y, 5.0f);
  EXPECT_EQ(cards->colors()[5].r, 0.5f);
  // The transform behind the card set is found only if reading the set ended exactly at the end of
  // its record.
  EXPECT_NE(model->findNode("after"), nullptr);
}

TEST_F(ModelLoad, JointTracksGoToTheSkeletalAnimationAndOthersToTheClip) {
  dm::IesJoint j;
  j.id = 3;
  // The hinge is a joint, so its keys go to track 3, its joint id. The door is a plain transform
  // with two records: the first has one position key and two rotation keys, the second has two
  // position keys.
  put("anim", {dm::iesTransform("door", "root", at(0, 0, 0)), dm::iesJoint("hinge", "root", j),
               dm::iesAnimation("hinge", {{0, {0, 0, 0}}, {9, {1, 0, 0}}, {9, {2, 0, 0}}}, {}),
               dm::iesAnimation("door", {{0, {0, 0, 0}}}, {{0, {0, 0, 0, 1}}, {1, {0, 1, 0, 0}}}),
               dm::iesAnimation("door", {{0, {5, 5, 5}}, {2, {6, 6, 6}}}, {})});
  ASSERT_TRUE(load("anim"));
  IeSkeletalAnimation *sa = model->skeletalAnimation();
  ASSERT_NE(sa, nullptr);
  ASSERT_TRUE(sa->positionData(3));
  EXPECT_FALSE(sa->rotationData(3));
  IePosAnimFixed *track = sa->positionTrack(3);
  ASSERT_EQ(track->numKeys(), 3);
  // Joint keys are evenly spaced at 30 a second whatever times the record gives, here 0, 9 and 9.
  EXPECT_EQ(track->interval(), 1.0f / 30.0f);
  EXPECT_EQ(track->key(2).x, 2.0f);  // key times are not read for joints

  IeAnimation *clip = model->animationClip();
  ASSERT_NE(clip, nullptr);
  // The second door record adds no channel and does not fill the empty position of the first one.
  ASSERT_EQ(clip->channels().size(), 1u);
  const IeAnimation::AnimChannel *door = &clip->channels()[0];
  EXPECT_EQ(door->transform, model->findNode("door"));
  EXPECT_EQ(door->position, nullptr);  // one position key is not stored; the second record is dropped
  ASSERT_NE(door->rotation, nullptr);
  EXPECT_EQ(door->rotation->numKeys(), 2);
  EXPECT_EQ(door->rotation->key(1).time, 1.0f);
}

TEST_F(ModelLoad, JointRecordsAloneLeaveAnEmptyTransformClip) {
  dm::IesJoint j;
  j.id = 0;
  put("joints", {dm::iesJoint("net", "root", j), dm::iesAnimation("net", {}, {{0, {0, 0, 0, 1}}, {0, {0, 0, 0, 1}}})});
  ASSERT_TRUE(load("joints"));
  ASSERT_NE(model->skeletalAnimation(), nullptr);
  EXPECT_TRUE(model->skeletalAnimation()->rotationData(0));
  // A clip is made even when all the key records belong to joints, so code that receives one must
  // allow for a clip without channels.
  ASSERT_NE(model->animationClip(), nullptr);
  EXPECT_TRUE(model->animationClip()->channels().empty());
}

TEST_F(ModelLoad, OpensNamesWithTheModelFolderAndExtension) {
  put("tiny", {dm::iesTransform("t", "root", at(0, 0, 0))});
  {
    // The capture gets its own scope so that it covers this load alone.
    host::TraceCapture cap;
    ASSERT_TRUE(load("tiny"));
    EXPECT_EQ(messages(cap), std::vector<std::string>{"loading model... tiny.ies"});
  }
  IeModel::s_path = "MODELS\\";
  // The path names a different folder, yet the load succeeds: the folder in s_path is used for the
  // model.
  model.emplace(FilePath("tiny", "ELSEWHERE\\"));
  EXPECT_TRUE(model->load(&root, false));
}

}  // namespace

namespace {

// A record with some payload bytes replaced.
IesRecord patched(IesRecord r, size_t at, std::vector<uint8_t> bytes) {
  // Offsets count from the start of the payload, after the record header. The bytes are
  // overwritten in place, so the range has to lie inside the payload and the record keeps its
  // length.
  for (size_t i = 0; i < bytes.size(); ++i) r.payload[at + i] = bytes[i];
  return r;
}

// Low byte first, as the file stores its numbers. The cast to unsigned comes before the shift so
// that negative values split cleanly: -1 gives FF FF.
std::vector<uint8_t> le16(int16_t v) { return {uint8_t(v), uint8_t(uint16_t(v) >> 8)}; }
// The same for four bytes: -3 gives FD FF FF FF.
std::vector<uint8_t> le32(int32_t v) {
  return {uint8_t(v), uint8_t(uint32_t(v) >> 8), uint8_t(uint32_t(v) >> 16), uint8_t(uint32_t(v) >> 24)};
}

dm::IesMesh skinMesh(int n) {
  dm::IesMesh m = triangleList(n, "m", 0x13, dm::kIesSkin);
  return m;
}

// Gives each vertex the full weight of 1 on one joint in its first slot. A count that differs from
// the skin's, or a joint the skeleton lacks, makes the record corrupt, and the cases below use
// both.
std::vector<dm::IesSkinWeight> weights(int n, int8_t joint = 0) {
  std::vector<dm::IesSkinWeight> w(static_cast<size_t>(n));
  for (dm::IesSkinWeight &x : w) x.joint[0] = joint, x.weight[0] = 1;
  return w;
}

// Transforms each under the one before.
std::vector<IesRecord> chain(int depth) {
  // The result holds depth records in all: "first" under the root, then n1 up to n(depth - 1),
  // each naming the one before it. chain(300) ends at n299.
  std::vector<IesRecord> r = {dm::iesTransform("first", "root", at(0, 0, 0))};
  for (int i = 1; i < depth; ++i) r.push_back(dm::iesTransform("n" + std::to_string(i), i == 1 ? "first" : "n" + std::to_string(i - 1), at(0, 0, 0)));
  return r;
}

dm::IesJoint jointWithId(int id) {
  dm::IesJoint j;
  j.id = id;
  return j;
}

}  // namespace

// Each way a file can be corrupt: the load fails with the message, builds
// nothing and leaves no entry behind.
TEST_F(ModelLoad, ACorruptFileBuildsNothing) {
  // A good record leads every case. Looking for "first" afterwards shows that nothing before the
  // bad record was built either.
  const IesRecord first = dm::iesTransform("first", "root", at(0, 0, 0));
  const IesRecord mesh = dm::iesMesh("tri", "root", triangleList(3, "m"));
  dm::IesMesh badIndex = triangleList(3, "m");
  // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
  badIndex.indices[1] = 3;
  dm::IesMesh badFirst = triangleList(3, "m");
  // The primitive covers all three indices; starting at 1 makes it run one past the end.
  badFirst.primitives[0].first = 1;
  dm::IesMesh badGroup = triangleList(3, "m");
  badGroup.primitives[0].group = 1;
  dm::IesMesh badGroupCount = triangleList(3, "m");
  badGroupCount.groups[0].primitives = 1000;
  // With no arrays in the format, no bytes in the file stand behind the vertex count, so the size
  // of the payload cannot expose a count of 2^30.
  dm::IesMesh noArrays;
  noArrays.format = 0;
  noArrays.vertexCount = 1 << 30;
  const IesRecord skin = dm::iesMesh("skin", "root", skinMesh(3));
  const IesRecord hip = dm::iesJoint("hip", "root", jointWithId(0));
  // In one list a single vertex, number 1, has no first joint. In the other all the weights name
  // joint 1 while the file has only joint 0.
  std::vector<dm::IesSkinWeight> noFirstJoint = weights(3), pastJoints = weights(3, 1);
  noFirstJoint[1].joint[0] = -1;
  // Most cases break one field of a good record. The patched mesh offsets are 0 for the kind, 2
  // for the group count, 8 for the vertex count and 36 for the index count. cut stays 0 except
  // where the file itself is shortened.
  struct Case {
    const char *what;
    std::vector<IesRecord> records;
    size_t cut = 0;  // bytes dropped from the end of the file
  } cases[] = {
      {"an unknown tag", {first, {"XXXX", "x", "root", {}}}},
      {"a payload cut short", {first, mesh}, 5},
      {"a mesh kind outside 1 to 4", {first, patched(mesh, 0, le16(5))}},
      {"a skin without indices", {first, patched(patched(mesh, 0, le16(2)), 36, le32(0))}},
      {"a negative group count", {first, patched(mesh, 2, le16(-1))}},
      {"a negative vertex count", {first, patched(mesh, 8, le32(-3))}},
      {"a card set with a negative index count", {first, patched(patched(mesh, 0, le16(1)), 36, le32(-100))}},
      {"an index past the vertices", {first, dm::iesMesh("tri", "root", badIndex)}},
      {"a primitive past the indices", {first, dm::iesMesh("tri", "root", badFirst)}},
      {"a primitive naming no group", {first, dm::iesMesh("tri", "root", badGroup)}},
      {"a group counting more primitives than the mesh has", {first, dm::iesMesh("tri", "root", badGroupCount)}},
      {"a vertex count no array backs", {first, dm::iesMesh("cards", "root", noArrays)}},
      {"a record name of 32 characters", {first, dm::iesTransform(std::string(32, 'n'), "root", at(0, 0, 0))}},
      {"a texture file name filling its field", {first, dm::iesTexture("t", std::string(64, 'f'), 0)}},
      {"a material texture name filling its field", {first, patched(dm::iesMaterial("m", plainMaterial()), 68, std::vector<uint8_t>(160, 'x'))}},
      {"a joint id past 63", {first, dm::iesJoint("j", "root", jointWithId(64))}},
      {"skin weights for fewer vertices than the skin has", {first, hip, skin, dm::iesSkin("skin", weights(2))}},
      {"a vertex whose first weight names no joint", {first, hip, skin, dm::iesSkin("skin", noFirstJoint)}},
      {"a weight naming a joint the skeleton lacks", {first, hip, skin, dm::iesSkin("skin", pastJoints)}},
      {"a cluster table of 65 transforms", {first, dm::iesCluster("c", std::vector<std::string>(65, "p"), {})}},
      {"a cluster slot past the table", {first, dm::iesCluster("c", {"p"}, {{1.0f, 1}})}},
      {"transform key times that go back", {first, dm::iesAnimation("first", {{1, {0, 0, 0}}, {0.5f, {1, 1, 1}}}, {})}},
      {"a transform key that is not a number", {first, dm::iesAnimation("first", {}, {{0, {0, 0, 0, 1}}, {1, {NAN, 0, 0, 1}}})}},
      {"blend keys whose frames do not increase", {first, dm::iesBlendAnimation("blend", {0}, {{0, 1}, {0, 0}})}},
      {"blend counts whose product passes 64 bits",
       {first, patched(patched(dm::iesBlendAnimation("blend", {0}, {{0, 1}, {1, 0}}), 4, le32(0x7FFFFFFF)), 8,
                       le32(0x7FFFFFFF))}},
      {"a chain of parents 300 deep", chain(300)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dm::Bytes bytes = dm::encodeIes(c.records);
    bytes.resize(bytes.size() - c.cut);
    putBytes("bad", bytes);
    host::TraceCapture cap;
    EXPECT_FALSE(load("bad"));
    // The whole list is compared, so a second complaint or a missing first line fails too.
    EXPECT_EQ(messages(cap), (std::vector<std::string>{"loading model... bad.ies", "model file corrupted. Load aborted."}));
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(model->findNode("first"), nullptr);
    // An empty map is stricter than the failed lookup above, which an entry left behind with a
    // null node would also pass.
    EXPECT_TRUE(model->nodeMap().empty());
  }
}

TEST_F(ModelLoad, AFileThatIsNoModelOrIsMissingLoadsNothing) {
  put("empty", {});
  ASSERT_TRUE(load("empty"));  // a header alone is an empty model
  EXPECT_EQ(root.childCount(), 0);

  dm::Bytes wrong = dm::encodeIes({dm::iesTransform("t", "root", at(0, 0, 0))});
  // Changes one byte at the front of the file, within the part that identifies it as a model.
  wrong[3] = '2';
  putBytes("wrong", wrong);
  // The file header takes 72 bytes, so 71 is the longest file that is still too short for it.
  putBytes("short", dm::Bytes(wrong.begin(), wrong.begin() + 71));
  for (const char *name : {"wrong", "short"}) {
    host::TraceCapture cap;
    EXPECT_FALSE(load(name));
    EXPECT_EQ(messages(cap).back(), "model file is not a valid IES file.");
  }
  host::TraceCapture cap;
  EXPECT_FALSE(load("missing"));
  // A file that cannot be opened fails silently; the loading message appears only once there is a
  // file to read.
  EXPECT_TRUE(messages(cap).empty());
}

TEST_F(ModelLoad, ARecordHeaderCutShortEndsTheFile) {
  dm::Bytes bytes = dm::encodeIes({dm::iesTransform("t", "root", at(0, 0, 0))});
  dm::Bytes next = dm::encodeIes({dm::iesTransform("u", "root", at(0, 0, 0))});
  // Skips the second file's own 72-byte header and appends the first 71 bytes of its record, too
  // few for a record header. Unlike a payload cut short, this counts as the end of the file: "t"
  // loads and "u" is never seen.
  bytes.insert(bytes.end(), next.begin() + 72, next.begin() + 72 + 71);
  putBytes("trailing", bytes);
  ASSERT_TRUE(load("trailing"));
  EXPECT_NE(model->findNode("t"), nullptr);
  EXPECT_EQ(model->findNode("u"), nullptr);
}

TEST_F(ModelLoad, NamesFromTheFileStayInsideTheDataRoot) {
  // Both files really exist outside the data root, so the failures below come from the names being
  // refused and not from a missing file.
  disc.write("OUTSIDE.ies", dm::encodeIes({dm::iesTransform("escaped", "root", at(0, 0, 0))}));
  disc.write("OUTSIDE.gst", dm::encodeGst(flatTexture({1, 2, 3, 255})));
  // Three ways out of the root: stepping up through parent folders, an absolute path and a device
  // prefix.
  for (const char *name : {"../../OUTSIDE.ies", "/OUTSIDE.ies", "host:OUTSIDE.ies"}) {
    SCOPED_TRACE(name);
    model.emplace(FilePath(name, ""));
    EXPECT_FALSE(model->load(&root, false));
  }
  put("escape", {dm::iesTexture("t", "../OUTSIDE.gst", 0)});
  ASSERT_TRUE(load("escape"));
  // A texture name that leaves the root is treated like a missing file: the model loads, the
  // texture gets the default bitmap and no bitmap is registered under that name.
  EXPECT_EQ(model->findTexture("t")->bitmap(), IeTexture::defaultBitmap());
  EXPECT_EQ(IeTexture::findBitmap("../OUTSIDE.gst"), nullptr);
}

namespace {

// Builds a path that reads from memory by storing the address and size of the bytes. Nothing is
// copied here, so the buffer must stay alive and keep its size until the load is over.
FilePath memoryPath(const dm::Bytes &bytes) {
  FilePath p("", "");
  p.m_kind = FilePath::kMemory;
  p.m_a = reinterpret_cast<uintptr_t>(bytes.data());
  p.m_b = bytes.size();
  return p;
}

}  // namespace

// Seeded random damage to a file of every record kind: each load either
// succeeds or fails whole, and never reads or writes outside its buffers
// (the sanitizer run checks the memory).
TEST_F(ModelLoad, RandomDamageNeverBreaksTheReader) {
  putTexture("FUZZ/skin.gst", flatTexture({90, 60, 40, 255}));
  const dm::Bytes good = dm::encodeIes(allKindsRecords("FUZZ/"));
  // The fixed seed makes every run damage the file in the same way, so a failing round can be
  // repeated.
  std::mt19937 rng(7081);
  // Values at the edges of the reader's limits and of the 16-bit and 32-bit ranges, such as 63, 64
  // and 65 around the joint limit.
  const int32_t interesting[] = {0, 1, -1, 2, 3, 63, 64, 65, 0x7FFF, -0x8000, 0x7FFFFFFF, int32_t(0x80000000)};
  int loaded = 0;
  for (int round = 0; round < 1500; ++round) {
    dm::Bytes bytes = good;
    for (int m = 0, n = 1 + int(rng() % 3); m < n; ++m) {
      // Starts after the 72-byte file header, which stays intact so that damage reaches the
      // records. The offset is at most size - 5, which leaves room for a four-byte write.
      const size_t at = 72 + rng() % (bytes.size() - 76);
      switch (rng() % 4) {
        case 0: bytes[at] ^= uint8_t(1u << (rng() % 8)); break;
        case 1: {
          const int32_t v = interesting[rng() % std::size(interesting)];
          // Writes the value low byte first over two or four bytes; two bytes keep just the low
          // half, so 0x7FFFFFFF becomes FF FF.
          const size_t width = rng() % 2 ? 4 : 2;
          for (size_t b = 0; b < width; ++b) bytes[at + b] = uint8_t(uint32_t(v) >> (8 * b));
          break;
        }
        // Cuts the file anywhere after its header, in a record header or in a payload.
        case 2: bytes.resize(72 + rng() % (bytes.size() - 72)); break;
        default: {  // a run of bytes repeated elsewhere
          // Copies up to 199 bytes out of the undamaged file, which shifts all that follows. A run
          // that would pass the end of the source is left out, so some rounds get less damage than
          // they drew.
          const size_t from = 72 + rng() % (good.size() - 72), len = rng() % 200;
          if (from + len <= good.size()) bytes.insert(bytes.begin() + long(at), good.begin() + long(from), good.begin() + long(from + len));
          break;
        }
      }
      if (bytes.size() < 76) break;
    }
    // A separate root for each round, emptied below, keeps 1500 trees from piling up under the
    // fixture's root.
    IeTransform fuzzRoot;
    model.emplace(memoryPath(bytes));
    const int mask = int(rng() % 16);
    // Every third round is a selective load with a random mask from 0 to 15; the others are full
    // loads, with the keep flag set on even rounds.
    const bool ok = round % 3 == 0 ? model->loadSelective(&fuzzRoot, mask) : model->load(&fuzzRoot, round % 2 == 0);
    loaded += ok;
    for (int i = 0; i < fuzzRoot.slotCount(); ++i)
      if (IeNode *c = fuzzRoot.childAt(i)) scene_test::destroyTree(c);
  }
  // Damage in unread bytes and in values the reader takes as they are still
  // loads: the mutators reach both sides.
  EXPECT_GT(loaded, 100);
  // Out of 1500 rounds at least 101 must load and at least 101 must fail, so a reader that accepts
  // or refuses nearly everything does not pass.
  EXPECT_LT(loaded, 1400);
}

// The tree a file of every record kind builds, checked part by part.
class AllKinds : public ModelLoad {
 protected:
  // The textures are written before the load because the load opens them. The flare file lies
  // outside the ALLKINDS folder, since its plain name is what selects the additive treatment.
  void SetUp() override {
    putTexture("ALLKINDS/skin.gst", flatTexture({200, 150, 110, 255}));
    putTexture("ptlites.gst", flatTexture({255, 255, 220, 255}));
    put("all", allKindsRecords("ALLKINDS/"));
    ASSERT_TRUE(load("all"));
  }
};

TEST_F(AllKinds, SkinsHangInANewSkinnedSkeletonThatTakesTheSkeletonInItsBindPose) {
  IeSkinnedSkeleton *skinned = model->skinnedSkeleton();
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->name(), "skinskel");
  EXPECT_EQ(skinned->parent(), &root);
  IeSkeleton *sk = model->skeleton();
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk->name(), "skeleton");
  EXPECT_EQ(skinned->skeleton(), sk);
  EXPECT_EQ(sk->parent(), nullptr);  // the skinned skeleton holds it
  auto *leg = node<IeSkin>("legShape");
  ASSERT_NE(leg, nullptr);
  ASSERT_EQ(skinned->skinSet(0).size(), 1u);
  EXPECT_EQ(skinned->skinSet(0)[0], leg);
  EXPECT_NE(leg->parent(), model->findNode("hip"));  // not under its record's parent
  EXPECT_NE(leg->weightBlock(), nullptr);
  // Bind pose: each joint's inverse bind matrix undoes its rest placement.
  EXPECT_EQ(node<IeJoint>("hip")->inverseBindMatrix().m[13], -3.0f);
  EXPECT_EQ(node<IeJoint>("knee")->inverseBindMatrix().m[13], -1.5f);
  EXPECT_NE(sk->skinMatricesPacket(), nullptr);
}

TEST_F(AllKinds, MaterialsFollowTheirRules) {
  IeShader *fallback = model->findShader("~~DS~~");
  ASSERT_NE(fallback, nullptr);
  auto *plain = node<IeMesh>("plainShape");
  EXPECT_EQ(plain->polyGroup(0)->material(), model->findShader("skinMat"));
  // The second group of the same mesh falls back alone; the first keeps its own material.
  EXPECT_EQ(plain->polyGroup(1)->material(), fallback);
  EXPECT_EQ(model->findTexture("flareTex")->name(), "ptlites");
  EXPECT_EQ(model->findShader("flareMat")->alpha() & 0xFF, 0x48u);
  // "dark" is raised to the floor of 0.3, while the 0.5 of "skinMat" is left as it was.
  EXPECT_EQ(model->findShader("dark")->ambientColor().g, 0.3f);
  EXPECT_EQ(model->findShader("skinMat")->ambientColor().g, 0.5f);
}

TEST_F(AllKinds, AClusterMeshTakesItsPivotTransforms) {
  auto *cluster = node<IeClusterMesh>("clusterShape");
  ASSERT_NE(cluster, nullptr);
  EXPECT_EQ(cluster->parent(), model->findNode("body"));
  ASSERT_EQ(cluster->transformTableSize(), 2);
  auto *a = node<IePivotTransform>("pivotA");
  // The table holds the very nodes that the name lookup returns, in the order of the cluster
  // record, so moving a pivot node moves the cluster's part.
  EXPECT_EQ(cluster->transform(0), a);
  EXPECT_EQ(cluster->transform(1), node<IePivotTransform>("pivotB"));
  EXPECT_EQ(a->inherit(), 0);  // a cluster's transform ignores its parent
  EXPECT_NE(cluster->weightBlock(), nullptr);
}

TEST_F(AllKinds, ABlendMeshIsBoundToItsWeightAnimation) {
  auto *blend = node<IeBlendMesh>("blendShape");
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->targetCount(), 2);
  // Three vertices with two targets each make six entries, stored vertex by vertex.
  ASSERT_EQ(blend->positionTargets().size(), 6u);
  EXPECT_EQ(blend->positionTargets()[1].y, 2.0f);  // vertex 0, target 1
  IeBlendAnim *anim = blend->animation();
  ASSERT_NE(anim, nullptr);
  // The link runs both ways, from the mesh to its animation and back.
  EXPECT_EQ(anim->targetMesh(), blend);
  EXPECT_EQ(anim->channelCount(), 2);
  EXPECT_EQ(anim->numKeys(), 10);
  EXPECT_FLOAT_EQ(anim->endTime(), 27.0f / 30.0f);  // frame 27
  EXPECT_EQ(blend->targetNumber(0), 0);
  EXPECT_EQ(blend->targetNumber(1), 1);
}

TEST_F(AllKinds, KeyTracksGoToTheSkeletalAnimationAndTheClip) {
  IeSkeletalAnimation *sa = model->skeletalAnimation();
  ASSERT_NE(sa, nullptr);
  // The skeletal animation sits in the node map under a reserved name. at() is used because it
  // throws on a missing key and adds no entry.
  EXPECT_EQ(model->nodeMap().at("~~SA~~"), sa);
  ASSERT_TRUE(sa->positionData(1));  // the knee, joint 1
  EXPECT_EQ(sa->positionTrack(1)->numKeys(), 3);
  IeAnimation *clip = model->animationClip();
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->channels().size(), 1u);
  EXPECT_EQ(clip->channels()[0].transform, model->findNode("body"));
  EXPECT_EQ(clip->channels()[0].position, nullptr);  // a single key
  EXPECT_EQ(clip->channels()[0].rotation->numKeys(), 5);
}

TEST_F(AllKinds, TheCardSetHangsUnderItsParent) {
  auto *cards = node<IeCardSet>("crowdShape");
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(cards->parent(), model->findNode("body"));
}

TEST_F(ModelLoad, SkinsLoadedUnderASkinnedSkeletonGoIntoItsActiveSet) {
  dm::IesJoint hip;
  hip.id = 0;
  put("twoSkins", {dm::iesMaterial("m", plainMaterial()), dm::iesJoint("hip", "root", hip),
                   dm::iesMesh("a", "root", deformable(dm::kIesSkin, 3, "m")), dm::iesSkin("a", weights(3)),
                   dm::iesMesh("b", "root", deformable(dm::kIesSkin, 3, "m")), dm::iesSkin("b", weights(3))});
  IeSkinnedSkeleton skinned;
  model.emplace(path("twoSkins"));
  ASSERT_TRUE(model->load(&skinned, false));
  // The root is itself a skinned skeleton, so the model adopts it and puts both skins in its set
  // 0, in file order.
  EXPECT_EQ(model->skinnedSkeleton(), &skinned);
  ASSERT_EQ(skinned.skinSet(0).size(), 2u);
  EXPECT_EQ(skinned.skinSet(0)[0], model->findNode("a"));
  EXPECT_EQ(skinned.skinSet(0)[1], model->findNode("b"));
  EXPECT_EQ(skinned.childCount(), 0);  // no "skinskel" of its own
  EXPECT_EQ(skinned.skeleton(), model->skeleton());
  // Nothing hangs under the fixture's root in this test, so the skins and the skeleton are deleted
  // by hand.
  for (IeNode *s : skinned.skinSet(0)) delete s;
  delete model->skeleton();
}

TEST_F(ModelLoad, SkinsWithoutJointsGetNoSkeleton) {
  // The weights name joint 0 although the file has no joints at all. That is accepted here,
  // whereas a joint missing from an existing skeleton makes the file corrupt.
  put("noJoints", {dm::iesMaterial("m", plainMaterial()), dm::iesMesh("a", "root", deformable(dm::kIesSkin, 3, "m")),
                   dm::iesSkin("a", weights(3))});
  ASSERT_TRUE(load("noJoints"));
  ASSERT_NE(model->skinnedSkeleton(), nullptr);
  EXPECT_EQ(model->skinnedSkeleton()->skeleton(), nullptr);
  EXPECT_EQ(model->skeleton(), nullptr);
}

TEST_F(ModelLoad, ABlendMeshReadsItsTargetBlocksVertexMajor) {
  dm::IesMesh blend = deformable(dm::kIesBlend, 99, "m");
  blend.format = 0x141;
  blend.normals.clear();
  blend.uvs.clear();
  // One vertex more than the 99 indices use, so that mixing up the two counts changes the size of
  // the record.
  blend.positions.push_back({});
  blend.vertexCount = 100;
  blend.targets = 3;
  // Each entry records its own place: the one for vertex v and target t is at 3 * v + t and holds
  // (v, t, 0).
  for (int v = 0; v < 100; ++v)
    for (int t = 0; t < 3; ++t) blend.targetPositions.push_back({float(v), float(t), 0});
  IesRecord record = dm::iesMesh("net", "root", blend);
  // After 96 bytes of fixed parts come 99 indices of 4 bytes, 100 positions of 12 and 300 target
  // positions of 12: 96 + 396 + 1200 + 3600 = 5292.
  EXPECT_EQ(record.payload.size(), 44 + 44 + 8 + 4 * 99 + 1200 + 3600u);
  put("net", {dm::iesMaterial("m", plainMaterial()), record, dm::iesTransform("after", "root", at(0, 0, 0))});
  ASSERT_TRUE(load("net"));
  auto *mesh = node<IeBlendMesh>("net");
  ASSERT_NE(mesh, nullptr);
  // Entry 3 x 57 + 2 = 173 belongs to vertex 57, target 2. Stored target by target, the same place
  // would hold vertex 73 of target 1, so both checks would fail.
  EXPECT_EQ(mesh->positionTargets()[3 * 57 + 2].x, 57.0f);
  EXPECT_EQ(mesh->positionTargets()[3 * 57 + 2].y, 2.0f);
  EXPECT_NE(model->findNode("after"), nullptr);
}

TEST_F(ModelLoad, BlendKeysAreInFramesAndRecordsPastEightWeightsArePassedOver) {
  dm::IesMesh blend = deformable(dm::kIesBlend, 3, "m");
  blend.format |= dm::kIesTargetPositions;
  blend.targets = 1;
  blend.targetPositions.assign(3, {0, 1, 0});
  // A key is a frame number followed by one weight for each channel, so the nine-weight record has
  // ten floats in its single key. It must be passed over by its exact length for the good record
  // behind it to be read.
  put("keys", {dm::iesMaterial("m", plainMaterial()), dm::iesMesh("net", "root", blend),
               dm::iesBlendAnimation("net", std::vector<int32_t>(9, 0), {std::vector<float>(10, 0.0f)}),
               dm::iesBlendAnimation("net", {0}, {{0, 0}, {15, 1}}), dm::iesTransform("after", "root", at(0, 0, 0))});
  ASSERT_TRUE(load("keys"));
  IeBlendAnim *anim = node<IeBlendMesh>("net")->animation();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->channelCount(), 1);  // the nine-weight record built nothing
  // The last key is at frame 15, and 15 / 30 is half a second.
  EXPECT_FLOAT_EQ(anim->endTime(), 0.5f);
  EXPECT_NE(model->findNode("after"), nullptr);
}
