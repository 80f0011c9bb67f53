/*
 * Builds package images with the disc tool's writer, damages some of them, and checks that lookups
 * return the right bytes or nothing. Loaded places an image in a heap block of its exact size and
 * declares it through a FileBuf, which a lookup needs to know where the block ends. Lookups by
 * name and by index run on that block, and refused entries are recognised by the lines they print.
 * Nested packages and random damage go through the same path.
 */
#include "libraries/utilities/package.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"
#include "tools/discmaker/package_writer.h"

namespace {

// The terminator is left out, so "bee" is stored as 3 bytes.
dm::Bytes bytesOf(const char *s) { return dm::Bytes(s, s + std::strlen(s)); }

// A package image in heap memory of exactly its size, declared as a loaded file by a FileBuf over it,
// so that a read past its end is caught by the sanitizer run.
class Loaded {
 public:
  explicit Loaded(const dm::Bytes &image)
      : m_mem(new char[image.size() ? image.size() : 1]), m_buf(m_mem.get(), unsigned(image.size())) {
    if (!image.empty()) std::memcpy(m_mem.get(), image.data(), image.size());
  }
  const Package *operator->() const { return get(); }
  const Package *get() const { return reinterpret_cast<const Package *>(m_mem.get()); }
  char *at(size_t offset) const { return m_mem.get() + offset; }

 private:
  // Must stay declared before m_buf: members are built in this order and destroyed in reverse, so
  // the block exists before m_buf takes its address and outlives it.
  std::unique_ptr<char[]> m_mem;
  FileBuf m_buf;
};

// The name "a" appears twice, with different contents, to tell a first match from a last one. The
// tests below rely on the layout: a 4-byte count, then 44-byte entries with the offset at 4, the
// size at 8 and a 28-byte name at 16.
dm::Bytes threeFiles() {
  dm::Bytes out;
  dm::writePackage({{"a", bytesOf("first a")}, {"b", bytesOf("bee")}, {"a", bytesOf("second a!")}}, out);
  return out;
}

TEST(Package, FindsByNameFirstOrLastAndByIndex) {
  Loaded p(threeFiles());
  char *data;
  unsigned int size;
  // The form that returns a pointer gives the first match, while the one that fills data and size
  // gives the last.
  EXPECT_EQ(std::string(p->GetFile("a"), 7), "first a");
  p->GetFile("a", data, size);
  EXPECT_EQ(std::string(data, size), "second a!");
  p->GetFile(1, data, size);
  EXPECT_EQ(std::string(data, size), "bee");
  EXPECT_EQ(p->GetFile(1), data);
  EXPECT_EQ(p->GetFile("A"), nullptr);  // names compare exactly
  EXPECT_EQ(p->GetFile("c"), nullptr);
}

TEST(Package, IndexesOutsideTheTableFindNothing) {
  Loaded p(threeFiles());
  for (int i : {3, -1, 1000, INT32_MIN}) {
    // Both start with values no failed lookup may leave behind, so the checks prove that they are
    // reset to null and 0.
    char *data = reinterpret_cast<char *>(1);
    unsigned int size = 7;
    p->GetFile(i, data, size);
    EXPECT_EQ(data, nullptr) << i;
    EXPECT_EQ(size, 0u) << i;
    EXPECT_EQ(p->GetFile(i), nullptr) << i;
  }
}

TEST(Package, NoFilesWhenTheCountIsZeroOrLess) {
  for (int32_t n : {0, -1, INT32_MIN}) {
    // Room for one entry, which is given the name "a", so that only the count can make the lookup
    // fail.
    dm::Bytes image(4 + 44, 0);
    ulPutU32(image.data(), uint32_t(n));
    std::memcpy(&image[4 + 16], "a", 2);
    Loaded p(image);
    EXPECT_EQ(p->GetFile("a"), nullptr) << n;
    EXPECT_EQ(p->GetFile(0), nullptr) << n;
  }
}

// Each corruption of the three-file package, and what still reads: "b" by name and by index, and the
// last file by index.
TEST(Package, CorruptOrTruncatedImagesNeverReadOutsideTheirBlock) {
  // Two cases aim at 32-bit overflow. A count of 2^30 times 44 bytes is 11 x 2^32, which is 0 in
  // 32 bits, so a table check done that way would pass. A size of 0xFFFFFFF0 added to an offset
  // of, say, 200 gives 184, which looks in range. The flags also show that damage stays local: a
  // bad entry 1 leaves the last file readable, but a bad count or a cut table loses them all.
  struct Case {
    const char *what;
    void (*spoil)(dm::Bytes &);
    bool bByName, bByIndex, last;
  } cases[] = {
      {"count larger than the table", [](dm::Bytes &b) { ulPutU32(b.data(), 1000); }, false, false, false},
      {"count of 2^30", [](dm::Bytes &b) { ulPutU32(b.data(), 0x40000000); }, false, false, false},
      {"truncated inside the table", [](dm::Bytes &b) { b.resize(4 + 44 + 10); }, false, false, false},
      {"truncated inside the count", [](dm::Bytes &b) { b.resize(3); }, false, false, false},
      {"empty", [](dm::Bytes &b) { b.clear(); }, false, false, false},
      {"offset past the end", [](dm::Bytes &b) { ulPutU32(&b[4 + 44 + 4], uint32_t(b.size()) + 1); }, false, false, true},
      {"size past the end", [](dm::Bytes &b) { ulPutU32(&b[4 + 44 + 8], uint32_t(b.size())); }, false, false, true},
      {"offset + size wraps", [](dm::Bytes &b) { ulPutU32(&b[4 + 44 + 8], 0xFFFFFFF0u); }, false, false, true},
      {"name not terminated", [](dm::Bytes &b) { std::memset(&b[4 + 44 + 16], 'b', 28); }, false, true, true},
      {"another entry spoiled", [](dm::Bytes &b) { ulPutU32(&b[4 + 8], 0xFFFFFFFFu); }, true, true, true},
      {"truncated inside the last file", [](dm::Bytes &b) { b.resize(b.size() - 1); }, true, true, false},
  };
  for (const Case &c : cases) {
    dm::Bytes image = threeFiles();
    c.spoil(image);
    host::TraceCapture cap;
    Loaded p(image);
    char *data;
    unsigned int size;
    p->GetFile("b", data, size);
    EXPECT_EQ(data != nullptr, c.bByName) << c.what;
    EXPECT_EQ(p->GetFile(1) != nullptr, c.bByIndex) << c.what;
    p->GetFile(2, data, size);
    EXPECT_EQ(data != nullptr, c.last) << c.what;
    // Every spoiled entry is reported; an unterminated name only never matches.
    bool quiet = std::string(c.what) == "name not terminated";
    EXPECT_EQ(cap.linesStartingWith("OUT Package ").empty(), quiet) << c.what;
  }
}

TEST(Package, ABlockNoBufferDeclaredFindsNothing) {
  dm::Bytes image = threeFiles();
  host::TraceCapture cap;
  // The bytes are valid, but no FileBuf covers them, so the lookup has no end to check against and
  // refuses.
  const Package *p = reinterpret_cast<const Package *>(image.data());
  EXPECT_EQ(p->GetFile("b"), nullptr);
  ASSERT_EQ(cap.linesStartingWith("OUT Package ").size(), 1u);
  EXPECT_NE(cap.lines().back().find("not a loaded file"), std::string::npos);
}

TEST(Package, ANestedPackageIsBoundedByItsParent) {
  dm::Bytes inner = threeFiles(), outer;
  dm::writePackage({{"inner", inner}}, outer);
  Loaded p(outer);
  // No FileBuf is made for the inner package itself; its address lies inside the outer block, and
  // that is enough for lookups in it to work.
  const Package *nested = reinterpret_cast<const Package *>(p->GetFile("inner"));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(std::string(nested->GetFile(1), 3), "bee");
  FileBuf b(nested, "a");
  ASSERT_TRUE(b.Opened());
  EXPECT_EQ(std::string(b.m_data, b.m_size), "second a!");
}

// Random damage to a package must give answers inside the block, or none.
TEST(Package, SurvivesRandomDamage) {
  // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 rng(20240611);
  dm::Bytes base = threeFiles();
  const char *names[] = {"a", "b", "c", ""};
  for (int round = 0; round < 3000; ++round) {
    dm::Bytes image = base;
    int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      switch (rng() % 4) {
        case 0: image[rng() % image.size()] = uint8_t(rng()); break;
        // Choosing among the whole words of the image keeps the four written bytes inside it.
        case 1: ulPutU32(&image[(rng() % (image.size() / 4)) * 4], uint32_t(rng())); break;
        case 2: image.resize(rng() % (image.size() + 1)); break;
        case 3: image[(rng() % 3) * 44 + 4 + 16 + rng() % 28] = 'x'; break;
      }
      if (image.size() < 8) break;
    }
    Loaded p(image);
    const char *lo = p.at(0), *hi = p.at(0) + image.size();
    // Runs from one below the table to one past its three entries.
    for (int i = -1; i < 4; ++i) {
      char *data;
      unsigned int size;
      p->GetFile(i, data, size);
      if (data) {
        EXPECT_TRUE(data >= lo && data + size <= hi) << round;
      }
      char *d2 = p->GetFile(i);
      EXPECT_EQ(d2, data);
      if (data && size) {
        // Reads the last byte for real: volatile keeps the compiler from dropping the access, so
        // the sanitizer run sees a range that is too long.
        volatile char touch = data[size - 1];
        (void)touch;
      }
    }
    for (const char *n : names) {
      char *data;
      unsigned int size;
      p->GetFile(n, data, size);
      if (data) {
        EXPECT_TRUE(data >= lo && data + size <= hi) << round;
      }
      // Opening by name through a FileBuf must give a readable range as well, so its last byte is
      // touched too.
      FileBuf b(p.get(), n);
      if (b.Opened() && b.m_size) {
        volatile char touch = b.m_data[b.m_size - 1];
        (void)touch;
      }
    }
  }
}

}  // namespace
