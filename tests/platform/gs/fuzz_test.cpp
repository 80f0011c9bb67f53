// Random packets, register values and kicks never crash the GS or touch memory outside it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// Registers that drive drawing and transfers, so that random values reach every path.
const uint8_t kRegs[] = {gs::PRIM,     gs::RGBAQ,      gs::ST,        gs::UV,        gs::XYZF2,     gs::XYZ2,
                         gs::TEX0_1,   gs::TEX0_2,     gs::CLAMP_1,   gs::FOG,       gs::XYZF3,     gs::XYZ3,
                         gs::TEX1_1,   gs::TEX2_1,     gs::XYOFFSET_1, gs::PRMODECONT, gs::PRMODE,   gs::TEXCLUT,
                         gs::MIPTBP1_1, gs::MIPTBP2_1, gs::TEXA,      gs::FOGCOL,    gs::SCISSOR_1, gs::ALPHA_1,
                         gs::DIMX,     gs::DTHE,       gs::COLCLAMP,  gs::TEST_1,    gs::PABE,      gs::FBA_1,
                         gs::FRAME_1,  gs::ZBUF_1,     gs::BITBLTBUF, gs::TRXPOS,    gs::TRXREG,    gs::TRXDIR,
                         gs::HWREG};

TEST(GsFuzz, RandomInputNeverCrashes) {
  std::mt19937_64 rng(2024);
  gs::reset();
  gs::gifReset();
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<ee::Qword> q;
    // A+D writes of random values to the registers that matter, small sizes now and then so that the
    // textures and transfers stay quick.
    q.push_back(gs::makeGifTag(200, true, false, 0, gs::GIF_PACKED, 1, 0xE));
    for (int i = 0; i < 200; ++i) {
      uint8_t reg = kRegs[rng() % (sizeof kRegs)];
      uint64_t value = rng();
      if (reg == gs::TEX0_1 || reg == gs::TEX0_2) value &= ~(uint64_t(0xFF) << 26) | (uint64_t(rng() & 0x77) << 26);
      if (reg == gs::TRXREG) value &= 0x000000FF000000FFull;
      q.push_back(gs::makeAd(reg, value));
    }
    // Raw quadwords as tags and data, through every path.
    std::vector<ee::Qword> raw(64);
    for (auto& r : raw) r = ee::Qword{{uint32_t(rng()), uint32_t(rng()), uint32_t(rng()), uint32_t(rng())}};
    for (auto& r : raw)
      if (rng() % 2) r.w[1] = (r.w[1] & 0x0FFFFFFF) | 0x10000000u, r.w[0] &= 0x800F;   // short PACKED tags
    gs::gifTransfer(gs::GifPath::Path3, q.data(), uint32_t(q.size()));
    gs::gifTransfer(gs::GifPath::Path2, raw.data(), uint32_t(raw.size()));
    gs::gifKick(raw.data(), uint32_t(raw.size()), uint32_t(rng() % 64));
    gs::gifReset();
    gs::finish();
    ee::Qword back[4];
    gs::readImage(back, 4);
  }
  SUCCEED();
}

}  // namespace
