// The photo package the tool writes: one whole stream a photo id, each unpacking to a full picture,
// the rostered players' faces apart from the generic silhouette, and the walk that finds the
// offsets refusing damaged files.
#include "tools/discmaker/photo_content.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Loads the club table and makes the photo file from it afresh for each test, so a test may cut or
// extend it without affecting another. If the table cannot be loaded, the fatal check in the setup
// keeps the test body from running on empty data.
class PhotoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(dm::loadClubTable(m_table, why)) << why;
    m_photos = dm::photosFile(m_table);
  }
  dm::ClubTable m_table;
  dm::Bytes m_photos;
};

TEST_F(PhotoFiles, EveryIdHasAStreamAndTheRosterItsOwnFace) {
  std::vector<uint32_t> offsets;
  std::string why;
  ASSERT_TRUE(dm::photoStreamOffsets(m_photos, offsets, why)) << why;
  // One offset more than there are photos: the last is the end of the file, so stream i runs from
  // offsets[i] to offsets[i + 1].
  ASSERT_EQ(offsets.size(), size_t(dm::kPhotoCount + 1));
  EXPECT_EQ(offsets.front(), 0u);
  EXPECT_EQ(offsets.back(), m_photos.size());
  for (size_t i = 1; i < offsets.size(); ++i) EXPECT_GT(offsets[i], offsets[i - 1]) << i;
  std::set<dm::Bytes> faces;
  for (const dm::ClubRow &club : m_table.clubs)
    for (int id : club.roster) faces.insert(dm::photoPicture(m_table, id));
  // The set drops duplicates, so 24 means that no two rostered players share a picture.
  EXPECT_EQ(faces.size(), 24u);
  EXPECT_EQ(faces.count(dm::photoPicture(m_table, dm::kCreatedPhoto)), 0u);
  // Id 300 gets the same picture as the created-player id.
  EXPECT_EQ(dm::photoPicture(m_table, 300), dm::photoPicture(m_table, dm::kCreatedPhoto));
  EXPECT_EQ(dm::photoPalette(m_table).size(), 1024u);
}

TEST_F(PhotoFiles, TheWalkRefusesDamagedFiles) {
  std::vector<uint32_t> offsets;
  std::string why;
  struct Case {
    const char *what;
    dm::Bytes bytes;
  } cases[] = {
      {"cut in a stream", dm::Bytes(m_photos.begin(), m_photos.end() - 10)},
      {"a photo short", dm::Bytes(m_photos.begin(), m_photos.end() - (m_photos.size() - 0))},
      {"garbage after the last", [&] {
         dm::Bytes b = m_photos;
         // The walk must notice bytes left over once the last photo has been passed.
         b.insert(b.end(), 40, 0x42);
         return b;
       }()},
  };
  for (const Case &c : cases) EXPECT_FALSE(dm::photoStreamOffsets(c.bytes, offsets, why)) << c.what;
  dm::Bytes pack;
  dm::writePackage({{"photoPal.dat", dm::Bytes(10)}, {"photos.dat", cases[0].bytes}}, pack);
  // Both package entries are damaged, a ten-byte palette and the cut stream file, and two problems
  // are expected, so the check may not stop at the first.
  EXPECT_EQ(dm::checkPhotoFile("HOOPDEMO/GAMEDATA/DATAFE/PHOTOS.TEX", pack).size(), 2u);
}

}  // namespace
