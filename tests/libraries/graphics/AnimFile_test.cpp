/*
 * Checks the loader that turns an IEA file into an IeAnimation bound to the transforms of a small
 * face tree. Files are encoded with the disc tool's writer and reach the loader by name, by disc
 * sector, from memory or out of a package. The tests then compare the channels, the duration and
 * the console lines, or the refusal. An animation does not own its tracks and its channels point
 * into the face, so Loaded frees the tracks and must go before the face does. The last parts check
 * the writer itself, feed mutated files to the loader and try names that leave the data root.
 */
#include "libraries/graphics/AnimFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "game/viewer/cdloc.h"
#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/heap.h"
#include "platform/host/trace.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/iea_writer.h"
#include "tools/discmaker/package_writer.h"

using scene_test::expectNear;

namespace {

// A head: the root "face" with the transforms "lidL" and "jaw", and "brow", a group that is no
// transform.
struct Face {
  Face() : root(scene_test::transform("face", {scene_test::transform("lidL"), scene_test::transform("jaw"),
                                                scene_test::group("brow")})) {}
  ~Face() { scene_test::destroyTree(root); }
  // Gives null for a node that exists but is not a transform, as well as for a name that is not
  // found.
  IeTransform *node(const char *name) const { return dynamic_cast<IeTransform *>(root->findNode(name)); }
  IeTransform *root;
};

// The animation a load returned, with the tracks it holds (which the animation does not own).
struct Loaded {
  ~Loaded() { reset(); }
  // The tracks are freed first because they can only be reached through the animation's channels.
  // Either track pointer may be null, which delete accepts, and clearing the animation pointer
  // lets the destructor run after an explicit reset.
  void reset() {
    if (!anim) return;
    for (const IeAnimation::AnimChannel &c : anim->channels()) {
      delete c.position;
      delete c.rotation;
    }
    delete anim;
    anim = nullptr;
  }
  IeAnimation *anim = nullptr;
};

// The console lines a call printed, without the file buffer's own.
std::vector<std::string> messages(const host::TraceCapture &cap) {
  std::vector<std::string> out;
  for (const std::string &l : cap.linesStartingWith("OUT "))
    if (l.rfind("OUT FileBuf:", 0) != 0) out.push_back(l.substr(4));
  return out;
}

// The path carries only the address and the size, not a copy, so the caller must keep the buffer
// alive while the path is in use.
FilePath memoryPath(const void *data, size_t size) {
  FilePath p("", "");
  p.m_kind = FilePath::kMemory;
  p.m_a = reinterpret_cast<uintptr_t>(data);
  p.m_b = size;
  return p;
}

dm::IeaRecord record(const std::string &target, std::vector<dm::IeaPosKey> pos, std::vector<dm::IeaRotKey> rot = {}) {
  dm::IeaRecord r;
  r.target = target;
  r.pos = std::move(pos);
  r.rot = std::move(rot);
  return r;
}

class IeaOnDisc : public ::testing::Test {
 protected:
  // The folder is static and would otherwise carry over into the next test.
  void TearDown() override { IeAnimFile::s_path.clear(); }
  void put(const std::string &rel, const dm::Bytes &bytes) { disc.writeData(rel, bytes); }
  // Frees the previous result first, so a test can load repeatedly. The loader then starts from a
  // null pointer, and a failed load leaves nothing from the earlier one to be mistaken for a
  // result.
  bool load(const FilePath &path) {
    loaded.reset();
    IeAnimFile file(path);
    return file.load(face.root, loaded.anim);
  }
  // Members are destroyed in reverse order: the animation first, then the face its channels point
  // to, and the disc last.
  testdisc::TempDisc disc;
  Face face;
  Loaded loaded;
};

TEST_F(IeaOnDisc, ReadsChannelsAndDurationFromTwoRecords) {
  // An empty string from the check means that it found no problem with the records.
  ASSERT_EQ(dm::checkIea(dm::sampleIeaRecords()), "");
  put("ANIM/FACE.IEA", dm::encodeIea(dm::sampleIeaRecords()));
  host::TraceCapture cap;
  ASSERT_TRUE(load(FilePath("face", "ANIM\\")));
  EXPECT_EQ(messages(cap), std::vector<std::string>{"loading animation... face.iea"});

  IeAnimation *anim = loaded.anim;
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->state(), IeAction::Halted);
  EXPECT_EQ(anim->playMode(), IeAnimation::PlayOnce);
  EXPECT_EQ(anim->rate(), 1.0f);
  EXPECT_EQ(anim->duration(), 2.0f);  // the jaw's last key; the lid ends at 0.5 s
  ASSERT_EQ(anim->channels().size(), 2u);
  const IeAnimation::AnimChannel &lid = anim->channels()[0], &jaw = anim->channels()[1];
  EXPECT_EQ(lid.transform, face.node("lidL"));
  EXPECT_EQ(lid.position, nullptr);  // one position key: counted, not stored
  ASSERT_NE(lid.rotation, nullptr);
  EXPECT_EQ(lid.rotation->numKeys(), 3);
  EXPECT_EQ(jaw.transform, face.node("jaw"));
  EXPECT_EQ(jaw.rotation, nullptr);
  ASSERT_NE(jaw.position, nullptr);
  EXPECT_EQ(jaw.position->numKeys(), 3);

  // Times passed to act() are on the same clock as start(), so 10.125 is 0.125 s into the
  // animation and 11.5 is 1.5 s into it.
  anim->start(10);
  anim->act(10.125f);  // half-way to the lid's 90-degree key about x
  // A quarter turn about x has sqrt(0.5) for both the sine and the cosine of its half angle. The
  // slerp to 0.5 makes it an eighth turn, so the diagonal element compared below is cos 45
  // degrees, about 0.707.
  Quat want = Quat().slerp(0.5f, Quat(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
  Mat3 m;
  want.extractMatrix(m);
  EXPECT_NEAR(face.node("lidL")->rotation()(1, 1), m(1, 1), 1e-5f);
  EXPECT_NEAR(face.node("lidL")->rotation()(1, 2), m(1, 2), 1e-5f);
  expectNear(face.node("jaw")->translation(), Vec3(0, -0.03125f, 0));
  anim->act(11.5f);
  expectNear(face.node("jaw")->translation(), Vec3(0, -0.125f, 0.25f));
  // The start at 10 plus the duration of 2 s is 12, and an animation played once halts on reaching
  // its end.
  anim->act(12.0f);
  EXPECT_EQ(anim->state(), IeAction::Halted);
}

TEST_F(IeaOnDisc, CompletesNamesWithTheFolderAndTheExtension) {
  struct Case {
    const char *folder, *name, *dir, *onDisc, *printed;
  } cases[] = {
      {"", "face", "ANIM\\", "ANIM/FACE.IEA", "face.iea"},
      {"HEADS\\", "face", "ANIM\\", "HEADS/FACE.IEA", "face.iea"},  // the folder for names without one
      {"HEADS\\", "anim/face", "", "ANIM/FACE.IEA", "anim/face.iea"},  // a name with a folder keeps it
      {"", "face.bin", "ANIM\\", "ANIM/FACE.BIN", "face.bin"},      // a name with a dot keeps it
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.onDisc);
    // Each case gets a disc of its own. Several cases expect the same file, so one left by an
    // earlier case could hide a wrongly completed path.
    testdisc::TempDisc own;
    own.writeData(c.onDisc, dm::encodeIea(dm::sampleIeaRecords()));
    // This folder only fills in for a name that has none. With "HEADS\\" set, "face" is found in
    // HEADS although the path's own directory is ANIM, while "anim/face" still goes to ANIM. The
    // printed name gains the extension but not the folder.
    IeAnimFile::s_path = c.folder;
    host::TraceCapture cap;
    EXPECT_TRUE(load(FilePath(c.name, c.dir)));
    EXPECT_EQ(messages(cap), std::vector<std::string>{std::string("loading animation... ") + c.printed});
  }
}

TEST_F(IeaOnDisc, AHeaderAloneIsAnEmptyAnimation) {
  put("E.IEA", dm::encodeIea({}));
  // No records is a valid file, not a failure: the result is a real animation with no channels and
  // a duration of 0.
  ASSERT_TRUE(load(FilePath("e", "")));
  EXPECT_TRUE(loaded.anim->channels().empty());
  EXPECT_EQ(loaded.anim->duration(), 0.0f);
}

TEST_F(IeaOnDisc, TheFirstRecordForATransformWinsAndLaterOnesStayInStep) {
  std::vector<dm::IeaRecord> records = {
      record("jaw", {{0, 1, 1, 1}, {1, 2, 2, 2}}),
      record("jaw", {{0, 9, 9, 9}, {4, 8, 8, 8}, {5, 7, 7, 7}}, {{0, 0, 0, 0, 1}, {1, 0, 1, 0, 0}}),
      record("lidL", {{0, 3, 3, 3}, {0.5f, 4, 4, 4}}),
  };
  put("T.IEA", dm::encodeIea(records));
  ASSERT_TRUE(load(FilePath("t", "")));
  // Three records give two channels. The repeated jaw record is dropped, but its three position
  // and two rotation keys must still be stepped over, or the lid's record would be read from the
  // wrong place.
  ASSERT_EQ(loaded.anim->channels().size(), 2u);
  const IeAnimation::AnimChannel &jaw = loaded.anim->channels()[0], &lid = loaded.anim->channels()[1];
  EXPECT_EQ(jaw.position->key(1).position, Vec3(2, 2, 2));
  // Records for one transform are not merged: the first has no rotation keys, so the rotation
  // stays null although the dropped record had two.
  EXPECT_EQ(jaw.rotation, nullptr);
  EXPECT_EQ(lid.position->key(1).position, Vec3(4, 4, 4));
  EXPECT_EQ(loaded.anim->duration(), 1.0f);  // the dropped record's 5 s do not count
}

TEST_F(IeaOnDisc, TrailingBytesShorterThanAHeaderEndTheFile) {
  dm::Bytes bytes = dm::encodeIea({record("jaw", {{0, 1, 1, 1}, {1, 2, 2, 2}})});
  // These seven bytes begin with a valid tag but are too few for the 72-byte header of a record,
  // so they count as the end of the file and not as corruption.
  bytes.insert(bytes.end(), {'A', 'N', 'I', 'M', 0, 0, 0});
  put("T.IEA", bytes);
  host::TraceCapture cap;
  ASSERT_TRUE(load(FilePath("t", "")));
  EXPECT_EQ(loaded.anim->channels().size(), 1u);
  EXPECT_EQ(messages(cap).size(), 1u);  // the loading line only
}

// Every way a file can be refused, with what the console shows.
TEST_F(IeaOnDisc, EachFailureHasItsMessage) {
  const std::string kCorrupt = "Animation file corrupted.", kAborted = "Load aborted.";
  const std::string kNotIea = "animation file is not a valid IEA file.";
  const std::string kIes = "Looks like an IES file not an IEA file.";
  const std::string kNoTarget = "Could not find transform for this animation.";
  // A sound record that the helpers below damage in one respect at a time, so a refusal can be put
  // down to that one change.
  auto good = [] { return record("jaw", {{0, 1, 1, 1}, {1, 2, 2, 2}}); };
  // The tag goes on the second of two records, so the reader has already accepted one when it
  // meets the tag.
  auto tagged = [&](const char *tag) {
    dm::IeaRecord r = good();
    r.tag = tag;
    return dm::encodeIea({good(), r});
  };
  // Overrides the counts stored in the file while the record still holds just two position keys. A
  // position key takes 16 bytes, and 0x7FFFFFFF times 16 wraps to -16 in 32 bits, so a size check
  // done in 32-bit arithmetic could let that count through.
  auto withCounts = [&](int32_t pos, int32_t rot) {
    dm::IeaRecord r = good();
    r.posCount = pos;
    r.rotCount = rot;
    return dm::encodeIea({r});
  };
  // Shortens the file from its end. Four bytes off a record with two position keys falls inside
  // the last key, and two bytes off a record without keys falls inside its 8 bytes of counts.
  auto cut = [](dm::Bytes b, size_t drop) {
    b.resize(b.size() - drop);
    return b;
  };
  // The file header takes 72 bytes, so the first record starts at 72. Its name field starts 40
  // bytes further on and is 32 bytes long, which ends the 72-byte record header.
  dm::Bytes unnamed = dm::encodeIea({good()});
  std::memset(&unnamed[72 + 40], 'x', 32);  // a name that fills its field: no NUL
  dm::Bytes wrongSignature = dm::encodeIea({good()});
  wrongSignature[3] = '2';

  struct Case {
    const char *what;
    dm::Bytes bytes;
    std::vector<std::string> said;
  } cases[] = {
      {"short header", dm::Bytes{'I', 'E', 'S', '1', 0, 0}, {kNotIea}},
      {"wrong signature", wrongSignature, {kNotIea}},
      {"root's own name", dm::encodeIea({record("face", {})}), {kNoTarget, kAborted}},
      {"a group, not a transform", dm::encodeIea({record("brow", {})}), {kNoTarget, kAborted}},
      {"nothing of that name", dm::encodeIea({good(), record("ear", {})}), {kNoTarget, kAborted}},
      {"model record first", tagged("TRAN"), {kIes, kAborted}},
      {"model record later", tagged("MESH"), {kIes, kAborted}},
      {"joint record", tagged("JOIN"), {kIes, kAborted}},
      {"pivot transform record", tagged("TRNX"), {kCorrupt, kAborted}},
      {"blend animation record", tagged("ANMB"), {kCorrupt, kAborted}},
      {"unknown tag", tagged("\x01\x02zz"), {kCorrupt, kAborted}},
      // Counts, sizes and values the file cannot back.
      {"count beyond the file", withCounts(0x7FFFFFFF, 0), {kCorrupt, kAborted}},
      {"rotation count beyond the file", withCounts(2, 100000), {kCorrupt, kAborted}},
      {"cut inside the keys", cut(dm::encodeIea({good()}), 4), {kCorrupt, kAborted}},
      {"cut inside the counts", cut(dm::encodeIea({record("jaw", {})}), 2), {kCorrupt, kAborted}},
      {"times that go back", dm::encodeIea({record("jaw", {{1, 0, 0, 0}, {0.5f, 1, 1, 1}})}), {kCorrupt, kAborted}},
      {"two keys at one time", dm::encodeIea({record("jaw", {}, {{1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}})}), {kCorrupt, kAborted}},
      {"a value that is no number", dm::encodeIea({record("jaw", {{0, 0, 0, 0}, {1, NAN, 0, 0}})}), {kCorrupt, kAborted}},
      {"a name without its NUL", unnamed, {kCorrupt, kAborted}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    put("BAD.IEA", c.bytes);
    host::TraceCapture cap;
    IeAnimation before;
    // The pointer goes in non-null and refers to a local object. The loader must therefore null it
    // on failure without deleting what it pointed to.
    IeAnimation *result = &before;  // cleared even so
    IeAnimFile file(FilePath("bad", ""));
    EXPECT_FALSE(file.load(face.root, result));
    EXPECT_EQ(result, nullptr);
    std::vector<std::string> want = {"loading animation... bad.iea"};
    // The loading line is expected even for a refused file, because the file was found and opened.
    // A bad file header adds one message, while a bad record adds its reason and then the abort
    // line.
    want.insert(want.end(), c.said.begin(), c.said.end());
    EXPECT_EQ(messages(cap), want);
  }
}

TEST_F(IeaOnDisc, AMissingFileFailsQuietly) {
  host::TraceCapture cap;
  EXPECT_FALSE(load(FilePath("nothing", "ANIM\\")));
  EXPECT_EQ(loaded.anim, nullptr);
  // Not even the loading line appears when the file cannot be found.
  EXPECT_TRUE(messages(cap).empty());
}

TEST_F(IeaOnDisc, AFailedLoadLeavesNothingBehind) {
  dm::IeaRecord bad = record("lidL", {});
  bad.tag = "JUNK";
  // Two sound records come before the bad one, so the load fails after it has already accepted
  // data that it must release again.
  dm::Bytes bytes = dm::encodeIea({dm::sampleIeaRecords()[0], dm::sampleIeaRecords()[1], bad});
  put("BAD.IEA", bytes);
  ASSERT_FALSE(load(FilePath("bad", "")));  // first use: the disc's own bookkeeping settles
  ee::HeapStats before = ee::eeHeapStats();
  // Only this second failure is measured. Live blocks and bytes must both match, so a leak of any
  // heap block within the counted heap shows up.
  ASSERT_FALSE(load(FilePath("bad", "")));
  ee::HeapStats after = ee::eeHeapStats();
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  EXPECT_EQ(after.liveBytes, before.liveBytes);
}

TEST_F(IeaOnDisc, ReadsByDiscSector) {
  // Looks up a map entry by its full path below the game data folder. An unknown name falls back
  // to the first entry, so a misspelt path would select another file's key and not stop the test
  // here.
  auto entry = [](const char *below) -> const MapFileEntry & {
    std::string want = std::string("\\HOOPDEMO\\GAMEDATA\\") + below;
    for (const MapFileEntry &e : mapFile)
      if (want == e.path) return e;
    return mapFile[0];
  };
  dm::Bytes good = dm::encodeIea(dm::sampleIeaRecords());
  put("HEADS/HEADS.DAT", good);
  // At 100 bytes this is longer than the 72-byte file header, so it is refused for its contents
  // and not for its length.
  put("HEADS/HAIR.DAT", dm::Bytes(100, 0));
  FileBuf::SetupGameFileSectors();
  int headsKey = int(entry("HEADS\\HEADS.DAT").key), hairKey = int(entry("HEADS\\HAIR.DAT").key);
  host::TraceCapture cap;
  // With two integers the path names a file by its sector key and size instead of by name.
  EXPECT_TRUE(load(FilePath(headsKey, int(good.size()))));
  EXPECT_EQ(loaded.anim->channels().size(), 2u);
  // A file by sector that is no animation file is refused without the named file's message.
  EXPECT_FALSE(load(FilePath(hairKey, 100)));
  EXPECT_EQ(messages(cap), (std::vector<std::string>{"loading sector... " + std::to_string(headsKey),
                                                     "loading sector... " + std::to_string(hairKey)}));
}

TEST(IeAnimFile, ReadsTheStandInDiscsSample) {
  // Unlike the tests above, this one writes no file and reads a sample that is already on the test
  // disc.
  testdisc::DiscInUse use(HOOP_TEST_DISC);
  Face face;
  Loaded loaded;
  IeAnimFile file(FilePath("sample", "TESTDATA\\"));
  ASSERT_TRUE(file.load(face.root, loaded.anim));
  EXPECT_EQ(loaded.anim->channels().size(), 2u);
  EXPECT_EQ(loaded.anim->duration(), 2.0f);
}

TEST(IeAnimFile, ReadsFromMemoryWithoutMessages) {
  Face face;
  dm::Bytes bytes = dm::encodeIea(dm::sampleIeaRecords());
  // The copy is exactly as long as the file, so a memory checker can catch a read past its end.
  std::unique_ptr<char[]> image(new char[bytes.size()]);
  std::memcpy(image.get(), bytes.data(), bytes.size());
  host::TraceCapture cap;
  Loaded loaded;
  IeAnimFile file(memoryPath(image.get(), bytes.size()));
  ASSERT_TRUE(file.load(face.root, loaded.anim));
  EXPECT_EQ(loaded.anim->channels().size(), 2u);
  // The first animation must be freed here, because the next load clears the pointer and its
  // tracks could no longer be reached.
  loaded.reset();
  // Forty bytes do not hold the 72-byte file header, so the load fails. From memory even that
  // failure prints nothing.
  IeAnimFile half(memoryPath(image.get(), 40));
  EXPECT_FALSE(half.load(face.root, loaded.anim));
  EXPECT_TRUE(messages(cap).empty());
}

// A head's package holds its facial animation as file 13.
TEST(IeAnimFile, ReadsAFileOfAPackage) {
  std::vector<dm::PackageItem> items;
  // Fourteen items give the indices 0 to 13. Each starts as 8 filler bytes holding its own index,
  // and the last is then replaced by the animation.
  for (int i = 0; i < 14; ++i) items.push_back({"f" + std::to_string(i), dm::Bytes(8, uint8_t(i))});
  items[13].bytes = dm::encodeIea(dm::sampleIeaRecords());
  dm::Bytes image;
  ASSERT_TRUE(dm::writePackage(items, image));
  std::unique_ptr<char[]> block(new char[image.size()]);
  std::memcpy(block.get(), image.data(), image.size());
  FileBuf pak(memoryPath(block.get(), image.size()));
  // The package is read in place from the buffer's data, so the buffer must outlive the paths made
  // from it.
  auto *package = reinterpret_cast<Package *>(pak.m_data);
  Face face;
  Loaded loaded;
  IeAnimFile file(FilePath(package, 13));
  ASSERT_TRUE(file.load(face.root, loaded.anim));
  EXPECT_EQ(loaded.anim->channels().size(), 2u);
  // File 12 still holds its 8 filler bytes, too few for an animation header, so the load must
  // fail.
  IeAnimFile notAnimation(FilePath(package, 12));
  EXPECT_FALSE(notAnimation.load(face.root, loaded.anim));
}

// The tool reads back what it writes, and its check names what the system would refuse.
TEST(IeaWriter, RoundTripAndCheck) {
  std::vector<dm::IeaRecord> back;
  std::string problem;
  ASSERT_TRUE(dm::readIea(dm::encodeIea(dm::sampleIeaRecords()), back, problem)) << problem;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].target, "lidL");
  EXPECT_EQ(back[0].pos.size(), 1u);
  EXPECT_EQ(back[1].pos[2].z, 0.5f);
  // Encoding the decoded records again must give identical bytes, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(dm::encodeIea(back), dm::encodeIea(dm::sampleIeaRecords()));
  // Sizes: the header, then 72 + 8 + 20 x 3 for the lid and 72 + 8 + 16 x 3 for the jaw.
  EXPECT_EQ(dm::encodeIea(dm::sampleIeaRecords()).size(), 72u + 140u + 128u);

  // The name field is 32 bytes including its NUL, so 31 characters is the longest name that fits.
  dm::IeaRecord longName = record(std::string(32, 'n'), {});
  // Both keys are at time 1. Times must rise strictly, so equal ones are refused just like falling
  // ones.
  dm::IeaRecord backwards = record("jaw", {{1, 0, 0, 0}, {1, 0, 0, 0}});
  EXPECT_NE(dm::checkIea({longName}), "");
  EXPECT_NE(dm::checkIea({backwards}), "");
  dm::Bytes cutShort = dm::encodeIea(dm::sampleIeaRecords());
  // Losing a single byte cuts into the last key, which is enough for the tool's own reader to
  // refuse the file.
  cutShort.resize(cutShort.size() - 1);
  EXPECT_FALSE(dm::readIea(cutShort, back, problem));
}

// A seeded random mutator over sound files: whatever the bytes, the reader stays inside its buffer
// (the sanitizer build checks every access) and either returns an animation or refuses the file.
TEST(IeAnimFile, MutatedFilesNeverReadOutsideTheirBuffer) {
  Face face;
  std::vector<dm::Bytes> seeds = {
      dm::encodeIea(dm::sampleIeaRecords()),
      dm::encodeIea({record("jaw", {{0, 1, 1, 1}, {1, 2, 2, 2}, {2, 3, 3, 3}}, {{0, 0, 0, 0, 1}, {2, 0, 1, 0, 0}}),
                     record("lidL", {{0, 0, 0, 0}}, {{0, 0, 0, 0, 1}, {0.5f, 0, 0, 1, 0}})}),
  };
  const uint32_t words[] = {0,          1,          2,          3,          0xFFFFFFFF, 0x7FFFFFFF,
                            0x80000000, 0x00010000, 0x7FC00000, 0x7F800000, 0x4D494E41, 0x4E415254};
  const char *const tags[] = {"ANIM", "TRAN", "TRNX", "SKIN"};
  // The seed is fixed, so every run makes the same sequence of edits and the round number in a
  // failure message leads back to the same file.
  std::mt19937 rng(0x1EA5EED);
  // Gives a number from 0 to n - 1, or 0 when n is 0, which avoids a modulo by zero once a file
  // has been cut to nothing.
  auto below = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  int loadedCount = 0;
  for (int round = 0; round < 20000; ++round) {
    dm::Bytes b = seeds[below(seeds.size())];
    // One to four edits are stacked on a fresh copy of a seed, so a later edit works on what the
    // earlier ones left, possibly an empty file.
    int edits = 1 + int(below(4));
    for (int e = 0; e < edits; ++e) {
      switch (below(5)) {
        case 0:
          if (!b.empty()) b[below(b.size())] ^= uint8_t(1u << below(8));
          break;
        case 1:
          if (b.size() >= 4) {
            // Rounds down to a multiple of four. The file and record headers are 72 bytes and keys
            // are made of 4-byte values, so in an otherwise unshifted file the word replaces a
            // whole count, time or value, low byte first.
            size_t at = below(b.size() / 4) * 4;
            uint32_t w = words[below(std::size(words))];
            for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(w >> (8 * i));
          }
          break;
        case 2:
          // The new length runs from 0 up to the present size, so the file can lose everything or
          // stay as it is.
          b.resize(below(b.size() + 1));
          break;
        case 3: {
          size_t from = below(b.size() + 1), n = below(b.size() - from + 1);
          // The slice is copied out first because a vector must not be given iterators into itself
          // to insert. Putting it back elsewhere can repeat parts of records or shift all that
          // follows out of step.
          dm::Bytes slice(b.begin() + long(from), b.begin() + long(from + n));
          b.insert(b.begin() + long(below(b.size() + 1)), slice.begin(), slice.end());
          break;
        }
        default:
          // Offset 72 is the tag of the first record, and the size check keeps the four bytes
          // written inside the file.
          if (b.size() > 76) std::memcpy(&b[72], tags[below(std::size(tags))], 4);
          break;
      }
    }
    // An allocation of exactly the file's size, so a read past its end is an error.
    std::unique_ptr<char[]> image(new char[b.size() ? b.size() : 1]);
    std::memcpy(image.get(), b.data(), b.size());
    Loaded loaded;
    IeAnimFile file(memoryPath(image.get(), b.size()));
    bool ok = file.load(face.root, loaded.anim);
    // The return value and the pointer must agree: a true result comes with an animation, a false
    // one with null.
    ASSERT_EQ(ok, loaded.anim != nullptr) << "round " << round;
    if (!ok) continue;
    ++loadedCount;
    // An accepted file must also survive being played, since bad key data might only do harm
    // there. The times go backwards from 1.7 to 0.1 and then jump to 9, beyond the end of the
    // unedited seeds, whose last keys are at 2 s.
    loaded.anim->setPlayMode(IeAnimation::PlayLoop, 0);
    loaded.anim->setMorphFrames(0, 7, 1.0f);
    loaded.anim->start(0);
    for (float t : {0.0f, 0.3f, 1.7f, 0.1f, 9.0f}) loaded.anim->act(t);
  }
  EXPECT_GT(loadedCount, 0);  // some mutations leave a loadable file
}

}  // namespace

TEST_F(IeaOnDisc, NamesThatLeaveTheDataRootOpenNothing) {
  // The file really exists, so the failures below come from the form of the names and not from a
  // missing file. They try climbing out with "..", an absolute path and a device prefix, and each
  // must fail as quietly as a missing file.
  disc.write("OUTSIDE.IEA", dm::encodeIea(dm::sampleIeaRecords()));
  for (const char *name : {"../../OUTSIDE.IEA", "/OUTSIDE.IEA", "host:OUTSIDE.IEA"}) {
    SCOPED_TRACE(name);
    host::TraceCapture cap;
    EXPECT_FALSE(load(FilePath(name, "")));
    EXPECT_TRUE(messages(cap).empty());
  }
}
