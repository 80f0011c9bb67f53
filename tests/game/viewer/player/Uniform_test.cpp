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

// The two digits of a number sit left and right of the placement's anchor on the front and the
// back; one digit sits on it; 0 and 100 both show "00". Each digit of the test sheet is a block of
// its own colour, so that where each one landed can be read back.
TEST_F(UniformPaint, DigitsOfANumberAroundTheFrontAndBackAnchors) {
  m_uniform = std::make_unique<Uniform>();
  m_uniform->Init();
  auto held = [](IeBitmap *b) {
    b->incRefCount();
    return b;
  };
  constexpr int kW = 128, kH = 64;
  IeBitmap *base = held(new IeBitmap(kW, kH, gs::PSMCT32, 0, 1));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) base->setPixel(x, y, 0x80404040u);
  // A full-size number sheet: every digit's rectangle filled with the digit's colour.
  // Red, green or blue by the digit; the picture tells them by the strongest channel.
  auto channelOf = [](int d) { return d == 3 || d == 9 ? 1 : d == 7 ? 2 : 0; };
  auto colourOf = [&](int d) { return 0x80000000u | 0xF0u << (8 * channelOf(d)); };
  IeBitmap *digits = held(new IeBitmap(256, 128, gs::PSMCT32, IeBitmap::HasAlpha, 0));
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) digits->setPixel(x, y, 0);
  for (int d = 0; d < 10; ++d) {
    const DecalRect &r = Uniform::s_numRect[d];
    for (int y = 128 - int(r.y + r.h); y < 128 - int(r.y); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) digits->setPixel(x, y, colourOf(d));
  }
  m_uniform->m_jersey = base;
  m_uniform->m_numbers = digits;
  m_uniform->m_letters = held(new IeBitmap(256, 64, gs::PSMCT32, IeBitmap::HasAlpha, 0));
  Uniform::s_decalScale = 1.0f;
  Uniform::s_jerseyTex->create(kW, kH, 2);
  JerseyStamp *stamp = m_uniform->jerseyStamp(0);
  stamp->setTexture(Uniform::s_jerseyTex);
  m_uniform->AssignJerseyStamp(0, 0);

  // The channel standing out of the grey base, or -1.
  auto strongest = [](uint32_t p) {
    int best = -1, level = 0x60;
    for (int k = 0; k < 3; ++k)
      if (int(p >> (8 * k) & 0xFF) > level) best = k, level = int(p >> (8 * k) & 0xFF);
    return best;
  };
  // The mean column of the pixels of a digit's colour in one half of the jersey; -1 when none.
  auto column = [&](const std::vector<uint32_t> &px, int d, int half) {
    long sum = 0, n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = half * kW / 2; x < (half + 1) * kW / 2; ++x)
        if (strongest(px[size_t(y) * kW + size_t(x)]) == channelOf(d)) sum += x, ++n;
    return n ? float(sum) / float(n) : -1.0f;
  };
  const struct {
    int number;
    int left, right;  // digits left and right of the anchor; left -1: one digit on it
  } cases[] = {{23, 2, 3}, {7, -1, 7}, {0, 0, 0}, {100, 0, 0}, {99, 9, 9}};
  for (const auto &c : cases) {
    stamp->create(m_uniform.get(), "", c.number);
    ASSERT_TRUE(stamp->created());
    const std::vector<uint32_t> px = jersey(0);
    ASSERT_EQ(px.size(), size_t(kW) * kH);
    for (int half = 0; half < 2; ++half) {
      const float anchor = (half ? 0.75f : 0.25f) * kW;
      if (c.left < 0) {
        EXPECT_NEAR(column(px, c.right, half), anchor, 1.0f) << c.number << " half " << half;
      } else if (c.left == c.right) {
        // The same digit both sides: its pixels balance on the anchor, and reach well past it.
        EXPECT_NEAR(column(px, c.left, half), anchor, 1.5f) << c.number << " half " << half;
        EXPECT_EQ(strongest(px[size_t(0.22f * kH + 4) * kW + size_t(anchor - 6)]), channelOf(c.left)) << c.number;
        EXPECT_EQ(strongest(px[size_t(0.22f * kH + 4) * kW + size_t(anchor + 6)]), channelOf(c.left)) << c.number;
      } else {
        EXPECT_LT(column(px, c.left, half), anchor) << c.number << " half " << half;
        EXPECT_GT(column(px, c.right, half), anchor) << c.number << " half " << half;
      }
    }
  }
}

// The warm-up tops replace the game jersey and shorts in the uniform's own bitmaps, every slot of
// the side shows the one warm-up stamp, a second switch changes nothing, and the game uniform comes
// back bit for bit. Without enough scratch memory nothing switches.
TEST_F(UniformPaint, WarmupsAndBackBitForBit) {
  load(0);
  const int club = overlay->m_teamId[0];
  auto bytes = [](const IeBitmap *b) {
    std::vector<uint8_t> out(b->pixels(), b->pixels() + b->pixelBytes());
    for (int k = 0, n = b->pixelBytes(); k < b->mipCount(); ++k) {
      n >>= 2;
      out.insert(out.end(), b->mip(k), b->mip(k) + n);
    }
    if (b->palette()) out.insert(out.end(), b->palette()->entries(), b->palette()->entries() + b->palette()->byteSize());
    return out;
  };
  const std::vector<uint8_t> jersey = bytes(m_uniform->m_jersey), shorts = bytes(m_uniform->m_shorts);
  std::vector<unsigned char> scratch(256 * 1024);

  // Too little scratch: nothing switches.
  Uniform::s_scratch = scratch.data();
  Uniform::s_scratchSize = jersey.size();
  m_uniform->SwitchToWarmups(dataFilePath(TeamViewer::WarmupRow(0, club)), 0);
  EXPECT_FALSE(m_uniform->WarmupsOn());
  EXPECT_EQ(bytes(m_uniform->m_jersey), jersey);

  Uniform::s_scratchSize = scratch.size();
  m_uniform->SwitchToWarmups(dataFilePath(TeamViewer::WarmupRow(0, club)), 0);
  ASSERT_TRUE(m_uniform->WarmupsOn());
  ASSERT_NE(Uniform::s_warmupStamp, nullptr);
  EXPECT_NE(bytes(m_uniform->m_jersey), jersey);
  for (int i = 0; i < Uniform::kPlaces; ++i) EXPECT_EQ(Uniform::s_jerseyTex->stamp(i), Uniform::s_warmupStamp) << i;
  EXPECT_NE(Uniform::s_jerseyTex->stamp(Uniform::kPlaces), Uniform::s_warmupStamp);
  const std::vector<uint8_t> warm = bytes(m_uniform->m_jersey);
  unsigned char *const scratchTop = Uniform::s_scratch;
  m_uniform->SwitchToWarmups(dataFilePath(TeamViewer::WarmupRow(1, overlay->m_teamId[1])), 0);
  EXPECT_EQ(Uniform::s_scratch, scratchTop);
  EXPECT_EQ(bytes(m_uniform->m_jersey), warm);

  m_uniform->RestoreGameUniform();
  EXPECT_FALSE(m_uniform->WarmupsOn());
  EXPECT_EQ(bytes(m_uniform->m_jersey), jersey);
  EXPECT_EQ(bytes(m_uniform->m_shorts), shorts);
}

}  // namespace
