/*
 * Checks that skins are deformed by a skeleton's joints, by drawing them into a Vif1Sink and
 * repeating the arithmetic on the CPU. The fixture builds a skin whose vertices cycle through a
 * fixed table of weight patterns and hangs it under a posed skeleton; expectBatches then pairs
 * each batch that arrived with one primitive and hands its vertices to expectSkinned. The order
 * matters when setting up: arrays kept, packets built, weights set, skeleton updated, then drawn.
 * Other tests read the DMA tags and weight data directly, or cover refused weights, skin sets,
 * clones and skeletons that cannot be used.
 */
#include "libraries/graphics/Skin.h"

#include <gtest/gtest.h>

#include "libraries/graphics/RenderVU.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/vif.h"
#include "tests/libraries/graphics/deform_fixtures.h"

using namespace deform_test;
using namespace scene_test;

namespace {

// Unused entries keep joint -1 and weight 0, which is how a record says "no joint here". Entries
// fill the slots in the order given, unsorted; the arrays hold four and nothing checks the count,
// so callers pass at most four.
IeSkinVertexWeight weights(std::initializer_list<std::pair<int, float>> entries) {
  IeSkinVertexWeight w{{-1, -1, -1, -1}, {0, 0, 0, 0}};
  int i = 0;
  for (auto &e : entries) {
    w.joint[i] = int8_t(e.first);
    w.weight[i++] = e.second;
  }
  return w;
}

// The weight patterns the skin tests cycle through: one joint (its weight ignored), two halves,
// three and four joints, and an unsorted record whose heaviest joint comes last.
const IeSkinVertexWeight kPatterns[] = {
    weights({{1, 0.7f}}),
    weights({{0, 0.5f}, {1, 0.5f}}),
    weights({{3, 1.0f}}),
    weights({{2, 0.5f}, {0, 0.3f}, {1, 0.2f}}),
    weights({{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}}),
    weights({{-1, 0.0f}, {2, 0.25f}, {-1, 0.0f}, {0, 0.75f}}),
};

// Vertex v takes pattern v % 6, so vertex 7 gets pattern 1. The result depends on the vertex
// number alone, which lets expectBatches rebuild the same records instead of reading them back
// from the skin.
std::vector<IeSkinVertexWeight> cycleWeights(int vertices) {
  std::vector<IeSkinVertexWeight> w;
  for (int v = 0; v < vertices; ++v) w.push_back(kPatterns[v % std::size(kPatterns)]);
  return w;
}

// Vectors multiply from the left, so the inverse bind matrix acts first and takes the vertex into
// the joint's space, then the joint's matrix moves it to the current pose. The joint must exist in
// the skeleton: the result of jointAt is used unchecked.
Mat4 skinMatrix(const IeSkeleton &skel, int joint) {
  const IeJoint *j = skel.jointAt(joint);
  return j->inverseBindMatrix() * j->worldMatrix();
}

// The deformed vertex: one joint moves it by its matrix alone; otherwise the weighted sum over the
// entries before the first one without a joint, heaviest first. The normal follows the heaviest
// joint, with w = 1.
void expectSkinned(const IeSkeleton &skel, const IeSkinVertexWeight &w, const Vec3 &p, const Vec3 &n,
                   const Vec4 &gotP, const Vec4 &gotN, const std::string &what) {
  // sortWeights is itself under test, so this expectation relies on the SortWeights test for the
  // order. The record must name at least one joint, because order[0] is looked up without a check.
  int order[4];
  sortWeights(w, order);
  // Counts the leading entries that have a joint. For the pattern {-1: 0, 2: 0.25, -1: 0, 0: 0.75}
  // the sort brings joints 0 and 2 to the front, so m is 2 and the sum is 0.75 of joint 0 plus
  // 0.25 of joint 2.
  int m = 0;
  while (m < 4 && w.joint[order[m]] >= 0) ++m;
  Vec4 expected = Vec4(p) * skinMatrix(skel, w.joint[order[0]]);
  // With one joint the weight is left out: the pattern with joint 1 at 0.7 must move the vertex by
  // the full matrix, not by 0.7 of it.
  if (m > 1) {
    expected = expected * w.weight[order[0]];
    for (int e = 1; e < m; ++e) expected += (Vec4(p) * skinMatrix(skel, w.joint[order[e]])) * w.weight[order[e]];
  }
  const Vec3 turned = transformVector(n, skinMatrix(skel, w.joint[order[0]]));
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(gotP[c], expected[c], 1e-4f) << what << " position " << c;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(gotN[c], turned[c], 1e-4f) << what << " normal " << c;
  EXPECT_EQ(gotN.w, 1.0f) << what;
}

// Builders and checks shared by the tests below. The weight patterns name joints 0 to 3, so a
// skeleton used with skin() needs at least four.
class SkinTest : public DeformTest {
 protected:

  // A posed four-joint body under a skinned skeleton placed in the world, with one skin.
  IeSkinnedSkeleton *body(IeSkin *skin) {
    auto *skinned = new IeSkinnedSkeleton;
    skinned->setName("skinskel");
    skinned->setTranslation(Vec3(5, 0, -2));
    skinned->rotate(0.3f, Vec3::UNIT_Y);
    skinned->setSkeleton(own(buildSkeleton(4)));
    // A null skin gives a skeleton whose first set is empty, as the skin set test needs.
    if (skin) skinned->attachSkin(skin);
    // Comes last so that the matrices reflect the placement and the skeleton set above; the
    // expectations read worldMatrix straight from the joints.
    skinned->update();
    return own(skinned);
  }

  IeSkin *skin(int vertices, std::vector<std::pair<PrimitiveType, int>> groups, IeShader *material = nullptr) {
    IeSkin *s = own(buildLitMesh<IeSkin>(vertices, std::move(groups), material ? material : &m_material));
    s->setKeepArrays(true);  // for the expectations
    // The packets must exist before the weights are set: setVertexWeights refuses a poly group
    // that has no packet.
    s->buildVertexBuffer();
    const std::vector<IeSkinVertexWeight> w = cycleWeights(vertices);
    EXPECT_TRUE(s->setVertexWeights(vertices, w.data()));
    return s;
  }

  // The batches from `from` on against the skin's primitives, in order; returns the batch after them.
  size_t expectBatches(const std::vector<Vif1Sink::Batch> &batches, size_t from, IeSkin &s, const IeSkeleton &skel,
                       const Mat4 &world) {
    const std::vector<IeSkinVertexWeight> w = cycleWeights(s.vertexCount());
    size_t b = from;
    for (int g = 0; g < s.polyGroupCount(); ++g)
      for (int k = 0; k < s.polyGroup(g)->primitiveCount(); ++k, ++b) {
        EXPECT_LT(b, batches.size());
        // Returns early, since the lines below index the batch. The index returned then falls
        // short of the total the caller expects, so the caller's own comparison fails too.
        if (b >= batches.size()) return b;
        const IePrimitive &p = *s.polyGroup(g)->getPrimitive(k);
        const Vif1Sink::Batch &batch = batches[b];
        EXPECT_EQ(batch.positions.size(), size_t(p.vertexCount));
        if (batch.positions.size() != size_t(p.vertexCount)) return b;
        // The body's placement is checked here on its own; the positions compared below are
        // deformed ones that do not include it.
        expectMatNear(batch.world, world);
        for (int i = 0; i < p.vertexCount; ++i) {
          // Batches hold vertices in index order, one per index, so a vertex used twice arrives
          // twice. The weights, like the positions, are looked up by vertex number and not by
          // place in the batch.
          const int v = s.indices()[size_t(p.firstIndex + i)];
          const std::string what = "batch " + std::to_string(b) + " vertex " + std::to_string(v);
          expectSkinned(skel, w[size_t(v)], s.positions()[size_t(v)], s.normals()[size_t(v)], batch.positions[size_t(i)],
                        batch.normals[size_t(i)], what);
          EXPECT_EQ(batch.uvs[size_t(i)].x, s.uvs()[size_t(v)].x) << what;
          EXPECT_EQ(batch.uvs[size_t(i)].y, s.uvs()[size_t(v)].y) << what;
        }
      }
    return b;
  }
};

// The sort is not stable. In the third case 0.5 changes places with entry 0, which leaves the
// equal weights as 1 then 0; only a direct exchange between equals is ruled out. In the first case
// entries 0 and 2 are equal and stay in order.
TEST(SortWeights, HeaviestFirstAndEqualWeightsNotSwappedWithEachOther) {
  struct Case {
    float w[4];
    int order[4];
  } cases[] = {
      {{0.2f, 0.5f, 0.2f, 0.1f}, {1, 0, 2, 3}},
      {{0.1f, 0.2f, 0.3f, 0.4f}, {3, 2, 1, 0}},
      {{0.2f, 0.2f, 0.5f, 0.0f}, {2, 1, 0, 3}},
      {{1.0f, 0.0f, 0.0f, 0.0f}, {0, 1, 2, 3}},
  };
  for (const Case &c : cases) {
    IeSkinVertexWeight w{{0, 1, 2, 3}, {c.w[0], c.w[1], c.w[2], c.w[3]}};
    int order[4];
    sortWeights(w, order);
    EXPECT_EQ(std::vector<int>(order, order + 4), std::vector<int>(c.order, c.order + 4));
  }
}

TEST_F(SkinTest, SkinnedPositionsAndNormalsArriveThroughTheMemoryFifo) {
  IeSkin *s = skin(12, {{TriangleList, 12}});
  IeSkinnedSkeleton *skinned = body(s);
  IeRenderVU renderer;
  Vif1Sink sink;
  skinned->draw(&renderer);

  EXPECT_EQ(sink.headers, 1);
  ASSERT_EQ(sink.batches.size(), 1u);
  EXPECT_EQ(expectBatches(sink.batches, 0, *s, *skinned->skeleton(), skinned->worldMatrix()), 1u);
  EXPECT_EQ(renderer.modelDepth(), 0);
  EXPECT_FALSE(renderer.fifoMode());
  // Neither a DMA bus error nor a VIF1 error may be left behind by a transfer fed through the
  // FIFO.
  EXPECT_EQ(ee::hwRead32(ee::D_STAT) & ee::D_STAT_BEIS, 0u);
  EXPECT_EQ(ee::hwRead32(ee::VIF1_BASE_ADDR + ee::VIFn_STAT) & (ee::VIF_STAT_ER0 | ee::VIF_STAT_ER1), 0u);
  // The calls around the skin, in order.
  std::vector<std::string> calls;
  // Shader calls are dropped so that the comparison covers only the nesting: FIFO mode opens
  // inside the model transform and closes before it is popped.
  for (const std::string &c : renderer.calls())
    if (c != "setShader") calls.push_back(c);
  EXPECT_EQ(calls, (std::vector<std::string>{"pushModelTransform", "startFifo", "drawPolyGroup", "stopFifo",
                                             "popModelTransform"}));
}

// Pieces of lists and strips in several groups: each group's header, then every primitive fetched
// while the one before is deformed, in alternating halves.
TEST_F(SkinTest, EveryPrimitiveOfEveryGroupIsDeformedInOrder) {
  IeSkin *s = skin(40, {{TriangleList, 90}, {TriangleStrip, 100}, {TriangleList, 3}});
  ASSERT_EQ(s->polyGroup(0)->primitiveCount(), 2);
  ASSERT_EQ(s->polyGroup(1)->primitiveCount(), 2);
  IeSkinnedSkeleton *skinned = body(s);
  IeRenderVU renderer;
  Vif1Sink sink;
  for (int frame = 0; frame < 2; ++frame) {
    // Each frame has a new pose, so vertices left over from the frame before would not match.
    skinned->skeleton()->jointAt(2)->rotate(Vec3(0.4f * float(frame + 1), 0, 0), 0);
    skinned->update();
    sink.batches.clear();
    skinned->draw(&renderer);
    // Two pieces of the first list, two of the strip and one of the short list make five. Batches
    // are cleared for each frame but headers are not, hence three groups times two frames gives
    // six at the end.
    EXPECT_EQ(sink.batches.size(), 5u);
    EXPECT_EQ(expectBatches(sink.batches, 0, *s, *skinned->skeleton(), skinned->worldMatrix()), 5u);
  }
  EXPECT_EQ(sink.headers, 6);
}

// Each primitive owns two consecutive tags, the first for its packet and the second for its
// weights. Every group here has a single primitive, so group g's pair starts at quadword 2 * g.
TEST_F(SkinTest, TagPairsAndWeightDataPerPrimitive) {
  // One group per primitive size: 3, 4 and 5 vertices need 3 + 1, 4 + 1 and 5 + 2 weight quadwords.
  IeSkin *s = skin(8, {{TriangleStrip, 3}, {TriangleStrip, 4}, {TriangleStrip, 5}});
  const qwordU *pairs = s->tagPairs();
  const qwordU *data = s->weightBlock();
  // A vertex takes one quadword of weights plus one word of joint bytes, and four such words share
  // a quadword. Five vertices therefore need 5 + 2.
  const int sizes[] = {3, 4, 5}, weightQwc[] = {4, 5, 7};
  for (int g = 0; g < 3; ++g) {
    const int n = sizes[g];
    const qwordU *pair = pairs + 2 * g;
    // Tag id 3 (ref) sits in bits 28 to 30 above the quadword count, so three vertices give
    // 0x3000000A. The second tag has id 0 (refe), which ends the chain after the weights.
    EXPECT_EQ(pair[0].w[0], 0x30000000u + uint32_t(2 * n + 4));
    EXPECT_EQ(pair[0].w[1], s->polyGroup(g)->getPrimitive(0)->packetAddress);
    EXPECT_EQ(pair[1].w[0], uint32_t(weightQwc[g]));
    EXPECT_EQ(pair[1].w[1], ee::physicalAddr(ee::consoleAddr(data)));
    EXPECT_EQ(pair[0].w[2] | pair[0].w[3] | pair[1].w[2] | pair[1].w[3], 0u);
    // The weight data of successive primitives is packed without gaps, so the next one starts
    // right after this one's quadwords.
    data += weightQwc[g];
  }

  // The first primitive's vertices in weight order: vertex 0 (one joint), 7 (pattern 1: two
  // halves), 6 (pattern 0 again).
  const qwordU *w = s->weightBlock();
  auto floats = [](const qwordU &q, int i) {
    float f;
    std::memcpy(&f, &q.w[i], 4);
    return f;
  };
  EXPECT_EQ(floats(w[0], 0), 0.7f);
  // Joint bytes hold the joint number times four, first entry in the lowest byte: joint 1 is 04,
  // and a missing joint stays FF rather than being scaled.
  EXPECT_EQ(w[3].w[0], 0xFFFFFF04u);  // joint 1 first, no joint in the other three
  EXPECT_EQ(floats(w[1], 0), 0.5f);
  EXPECT_EQ(floats(w[1], 1), 0.5f);
  EXPECT_EQ(w[3].w[1], 0xFFFF0400u);  // joints 0 and 1 (equal weights keep their order)
  // Pattern 5 (vertex 5, second group's first index is 3 * 7 % 8 = 5): joint 0 (0.75), joint 2.
  const qwordU *second = s->weightBlock() + 4;
  EXPECT_EQ(floats(second[0], 0), 0.75f);
  EXPECT_EQ(floats(second[0], 1), 0.25f);
  EXPECT_EQ(second[4].w[0], 0xFFFF0800u);
}

// Each case breaks one condition and expects its exact message, with neither tags nor weight data
// left allocated.
TEST_F(SkinTest, WeightsThatCannotBeDeformedAreRefusedAndNothingIsKept) {
  struct Case {
    const char *what;
    int format;
    bool compact, build;
    int count;        // weight records given
    int8_t badJoint;  // joint of the first entry of vertex 0 (0 keeps the pattern)
    const char *message;
  } cases[] = {
      {"pre-lit format", 0x15, false, true, 6, 0,
       "Skin mesh: vertex format 0x15 cannot be deformed: it needs positions, normals and UVs in four floats\n"},
      {"compact packets", 0x13, true, true, 6, 0,
       "Skin mesh: vertex format 0x13 cannot be deformed: it needs positions, normals and UVs in four floats\n"},
      {"packets not built", 0x13, false, false, 6, 0, "Skin mesh: poly group 0 has no packet\n"},
      {"fewer records than vertices", 0x13, false, true, 4, 0, "Skin mesh: vertex 4 has no weights (4 given)\n"},
      {"joint 48", 0x13, false, true, 6, 48,
       "Skin mesh: vertex 0 is bound to joint 48, beyond those that can be skinned\n"},
      {"no joint at all", 0x13, false, true, 6, -1, "Skin mesh: vertex 0 names no joint\n"},
  };
  for (const Case &c : cases) {
    auto *s = own(new IeSkin(6, c.format, 6, 1));
    s->setName("mesh");
    for (int i = 0; i < 6; ++i) s->indices()[size_t(i)] = i;
    auto *group = new IePolyGroup(&m_material, 2, 1);
    group->addPrimitive(TriangleList, 0, 6, 1);
    s->addPolyGroup(group);
    s->setCompact(c.compact);
    if (c.build) s->buildVertexBuffer();
    // Six records are always built, even when the case claims four; the message then names vertex
    // 4, the first one past the count given.
    std::vector<IeSkinVertexWeight> w = cycleWeights(6);
    if (c.badJoint) w[0] = weights({{c.badJoint, 1.0f}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(s->setVertexWeights(c.count, w.data())) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
    EXPECT_EQ(s->tagPairs(), nullptr) << c.what;
    EXPECT_EQ(s->weightBlock(), nullptr) << c.what;
  }
  // A refused skin draws nothing, even in FIFO mode.
  IeSkin *refused = static_cast<IeSkin *>(m_owned.back());
  IeRenderVU renderer;
  Vif1Sink sink;
  // FIFO mode is switched on by hand, so that the missing weight data, and not the mode, is what
  // keeps the skin from drawing.
  renderer.startFifo();
  refused->draw(&renderer);
  renderer.stopFifo();
  EXPECT_TRUE(sink.batches.empty());
}

TEST_F(SkinTest, SkinOutsideFifoModeSendsNothing) {
  IeSkin *s = skin(6, {{TriangleList, 6}});
  IeRenderVU renderer;
  Vif1Sink sink;
  // The skin is drawn directly; normally the skinned skeleton opens FIFO mode around its skins.
  s->draw(&renderer);
  EXPECT_EQ(sink.headers, 0);
  EXPECT_TRUE(sink.batches.empty());
}

TEST_F(SkinTest, ArraysAreFreedAfterTheWeightsUnlessKept) {
  // Built without the fixture's skin(), which would ask for the arrays to be kept.
  IeSkin *s = own(buildLitMesh<IeSkin>(6, {{TriangleList, 6}}, &m_material));
  s->buildVertexBuffer();
  EXPECT_EQ(s->positions().size(), 6u);  // kept for the weights
  const std::vector<IeSkinVertexWeight> w = cycleWeights(6);
  ASSERT_TRUE(s->setVertexWeights(6, w.data()));
  EXPECT_TRUE(s->positions().empty());
  EXPECT_TRUE(s->indices().empty());
  EXPECT_FALSE(s->keepArrays());
}

// A new set becomes the active one at once. When the fourth is refused, and when setSkinSet gets 7
// or -1, the active set stays as it was.
TEST_F(SkinTest, SkinSetsAddActivateAndRefuseAFourth) {
  IeSkinnedSkeleton *skinned = body(nullptr);
  EXPECT_EQ(skinned->skinSetCount(), 1);
  EXPECT_TRUE(skinned->addSkinSet());
  EXPECT_EQ(skinned->activeSkinSet(), 1);
  EXPECT_EQ(skinned->skinSetCount(), 2);
  EXPECT_TRUE(skinned->addSkinSet());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(skinned->addSkinSet());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Skinned skeleton skinskel already has 3 skin sets\n");
  EXPECT_EQ(skinned->activeSkinSet(), 2);
  EXPECT_EQ(skinned->skinSetCount(), 3);
  skinned->setSkinSet(7);
  skinned->setSkinSet(-1);
  EXPECT_EQ(skinned->activeSkinSet(), 2);
  skinned->setSkinSet(0);
  EXPECT_EQ(skinned->activeSkinSet(), 0);
}

// Skin names, in the order a traversal reaches them.
struct NameLog : IeCallback {
  std::vector<std::string> names;
  bool operator()(IeObject *o) override {
    if (dynamic_cast<IeNode *>(o)) names.push_back(o->name());
    // Returning false lets the traversal go on to the next object.
    return false;
  }
};

TEST_F(SkinTest, OnlyTheActiveSetIsDrawnBoundedTraversedAndSearched) {
  // The different vertex counts, 6 and 9, tell which skin a batch came from.
  IeSkin *home = skin(6, {{TriangleList, 6}}), *away = skin(9, {{TriangleList, 9}});
  home->setName("home");
  away->setName("away");
  home->setBoundingSphere(Vec3::ZERO, 1.0f);
  away->setBoundingSphere(Vec3(0, 40, 0), 1.0f);
  IeSkinnedSkeleton *skinned = body(home);
  // Adding the set makes it active, so the next attachSkin puts "away" in set 1 while "home" stays
  // in set 0.
  skinned->addSkinSet();
  skinned->attachSkin(away);
  EXPECT_EQ(home->parent(), skinned);
  EXPECT_EQ(away->parent(), skinned);

  IeRenderVU renderer;
  Vif1Sink sink;
  skinned->setSkinSet(0);
  skinned->draw(&renderer);
  ASSERT_EQ(sink.batches.size(), 1u);
  EXPECT_EQ(sink.batches[0].positions.size(), 6u);
  skinned->updateBounds();
  expectNear(skinned->worldSphere().centre, Vec3(5, 0, -2));
  EXPECT_EQ(skinned->findNode("home"), home);
  EXPECT_EQ(skinned->findNode("away"), nullptr);
  EXPECT_EQ(skinned->findNode("joint3"), skinned->skeleton()->jointAt(3));
  NameLog log;
  skinned->traverse(&log);
  EXPECT_EQ(log.names.front(), "skinskel");
  EXPECT_NE(std::find(log.names.begin(), log.names.end(), "home"), log.names.end());
  EXPECT_EQ(std::find(log.names.begin(), log.names.end(), "away"), log.names.end());
  EXPECT_EQ(log.names.back(), "joint2");  // the skeleton last, depth first

  skinned->setSkinSet(1);
  sink.batches.clear();
  skinned->draw(&renderer);
  ASSERT_EQ(sink.batches.size(), 1u);
  EXPECT_EQ(sink.batches[0].positions.size(), 9u);
  skinned->updateBounds();
  // The sphere's offset of 40 lies along Y, the axis the body is turned about, so only the
  // translation (5, 0, -2) is added to it.
  expectNear(skinned->worldSphere().centre, Vec3(5, 40, -2));
  EXPECT_EQ(skinned->findNode("away"), away);
}

// Looks at the first poly group only, so both skins need at least one. sortSkins passes the skins
// themselves, even where the set holds instances.
bool byMaterialName(IeSkin *a, IeSkin *b) {
  return a->polyGroup(0)->material()->name() < b->polyGroup(0)->material()->name();
}

// A clone's sets hold instances of the source's skins: they sort by their skins' materials and
// draw deformed by the clone's own skeleton.
TEST_F(SkinTest, CloneHoldsInstancesThatSortAndDrawWithItsOwnSkeleton) {
  IeShader second{IeShader::ShaderType(0)};
  // The skin attached first gets the later name, so a sort that did nothing would leave the wrong
  // order.
  m_material.setName("b-material");
  second.setName("a-material");
  IeSkin *first = skin(6, {{TriangleList, 6}});
  IeSkin *other = skin(9, {{TriangleList, 9}}, &second);
  IeSkinnedSkeleton *skinned = body(first);
  skinned->attachSkin(other);

  auto *copy = own(static_cast<IeSkinnedSkeleton *>(skinned->clone()));
  own(copy->skeleton());
  ASSERT_NE(copy->skeleton(), skinned->skeleton());
  ASSERT_EQ(copy->skinSet(0).size(), 2u);
  for (IeNode *entry : copy->skinSet(0)) {
    own(entry);
    EXPECT_NE(dynamic_cast<IeSkinInstance *>(entry), nullptr);
    EXPECT_EQ(entry->parent(), copy);
  }
  copy->sortSkins(&byMaterialName);
  EXPECT_EQ(skinOf(copy->skinSet(0)[0]), other);
  EXPECT_EQ(skinOf(copy->skinSet(0)[1]), first);

  copy->setTranslation(Vec3(-3, 1, 0));
  // The clone is posed and placed unlike its source, so drawing with the source's skeleton or
  // matrix would fail the comparison.
  copy->skeleton()->jointAt(1)->rotate(Vec3(0, 0, 0.9f), 0);
  copy->update();
  IeRenderVU renderer;
  Vif1Sink sink;
  copy->draw(&renderer);
  ASSERT_EQ(sink.batches.size(), 2u);
  // Batches follow the sorted order, so the check of the first skin starts at the batch after the
  // last one of the other.
  const size_t next = expectBatches(sink.batches, 0, *other, *copy->skeleton(), copy->worldMatrix());
  EXPECT_EQ(expectBatches(sink.batches, next, *first, *copy->skeleton(), copy->worldMatrix()), 2u);
}

TEST_F(SkinTest, WithoutAUsableSkeletonTheSkinsAreLeftOutAndTheRestDraws) {
  IeSkin *s = skin(6, {{TriangleList, 6}});
  auto *skinned = own(new IeSkinnedSkeleton);
  skinned->attachSkin(s);
  Leaf *child = new Leaf("child");
  skinned->attachChild(child);
  skinned->update();
  IeRenderVU renderer;
  Vif1Sink sink;
  // Drops anything logged before the draw, leaving only what the draw itself reaches.
  log().clear();
  skinned->draw(&renderer);
  EXPECT_TRUE(sink.batches.empty());
  EXPECT_EQ(log(), (std::vector<std::string>{"draw child"}));
  EXPECT_EQ(renderer.modelDepth(), 0);

  // A skeleton too large to skin: the same.
  IeSkeleton *big = own(buildSkeleton(49, false));
  skinned->setSkeleton(big);
  skinned->update();
  // Captured only to keep the output quiet; the text is not compared.
  testing::internal::CaptureStdout();
  skinned->draw(&renderer);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(sink.batches.empty());
}

}  // namespace
