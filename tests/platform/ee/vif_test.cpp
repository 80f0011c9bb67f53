#include "platform/ee/vif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/ee/hwreg.h"
#include "tests/platform/ee/transport_util.h"

namespace {

using namespace transport_test;
using ee::vifCode;
using ee::vifUnpack;
using Words = std::array<uint32_t, 4>;

class VifTest : public ::testing::Test {
 protected:
  void SetUp() override { resetTransport(); }
  void TearDown() override { resetTransport(); }

  // Feeds words to VIF1 (or VIF0) as one piece.
  static bool feed(std::vector<uint32_t> w, int unit = 1) {
    return (unit ? ee::vif1() : ee::vif0()).feed(w.data(), uint32_t(w.size()));
  }
  static Words vu1(uint32_t addr) {
    const ee::Qword &q = ee::vu1().at(addr);
    return {q.w[0], q.w[1], q.w[2], q.w[3]};
  }
  // Fills VU1 100..115 with a marker so that untouched and write-protected words show.
  static void prefill() {
    for (uint32_t a = 100; a < 116; ++a) ee::vu1().at(a) = ee::Qword{{0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}};
  }
};

// Packs bytes little-endian into words, the last one padded with zeros.
std::vector<uint32_t> packBytes(std::initializer_list<uint8_t> bytes) {
  std::vector<uint32_t> w((bytes.size() + 3) / 4, 0);
  size_t i = 0;
  for (uint8_t b : bytes) w[i / 4] |= uint32_t(b) << (8 * (i % 4)), ++i;
  return w;
}

struct FormatCase {
  const char *name;
  uint32_t format;
  bool usn;
  std::vector<uint32_t> data;  // two vectors' worth
  Words first, second;
};

const FormatCase kFormats[] = {
    {"S_32", ee::UNPACK_S_32, false, {0x11111111, 0x80000002},
     {0x11111111, 0x11111111, 0x11111111, 0x11111111}, {0x80000002, 0x80000002, 0x80000002, 0x80000002}},
    {"S_16", ee::UNPACK_S_16, false, packBytes({0x01, 0x80, 0xFF, 0x7F}),
     {0xFFFF8001, 0xFFFF8001, 0xFFFF8001, 0xFFFF8001}, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
    {"S_16_unsigned", ee::UNPACK_S_16, true, packBytes({0x01, 0x80, 0xFF, 0x7F}),
     {0x8001, 0x8001, 0x8001, 0x8001}, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
    {"S_8", ee::UNPACK_S_8, false, packBytes({0x80, 0x7F}),
     {0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80}, {0x7F, 0x7F, 0x7F, 0x7F}},
    {"S_8_unsigned", ee::UNPACK_S_8, true, packBytes({0x80, 0x7F}), {0x80, 0x80, 0x80, 0x80}, {0x7F, 0x7F, 0x7F, 0x7F}},
    {"V2_32", ee::UNPACK_V2_32, false, {1, 2, 0xFFFFFFFF, 4}, {1, 2, 0, 0}, {0xFFFFFFFF, 4, 0, 0}},
    {"V2_16", ee::UNPACK_V2_16, false, packBytes({0xFF, 0xFF, 2, 0, 3, 0, 0x00, 0x80}),
     {0xFFFFFFFF, 2, 0, 0}, {3, 0xFFFF8000, 0, 0}},
    {"V2_8_unsigned", ee::UNPACK_V2_8, true, packBytes({0xFF, 1, 2, 0x80}), {0xFF, 1, 0, 0}, {2, 0x80, 0, 0}},
    {"V3_32", ee::UNPACK_V3_32, false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 0}, {4, 5, 6, 0}},
    {"V3_16", ee::UNPACK_V3_16, false, packBytes({1, 0, 2, 0, 0xFE, 0xFF, 4, 0, 5, 0, 6, 0x80}),
     {1, 2, 0xFFFFFFFE, 0}, {4, 5, 0xFFFF8006, 0}},
    {"V3_8", ee::UNPACK_V3_8, false, packBytes({1, 2, 0xFD, 4, 5, 6}), {1, 2, 0xFFFFFFFD, 0}, {4, 5, 6, 0}},
    {"V4_32", ee::UNPACK_V4_32, false, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {"V4_16_unsigned", ee::UNPACK_V4_16, true, packBytes({1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 5, 0, 6, 0, 7, 0, 8, 0x80}),
     {1, 2, 3, 0xFFFF}, {5, 6, 7, 0x8008}},
    {"V4_8", ee::UNPACK_V4_8, false, packBytes({1, 2, 3, 0x84, 5, 6, 7, 8}), {1, 2, 3, 0xFFFFFF84}, {5, 6, 7, 8}},
    // 5:5:5:1 red 31 with alpha, then green 31 and blue 1.
    {"V4_5", ee::UNPACK_V4_5, false, packBytes({0x1F, 0x80, 0xE0, 0x07}), {0xF8, 0, 0, 0x80}, {0, 0xF8, 8, 0}},
};

class VifFormatTest : public VifTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(VifFormatTest, UnpacksTwoVectors) {
  const FormatCase &c = GetParam();
  prefill();
  std::vector<uint32_t> w = {vifCode(ee::VIF_STCYCL, 0, 0x0404), vifUnpack(c.format, 2, 100, false, false, c.usn)};
  w.insert(w.end(), c.data.begin(), c.data.end());
  ASSERT_TRUE(feed(w));
  EXPECT_EQ(vu1(100), c.first);
  EXPECT_EQ(vu1(101), c.second);
  EXPECT_EQ(vu1(102)[0], 0xEEEEEEEEu);
  // The next code starts right after the data, padded to a word.
  ASSERT_TRUE(feed({vifCode(ee::VIF_MARK, 0, 0x77)}));
  EXPECT_EQ(ee::vif1().regs().mark, 0x77u);
}

INSTANTIATE_TEST_SUITE_P(Formats, VifFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto &info) { return std::string(info.param.name); });

struct MaskCase {
  const char *name;
  uint32_t format;  // 4 vectors of this format, data words 0x10 * vector + element
  uint32_t mask, mode;
  bool masked;
  std::array<Words, 4> expected;
};

constexpr uint32_t R0 = 0x100, R1 = 0x200, R2 = 0x300, R3 = 0x400;  // row
constexpr uint32_t C0 = 0xC0, C1 = 0xC1, C2 = 0xC2, C3 = 0xC3;      // column
constexpr uint32_t E = 0xEEEEEEEE;                                  // untouched

const MaskCase kMasks[] = {
    {"w_from_row", ee::UNPACK_V3_32, 0x40404040, 0, true,
     {{{0x00, 0x01, 0x02, R3}, {0x10, 0x11, 0x12, R3}, {0x20, 0x21, 0x22, R3}, {0x30, 0x31, 0x32, R3}}}},
    {"z_and_w_from_row", ee::UNPACK_V2_32, 0x50505050, 0, true,
     {{{0x00, 0x01, R2, R3}, {0x10, 0x11, R2, R3}, {0x20, 0x21, R2, R3}, {0x30, 0x31, R2, R3}}}},
    {"data_row_column_protect", ee::UNPACK_V4_32, 0xE4E4E4E4, 0, true,
     {{{0x00, R1, C0, E}, {0x10, R1, C1, E}, {0x20, R1, C2, E}, {0x30, R1, C3, E}}}},
    {"mask_by_cycle", ee::UNPACK_V4_32, 0xFF00AA55, 0, true,
     {{{R0, R1, R2, R3}, {C1, C1, C1, C1}, {0x20, 0x21, 0x22, 0x23}, {E, E, E, E}}}},
    {"mask_ignored_without_the_bit", ee::UNPACK_V4_32, 0xFFFFFFFF, 0, false,
     {{{0x00, 0x01, 0x02, 0x03}, {0x10, 0x11, 0x12, 0x13}, {0x20, 0x21, 0x22, 0x23}, {0x30, 0x31, 0x32, 0x33}}}},
    {"offset_mode", ee::UNPACK_V4_32, 0, 1, false,
     {{{R0, R1 + 1, R2 + 2, R3 + 3},
       {R0 + 0x10, R1 + 0x11, R2 + 0x12, R3 + 0x13},
       {R0 + 0x20, R1 + 0x21, R2 + 0x22, R3 + 0x23},
       {R0 + 0x30, R1 + 0x31, R2 + 0x32, R3 + 0x33}}}},
    {"difference_mode_accumulates", ee::UNPACK_V4_32, 0, 2, false,
     {{{R0, R1 + 1, R2 + 2, R3 + 3},
       {R0 + 0x10, R1 + 0x12, R2 + 0x14, R3 + 0x16},
       {R0 + 0x30, R1 + 0x33, R2 + 0x36, R3 + 0x39},
       {R0 + 0x60, R1 + 0x64, R2 + 0x68, R3 + 0x6C}}}},
    // Every cycle alike and one element write-protected: the old word stays beside the data.
    {"w_protected", ee::UNPACK_V3_32, 0xC0C0C0C0, 0, true,
     {{{0x00, 0x01, 0x02, E}, {0x10, 0x11, 0x12, E}, {0x20, 0x21, 0x22, E}, {0x30, 0x31, 0x32, E}}}},
    {"x_from_row_w_protected_offset", ee::UNPACK_V4_32, 0xC1C1C1C1, 1, true,
     {{{R0, R1 + 1, R2 + 2, E},
       {R0, R1 + 0x11, R2 + 0x12, E},
       {R0, R1 + 0x21, R2 + 0x22, E},
       {R0, R1 + 0x31, R2 + 0x32, E}}}},
    {"offset_mode_only_on_data_elements", ee::UNPACK_V3_32, 0x40404040, 1, true,
     {{{R0, R1 + 1, R2 + 2, R3},
       {R0 + 0x10, R1 + 0x11, R2 + 0x12, R3},
       {R0 + 0x20, R1 + 0x21, R2 + 0x22, R3},
       {R0 + 0x30, R1 + 0x31, R2 + 0x32, R3}}}},
    // One cycle's fields unlike the others' (first, last): each cycle keeps its own.
    {"first_cycle_differs", ee::UNPACK_V4_32, 0x40404041, 0, true,
     {{{R0, 0x01, 0x02, R3}, {0x10, 0x11, 0x12, R3}, {0x20, 0x21, 0x22, R3}, {0x30, 0x31, 0x32, R3}}}},
    {"last_cycle_differs", ee::UNPACK_V4_32, 0x00404040, 0, true,
     {{{0x00, 0x01, 0x02, R3}, {0x10, 0x11, 0x12, R3}, {0x20, 0x21, 0x22, R3}, {0x30, 0x31, 0x32, 0x33}}}},
    // Difference mode with the same mask every cycle: the row adds up in the data elements only.
    {"difference_mode_w_from_row", ee::UNPACK_V4_32, 0x40404040, 2, true,
     {{{R0, R1 + 1, R2 + 2, R3},
       {R0 + 0x10, R1 + 0x12, R2 + 0x14, R3},
       {R0 + 0x30, R1 + 0x33, R2 + 0x36, R3},
       {R0 + 0x60, R1 + 0x64, R2 + 0x68, R3}}}},
};

class VifMaskTest : public VifTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(VifMaskTest, WritesTheExpectedWords) {
  const MaskCase &c = GetParam();
  prefill();
  const uint32_t elements = (c.format >> 2) + 1;
  std::vector<uint32_t> w = {vifCode(ee::VIF_STCYCL, 0, 0x0404), vifCode(ee::VIF_STMASK), c.mask,
                             vifCode(ee::VIF_STROW), R0, R1, R2, R3,
                             vifCode(ee::VIF_STCOL), C0, C1, C2, C3,
                             vifCode(ee::VIF_STMOD, 0, c.mode), vifUnpack(c.format, 4, 100, c.masked)};
  for (uint32_t v = 0; v < 4; ++v)
    for (uint32_t e = 0; e < elements; ++e) w.push_back(0x10 * v + e);
  ASSERT_TRUE(feed(w));
  for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(vu1(100 + v), c.expected[v]) << "vector " << v;
}

INSTANTIATE_TEST_SUITE_P(Masks, VifMaskTest, ::testing::ValuesIn(kMasks),
                         [](const auto &info) { return std::string(info.param.name); });

// A NOP (with or without the interrupt bit) leaves nothing but the CODE register, between codes
// and between a code and its data's next piece alike.
TEST_F(VifTest, NopsOnlySetTheCodeRegister) {
  prefill();
  const uint32_t interrupting = 0x80000000u | vifCode(ee::VIF_NOP, 7, 9);
  ASSERT_TRUE(feed({vifCode(ee::VIF_NOP, 0, 0x1234), vifCode(ee::VIF_MARK, 0, 0x55), interrupting}));
  EXPECT_EQ(ee::vif1().readReg(ee::VIFn_CODE), interrupting);
  EXPECT_EQ(ee::vif1().regs().mark, 0x55u);
  EXPECT_EQ(ee::vif1().readReg(ee::VIFn_STAT) & ee::VIF_STAT_VPS_WAIT, 0u);
  ASSERT_TRUE(feed({vifCode(ee::VIF_NOP), vifUnpack(ee::UNPACK_S_32, 2, 100), 0}));
  ASSERT_TRUE(feed({vifCode(ee::VIF_NOP), vifCode(ee::VIF_MARK, 0, 0x66)}));
  // The NOP was the unpack's second word of data; the MARK after it is a code.
  EXPECT_EQ(vu1(101), (Words{0, 0, 0, 0}));
  EXPECT_EQ(ee::vif1().regs().mark, 0x66u);
  EXPECT_EQ(ee::vif1().readReg(ee::VIFn_CODE), vifCode(ee::VIF_MARK, 0, 0x66));

  // A tag's two codes both NOPs; then the same tag to a VIF stopped by an error, which takes nothing.
  const uint32_t tag[2] = {vifCode(ee::VIF_NOP), interrupting};
  ASSERT_TRUE(ee::vif1().feedTag(tag));
  EXPECT_EQ(ee::vif1().readReg(ee::VIFn_CODE), interrupting);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(feed({vifCode(0x40)}));
  EXPECT_FALSE(ee::vif1().feedTag(tag));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("VIF1: stopped by an error"), std::string::npos) << out;
  EXPECT_EQ(ee::vif1().readReg(ee::VIFn_CODE), vifCode(0x40));
}

TEST_F(VifTest, WriteCyclesSkipAndFill) {
  prefill();
  // Skipping: CL 4, WL 2 writes two of every four addresses.
  ASSERT_TRUE(feed({vifCode(ee::VIF_STCYCL, 0, 0x0204), vifUnpack(ee::UNPACK_S_32, 4, 100), 1, 2, 3, 4}));
  EXPECT_EQ(vu1(100)[0], 1u);
  EXPECT_EQ(vu1(101)[0], 2u);
  EXPECT_EQ(vu1(102)[0], E);
  EXPECT_EQ(vu1(104)[0], 3u);
  EXPECT_EQ(vu1(105)[0], 4u);
  EXPECT_EQ(vu1(106)[0], E);

  // Filling: CL 2, WL 4 takes two inputs of every four writes; the others come from the row, or
  // from the column where the mask says so.
  ASSERT_TRUE(feed({vifCode(ee::VIF_STROW), R0, R1, R2, R3, vifCode(ee::VIF_STCOL), C0, C1, C2, C3,
                    vifCode(ee::VIF_STMASK), 0xAA000000, vifCode(ee::VIF_STCYCL, 0, 0x0402),
                    vifUnpack(ee::UNPACK_S_32, 7, 108, true), 7, 8, 9, 10}));
  const Words row = {R0, R1, R2, R3};
  const Words expected[8] = {{7, 7, 7, 7}, {8, 8, 8, 8}, row, {C3, C3, C3, C3}, {9, 9, 9, 9}, {10, 10, 10, 10}, row,
                             {E, E, E, E}};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(vu1(108 + i), expected[i]) << i;
}

TEST_F(VifTest, UnpackAddressesAddTopsOnVif1AndWrapAtTheEndOfMemory) {
  ASSERT_TRUE(feed({vifCode(ee::VIF_BASE, 0, 1000), vifCode(ee::VIF_OFFSET, 0, 10), vifCode(ee::VIF_STCYCL, 0, 0x0404),
                    vifUnpack(ee::UNPACK_S_32, 3, 22, false, true), 1, 2, 3}));
  EXPECT_EQ(vu1(1022)[0], 1u);
  EXPECT_EQ(vu1(1023)[0], 2u);
  EXPECT_EQ(vu1(0)[0], 3u);
  // VIF0 has no double buffer: the TOPS bit is ignored, and its 256 quadwords wrap.
  ASSERT_TRUE(feed({vifCode(ee::VIF_STCYCL, 0, 0x0404), vifUnpack(ee::UNPACK_S_32, 2, 0x3FF, false, true), 5, 6}, 0));
  EXPECT_EQ(ee::vu0().at(255).w[0], 5u);
  EXPECT_EQ(ee::vu0().at(0).w[0], 6u);
}

// The masked vector formats the meshes use, across the end of memory and with skipping write.
TEST_F(VifTest, MaskedUnpacksWrapAndSkip) {
  ASSERT_TRUE(feed({vifCode(ee::VIF_STROW), R0, R1, R2, R3, vifCode(ee::VIF_STMASK), 0x40404040,
                    vifCode(ee::VIF_STCYCL, 0, 0x0404), vifUnpack(ee::UNPACK_V3_32, 3, 1022, true), 1, 2, 3, 4, 5,
                    6, 7, 8, 9}));
  EXPECT_EQ(vu1(1022), (Words{1, 2, 3, R3}));
  EXPECT_EQ(vu1(1023), (Words{4, 5, 6, R3}));
  EXPECT_EQ(vu1(0), (Words{7, 8, 9, R3}));

  prefill();
  ASSERT_TRUE(feed({vifCode(ee::VIF_STMASK), 0x50505050, vifCode(ee::VIF_STMOD, 0, 1),
                    vifCode(ee::VIF_STCYCL, 0, 0x0203), vifUnpack(ee::UNPACK_V2_32, 4, 100, true), 1, 2, 3, 4, 5, 6,
                    7, 8}));
  const Words expected[6] = {{R0 + 1, R1 + 2, R2, R3}, {R0 + 3, R1 + 4, R2, R3}, {E, E, E, E},
                             {R0 + 5, R1 + 6, R2, R3}, {R0 + 7, R1 + 8, R2, R3}, {E, E, E, E}};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(vu1(100 + i), expected[i]) << i;
}

// Filling write of the 32-bit formats, against the write cycle worked out element by element: every
// block of WL takes CL inputs, then the row; the mask picks data, row, column or the old word per
// cycle, offset mode adds the row to the data only, and the writes wrap at the end of memory.
TEST_F(VifTest, FillingWriteOfWordFormatsMatchesTheCycleByCycleResult) {
  struct Format {
    uint32_t format, elements;
  };
  const Format formats[] = {{ee::UNPACK_S_32, 1}, {ee::UNPACK_V2_32, 2}, {ee::UNPACK_V3_32, 3}, {ee::UNPACK_V4_32, 4}};
  const uint32_t cycles[][2] = {{1, 2}, {2, 4}, {3, 4}, {1, 4}, {0, 3}, {5, 8}};   // CL, WL
  // No mask; a whole-vector one; each cycle unlike the others (data, row, column, kept in turn).
  const uint32_t masks[] = {0, 0x40404040, 0x1BE4936C, 0xFF00AA55};
  const uint32_t row[4] = {R0, R1, R2, R3}, col[4] = {C0, C1, C2, C3};
  for (const Format &f : formats)
    for (uint32_t mode : {0u, 1u})
      for (const auto &cw : cycles)
        for (uint32_t mask : masks)
          for (uint32_t addr : {100u, 1020u}) {
            const uint32_t cl = cw[0], wl = cw[1], n = 11;
            SCOPED_TRACE(testing::Message() << "format " << f.format << " mode " << mode << " CL " << cl << " WL "
                                            << wl << " mask " << std::hex << mask << " addr " << std::dec << addr);
            resetTransport();
            for (uint32_t i = 0; i < n; ++i) ee::vu1().at((addr + i) % 1024) = ee::Qword{{E, E + 1, E + 2, E + 3}};
            const uint32_t inputs = cl * (n / wl) + std::min(n % wl, cl);
            std::vector<uint32_t> data;
            for (uint32_t i = 0; i < inputs * f.elements; ++i) data.push_back(0x1000 * (i + 1) + i);
            std::vector<uint32_t> w = {vifCode(ee::VIF_STROW), R0, R1, R2, R3, vifCode(ee::VIF_STCOL), C0, C1, C2, C3,
                                       vifCode(ee::VIF_STMASK), mask, vifCode(ee::VIF_STMOD, 0, mode),
                                       vifCode(ee::VIF_STCYCL, 0, wl << 8 | cl),
                                       vifUnpack(f.format, n, addr, mask != 0)};
            w.insert(w.end(), data.begin(), data.end());
            ASSERT_TRUE(feed(w));
            uint32_t at = 0;
            for (uint32_t i = 0; i < n; ++i) {
              const uint32_t cycle = i % wl, c = std::min(cycle, 3u);
              Words expected;
              for (uint32_t e = 0; e < 4; ++e) {
                uint32_t x = row[e];
                if (cycle < cl) {
                  x = f.elements == 1 ? data[at] : e < f.elements ? data[at + e] : 0;
                  if (mode == 1) x += row[e];
                }
                const uint32_t m = (mask >> (8 * c + 2 * e)) & 3;
                expected[e] = m == 0 ? x : m == 1 ? row[e] : m == 2 ? col[c] : E + e;
              }
              if (cycle < cl) at += f.elements;
              EXPECT_EQ(vu1((addr + i) % 1024), expected) << "vector " << i;
            }
          }
}

// Plain and skipping write (CL >= WL) of the 32-bit formats, against the write cycle worked out
// element by element, for the masks the packets use (one set of fields every cycle: data, row, kept)
// and for masks that differ by cycle; unmasked V4-32 runs of every length around the short-run
// copy; writes that wrap at the end of VU1 memory and of VIF0's smaller one.
TEST_F(VifTest, WriteOfWordFormatsMatchesTheCycleByCycleResult) {
  struct Format {
    uint32_t format, elements;
  };
  const Format formats[] = {{ee::UNPACK_S_32, 1}, {ee::UNPACK_V2_32, 2}, {ee::UNPACK_V3_32, 3}, {ee::UNPACK_V4_32, 4}};
  const uint32_t cycles[][2] = {{4, 4}, {1, 1}, {8, 8}, {4, 2}, {3, 1}};   // CL, WL
  struct Mask {
    uint32_t mask;
    bool masked;
  };
  const Mask masks[] = {{0, false},          {0, true},           {0x40404040, true}, {0xC0C0C0C0, true},
                        {0xC1C1C1C1, true},  {0x55555555, true},  {0xFFFFFFFF, true}, {0x1BE4936C, true},
                        {0xFF00AA55, true},  {0x0000FFFF, true},  {0xAAAAAAAA, true}};
  const uint32_t row[4] = {R0, R1, R2, R3}, col[4] = {C0, C1, C2, C3};
  for (int unit : {1, 0})
    for (const Format &f : formats)
      for (uint32_t mode : {0u, 1u})
        for (const auto &cw : cycles)
          for (const Mask &mk : masks)
            for (uint32_t addr : {100u, 1020u})
              for (uint32_t n : {1u, 5u, 16u, 17u, 40u}) {
                const uint32_t cl = cw[0], wl = cw[1], memQwc = unit ? 1024 : 256;
                SCOPED_TRACE(testing::Message() << "unit " << unit << " format " << f.format << " mode " << mode
                                                << " CL " << cl << " WL " << wl << " mask " << std::hex << mk.mask
                                                << (mk.masked ? " masked" : "") << " addr " << std::dec << addr
                                                << " n " << n);
                resetTransport();
                ee::Vu &vu = unit ? ee::vu1() : ee::vu0();
                const auto destOf = [&](uint32_t i) { return (addr + i / wl * cl + i % wl) % memQwc; };
                for (uint32_t i = 0; i < memQwc; ++i) vu.at(i) = ee::Qword{{E, E + 1, E + 2, E + 3}};
                std::vector<uint32_t> data;
                for (uint32_t i = 0; i < n * f.elements; ++i) data.push_back(0x1000 * (i + 1) + i);
                std::vector<uint32_t> w = {vifCode(ee::VIF_STROW), R0, R1, R2, R3, vifCode(ee::VIF_STCOL), C0, C1, C2, C3,
                                           vifCode(ee::VIF_STMASK), mk.mask, vifCode(ee::VIF_STMOD, 0, mode),
                                           vifCode(ee::VIF_STCYCL, 0, wl << 8 | cl),
                                           vifUnpack(f.format, n, addr, mk.masked)};
                w.insert(w.end(), data.begin(), data.end());
                ASSERT_TRUE(feed(w, unit));
                std::vector<Words> expected(memQwc, Words{E, E + 1, E + 2, E + 3});
                for (uint32_t i = 0; i < n; ++i) {
                  const uint32_t c = std::min(i % wl, 3u);
                  Words &x = expected[destOf(i)];
                  for (uint32_t e = 0; e < 4; ++e) {
                    uint32_t v = f.elements == 1 ? data[i] : e < f.elements ? data[i * f.elements + e] : 0;
                    if (mode == 1) v += row[e];
                    const uint32_t m = mk.masked ? (mk.mask >> (8 * c + 2 * e)) & 3 : 0;
                    x[e] = m == 0 ? v : m == 1 ? row[e] : m == 2 ? col[c] : x[e];
                  }
                }
                for (uint32_t a = 0; a < memQwc; ++a) {
                  const ee::Qword &q = vu.at(a);
                  ASSERT_EQ((Words{q.w[0], q.w[1], q.w[2], q.w[3]}), expected[a]) << "address " << a;
                }
              }
}

// The same mask again after new row and column registers: the new values are written.
TEST_F(VifTest, AMaskedUnpackTakesTheRowAndColumnAsTheyAreNow) {
  for (uint32_t r : {R3, R3 + 5}) {
    ASSERT_TRUE(feed({vifCode(ee::VIF_STROW), R0, R1, R2, r, vifCode(ee::VIF_STCOL), C0, r, C2, C3,
                      vifCode(ee::VIF_STMASK), 0x8040, vifCode(ee::VIF_STCYCL, 0, 0x0404),
                      vifUnpack(ee::UNPACK_V3_32, 2, 100, true), 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(vu1(100), (Words{1, 2, 3, r}));
    EXPECT_EQ(vu1(101), (Words{4, 5, 6, r})) << "column 1";
  }
}

TEST_F(VifTest, DataInPiecesGivesTheSameResultAsInOne) {
  std::vector<uint32_t> w = {vifCode(ee::VIF_STCYCL, 0, 0x0404), vifUnpack(ee::UNPACK_V3_16, 3, 200)};
  for (uint32_t i = 0; i < 5; ++i) w.push_back(0x00020001 + i * 0x00020002);
  // A DIRECT that starts mid-quadword, so its data is not quadword aligned either.
  w.push_back(vifCode(ee::VIF_DIRECT, 0, 2));
  const ee::Qword q[2] = {adTag(1), gs::makeAd(0x3D, 0xABCDEF)};
  for (const ee::Qword &x : q) w.insert(w.end(), x.w, x.w + 4);

  GsLog whole;
  ASSERT_TRUE(feed(w));
  const Words a = vu1(200), b = vu1(201), c = vu1(202);
  const auto writes = whole.writes;
  ASSERT_EQ(writes.size(), 1u);

  resetTransport();
  GsLog pieces;
  for (size_t at = 0, step = 1; at < w.size(); at += step, step = step % 3 + 1)
    ASSERT_TRUE(ee::vif1().feed(w.data() + at, uint32_t(std::min(step, w.size() - at))));
  EXPECT_EQ(vu1(200), a);
  EXPECT_EQ(vu1(201), b);
  EXPECT_EQ(vu1(202), c);
  EXPECT_EQ(pieces.writes, writes);
  EXPECT_EQ(a, (Words{1, 2, 3, 0}));
}

struct BadCode {
  const char *name;
  int unit;
  uint32_t code;
};

const BadCode kBadCodes[] = {
    {"vif0_direct", 0, vifCode(ee::VIF_DIRECT, 0, 1)},  {"vif0_base", 0, vifCode(ee::VIF_BASE, 0, 1)},
    {"vif0_offset", 0, vifCode(ee::VIF_OFFSET, 0, 1)},  {"vif0_mskpath3", 0, vifCode(ee::VIF_MSKPATH3)},
    {"vif0_flusha", 0, vifCode(ee::VIF_FLUSHA)},        {"unknown_command", 1, vifCode(0x40)},
    {"unpack_s_5", 1, vifCode(0x63, 1, 0)},             {"stmod_3", 1, vifCode(ee::VIF_STMOD, 0, 3)},
};

class VifBadCodeTest : public VifTest, public ::testing::WithParamInterface<BadCode> {};

TEST_P(VifBadCodeTest, StopsTheVifUntilTheStallIsCancelled) {
  const BadCode &c = GetParam();
  ee::Vif &vif = c.unit ? ee::vif1() : ee::vif0();
  const uint32_t stat = (c.unit ? ee::VIF1_BASE_ADDR : ee::VIF0_BASE_ADDR) + ee::VIFn_STAT;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(feed({c.code}, c.unit));
  EXPECT_FALSE(feed({vifCode(ee::VIF_MARK, 0, 1)}, c.unit));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("undefined VIF code"), std::string::npos) << out;
  EXPECT_TRUE(ee::hwRead32(stat) & ee::VIF_STAT_ER1);
  vif.writeReg(ee::VIFn_FBRST, ee::VIF_FBRST_STC);
  EXPECT_TRUE(feed({vifCode(ee::VIF_MARK, 0, 1)}, c.unit));
  // With the error masked the same code passes as a NOP.
  vif.writeReg(ee::VIFn_ERR, ee::VIF_ERR_ME1);
  EXPECT_TRUE(feed({c.code, vifCode(ee::VIF_MARK, 0, 2)}, c.unit));
  EXPECT_EQ(vif.regs().mark, 2u);
}

INSTANTIATE_TEST_SUITE_P(Codes, VifBadCodeTest, ::testing::ValuesIn(kBadCodes),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
