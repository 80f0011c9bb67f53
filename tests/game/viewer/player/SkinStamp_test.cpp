// The skin stamps: sleeves, socks and their colours painted into a player's slot of the skin
// texture (read back from graphics memory), and the tattoos found in the disc's tattoo file.
#include "game/viewer/player/SkinStamp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/viewer/cdloc.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/utilities/filebuf.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/temp_disc.h"

namespace {

// Gives each test a graphics rig, a made-up accessory sheet and a plain skin. A test takes a stamp
// from stamp(), paints with it and reads the result through painted(). The stamps work on
// class-wide textures and files, so these are saved at set-up and put back at the end.
class SkinStamps : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  // Each part has a colour of its own, so a single pixel tells which rectangle it came from. The
  // top byte is alpha, where 0x80 is fully opaque.
  static constexpr uint32_t kSkin = 0x80305070u, kWhite = 0x80F0F0F0u, kBlack = 0x80202020u, kSockBody = 0x80F0C080u,
                            kSockTop = 0x80409040u, kLogo = 0x802020F0u;
  void SetUp() override {
    setUpRig();
    m_saved = {SkinStamp::s_ltSkinTex, SkinStamp::s_rtSkinTex, SkinStamp::s_accessoryBitmap, SkinStamp::s_tattooFile};
    // Cleared so that the textures found here later are the ones made by this test's own stamps.
    SkinStamp::s_ltSkinTex = SkinStamp::s_rtSkinTex = nullptr;
    SkinStamp::s_tattooFile = nullptr;
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeDecalStamp::setDecalColor(0xFFFFFFFFu);
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    // The accessory sheet: each rectangle a colour of its own.
    m_sheet = new IeBitmap(256, 128, gs::PSMCT32, IeBitmap::HasAlpha, 0);
    m_sheet->incRefCount();
    // The rectangles count y from the bottom of the sheet and the pixels from the top. With a
    // height of 128, a rectangle at y 0 and 32 high fills rows 96 to 127.
    auto fill = [&](const DecalRect &r, uint32_t c) {
      for (int y = 128 - int(r.y + r.h); y < 128 - int(r.y); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) m_sheet->setPixel(x, y, c);
    };
    fill({0, 0, 256, 128}, 0);
    fill(SkinStamp::s_whiteSleeve, kWhite);
    fill(SkinStamp::s_blackSleeve, kBlack);
    fill(SkinStamp::s_sockBody, kSockBody);
    fill(SkinStamp::s_sockTop, kSockTop);
    fill(SkinStamp::s_sockLogo, kLogo);
    SkinStamp::s_accessoryBitmap = m_sheet;
    m_skin = bitmap(128, 128, gs::PSMCT32, 1);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) m_skin->setPixel(x, y, kSkin);
  }
  void TearDown() override {
    // The stamp goes first, while the textures and the sheet it paints with still exist.
    m_stamp.reset();
    for (IeTextureDecal *t : {SkinStamp::s_ltSkinTex, SkinStamp::s_rtSkinTex})
      if (t) t->decRefCount();
    m_sheet->decRefCount();
    // This has to come before the saved pointer is put back, or it would unload the file that was
    // there before the test and not the one the test loaded.
    SkinStamp::UnloadTattoos();
    SkinStamp::s_ltSkinTex = m_saved.left;
    SkinStamp::s_rtSkinTex = m_saved.right;
    SkinStamp::s_accessoryBitmap = m_saved.sheet;
    SkinStamp::s_tattooFile = m_saved.tattoos;
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeDecalStamp::setDecalColor(0xFFFFFFFFu);
    IeTextureDecal::s_renderBitmap = nullptr;
    m_vu.reset();
    tearDownRig();
  }
  // A stamp on the left skin with the test's skin.
  SkinStamp &stamp() {
    m_stamp.reset(new SkinStamp);
    m_stamp->Init();
    // Tattoo -1 means none, so only sleeves and socks are painted over the skin; true picks the
    // left skin texture.
    m_stamp->SetTattoo(short(-1), true);
    m_stamp->SetSkin(m_skin);
    return *m_stamp;
  }
  // Level 0 of the left skin texture as slot 0's stamp paints it.
  std::vector<uint32_t> painted() {
    IeTextureDecal *t = SkinStamp::s_ltSkinTex;
    t->setActive(0);
    // Level 0 is only painted when it is wanted, so the need is raised before the draw.
    m_stamp->TestMipZeroNeeded(1.0f);
    EXPECT_TRUE(m_stamp->mipZeroNeeded());
    t->draw(m_vu.get());
    // Drawing only queues work. Each stage is drained in the order the data passes through it,
    // since a read before the last one ends could return the texture as it was before the stamp.
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    IeSurface *s = IeSurfaceCache::s_instance->cachedSurface(t->bitmap(), IeSurfaceCache::TextureSetId(0));
    EXPECT_NE(s, nullptr);
    // An empty result fails the caller's size check, which ends the test before a pixel is looked
    // up.
    if (!s) return {};
    std::vector<uint32_t> px(size_t(s->width) * size_t(s->height));
    EXPECT_TRUE(s->read(px.data()));
    IeTextureDecal::flush();
    return px;
  }
  // The pixel at the middle of a quadrilateral (fractions of the 256 x 256 skin texture).
  static uint32_t at(const std::vector<uint32_t> &px, float x, float y) {
    // The sleeve's middle (0.3885, 0.5195) becomes column 99 of row 132, so index 132 * 256 + 99 =
    // 33891. The mask drops the alpha.
    return px[size_t(int(y * 256)) * 256 + size_t(int(x * 256))] & 0xFFFFFF;
  }
  // Scales each channel by 0x1A / 0x80, where 0x80 stands for one, and rounds down. The sock body
  // F0 C0 80 becomes 30 27 1A.
  static uint32_t darkened(uint32_t c) {
    uint32_t out = 0;
    for (int k = 0; k < 24; k += 8) out |= ((c >> k & 0xFF) * 0x1A / 0x80) << k;
    return out;
  }

  std::unique_ptr<IeRenderVU> m_vu;
  struct SkinStampRelease {
    // Stamps are counted by reference, so the pointer gives up its reference instead of deleting
    // the object.
    void operator()(SkinStamp *s) const { s->decRefCount(); }
  };
  std::unique_ptr<SkinStamp, SkinStampRelease> m_stamp;
  IeBitmap *m_sheet = nullptr, *m_skin = nullptr;
  struct {
    IeTextureDecal *left, *right;
    IeBitmap *sheet;
    FileBuf *tattoos;
  } m_saved{};
};

TEST_F(SkinStamps, SleevesAndSocksInTheirColours) {
  // Middles of the sleeve, the mid sock body (front), and the mid logo.
  const float sleeve[2] = {0.3885f, 0.5195f}, midBody[2] = {0.897f, 0.4913f}, midLogo[2] = {0.956f, 0.5196f};
  // Where a column says kSkin, nothing may have been painted at that spot.
  const struct {
    SkinStamp::SockType sock;
    int flags;
    uint32_t sleeve, body, logo;
  } cases[] = {
      {SkinStamp::SockNone, 0x06, kWhite, kSkin, kSkin},  // both sleeve bits: the white sleeve
      {SkinStamp::SockNone, 0x04, kBlack, kSkin, kSkin},
      {SkinStamp::SockMid, SkinStamp::FlagDarkSocks, kSkin, darkened(kSockBody), kLogo},
      {SkinStamp::SockMid, 0, kSkin, kSockBody, kLogo},
      {SkinStamp::SockBare, 0, kSkin, kSkin, kSkin},
      {SkinStamp::SockLow, 0, kSkin, kSkin, kSkin},  // below the low sock
  };
  // All cases paint the same slot. The skin has to be laid down afresh each time, or the black
  // sleeve of the second case would still show in the third, which expects bare skin there.
  for (const auto &c : cases) {
    SkinStamp &s = stamp();
    s.PaintSkin(c.sock, c.flags, 0);
    // Both lists must hold something even for a bare leg without sleeves.
    ASSERT_FALSE(s.list(0).empty());
    ASSERT_FALSE(s.list(1).empty());
    const std::vector<uint32_t> px = painted();
    ASSERT_EQ(px.size(), 256u * 256u);
    EXPECT_EQ(at(px, sleeve[0], sleeve[1]), c.sleeve & 0xFFFFFF) << c.sock << " " << c.flags;
    EXPECT_EQ(at(px, midBody[0], midBody[1]), c.body & 0xFFFFFF) << c.sock << " " << c.flags;
    EXPECT_EQ(at(px, midLogo[0], midLogo[1]), c.logo & 0xFFFFFF) << c.sock << " " << c.flags;
  }
}

TEST_F(SkinStamps, TattoosFromTheTattooFile) {
  SkinStamp &s = stamp();
  // Without the file: none.
  short left = 0, right = 0;
  // Both sides start at 0, so finding -1 shows that the call wrote them.
  SkinStamp::FindTattoo(3, left, right);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(right, -1);
  s.SetTattoo(short(0), true);
  EXPECT_EQ(s.tattooKind(), 0);

  testdisc::DiscInUse disc(HOOP_TEST_DISC);
  // The order matters: the disc is put in use, then the file sectors are set up, and only then is
  // the tattoo file loaded.
  FileBuf::SetupGameFileSectors();
  ASSERT_TRUE(SkinStamp::LoadTattoos(pathTattooTex));
  SkinStamp::FindTattoo(-1, left, right);
  EXPECT_EQ(left, -1);
  SkinStamp::FindTattoo(1 << 20, left, right);  // past the table
  EXPECT_EQ(right, -1);
  const struct {
    short id;
    int kind;
  } cases[] = {{0, 1}, {short(0x8001), 2}, {-1, 0}, {7, 0} /* no such image */, {1, 1}};
  // As a short, 0x8001 is negative and still gives a tattoo, of kind 2, while -1 gives none, so
  // the sign alone does not mean an empty arm. Only id 7 passes false, which moves the stamp to
  // the right skin although no image is found.
  for (const auto &c : cases) {
    s.SetTattoo(c.id, c.id != 7);
    EXPECT_EQ(s.tattooKind(), c.kind) << c.id;
    EXPECT_EQ(s.target(), c.id != 7 ? SkinStamp::s_ltSkinTex : SkinStamp::s_rtSkinTex) << c.id;
    if (c.kind) {
      ASSERT_NE(s.tattoo(), nullptr);
      EXPECT_EQ(s.tattoo()->width(), 64);
    }
  }
}

}  // namespace
