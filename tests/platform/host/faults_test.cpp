/*
 * Loads fault directives from text and queries them: take uses up one count, value reads a number
 * or returns the given fallback, find returns the directive itself, and loadText answers an empty
 * string or an error message.
 */
#include "platform/host/faults.h"

#include <gtest/gtest.h>

namespace {

TEST(Faults, CountedDirectivesRunOut) {
  host::Faults f;
  ASSERT_EQ(f.loadText("module PADMAN.IRX fail 2\n# a comment\n\ncd read-refuse DATAFE\\LOADGM.TEX 1\n"), "");
  EXPECT_TRUE(f.take("module", {"PADMAN.IRX", "fail"}));
  EXPECT_TRUE(f.take("module", {"PADMAN.IRX", "fail"}));
  EXPECT_FALSE(f.take("module", {"PADMAN.IRX", "fail"}));
  EXPECT_FALSE(f.take("module", {"SIO2MAN.IRX", "fail"}));
  // The star in the query matches whatever word the directive has there, here the file name; its
  // count of 1 is then spent.
  EXPECT_TRUE(f.take("cd", {"read-refuse", "*"}));
  EXPECT_FALSE(f.take("cd", {"read-refuse", "*"}));
}

TEST(Faults, ValuesAndWordsWithoutNumbers) {
  host::Faults f;
  ASSERT_EQ(f.loadText("sif latency 3\npool limit 0x300000\ncd missing \\HOOPDEMO\\X.DAT\nsnd stream-read stall\n"), "");
  EXPECT_EQ(f.value("sif", {"latency"}, 1), 3u);
  EXPECT_EQ(f.value("pool", {"limit"}, 0), 0x300000u);
  // No read-latency line was loaded, so the fallback 9 comes back.
  EXPECT_EQ(f.value("cd", {"read-latency"}, 9), 9u);
  const host::FaultDirective *d = f.find("cd", {"missing", "*"});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->words[1], "\\HOOPDEMO\\X.DAT");
  EXPECT_FALSE(d->hasNumber);
  EXPECT_TRUE(f.take("snd", {"stream-read", "stall"}));  // one use without a number
  EXPECT_FALSE(f.take("snd", {"stream-read", "stall"}));
}

TEST(Faults, MalformedLinesNameTheirLine) {
  host::Faults f;
  EXPECT_EQ(f.loadText("cd ready-delay 3\nmodul X fail 1\n"), "line 2: unknown area 'modul'");
  // Blank lines count towards the number.
  EXPECT_EQ(f.loadText("\n\niop\n"), "line 3: 'iop' needs a fault");
}

}  // namespace
