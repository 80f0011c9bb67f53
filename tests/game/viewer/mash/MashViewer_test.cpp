// The markup screens' viewer: screens loaded from the screen package, the displayed one advanced,
// given keys and drawn; a fixture screen with every shape kind and both fonts drawn through the
// real renderer into the GS stand-in and compared with its golden picture.
#include "game/viewer/mash/MashViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/viewer/mash/MashObject.h"
#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/game/viewer/mash/mash_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/package_writer.h"

namespace mash_test {
namespace {

// Every shape kind; both fonts in four sizes; left, centred and right text; italics; a dynamic text
// the screen dims; a named image (the small font's own picture). Colours are BBGGRR.
const char *const kFixtureScreen = R"(<screen name="fixture">
<rectangle x=320 y=224 width=640 height=448 layer=9 color="#281810">
<rectangle x=100 y=60 width=160 height=90 border=4 bcolor="#ffffff" color="#0000ff,#00ff00,#ff0000,#ffffff">
<rectangle x=300 y=60 width=180 height=90 radius=18 border=3 color="#205080" bcolor="#00e0ff">
<rectangle x=480 y=60 width=120 height=70 radius=12 color="#40a040">
<arc x=585 y=60 radius=34 width=14 from=0 to=270 color="#00ffff,#ff4000">
<image x=140 y=165 width=256 height=64 src="small_font.gst">
<rectangle x=460 y=165 width=300 height=64 color="#ffffff,#000000">
<textfield x=320 y=240 width=600 height=20 size=12 font="tremby" color="#ffffff">Tremby 12: The quick brown fox jumps over 0123456789!</textfield>
<textfield x=320 y=262 width=600 height=24 size=16 font="tremby" align="center" color="#40ffff">Tremby 16 centred: ABCDEFGHIJKLM</textfield>
<textfield x=320 y=290 width=600 height=30 size=22 font="tremby" align="right" color="#4080ff">Tremby 22 right: NOPQRSTUVWXYZ</textfield>
<textfield x=320 y=325 width=600 height=36 size=30 font="tremby" italic color="#ffffff">Italic 30: Mash</textfield>
<textfield x=160 y=365 width=300 height=60 size=12 font="universe" spacing=2 color="#ffffff">Universe 12 over two lines:
[brackets] {braces} @ ? ; :</textfield>
<textfield x=480 y=365 width=300 height=24 size=16 font="universe" align="center" color="#80ff80">Universe 16 centred</textfield>
<textfield x=320 y=400 width=600 height=30 size=22 font="universe" align="right" color="#ffc040">Universe 22 right: abcdefghijklm</textfield>
<textfield x=200 y=428 width=380 height=36 size=30 font="universe" italic color="#ffffff">nopqrstuvwxyz</textfield>
<textfield name="dimmed" x=520 y=428 width=220 height=24 size=16 font="universe" dynamic color="#ffffff">unused</textfield>
</screen>
)";

// The screen's side: the dynamic text, dimmed to half alpha.
class DimmingScreen : public MashCallback {
 public:
  char *getText(char *name, unsigned int &color) override {
    if (!name || std::strcmp(name, "dimmed") != 0) return nullptr;
    color = (color & 0xFFFFFFu) | 0x3F000000u;
    return m_text;
  }
  IeBitmap *getBitmap(char *) override { return nullptr; }
  void getEvent(char *) override {}

 private:
  char m_text[16] = "Dimmed dynamic";
};

constexpr int kCross = 7;  // the cross button's code

dm::Bytes text(const char *s) { return dm::Bytes(s, s + std::strlen(s)); }

class MashViewerTest : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    std::vector<dm::PackageItem> items = dm::menuPackageItems();
    items.push_back({"fixture.txt", text(kFixtureScreen)});
    items.push_back({"empty.txt", {}});
    items.push_back({"noscreen.txt", text("<group name=g><rectangle width=4 height=4></group>")});
    ASSERT_TRUE(dm::writePackage(items, m_bytes));
    m_buf = std::make_unique<FileBuf>(reinterpret_cast<char *>(m_bytes.data()), unsigned(m_bytes.size()));
    m_pack = reinterpret_cast<const Package *>(m_buf->m_data);
    IeGstFile::setGstPack(m_pack);
    viewer.Init();
  }
  void TearDown() override {
    viewer.Display(nullptr);
    IeGstFile::setGstPack(nullptr);
    MashTexture::clear();
    // The fonts go with the test's display: later tests draw text with no font, as a fresh run does.
    for (int f = 0; f < MashText::kFonts; ++f) MashText::texture(MashText::FontType(f))->release();
    m_buf.reset();
    tearDownRig();
  }

  MashViewer viewer;
  dm::Bytes m_bytes;
  std::unique_ptr<FileBuf> m_buf;
  const Package *m_pack = nullptr;
};

TEST_F(MashViewerTest, LoadNeedsAPackageAFileAndAScreenInIt) {
  EXPECT_EQ(viewer.Load("fixture.txt"), nullptr) << "no package yet";
  viewer.SetScreenPack(m_pack);
  EXPECT_EQ(viewer.Load("absent.txt"), nullptr);
  EXPECT_EQ(viewer.Load("empty.txt"), nullptr);
  EXPECT_EQ(viewer.Load("noscreen.txt"), nullptr);
  std::unique_ptr<MashGroup> screen(viewer.Load("fixture.txt"));
  ASSERT_NE(screen, nullptr);
  EXPECT_STREQ(screen->getName(), "fixture");
  EXPECT_EQ(viewer.displayed(), nullptr) << "loading does not display";
  // The package's bytes are left as they were: the parser worked on a copy.
  char *data = nullptr;
  unsigned size = 0;
  m_pack->GetFile("fixture.txt", data, size);
  EXPECT_EQ(std::string(data, size), kFixtureScreen);
  // The named image was read into the bitmap cache as the screen was built.
  EXPECT_NE(MashTexture::getBitmap("small_font.gst"), nullptr);
}

TEST_F(MashViewerTest, TheDisplayedGroupIsOpenedAdvancedAndGivenKeys) {
  MashGroup group(nullptr);
  Probe *probe = addProbe(&group, "probe");
  viewer.Display(nullptr);
  viewer.Update();
  viewer.HandleKeyPress(kCross, 3);
  const unsigned before = BaseViewer::s_rendGS.drawn(GsTriangleStrip);
  viewer.Draw();  // nothing displayed: nothing drawn, no renderer state touched
  EXPECT_EQ(BaseViewer::s_rendGS.drawn(GsTriangleStrip), before);
  viewer.Display(&group);
  EXPECT_EQ(probe->opens, 1);
  viewer.Update();
  viewer.HandleKeyPress(kCross, 3);
  EXPECT_EQ(probe->updates, 1);
  EXPECT_EQ(probe->keys, std::vector<int>{kCross * 10 + 3});
  viewer.Display(nullptr);
}

TEST_F(MashViewerTest, FixtureScreenMatchesItsGolden) {
  viewer.SetScreenPack(m_pack);
  std::unique_ptr<MashGroup> screen(viewer.Load("fixture.txt"));
  ASSERT_NE(screen, nullptr);
  DimmingScreen callback;
  screen->setCallback(&callback);

  IeRenderGS &rgs = BaseViewer::s_rendGS;
  IeDisplay *savedTarget = rgs.displayTarget();
  rgs.setDisplayTarget(m_display.get());
  rgs.initialize();
  m_display->vsync();
  m_display->flip();
  viewer.Display(screen.get());
  viewer.Draw();
  // The 2-D view's state as the screens need it.
  EXPECT_NE(rgs.attributes() & IeRenderGS::kAbe, 0u);
  EXPECT_EQ(rgs.attributes() & IeRenderGS::kTme, 0u);
  EXPECT_EQ(rgs.textureFunction(), 0);
  EXPECT_EQ(rgs.textureMagFilter(), 1);
  const gs::Picture p = show();
  rgs.setDisplayTarget(savedTarget);
  viewer.Display(nullptr);
  EXPECT_TRUE(golden::matchesGolden("mash_fixture_screen", p.rgba, p.width, p.height));
}

}  // namespace
}  // namespace mash_test
