// The uniforms: shirt names and numbers as text, the jersey stamps painting each roster player's
// jersey into the shared decal texture (read back from graphics memory), and the warm-up switch.
#include "game/viewer/player/Uniform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/TeamViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tests/support/temp_disc.h"

namespace {

TEST(ShirtText, NamesKeepLettersAndSpacesAsCapitals) {
  const struct {
    const char *in, *out;
  } cases[] = {{"DE LA-CRUZ.", "DE LACRUZ"}, {"o'neal", "ONEAL"}, {"Smith Jr. 3rd", "SMITH JR RD"}, {"", ""}, {"-.'9", ""}};
  for (const auto &c : cases) {
    char name[32];
    std::strncpy(name, c.in, sizeof name);
    ProcessShirtName(name);
    EXPECT_STREQ(name, c.out) << c.in;
  }
}

TEST(ShirtText, NumbersAsTheScreenShowsThem) {
  const struct {
    int number;
    const char *text;
  } cases[] = {{100, "00"}, {0, "0"}, {7, "7"}, {23, "23"}, {99, "99"}};
  for (const auto &c : cases) EXPECT_STREQ(Uniform::GetShirtNumberString(c.number), c.text) << c.number;
}

// A uniform over the disc's packages, its jerseys painted and read back.
class UniformPaint : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    std::memcpy(&m_savedBlock, overlay, sizeof m_savedBlock);
    BuildLowMemKXDemo();
    // Decal textures of this test's display, not of an earlier one in the process.
    m_saved = {Uniform::s_jerseyTex, Uniform::s_shortsTex, Uniform::s_warmupStamp};
    m_savedScratch = {Uniform::s_scratch, Uniform::s_scratchSize};
    Uniform::s_jerseyTex = Uniform::s_shortsTex = nullptr;
    Uniform::s_warmupStamp = nullptr;
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeDecalStamp::setDecalColor(0xFFFFFFFFu);
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
  }
  void TearDown() override {
    m_uniform.reset();
    for (IeObject *o : {static_cast<IeObject *>(Uniform::s_jerseyTex), static_cast<IeObject *>(Uniform::s_shortsTex),
                        static_cast<IeObject *>(Uniform::s_warmupStamp)})
      if (o) o->decRefCount();
    Uniform::s_jerseyTex = m_saved.jersey;
    Uniform::s_shortsTex = m_saved.shorts;
    Uniform::s_warmupStamp = m_saved.warmup;
    Uniform::s_scratch = m_savedScratch.at;
    Uniform::s_scratchSize = m_savedScratch.size;
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeTextureDecal::s_renderBitmap = nullptr;
    m_vu.reset();
    std::memcpy(overlay, &m_savedBlock, sizeof m_savedBlock);
    m_disc.reset();
    tearDownRig();
  }
  // Side's game uniform, every roster player's jersey painted and given his slot.
  void load(int side) {
    m_uniform = std::make_unique<Uniform>();
    m_uniform->Init();
    const int club = overlay->m_teamId[side];
    ASSERT_TRUE(m_uniform->LoadTeam(dataFilePath(TeamViewer::UniformRow(side, club, 0, false))));
    for (int i = 0; i < overlay->m_teamInfo[side].m_rosterCount && i < Uniform::kPlaces; ++i) {
      m_uniform->Paint(i, &overlay->m_playerInfo[side][i]);
      m_uniform->AssignJerseyStamp(i, side * Uniform::kPlaces + i);
    }
  }
  // The jersey texture as the slot's stamp paints it: level 0, rows as stored.
  std::vector<uint32_t> jersey(int slot) {
    IeTextureDecal *t = Uniform::s_jerseyTex;
    t->setActive(slot);
    t->draw(m_vu.get());
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    IeSurface *s = IeSurfaceCache::s_instance->cachedSurface(t->bitmap(), IeSurfaceCache::TextureSetId(0));
    EXPECT_NE(s, nullptr);
    if (!s) return {};
    std::vector<uint32_t> px(size_t(s->width) * size_t(s->height));
    EXPECT_TRUE(s->read(px.data()));
    IeTextureDecal::flush();
    return px;
  }

  std::unique_ptr<testdisc::DiscInUse> m_disc;
  std::unique_ptr<IeRenderVU> m_vu;
  std::unique_ptr<Uniform> m_uniform;
  LowmemBlock m_savedBlock;
  struct {
    IeTextureDecal *jersey, *shorts;
    JerseyStamp *warmup;
  } m_saved{};
  struct {
    unsigned char *at;
    size_t size;
  } m_savedScratch{};
};

// Both clubs' twelve jerseys side by side (four rows of six), each as its stamp paints it, rows
// turned so that the collar is at the top.
TEST_F(UniformPaint, TwelveJerseysOfEachClubGolden) {
  std::vector<uint32_t> sheet;
  uint32_t w = 0, h = 0, sheetW = 0, sheetH = 0;
  for (int side = 0; side < 2; ++side) {
    load(side);
    for (int i = 0; i < Uniform::kPlaces; ++i) {
      const std::vector<uint32_t> px = jersey(side * Uniform::kPlaces + i);
      ASSERT_FALSE(px.empty());
      if (sheet.empty()) {
        w = uint32_t(Uniform::s_jerseyTex->bitmap()->width());
        h = uint32_t(Uniform::s_jerseyTex->bitmap()->height());
        sheetW = 6 * w, sheetH = 4 * h;
        sheet.assign(size_t(sheetW) * sheetH, 0xFF000000u);
      }
      const uint32_t x0 = uint32_t(i % 6) * w, y0 = uint32_t(side * 2 + i / 6) * h;
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) sheet[size_t(y0 + h - 1 - y) * sheetW + x0 + x] = px[size_t(y) * w + x] | 0xFF000000u;
    }
  }
  EXPECT_TRUE(golden::matchesGolden("uniform_jerseys", sheet, sheetW, sheetH));
}

}  // namespace
