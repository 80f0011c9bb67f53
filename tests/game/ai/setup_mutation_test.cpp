// Seeded mutations of the disc's statistics file and defensive playbook, and of their broken forms,
// through both readers' fuzz targets: a fixed number of inputs, the same on every run, that must run
// clean (here and under the sanitizers).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ai/gamestate.h"
#include "tests/fuzz/fuzz_target.h"
#include "tools/discmaker/stats_writer.h"

namespace {

constexpr int kMutationsPerSeed = 2000;

const fuzz::Target *targetNamed(const char *name) {
  for (const fuzz::Target &t : fuzz::targets())
    if (std::string(t.name) == name) return &t;
  return nullptr;
}

// A small repeatable generator, apart from the game's own.
struct Mutator {
  uint32_t x;
  uint32_t next(uint32_t n) {
    x = x * 1103515245u + 12345u;
    return n ? (x >> 8) % n : 0;
  }
  // One to four edits: a byte set, a little-endian word set to a boundary value, a cut, or a copy
  // of a stretch to elsewhere.
  std::vector<uint8_t> mutate(std::vector<uint8_t> b) {
    const uint32_t edits = 1 + next(4);
    for (uint32_t e = 0; e < edits && !b.empty(); ++e) {
      const size_t at = next(uint32_t(b.size()));
      switch (next(4)) {
        case 0:
          b[at] = uint8_t(next(256));
          break;
        case 1: {
          const uint32_t values[] = {0, 1, 4, 5, 12, 15, 28, 29, 30, 31, 0x7FFF, 0x8000, 0xFFFF, 0xFFFFFFFFu, 0x7FFFFFFFu};
          const uint32_t v = values[next(std::size(values))];
          for (size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = uint8_t(v >> (8 * i));
          break;
        }
        case 2:
          b.resize(at);
          break;
        default: {
          const size_t from = next(uint32_t(b.size())), n = next(64);
          for (size_t i = 0; i < n && from + i < b.size() && at + i < b.size(); ++i) b[at + i] = b[from + i];
        }
      }
    }
    return b;
  }
};

std::string s_input;
void failTheRun(const std::string &what) { ADD_FAILURE() << s_input << ": " << what; }

class SetupFileMutations : public ::testing::Test {
 protected:
  void SetUp() override { fuzz::setFindingHandler(failTheRun); }
  void TearDown() override {
    fuzz::setFindingHandler(nullptr);
    GameState.m_state = t_GameState::PreGame;
  }
  void runMutations(const char *targetName, const std::vector<std::pair<std::string, dm::Bytes>> &seeds) {
    const fuzz::Target *target = targetNamed(targetName);
    ASSERT_NE(target, nullptr) << targetName;
    Mutator m{20261219u};
    for (const auto &[name, bytes] : seeds) {
      s_input = name;
      fuzz::runInput(*target, bytes.data(), bytes.size());
      for (int i = 0; i < kMutationsPerSeed; ++i) {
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
