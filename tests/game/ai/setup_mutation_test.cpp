// Seeded mutations of the disc's statistics file and defensive playbook, and of their broken forms,
// through both readers' fuzz targets: a fixed number of inputs, the same on every run, that must run
// clean (here and under the sanitizers).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ai/gamestate.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/mutator.h"
#include "tools/discmaker/stats_writer.h"

namespace {

using testsupport::Mutator;
using testsupport::targetNamed;

// Each seed is also run once unchanged, so it costs 2001 inputs in all.
constexpr int kMutationsPerSeed = 2000;

// The handler receives only the finding's text, so the name of the current input is kept here. It
// must be set before each run, or a failure would be reported against the previous input.
std::string s_input;
void failTheRun(const std::string &what) { ADD_FAILURE() << s_input << ": " << what; }

class SetupFileMutations : public ::testing::Test {
 protected:
  void SetUp() override { fuzz::setFindingHandler(failTheRun); }
  // The handler is global to the fuzz code and is removed so that later tests do not report
  // through this one.
  void TearDown() override {
    fuzz::setFindingHandler(nullptr);
    GameState.m_state = t_GameState::PreGame;
  }
  void runMutations(const char *targetName, const std::vector<std::pair<std::string, dm::Bytes>> &seeds) {
    const fuzz::Target *target = targetNamed(targetName);
    ASSERT_NE(target, nullptr) << targetName;
    // The fixed seed is what makes the inputs repeat from run to run.
    Mutator m{20261219u};
    for (const auto &[name, bytes] : seeds) {
      s_input = name;
      fuzz::runInput(*target, bytes.data(), bytes.size());
      for (int i = 0; i < kMutationsPerSeed; ++i) {
        // Each mutation starts from the seed's own bytes, not from the previous result, so damage
        // does not pile up.
        const std::vector<uint8_t> input = m.mutate(bytes);
        s_input = name + " mutation " + std::to_string(i);
        fuzz::runInput(*target, input.data(), input.size());
      }
    }
  }
};

TEST_F(SetupFileMutations, StatisticsFileRunsClean) {
  dm::ClubTable t;
  std::string why;
  ASSERT_TRUE(dm::loadClubTable(t, why)) << why;
  std::vector<std::pair<std::string, dm::Bytes>> seeds = {{"STATS.DAT", dm::statsFile(t)}};
  // The damaged files join the intact one as seeds, so mutations also start from input that is
  // already broken.
  for (const dm::DamagedFile &f : dm::damagedStatsFiles(t)) seeds.push_back({f.name, f.bytes});
  runMutations("stats", seeds);
}

TEST_F(SetupFileMutations, DefensivePlaybookRunsClean) {
  std::vector<std::pair<std::string, dm::Bytes>> seeds = {
      {"DEFENSE.DPB", dm::defensePlaybook(std::vector<std::string>(dm::kDefensivePlayNames, dm::kDefensivePlayNames + 4))},
      {"names 255 and 0", dm::defensePlaybook({std::string(255, 'n'), ""}, true)}};
  for (const dm::DamagedPlaybook &b : dm::damagedPlaybooks()) seeds.push_back({b.name, b.bytes});
  runMutations("defense", seeds);
}

}  // namespace
