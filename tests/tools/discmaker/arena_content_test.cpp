// The arena furnishings of the disc the build wrote, read as the viewers read them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/viewer/court/FloorModel.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/Texture.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/temp_disc.h"

namespace {

class DiscArena : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the global texture pack is cleared while
  // the buffer it points into still exists. Slots can be empty, hence the null test.
  ~DiscArena() override {
    IeGstFile::setGstPack(nullptr);
    for (int i = 0; i < root.slotCount(); ++i)
      if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
  }
  // The pointer returned leads into the buffer kept in files. Holding each FileBuf by unique_ptr
  // leaves it in place when the vector grows, so packages opened earlier stay valid.
  Package *package(const char *path) {
    files.emplace_back(std::make_unique<FileBuf>(std::string(path)));
    EXPECT_TRUE(files.back()->Opened()) << path;
    return reinterpret_cast<Package *>(files.back()->m_data);
  }
  // Declared first so that the disc is in use before a file is opened and is released last. The
  // reverse order of destruction also ends the model before the file buffers.
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  std::vector<std::unique_ptr<FileBuf>> files;
  IeTransform root;
  std::optional<IeModel> model;
};

TEST_F(DiscArena, TheShadowPackHoldsTheStanchionAndBallShadows) {
  IeGstFile::setGstPack(package("COURTS\\COMMON\\SHADOW.TEX"));
  for (const char *name : {"BBSh1.gst", "BBSh2.gst", "BBSh3.gst", "BBSh4.gst"}) {
    SCOPED_TRACE(name);
    IeBitmap b;
    ASSERT_TRUE(IeGstFile(name).load(&b));
    ASSERT_EQ(b.kind(), IeBitmap::Indexed);
    // The mask drops the alpha in the top byte, so only the colour of entry 0 must be black here.
    // The pixels below are palette indexes, and 0 means outside the shadow.
    EXPECT_EQ(b.palette()->getEntry(0) & 0xFFFFFF, 0u);  // outside the shadow
    EXPECT_EQ(b.getPixel(0, 0), 0u);
    EXPECT_NE(b.getPixel(4, b.height() / 2), 0u);  // the post's base
  }
  IeBitmap ball;
  ASSERT_TRUE(IeGstFile("ball.gst").load(&ball));
  EXPECT_GT(ball.getPixel(16, 16) & 0xFF, 200u);
  EXPECT_EQ(ball.getPixel(0, 0) & 0xFFFFFF, 0u);
}

TEST_F(DiscArena, TheStanchionShadowClearsItsBlackEntries) {
  IeGstFile::setGstPack(package("COURTS\\COMMON\\SHADOW.TEX"));
  FloorShadow shadow(2);
  ASSERT_NE(shadow.m_texture->bitmap(), nullptr);
  EXPECT_NE(shadow.m_shader, nullptr);
  const IePalette *palette = shadow.m_texture->bitmap()->palette();
  EXPECT_EQ(palette->getEntry(0), 0u);  // alpha cleared too
  // A visible entry must keep its alpha, or clearing the whole palette would pass too.
  EXPECT_NE(palette->getEntry(200) >> 24, 0u);
  // Two quads behind the baselines, 0.2 ft up.
  ASSERT_EQ(shadow.childCount(), 2);
  // The textures are numbered 1 to 4; the numbers just outside that range, 0 and 5, both fall back
  // to BBSh4.
  EXPECT_EQ(FloorShadow::TextureName(0), std::string("BBSh4.gst"));
  EXPECT_EQ(FloorShadow::TextureName(5), std::string("BBSh4.gst"));
}

TEST_F(DiscArena, TheBoardsAreFlatTexturedMeshesUnderADBRDS) {
  IeGstFile::setGstPack(package("COURTS\\TEXTURE\\CLUBALFA.TEX"));
  model.emplace(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"));
  ASSERT_TRUE(model->load(&root, false));
  auto *boards = dynamic_cast<IeNodeSet *>(model->findNode("ADBRDS"));
  ASSERT_NE(boards, nullptr);
  ASSERT_GE(boards->childCount(), 1);
  for (int i = 0; i < boards->slotCount(); ++i) {
    auto *mesh = dynamic_cast<IeMesh *>(boards->childAt(i));
    ASSERT_NE(mesh, nullptr);
    // Among the bits of 0x17 only position and UV may be set; bits outside the mask are ignored.
    EXPECT_EQ(mesh->vertexFormat() & 0x17, VertexPosition | VertexUV);
  }
  IeBitmap panels;
  ASSERT_TRUE(IeGstFile("adboards.gst").load(&panels));
  // The panels are stacked in one picture. The rows sampled below, 16, 48, 80 and 112, are 32
  // apart, the middles of four 32-row panels, and each is compared with the next.
  EXPECT_EQ(panels.height() % 4, 0);
  // The four panels differ.
  EXPECT_NE(panels.getPixel(125, 16), panels.getPixel(125, 48));
  EXPECT_NE(panels.getPixel(125, 48), panels.getPixel(125, 80));
  EXPECT_NE(panels.getPixel(125, 80), panels.getPixel(125, 112));
}

}  // namespace
