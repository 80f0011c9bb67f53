// Text compared with a stored list in tests/golden/ (a trace's chosen lines, say). Regenerating the
// stored lists after a deliberate change: `make goldens`, which runs the golden tests with
// HOOP_UPDATE_GOLDEN=1 so that each writes its text as the new list.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace golden {

// file: the list's name in tests/golden/, with its extension; filter: the tests that write it.
inline ::testing::AssertionResult matchesGoldenText(const std::string &file, const std::string &text,
                                                    const std::string &filter) {
  const std::string path = std::string(HOOP_SOURCE_DIR) + "/tests/golden/" + file;
  if (const char *update = std::getenv("HOOP_UPDATE_GOLDEN"); update && *update && *update != '0') {
    std::ofstream out(path);
    out << text;
    if (!out) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "stored list " << path << " rewritten";
  }
  std::ifstream stored(path);
  if (!stored) return ::testing::AssertionFailure() << "no stored list " << path << "; `make goldens` writes it";
  std::stringstream want;
  want << stored.rdbuf();
  if (want.str() == text) return ::testing::AssertionSuccess();
  // The first line that differs, and the whole text beside the test's temporary files for a diff.
  std::istringstream got(text), had(want.str());
  std::string g, h;
  int line = 1;
  for (;; ++line) {
    const bool moreGot = bool(std::getline(got, g)), moreHad = bool(std::getline(had, h));
    if (!moreGot) g = "(end)";
    if (!moreHad) h = "(end)";
    if (g != h || (!moreGot && !moreHad)) break;
  }
  const char *dir = std::getenv("TEST_TMPDIR");
  const std::string actual = std::string(dir && *dir ? dir : "/tmp") + "/" + file + ".actual";
  std::ofstream(actual) << text;
  return ::testing::AssertionFailure() << path << " differs from line " << line << ":\n  stored: " << h
                                       << "\n  got:    " << g << "\nthe whole text is in " << actual
                                       << "; after a deliberate change, HOOP_UPDATE_GOLDEN=1 build/hoop_tests "
                                          "--gtest_filter='"
                                       << filter << "' rewrites the list";
}

}  // namespace golden
