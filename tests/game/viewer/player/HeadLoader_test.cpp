// The head loader over the stand-in disc's head files, and its pieces on small fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/HeadLoader.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Transform.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

TEST(HeadTables, ClubBlocksCoverEveryHeadOnce) {
    EXPECT_EQ(TeamDataIndex(0), 0);
    EXPECT_EQ(TeamDataIndex(-3), 0);
    EXPECT_EQ(TeamDataIndex(29), kHeadRecords);
    EXPECT_EQ(OriginalTeam(0), 0);
    for (int c = 0; c < 29; ++c) {
        EXPECT_GE(s_rosterSize[c], 13);
        EXPECT_LE(s_rosterSize[c], 15);
        EXPECT_EQ(OriginalTeam(TeamDataIndex(c + 1) - 1), c);
    }
    EXPECT_EQ(OriginalTeam(kHeadRecords), 29);
    EXPECT_EQ(OriginalTeam(-1), 29);
    std::set<int> heads(s_headindex, s_headindex + kHeadRecords);
    EXPECT_EQ(heads.size(), size_t(kHeadRecords));
    EXPECT_EQ(*heads.begin(), 0);
    EXPECT_EQ(*heads.rbegin(), kHeadRecords - 1);
}

// A mesh of n vertices at (k, 0, 0), keeping its arrays so the test can read them.
IeMesh *LineMesh(int n) {
    auto *m = new IeMesh(n, 1, 0, 1);
    for (int k = 0; k < n; ++k) m->positions()[size_t(k)] = Vec3(float(k), 0.0f, 0.0f);
    return m;
}

// A one-vertex mesh's bounds are its blended vertex.
Vec3 Blended(const IeMesh *m) { return m->modelBox().min; }
void ExpectNear(const Vec3 &a, const Vec3 &b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// A vertex is its base plus each weight times its shape's delta; a weight of exactly 0 (also -0)
// never reads its shape, whose deltas may be anything. With re-blending on, the mesh keeps its
// unblended positions for the next blend.
TEST(HeadBlend, AVertexIsItsBasePlusTheWeightedDeltas) {
    std::vector<Vec3> deltas(36 * 314);
    for (int s = 0; s < 36; ++s)
        for (int v = 0; v < 314; ++v) deltas[size_t(s * 314 + v)] = Vec3(float(v), float(s), 1.0f);
    for (int v = 0; v < 314; ++v) deltas[size_t(3 * 314 + v)] = Vec3(NAN, NAN, NAN);
    float w[36] = {};
    w[1] = 0.5f, w[2] = -1.0f, w[3] = -0.0f, w[35] = 2.0f;
    HeadLoader loader(0);
    for (uint32_t reblend : {0u, 1u}) {
        HeadLoader::s_reblends = reblend;
        IeMesh *mesh = LineMesh(1);
        mesh->positions()[0] = Vec3(1.0f, 2.0f, 3.0f);
        loader.BlendHead(mesh, deltas.data(), w);
        // (1, 2, 3) + 0.5 (0, 1, 1) - (0, 2, 1) + 2 (0, 35, 1)
        SCOPED_TRACE(reblend);
        ExpectNear(Blended(mesh), Vec3(1.0f, 70.5f, 4.5f));
        EXPECT_EQ(mesh->positions().empty(), reblend == 0) << reblend;
        if (reblend) EXPECT_EQ(mesh->positions()[0], Vec3(1.0f, 2.0f, 3.0f));
        delete mesh;
    }
    HeadLoader::s_reblends = 0;
}

// The high-detail head's two meshes take the deltas of the master vertex their map names; the
// mouth and teeth files go through their maps too, and a set naming a weight outside the 36
// shapes, a map entry past the set and a file shorter than its header says are passed over.
TEST(HeadBlend, ClusteredHeadsGoThroughTheirMaps) {
    std::vector<Vec3> deltas(36 * 570);
    for (int s = 0; s < 36; ++s)
        for (int v = 0; v < 570; ++v) deltas[size_t(s * 570 + v)] = Vec3(float(v), 0.0f, 0.0f);
    float w[36] = {};
    w[4] = 1.0f;
    const int16_t masters[] = {569, 12};
    HeadLoader loader(0);
    IeMesh *rigid = LineMesh(1), *defrm = LineMesh(1);
    loader.BlendClusteredHead(rigid, defrm, deltas.data(), w, masters, 2);
    EXPECT_NEAR(Blended(rigid).x, 569.0f, 1e-3f);
    EXPECT_NEAR(Blended(defrm).x, 12.0f, 1e-3f);
    delete rigid, delete defrm;

    struct File {
        HDVHeader h;
        Vec3 d[3][2];
    } file{};
    file.h.count = 3, file.h.vertices = 2;
    file.h.weight[0] = 5, file.h.weight[1] = 40, file.h.weight[2] = 6;
    file.d[0][0] = Vec3(0, 1, 0), file.d[0][1] = Vec3(0, 10, 0);
    file.d[1][0] = file.d[1][1] = Vec3(NAN, NAN, NAN);
    file.d[2][0] = Vec3(0, 0, 100), file.d[2][1] = Vec3(0, 0, 1000);
    w[5] = 2.0f, w[6] = 1.0f;
    const int16_t map[] = {1, 7};  // the second mesh's entry lies past the set's two vertices
    struct Case {
        int bytes;
        Vec3 first, second;
    } cases[] = {{int(sizeof file), {0, 20, 1000}, {0, 0, 0}}, {64 + 30, {0, 0, 0}, {0, 0, 0}}};
    for (const Case &c : cases) {
        IeMesh *a = LineMesh(1), *b = LineMesh(1);
        loader.BlendClusteredHead(a, b, &file.h, c.bytes, w, map, 2);
        SCOPED_TRACE(c.bytes);
        ExpectNear(Blended(a), c.first);
        ExpectNear(Blended(b), c.second);
        delete a, delete b;
    }
    // An accessory's vertex k takes delta k.
    IeMesh *band = LineMesh(2);
    loader.BlendHeadAccessory(band, &file.h, int(sizeof file), w);
    ExpectNear(band->modelBox().max, Vec3(1, 20, 1000));
    delete band;
}

// The eyes sit 0.004 behind their pivot entries; the brows pivot about the eye entries and the
// entries 2 and 3 go nowhere.
TEST(HeadPivots, EyesAndPivotsTakeTheirEntries) {
    IeTransform high;
    IeTransform left, right;
    left.setName("LeftEye"), right.setName("RightEye");
    IePivotTransform brow, lid, nose;
    brow.setName("LeftEyeBrow"), lid.setName("RightEyeLid2"), nose.setName("Nose");
    IeTransform notPivot;
    notPivot.setName("Jaw");
    for (IeNode *n : std::initializer_list<IeNode *>{&left, &right, &brow, &lid, &nose, &notPivot}) high.attachChild(n);
    Vec3 p[19];
    for (int i = 0; i < 19; ++i) p[i] = Vec3(float(i), float(i) * 2, float(i) * 3);
    HeadLoader::SetPivots(&high, p);
    EXPECT_EQ(left.translation(), Vec3(0.0f, 0.0f, -0.004f));
    EXPECT_NEAR(right.translation().z, 3.0f - 0.004f, 1e-6f);
    EXPECT_EQ(brow.pivot(), p[0]);
    EXPECT_EQ(lid.pivot(), p[7]);
    EXPECT_EQ(nose.pivot(), p[18]);
    EXPECT_EQ(notPivot.translation(), Vec3());
    for (IeNode *n : std::initializer_list<IeNode *>{&left, &right, &brow, &lid, &nose, &notPivot}) high.detachChild(n);
}

// The head meshes come out from under "BindHead" into the head's first slots; joints below it go.
TEST(HeadPivots, RemovingTheBindJointLiftsTheMeshes) {
    auto *head = new IeTransform;
    auto *skeleton = new IeNodeSet;
    auto *bind = new IeJoint(0);
    bind->setName("BindHead");
    head->attachChild(skeleton);
    skeleton->attachChild(bind);
    IeMesh *a = LineMesh(1), *b = LineMesh(1);
    a->setName("A"), b->setName("B");
    auto *inner = new IeJoint(1);
    auto *eye = new IeTransform;
    eye->setName("LeftEye");
    bind->attachChild(a);
    bind->attachChild(inner);
    bind->attachChild(b);
    bind->attachChild(eye);
    HeadLoader::RemoveHeadJoint(head);
    EXPECT_EQ(head->childAt(0), a);
    EXPECT_EQ(head->childAt(1), b);
    EXPECT_EQ(head->childAt(2), eye);
    EXPECT_EQ(head->findNode("BindHead"), nullptr);
    HeadLoader::RemoveHeadJoint(head);  // no joint: nothing changes
    EXPECT_EQ(head->childAt(1), b);
    for (int i = 2; i >= 0; --i) head->detachChildAt(i);
    delete a, delete b, delete eye, delete head;
}

// One instance per tag under each head; a second attach replaces the mesh (the holder hands the
// old one back), a detach hides it, the next attach shows it again.
TEST(HeadAccessories, AttachReplaceAndDetachByTag) {
    HeadLoader loader(0);
    HeadGfx &g = *loader.GetPlayerHead(3);
    g.high = new IeTransform, g.game = new IeTransform, g.holder = new IeTransform;
    IeMesh *first = LineMesh(2), *second = LineMesh(2);
    loader.AttachAccessory(3, HeadLoader::kHairTag, first);
    EXPECT_EQ(HeadLoader::FindAccessory(g.game, HeadLoader::kHairTag), first);
    EXPECT_EQ(HeadLoader::FindAccessory(g.holder, HeadLoader::kGogglesTag), nullptr);
    // The tag is known by its identity, not its text.
    char copy[] = "HR";
    EXPECT_EQ(HeadLoader::FindAccessory(g.game, copy), nullptr);
    loader.AttachAccessory(3, HeadLoader::kHairTag, second);  // first is destroyed by the holder
    EXPECT_EQ(g.high->childCount(), 1);
    EXPECT_EQ(HeadLoader::FindAccessory(g.high, HeadLoader::kHairTag), second);
    EXPECT_EQ(HeadLoader::DetachAccessoryLOD(g.high, HeadLoader::kHairTag), second);
    EXPECT_FALSE(g.high->childAt(0)->visible());
    EXPECT_EQ(HeadLoader::AttachAccessoryLOD(g.high, second, HeadLoader::kHairTag), nullptr);
    EXPECT_TRUE(g.high->childAt(0)->visible());
}

// The league's heads over the disc's files and the demonstration's set-up.
class TeamHeads : public modeltest::DemoRosterTest {
protected:
    void SetUp() override {
        modeltest::DemoRosterTest::SetUp();
        HeadLoader::LoadHeadModels(pathHeadModels, pathHairMeshes, pathHeadAddons);
    }
    void TearDown() override {
        HeadLoader::UnloadHeadModels();
        modeltest::DemoRosterTest::TearDown();
    }
    static bool HasHair(const HeadGfx &g) {
        for (int i = 0; i < g.high->slotCount(); ++i)
            if (IeNode *c = g.high->childAt(i); c && c->blindData() == HeadLoader::kHairTag) return c->visible();
        return false;
    }
};

TEST_F(TeamHeads, EveryPlayerGetsHisHeadWithHairAndAccessories) {
    ASSERT_TRUE(HeadLoader::HeadDataLoaded());
    HeadLoader home(0);
    home.LoadTeamHeads(pathHeadsData, pathHeadTextures, pathCPHeadTexGm);
    const int n = overlay->m_teamInfo[0].m_rosterCount;
    ASSERT_GT(n, 0);
    for (int r = 0; r < n && r < 12; ++r) {
        const HeadGfx &g = *home.GetPlayerHead(r);
        ASSERT_NE(g.high, nullptr) << r;
        ASSERT_NE(g.face, nullptr) << r;
        EXPECT_EQ(g.face->width(), 256) << r;
        const GamePlayerData &p = overlay->m_playerInfo[0][r];
        const std::string P = p.m_height < 78 ? "PG" : "PF";
        EXPECT_NE(g.high->findNode(P + "HiRezPolyHeadShapeDefrm"), nullptr) << r;
        EXPECT_EQ(g.high->findNode("BindHead"), nullptr) << r;
        auto *game = dynamic_cast<IeMesh *>(g.game->findNode(P + "GameRezPolyHeadShape"));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->vertexCount(), 314);
        // The holder's first slot is left for the body's low head.
        EXPECT_EQ(g.holder->childAt(0), nullptr) << r;
        const int goggles = p.m_appearance[25];
        IeMesh *worn = HeadLoader::FindAccessory(g.high, HeadLoader::kGogglesTag);
        if (goggles == 5) {
            ASSERT_NE(worn, nullptr);
            EXPECT_EQ(worn->name(), P + "FaceMaskBShape");
        }
        EXPECT_EQ(worn != nullptr, goggles >= 1 && goggles <= 5) << r;
        EXPECT_EQ(HeadLoader::FindAccessory(g.holder, HeadLoader::kHeadBandTag) != nullptr, p.m_appearance[24] != 0) << r;
        // Eyes stand where the record puts them, in front of the head's middle.
        auto *eye = dynamic_cast<IeTransform *>(g.high->findNode("LeftEye"));
        ASSERT_NE(eye, nullptr);
        EXPECT_GT(eye->translation().z, 0.2f);
        EXPECT_GT(eye->translation().x, 0.0f);
    }
    EXPECT_NE(HeadLoader::s_facialGestures, nullptr);
}

// Two players of the other club take the first two free slots of the club's block, in line-up
// order, in the pass that copies their records and in the pass that builds their heads alike:
// each keeps his own hair (one bald, one not).
TEST_F(TeamHeads, TradedPlayersTakeTheFreeSlotsInLineupOrder) {
    bool own[kRosterSize];
    {
        HeadLoader untraded(0);
        untraded.LoadTeamHeads(pathHeadsData, pathHeadTextures, pathCPHeadTexGm);
        for (int r = 0; r < 12; ++r) own[r] = HasHair(*untraded.GetPlayerHead(r));
    }
    GamePlayerData (&home)[kRosterSize] = overlay->m_playerInfo[0];
    const GamePlayerData &bald = overlay->m_playerInfo[1][2];    // the other club's bald centre
    const GamePlayerData &haired = overlay->m_playerInfo[1][1];  // and a player with hair
    ASSERT_EQ(overlay->m_teamId[0], 11);
    home[3] = bald;
    home[1] = haired;
    HeadLoader loader(0);
    loader.LoadTeamHeads(pathHeadsData, pathHeadTextures, pathCPHeadTexGm);
    EXPECT_FALSE(HasHair(*loader.GetPlayerHead(3)));
    EXPECT_TRUE(HasHair(*loader.GetPlayerHead(1)));
    for (int r : {0, 2, 4, 5, 11}) EXPECT_EQ(HasHair(*loader.GetPlayerHead(r)), own[r]) << r;
}

// An all-star game reads every face one level smaller.
TEST_F(TeamHeads, AnAllStarGameReadsSmallerFaces) {
    overlay->m_teamId[1] = 29;
    HeadLoader home(0);
    home.LoadTeamHeads(pathHeadsData, pathHeadTextures, pathCPHeadTexGm);
    ASSERT_NE(home.GetPlayerHead(0)->face, nullptr);
    EXPECT_EQ(home.GetPlayerHead(0)->face->width(), 128);
}

}  // namespace
