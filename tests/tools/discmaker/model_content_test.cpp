/*
 * Loads the player bodies, the court, the basket and the ball's pictures from the built disc
 * through the graphics library and checks the joints, nodes and materials found by name. The
 * fixture keeps the opened package files in memory and hangs the loaded models under one root
 * node. Textures come from a single global pack, so a test must set that pack before it loads a
 * model or a picture, and it stays set for later loads in the same test.
 */
#include <gtest/gtest.h>

#include <optional>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/SkeletalAnim.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/player_content.h"

namespace {

// The models of the disc the build wrote, read from their packages as the viewers read them.
class DiscModels : public ::testing::Test {
 protected:
  // Clears the global pack before the members, and with them the file buffers it points into, are
  // destroyed. The scene nodes left under the root are freed here by hand, skipping empty slots.
  ~DiscModels() override {
    IeGstFile::setGstPack(nullptr);
    for (int i = 0; i < root.slotCount(); ++i)
      if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
  }
  // A package file of the data folder, kept for the test.
  Package *package(const char *path) {
    // The unique_ptr keeps each FileBuf in place as the vector grows, so a test can hold several
    // packages at once.
    files.emplace_back(std::make_unique<FileBuf>(std::string(path)));
    EXPECT_TRUE(files.back()->Opened()) << path;
    return reinterpret_cast<Package *>(files.back()->m_data);
  }
  // The texture pack is set before the load so that the model's materials can find their pictures.
  // A second call replaces the model object but does not itself clear the root. The result is
  // false when the model does not load, so callers assert on it.
  bool load(Package *models, const char *member, Package *textures) {
    IeGstFile::setGstPack(textures);
    model.emplace(FilePath(models, member));
    return model->load(&root, false);
  }
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  std::vector<std::unique_ptr<FileBuf>> files;
  IeTransform root;
  std::optional<IeModel> model;
};

TEST_F(DiscModels, ThePlayerBodyHasTheTwentyTwoJointsInOrder) {
  for (auto [models, member] : {std::pair{"PLAYERS\\PFPLAYER.MDL", "PFhiNorm.ies"}, {"PLAYERS\\PGPLAYER.MDL", "PGhiNorm.ies"}}) {
    SCOPED_TRACE(member);
    // The two package calls may run in either order, which does no harm as both buffers stay open
    // until the test ends.
    ASSERT_TRUE(load(package(models), member, package("PLAYERS\\PLAYER.TEX")));
    IeSkeleton *sk = model->skeleton();
    ASSERT_NE(sk, nullptr);
    EXPECT_EQ(sk->jointCount(), 22);
    for (int j = 0; j < 22; ++j) {
      ASSERT_NE(sk->jointAt(j), nullptr) << j;
      // Name and number are both checked against the index, so two joints that changed places
      // would fail even with the count still 22.
      EXPECT_EQ(sk->jointAt(j)->name(), dm::kPlayerJoints[j]);
      EXPECT_EQ(sk->jointAt(j)->number(), j);
    }
    EXPECT_EQ(sk->jointAt(0)->parent(), sk);  // "Root1" is the one root joint
    EXPECT_EQ(sk->childCount(), 1);
    IeSkinnedSkeleton *skinned = model->skinnedSkeleton();
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->skeleton(), sk);
    // Jersey, collar, shorts, two arms, two legs.
    ASSERT_EQ(skinned->skinSet(0).size(), 7u);
    for (IeNode *n : skinned->skinSet(0)) {
      auto *skin = dynamic_cast<IeSkin *>(n);
      ASSERT_NE(skin, nullptr);
      EXPECT_NE(skin->weightBlock(), nullptr) << skin->name();  // every vertex bound to a joint
    }
    // Mirror-symmetric about x = 0.
    for (int j = 6; j < 10; ++j)
      EXPECT_EQ(sk->jointAt(j)->translation().x, -sk->jointAt(j + 4)->translation().x) << j;
    // Only the forward body's file holds the materials; the guard body uses them by name.
    if (std::string(member) != "PFhiNorm.ies") continue;
    for (const char *material : {"JerseyLambert", "ShortsLambert", "SkinLambert", "SkinRlambert", "Shoe1Lambert",
                                 "HeadLambert", "BandLambert", "EpadLambert", "KpadLambert"}) {
      IeShader *m = model->findShader(material);
      // Stops here when the material is missing, since the next lines go through the pointer.
      ASSERT_NE(m, nullptr) << material;
      ASSERT_NE(m->texture(), nullptr) << material;
      // Having a bitmap is not enough: it must be something other than the shared default one.
      EXPECT_NE(m->texture()->bitmap(), IeTexture::defaultBitmap()) << material;
    }
  }
}

TEST_F(DiscModels, TheCourtIsAFloorUnderFloor) {
  IeGstFile::setGstPack(package("COURTS\\TEXTURE\\CLUBALFA.TEX"));
  // The court is a file of its own in a folder, not a member of a package, so it cannot go through
  // load().
  model.emplace(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"));
  ASSERT_TRUE(model->load(&root, false));
  auto *floor = dynamic_cast<IeMesh *>(model->findNode("section1Shape"));
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->parent(), model->findNode("FLOOR"));
  IeBitmap *wood = floor->polyGroup(0)->material()->texture()->bitmap();
  EXPECT_GE(wood->width(), 11);
  EXPECT_GE(wood->height(), 11);
  IeBitmap lines;
  ASSERT_TRUE(IeGstFile("courtlines.gst").load(&lines));
  // At 4 bits a pixel is an index into at most 16 colours, so the picture is of no use without the
  // palette checked next.
  EXPECT_EQ(lines.bitsPerPixel(), 4);
  ASSERT_NE(lines.palette(), nullptr);
}

TEST_F(DiscModels, TheBasketsBoardAndRimLoadOneIntoTheOther) {
  // Kept in a variable because the rim is read from the same package further down.
  Package *models = package("BASKETS\\MODEL\\CLUBALFA.BBM");
  ASSERT_TRUE(load(models, "BBOARD.IES", package("BASKETS\\TEXTURE\\CLUBALFA.BBT")));
  auto *joint1 = dynamic_cast<IeJoint *>(model->findNode("joint1"));
  ASSERT_NE(joint1, nullptr);
  EXPECT_NE(model->findNode("ClockSupp"), nullptr);
  ASSERT_NE(model->skeletalAnimation(), nullptr);
  EXPECT_TRUE(model->skeletalAnimation()->rotationData(0));
  for (const char *m : {"SHOT1", "SHOT2", "GAME1", "GAME2", "GAME3", "GAME4", "POINT", "BASEZRL", "NEWPADLOG", "PADLOG"})
    EXPECT_NE(model->findShader(m), nullptr) << m;
  // The rim is a second model, loaded under the board's joint1 and not under the root, so the
  // board has to be loaded first. Its nodes then belong to the board's tree, and the parent check
  // below confirms where its skeleton was attached.
  IeModel rim(FilePath(models, "RIM.IES"));
  ASSERT_TRUE(rim.load(joint1, false));
  auto *rimJoint = dynamic_cast<IeJoint *>(rim.findNode("Rim_Joint"));
  ASSERT_NE(rimJoint, nullptr);
  EXPECT_NE(rim.findNode("Net_Joint"), nullptr);
  EXPECT_EQ(rim.skeleton()->parent(), joint1);
  // The clock faces of the texture pack.
  for (const char *face : {"rzero.gst", "rnine.gst", "rnone.gst", "gfive.gst", "gnone.gst", "gcolon.gst", "gpoint.gst"}) {
    // Read from the basket's texture pack, which is still set from the load of the board.
    IeBitmap b;
    EXPECT_TRUE(IeGstFile(face).load(&b)) << face;
  }
}

TEST_F(DiscModels, TheBallPackHoldsEveryPanelInColourAndGrey) {
  IeGstFile::setGstPack(package("PLAYERS\\BALL.TEX"));
  // Five pieces of art in two forms give ten pictures. The word is added at different ends: "Side"
  // gives BallSide.gst in colour and SideGray.gst in grey.
  for (const char *art : {"Side", "Logo", "Zrl", "Top", "Qvt"})
    for (const std::string &name : {std::string("Ball") + art + ".gst", std::string(art) + "Gray.gst"}) {
      IeBitmap b;
      EXPECT_TRUE(IeGstFile(name).load(&b)) << name;
      EXPECT_EQ(b.width(), 64) << name;
    }
}

}  // namespace
