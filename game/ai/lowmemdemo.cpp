#include "game/ai/lowmemdemo.h"

#include <cstring>

#include "game/main/demo.h"
#include "libraries/stats/lowmem.h"

namespace {

// The two clubs of the demonstration: the home club and the visitors.
constexpr int16_t kHomeTeamId = 11;
constexpr int16_t kAwayTeamId = 16;

}  // namespace

void BuildLowMemKXDemo() {
  DemoKX *demo = DemoKX::GetInstance();
  LowmemBlock &b = *overlay;
  std::memset(&b, 0, sizeof b);

  uint8_t *o = Options->m_option;
  o[0] = 1;
  o[1] = demo->GetGameType() == GameTypeAttract ? 0 : 1;
  o[2] = 5;
  o[3] = 1;
  o[4] = 0;
  o[5] = 1;
  o[6] = 1;
  o[7] = 0;
  o[8] = 1;
  o[9] = 0;
  o[10] = o[11] = uint8_t(demo->GetVolume());
  o[12] = 1;
  o[13] = 8;
  o[14] = 0;
  std::memset(o + 16, 32, 9);
  std::memset(o + 28, 32, 9);
  std::memset(o + 40, 1, 9);

  uint8_t *r = b.m_rules.m_rule;
  r[0] = 2;
  r[1] = 6;
  std::memset(r + 2, 1, 8);
  r[10] = 1;

  b.m_gameType = uint32_t(demo->GetGameType());
  b.m_subType = 0;
  b.m_gameOver = 0;
  b.m_reserved = 0;
  b.m_uniformChoice = 0;
  std::memset(b.m_controllerTeam, 0xFF, sizeof b.m_controllerTeam);
  std::memset(b.m_controllerPlayer, 0xFF, sizeof b.m_controllerPlayer);
  std::memset(b.m_controllerLogin, 0xFF, sizeof b.m_controllerLogin);

  for (int t = 0; t < kTeams; ++t) {
    TeamDefenseSettings &d = b.m_teamSettings[t];
    for (int k = 0; k < kStarters; ++k) {
      d.m_matchup[k] = uint8_t(k);
      d.m_doubleTeam[k] = 0;
      d.m_pressure[k] = 1;
    }
    d.m_defaultStrategy = 1;
    d.m_autoSubstitution = 1;
    d.m_doubleBallHandler = 0;
    for (auto &list : b.m_teamPlaySettings[t].m_list)
      for (int i = 0; i < 8; ++i) list[i] = int8_t(i);
  }

  b.m_teamId[0] = kHomeTeamId;
  b.m_teamId[1] = kAwayTeamId;
  for (int t = 0; t < kTeams; ++t)
    for (int i = 0; i < kRosterSize; ++i) b.m_rosterOrder[t][i] = uint8_t(i);

  // No user-made dunks in the demonstration: every slot unused, upright, choices by slot number.
  for (int i = 0; i < kCreateDunkSlots; ++i) {
    CreateDunkData &d = b.m_createDunk[i];
    d.m_inUse = 0;
    for (Fix12Vec4 &q : d.m_apex.m_rotation) q = Quat(0.0f, 0.0f, 0.0f, 1.0f);
    d.m_takeoff = int16_t(i);
    d.m_landing = int16_t(i);
  }
}
