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

// The pieces of markup a mutation splices in.
const char *const kPieces[] = {"<", ">", "\"", "'", "/", "=", " ", ",", "#", "-", "<!--", "-->", "<!x>",
                               "</group>", "</screen>", "</textfield>", "</animation>", "<screen>",
                               "<group name=g animation=a>", "<textfield dynamic>", "<animation name=a loop end=3>",
                               "<event trigger=x target=g/ x=1>", "<event action=play target=g/a value=99>",
                               "<frame time=1 visible=false>", "<rectangle radius=4 border=2 color=ffffff,>",
                               "<arc name=g>", "name=", "layer=-2147483648", "\n", std::string(1, '\0').c_str()};

std::string mutate(std::string s, std::mt19937 &rng) {
  const int mutations = 1 + int(rng() % 4);
  for (int m = 0; m < mutations; ++m) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 6) {
      case 0:  // a byte changed
        if (!s.empty()) s[at % s.size()] = char(rng());
        break;
      case 1: {  // a piece of markup spliced in
        const std::string piece = kPieces[rng() % std::size(kPieces)];
        s.insert(at, piece.empty() ? std::string(1, '\0') : piece);
        break;
      }
      case 2:  // a stretch cut out
        s.erase(at, rng() % 64);
        break;
      case 3: {  // a stretch repeated
        const size_t n = std::min<size_t>(rng() % 200, s.size() - std::min(at, s.size()));
        s.insert(at, s.substr(at, n));
        break;
      }
      case 4:  // the file cut short
        s.resize(at);
        break;
      default:  // a letter's case flipped
        if (!s.empty()) s[at % s.size()] ^= 0x20;
        break;
    }
  }
  return s;
}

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
