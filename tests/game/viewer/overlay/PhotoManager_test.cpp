// The photo manager over the disc tool's own photo package: which photo each player shows, the
// slot cache, the generic photo for ids the table does not hold and for damaged streams, and
// damaged files.
#include "game/viewer/overlay/PhotoManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/support/mutator.h"
#include "tools/discmaker/photo_content.h"

namespace {

using osd_test::LoadedPackage;

// The setup block's players: side s, roster k has player id 12 s + k, as on the disc.
class Photos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole setup block is copied byte by byte, since tests change its game type and sub type
    // as well as players. TearDown copies it back in one go.
    m_block.assign(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
    std::string why;
    ASSERT_TRUE(dm::loadClubTable(m_table, why)) << why;
    for (int side = 0; side < kTeams; ++side)
      for (int k = 0; k < kRosterSize; ++k) PlayerInfo[side][k].m_playerId = uint16_t(side * kRosterSize + k);
    m_files = dm::photoFiles(m_table);
  }
  void TearDown() override {
    // The photos are released while the test's own setup block is still in place; only then is the
    // old block restored.
    m_photos.release();
    std::memcpy(overlay, m_block.data(), m_block.size());
  }
  // Compares the pixels with the picture the disc tool makes for that photo id. A null bitmap
  // counts as not showing it.
  bool shows(IeBitmap *b, int photoId) const {
    const dm::Bytes want = dm::photoPicture(m_table, photoId);
    return b && std::memcmp(b->pixels(), want.data(), want.size()) == 0;
  }
  // photoFiles puts the palette first and photos.dat second, and the tests below rely on that
  // order when they index m_files.
  dm::Bytes &photosDat() { return m_files[1].bytes; }

  std::vector<uint8_t> m_block;
  dm::ClubTable m_table;
  std::vector<dm::PackageItem> m_files;
  PhotoManager m_photos;
};

// The offsets are compiled in and not read from the disc, so a change in the tool's stream sizes
// has to be matched in photoOffsets. Entries i and i + 1 bound the stream of photo i, which the
// damage test below uses.
TEST_F(Photos, TheCompiledOffsetsAreThoseOfTheToolsFile) {
  std::vector<uint32_t> offsets;
  std::string why;
  ASSERT_TRUE(dm::photoStreamOffsets(photosDat(), offsets, why)) << why;
  ASSERT_EQ(offsets.size(), size_t(kPhotoOffsets));
  for (int i = 0; i < kPhotoOffsets; ++i) ASSERT_EQ(offsets[size_t(i)], photoOffsets[i]) << i;
}

// Each slot owns one bitmap that is refilled in place, so the pointer b stays valid and shows
// player 4 after the second player is loaded. A slot remembers only its current player: loading 3,
// 3, 4, 3 unpacks three times, as only the immediate repeat is free.
TEST_F(Photos, ASlotUnpacksOnlyWhenItsPlayerChanges) {
  LoadedPackage pack(m_files);
  m_photos.init(pack.get());
  IeBitmap *b = m_photos.load(3, 1);
  EXPECT_TRUE(shows(b, 3));
  EXPECT_EQ(m_photos.load(3, 1), b);
  EXPECT_EQ(m_photos.m_unpacked, 1);
  m_photos.load(4, 1);
  EXPECT_TRUE(shows(b, 4));
  m_photos.load(3, 1);
  EXPECT_EQ(m_photos.m_unpacked, 3);
  // Two slots may hold one player; the away side's players follow the home side's twelve.
  EXPECT_TRUE(shows(m_photos.load(3, 2), 3));
  // Player 17 is side 1, roster 5, since each side has twelve players.
  EXPECT_TRUE(shows(m_photos.load(12 + 5, 0), 17));
  EXPECT_EQ(m_photos.m_slotPlayer[2], 3);
}

// Slot 7 is clamped to 4 and -2 to 0. The call returns that slot's bitmap as it stands and ignores
// the player asked for, so slot 4 keeps showing player 6 and slot 0 stays empty.
TEST_F(Photos, SlotsOutsideTheFiveAreClampedAndLoadNothing) {
  LoadedPackage pack(m_files);
  m_photos.init(pack.get());
  IeBitmap *four = m_photos.load(6, 4);
  const int unpacked = m_photos.m_unpacked;
  EXPECT_EQ(m_photos.load(3, 7), four);
  EXPECT_TRUE(shows(four, 6));
  EXPECT_EQ(m_photos.load(3, -2), m_photos.getBitmap(0));
  EXPECT_EQ(m_photos.getBitmap(9), four);
  EXPECT_EQ(m_photos.m_unpacked, unpacked);
  EXPECT_EQ(m_photos.m_slotPlayer[0], int8_t(PhotoManager::kEmpty));
}

// Ids from 420 up have no photo in the table, whether or not they belong to created players. Game
// type 9 with sub type 3 treats everyone as created, so even id 7 loses its own photo.
TEST_F(Photos, PlayersTheTableDoesNotHoldShowTheGenericPhoto) {
  struct Case {
    const char *what;
    uint16_t id;
    uint32_t gameType, subType;
    int photo;
  } cases[] = {
      {"a rostered id", 7, GameTypeMatch, 0, 7},
      {"created player", 440, GameTypeMatch, 0, PhotoManager::kGenericPhoto},
      {"past the table, not created", 425, GameTypeMatch, 0, PhotoManager::kGenericPhoto},
      {"the first id past the table", 420, GameTypeMatch, 0, PhotoManager::kGenericPhoto},
      {"development league: everybody created", 7, 9, 3, PhotoManager::kGenericPhoto},
  };
  for (const Case &c : cases) {
    overlay->m_gameType = c.gameType;
    overlay->m_subType = c.subType;
    PlayerInfo[0][2].m_playerId = c.id;
    LoadedPackage pack(m_files);
    // The same player and slot are used in every case, so init has to empty the slot cache;
    // otherwise the second case would still show photo 7.
    m_photos.init(pack.get());
    EXPECT_TRUE(shows(m_photos.load(2, 0), c.photo)) << c.what;
  }
}

TEST_F(Photos, ADamagedStreamShowsTheGenericPhotoAndIsTriedAgain) {
  // Player 3's stream broken in its middle, its length kept.
  const uint32_t from = photoOffsets[3], to = photoOffsets[4];
  // Sixteen bytes from the middle of the stream are changed. XOR with a non-zero value alters each
  // of them for certain, and as no byte is added or removed the other players' streams stay at
  // their offsets.
  for (uint32_t i = from + (to - from) / 2; i < from + (to - from) / 2 + 16; ++i) photosDat()[i] ^= 0x5A;
  LoadedPackage pack(m_files);
  m_photos.init(pack.get());
  EXPECT_TRUE(shows(m_photos.load(3, 1), PhotoManager::kGenericPhoto));
  // The slot is left marked empty although it shows the generic photo. If it were marked as
  // holding player 3, the next load would take the cached picture and never try the stream again.
  EXPECT_EQ(m_photos.m_slotPlayer[1], int8_t(PhotoManager::kEmpty));
  const int unpacked = m_photos.m_unpacked;
  m_photos.load(3, 1);
  EXPECT_GT(m_photos.m_unpacked, unpacked);
  EXPECT_TRUE(shows(m_photos.load(4, 1), 4));
}

// The two files fail separately: without usable photos the pixels are zero but the palette is
// good, and without a usable palette the pixels are good but the entries are zero. The short
// palette has 1000 of the 1024 bytes, all 7, so a partial copy would give itself away at entry
// 200, which lies at bytes 800 to 803.
TEST_F(Photos, MissingOrDamagedFilesLeaveBlankPhotos) {
  const dm::Bytes blank(dm::kPhotoBytes, 0);
  struct Case {
    const char *what;
    std::vector<dm::PackageItem> files;
    bool blankPixels, clearPalette;
  } cases[] = {
      {"no photos.dat", {m_files[0]}, true, false},
      {"a short photos.dat", {m_files[0], {"photos.dat", dm::Bytes(photosDat().begin(), photosDat().begin() + 100)}}, true, false},
      {"no palette", {m_files[1]}, false, true},
      {"a short palette", {{"photoPal.dat", dm::Bytes(1000, 7)}, m_files[1]}, false, true},
  };
  for (const Case &c : cases) {
    LoadedPackage pack(c.files);
    m_photos.init(pack.get());
    IeBitmap *b = m_photos.load(5, 0);
    ASSERT_NE(b, nullptr) << c.what;
    EXPECT_EQ(std::memcmp(b->pixels(), blank.data(), blank.size()) == 0, c.blankPixels) << c.what;
    EXPECT_EQ(m_photos.m_palette->getEntry(200) == 0, c.clearPalette) << c.what;
  }
  // With no package at all, load must still return a bitmap, so callers need no null check for a
  // slot.
  m_photos.init(nullptr);
  ASSERT_NE(m_photos.load(5, 0), nullptr);
  EXPECT_EQ(m_photos.m_palette->getEntry(200), 0u);
}

TEST_F(Photos, ThePaletteIsReadInPlainOrder) {
  LoadedPackage pack(m_files);
  m_photos.init(pack.get());
  const dm::Bytes &pal = m_files[0].bytes;
  // The GS can store a 256-entry palette with entries 8 to 15 and 16 to 23 of each block of 32
  // swapped. Indices 8, 16 and 200 would differ under that order, while 1 and 24 would not.
  for (int i : {1, 8, 16, 24, 200}) {
    const uint32_t want = uint32_t(pal[size_t(4 * i)] | pal[size_t(4 * i + 1)] << 8 | pal[size_t(4 * i + 2)] << 16 |
                                   uint32_t(pal[size_t(4 * i + 3)]) << 24);
    EXPECT_EQ(m_photos.m_palette->getEntry(i), want) << i;
  }
}

TEST_F(Photos, MutatedPhotoFilesNeverReadOutsideTheirData) {
  testsupport::Mutator m{11};
  for (int round = 0; round < 40; ++round) {
    std::vector<dm::PackageItem> damaged = m_files;
    for (dm::PackageItem &f : damaged)
      if (m.next(2)) f.bytes = m.mutate(f.bytes);
    LoadedPackage pack(damaged);
    m_photos.init(pack.get());
    // A damaged photo has no picture to compare with, so only the presence of a bitmap is asked
    // for. Taking the player modulo 5 sends the players through all five slots.
    for (int player = 0; player < PhotoManager::kPlayers; ++player) ASSERT_NE(m_photos.load(player, player % 5), nullptr);
  }
  // The whole package mutated, through the fuzz target, which also looks for memory left behind.
  const fuzz::Target *target = testsupport::targetNamed("photos");
  ASSERT_NE(target, nullptr);
  // Findings of the fuzz target are turned into test failures. The handler is cleared at the end
  // so that it does not act on later tests.
  fuzz::setFindingHandler([](const std::string &what) { ADD_FAILURE() << what; });
  dm::Bytes image;
  dm::writePackage(m_files, image);
  // The undamaged package runs first, so a finding there points at the normal path and not at the
  // damage.
  fuzz::runInput(*target, image.data(), image.size());
  for (int round = 0; round < 30; ++round) {
    const dm::Bytes damaged = m.mutate(image);
    fuzz::runInput(*target, damaged.data(), damaged.size());
  }
  fuzz::setFindingHandler(nullptr);
}

}  // namespace
