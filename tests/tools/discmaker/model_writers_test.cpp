/*
 * Checks the disc tool's model and texture writers by size, by round trip and by refusal. The
 * model tests build records from the shared fixtures, hold payload lengths against hand-worked
 * formulas, write a whole set out and read it back, and feed the checker sets that it has to turn
 * down. The texture test encodes an indexed image, looks at where two palette entries were stored,
 * and then reads the image back.
 */
#include <gtest/gtest.h>

#include "tests/libraries/graphics/model_fixtures.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/ies_writer.h"

namespace {

using namespace model_test;

// Binds three vertices wholly to joint 0, which makes a skin payload of 44 + 20 * 3 = 104 bytes.
std::vector<dm::IesSkinWeight> weights3() {
  std::vector<dm::IesSkinWeight> w(3);
  for (dm::IesSkinWeight &x : w) x.joint[0] = 0, x.weight[0] = 1;
  return w;
}

// Every record kind the writer makes has the size the format's formula gives
// from its counts.
TEST(IesWriter, EachRecordHasTheFormatsSize) {
  // The target count and the arrays have to agree: 3 targets for 6 vertices need 18 positions and
  // 18 normals.
  dm::IesMesh blend = deformable(dm::kIesBlend, 6, "m");
  blend.format = 0xD3;
  blend.targets = 3;
  blend.targetPositions.assign(18, {});
  blend.targetNormals.assign(18, {});
  dm::IesMesh colored = triangleList(9, "m", 0x17);
  struct Case {
    IesRecord record;
    size_t size;
  } cases[] = {
      {dm::iesTransform("t", "root", {}), 40},
      {dm::iesPivotTransform("p", "root", {}, {}), 52},
      {dm::iesJoint("j", "root", {}), 144},
      {dm::iesMaterial("m", {}), 228},
      {dm::iesTexture("x", "x.gst", 3), 76},
      // 44 + 44 G + 8 P + 4 I + 12 V positions + 12 V normals + 8 V UVs + 16 V colours
      {dm::iesMesh("c", "root", colored), 44 + 44 + 8 + 4 * 9 + (12 + 12 + 8 + 16) * 9},
      // ... + 12 V T target positions + 12 V T target normals
      {dm::iesMesh("b", "root", blend), 44 + 44 + 8 + 4 * 6 + (12 + 12 + 8) * 6 + 2 * 12 * 6 * 3},
      // A card set: positions and colours only.
      {dm::iesMesh("cards", "root", cardSet(5)), 44 + 44 + 8 + (12 + 16) * 10},
      {dm::iesSkin("s", weights3()), 44 + 20 * 3},
      {dm::iesCluster("c", {"a", "b"}, {{1, 0}, {1, 1}, {0, -1}}), 8 + 32 * 2 + 8 * 3},
      {dm::iesAnimation("a", {{0, {}}}, {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}}), 8 + 20 * 5},  // one position key: absent
      {dm::iesAnimation("a", {{0, {}}, {1, {}}, {2, {}}}, {}), 8 + 16 * 3},
      {dm::iesBlendAnimation("b", {0, 1}, std::vector<std::vector<float>>(10, {0, 0, 0})), 12 + 4 * 2 + 4 * 3 * 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.record.tag + " " + c.record.name);
    // The same number is checked twice, once against the bytes really written and once against the
    // size worked out from the payload's own contents. A writer and a size function that drifted
    // together would still miss the hand formula. For the coloured mesh of 9 vertices that is 44 +
    // 44 + 8 + 36 + 48 * 9 = 564.
    EXPECT_EQ(c.record.payload.size(), c.size);
    EXPECT_EQ(dm::iesPayloadSize(c.record.tag, c.record.payload.data(), c.record.payload.size()), c.size);
  }
}

TEST(IesWriter, TheToolReadsBackWhatItWrites) {
  std::vector<IesRecord> records = allKindsRecords("T/");
  // The fixture's plain mesh names a missing material on purpose; disc data
  // never does.
  for (IesRecord &r : records)
    if (r.name == "plainShape") r = dm::iesMesh("plainShape", "body", triangleList(6, "skinMat"));
  // An empty string means accepted. The set has to pass first, or a failed read below would not
  // tell whether the input or the reader was at fault.
  ASSERT_EQ(dm::checkIes(records), "");
  std::vector<IesRecord> back;
  std::string problem;
  ASSERT_TRUE(dm::readIes(dm::encodeIes(records), back, problem)) << problem;
  // Fatal, because the loop indexes both lists by the count of the one read back.
  ASSERT_EQ(back.size(), records.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].tag, records[i].tag);
    EXPECT_EQ(back[i].name, records[i].name);
    EXPECT_EQ(back[i].parent, records[i].parent);
    EXPECT_EQ(back[i].payload, records[i].payload);
  }
}

// Where a case is about format bits on a mesh with material "m", that material is written first,
// so the missing material cannot be what gets refused. Only a non-empty answer is asked for, so
// the wording may change freely.
TEST(IesWriter, TheCheckRefusesWhatTheSystemCouldNotUse) {
  dm::IesMesh normalsOnCards = cardSet(1);
  normalsOnCards.format |= dm::kIesNormal;
  dm::IesMesh normalsWithoutUVs = triangleList(3, "m");
  normalsWithoutUVs.format = dm::kIesPosition | dm::kIesNormal;
  dm::IesMesh targetsOnPlain = triangleList(3, "m");
  targetsOnPlain.format |= dm::kIesTargetPositions;
  struct Case {
    const char *what;
    std::vector<IesRecord> records;
  } cases[] = {
      {"a material that is not written", {dm::iesMesh("x", "root", triangleList(3, "m"))}},
      {"a parent that is not written", {dm::iesTransform("x", "nowhere", {})}},
      {"normals on a card set", {dm::iesMesh("x", "root", normalsOnCards)}},
      {"normals without UVs", {dm::iesMaterial("m", {}), dm::iesMesh("x", "root", normalsWithoutUVs)}},
      {"blend bits on a plain mesh", {dm::iesMaterial("m", {}), dm::iesMesh("x", "root", targetsOnPlain)}},
      {"weights for a mesh that is no skin", {dm::iesSkin("x", weights3())}},
  };
  for (const Case &c : cases) EXPECT_NE(dm::checkIes(c.records), "") << c.what;
}

TEST(GstWriter, TheToolReadsBackWhatItWritesWithPalettesInStorageOrder) {
  dm::GstImage t8 = dm::indexedGst(16, 16, dm::kPsmT8, 2, 0, std::vector<dm::Rgba>(256, dm::Rgba{}), [](int x, int y) {
    return (x + y) & 255;
  });
  // Giving each entry its own index as its colour lets a stored word tell which logical entry it
  // came from.
  for (int i = 0; i < 256; ++i) t8.palette[size_t(i)] = uint32_t(i);
  // The palette starts at byte 32 with four bytes an entry, so position 16 lies at 32 + 64 = 96.
  dm::Bytes bytes = dm::encodeGst(t8);
  // Logical entry 8 is stored at position 16 and entry 16 at 8.
  EXPECT_EQ(dm::get32(bytes, 32 + 4 * 16), 8u);
  EXPECT_EQ(dm::get32(bytes, 32 + 4 * 8), 16u);
  dm::GstImage back;
  std::string problem;
  ASSERT_TRUE(dm::readGst(bytes, back, problem)) << problem;
  // The palette is compared in logical order, so the reader has to undo the swap the writer made.
  EXPECT_EQ(back.palette, t8.palette);
  EXPECT_EQ(back.levels, t8.levels);
  // Losing a single byte at the end is enough to make the read fail.
  bytes.pop_back();
  EXPECT_FALSE(dm::readGst(bytes, back, problem));
}

}  // namespace
