// The fuzz targets' regression inputs (the files the fuzzer once found faults with, kept under
// tests/fuzz/regressions/<target>/) and the text seeds, replayed through the same targets: each
// must run clean, here and under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const std::string &target) {
  std::vector<fs::path> out;
  for (const char *folder : {"regressions", "seeds"}) {
    const fs::path dir = fs::path(HOOP_SOURCE_DIR) / "tests/fuzz" / folder / target;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file()) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string s_current;
void failTheReplay(const std::string &what) { ADD_FAILURE() << s_current << ": " << what; }

class FuzzReplay : public testing::TestWithParam<fuzz::Target> {
 protected:
  void SetUp() override { fuzz::setFindingHandler(failTheReplay); }
  void TearDown() override { fuzz::setFindingHandler(nullptr); }
};

TEST_P(FuzzReplay, KeptInputsRunClean) {
  for (const fs::path &input : inputsOf(GetParam().name)) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    s_current = input.string();
    SCOPED_TRACE(s_current);
    fuzz::runInput(GetParam(), bytes.data(), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzReplay, testing::ValuesIn(fuzz::targets()),
                         [](const testing::TestParamInfo<fuzz::Target> &info) { return std::string(info.param.name); });

}  // namespace
