// Damaged screen files: the fuzz seeds of the screen builder, mutated by a seeded mutator (the same
// damage on every run), each run through the builder's fuzz target, which builds, drives and
// destroys the screen and reports memory left behind. The sanitizer build catches the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"
#include "tests/game/viewer/mash/mtml_mutator.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> seedScreens() {
  std::vector<fs::path> files;
  for (const fs::directory_entry &e : fs::directory_iterator(fs::path(HOOP_SOURCE_DIR) / "tests/fuzz/seeds/mtml"))
    files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const fs::path &f : files) {
    std::ifstream in(f, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // And a few small ones that sit on the parser's edges.
  for (const char *s : {"<", "<screen", "<screen><group><group><textfield>", "<screen><!--", "<screen><rectangle a=\"",
                        "<screen><animation end=2147483647 state=advance><frame time=-2147483648><event value=1e30>"})
    out.emplace_back(s);
  return out;
}

using mtml_test::mutate;

std::string s_input;
void failWith(const std::string &what) { ADD_FAILURE() << what << " for the input:\n" << s_input; }

TEST(MTMLMutate, DamagedScreensBuildRunAndFreeCleanly) {
  const fuzz::Target *target = nullptr;
  for (const fuzz::Target &t : fuzz::targets())
    if (std::string(t.name) == "mtml") target = &t;
  ASSERT_NE(target, nullptr);
  const std::vector<std::string> seeds = seedScreens();
  ASSERT_GE(seeds.size(), 2u);
  fuzz::setFindingHandler(failWith);
  std::mt19937 rng(67);
  for (int i = 0; i < 3000; ++i) {
    s_input = mutate(seeds[size_t(i) % seeds.size()], rng);
    fuzz::runInput(*target, reinterpret_cast<const uint8_t *>(s_input.data()), s_input.size());
  }
  fuzz::setFindingHandler(nullptr);
}

}  // namespace
