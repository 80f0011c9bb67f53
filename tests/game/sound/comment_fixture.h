// The commentators in a small match of their own: a game-setup block built here (clubs 11 and 16,
// line-ups naming roster slots in reverse, every player with a distinct name phrase), the clock, the
// score and the crowd set by the test, and the shared generator seeded. Every group is initialised
// before the test starts, so that the draws a test controls are the operations' own; the block and
// the commentators' state are restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/rules.h"
#include "game/sound/ColorCommentary.h"
#include "game/sound/Comment.h"
#include "game/sound/PhraseGroup.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"

namespace commenttest {

constexpr int kClub[2] = {11, 16};
// The name phrase of the player at line-up position p of side t.
constexpr int NameOf(int side, int position) { return 100 + 20 * side + position; }
// Side 0's position 3 has no recorded name (his position is said).
constexpr int kNamelessSide = 0, kNamelessPosition = 3;

struct Phrase {
  int table, id;
  bool operator==(const Phrase &o) const { return table == o.table && id == o.id; }
};
inline std::ostream &operator<<(std::ostream &o, const Phrase &p) { return o << p.table << ":" << p.id; }
using Sentence = std::vector<Phrase>;

inline Sentence Said() {
  Sentence s;
  for (int i = 0; i < Comment::g_nPhrase && i < Comment::kSentence; ++i)
    s.push_back({Comment::s_sentenceIds[i].table, Comment::s_sentenceIds[i].id});
  return s;
}

// The sentence f hands over, empty when it hands none.
inline Sentence Call(const std::function<void()> &f) {
  host::TraceCapture cap;
  Comment::g_nPhrase = 0;
  f();
  return cap.linesStartingWith("comment sentence").empty() ? Sentence() : Said();
}

inline bool In(const PhraseGroup &g, const Phrase &p) {
  if (p.table != g.m_table) return false;
  if (!g.m_ids) return p.id >= g.m_base && p.id < g.m_base + g.m_size;
  for (int k = 0; k < g.m_size; ++k)
    if (g.m_ids[k] == p.id) return true;
  return false;
}

// A phrase of the group is in the sentence.
inline bool Has(const Sentence &s, const PhraseGroup &g) {
  for (const Phrase &p : s)
    if (In(g, p)) return true;
  return false;
}

// How many steps the shared generator took since it held `before` (up to 1000).
inline int DrawsSince(uint32_t before) {
  t_Random r;
  r.SetState(before);
  for (int n = 0; n <= 1000; ++n) {
    if (r.GetState() == Random.GetState()) return n;
    r.Update();
  }
  return -1;
}

// One line of a scripted run: the draws a call took since the generator held `before`, then the
// sentence it handed over ("-" for none), as "DRAWS TABLE:PHRASE ...".
inline std::string DrawsAndSentence(uint32_t before, const host::TraceCapture &cap) {
  const std::vector<std::string> lines = cap.linesStartingWith("comment sentence");
  return std::to_string(DrawsSince(before)) + (lines.empty() ? std::string(" -") : " " + lines[0].substr(17));
}

inline void SetPoints(int side, int points) {
  TeamGameStat[side].m_totals.m_total[0] = uint16_t(points / 2);
  TeamGameStat[side].m_totals.m_total[1] = 0;
  TeamGameStat[side].m_totals.m_total[2] = uint16_t(points % 2);
}

inline GamePlayerData &PlayerAt(int side, int position) {
  return PlayerInfo[side][TeamInfo[side].m_lineup[position]];
}

class CommentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_block.assign(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
    m_random = Random.GetState();
    std::memset(overlay, 0, sizeof *overlay);
    for (int t = 0; t < kTeams; ++t) {
      overlay->m_teamId[t] = int16_t(kClub[t]);
      TeamRecord &team = overlay->m_teamInfo[t];
      team.m_rosterCount = kRosterSize;
      for (int i = 0; i < kRosterSize; ++i) team.m_lineup[i] = int16_t(i < kStarters ? 11 - i : i - kStarters);
      for (int p = 0; p < kStarters; ++p) {
        GamePlayerData &d = PlayerAt(t, p);
        d.m_namePhrase = uint16_t(NameOf(t, p));
        d.m_nameKind = (t == kNamelessSide && p == kNamelessPosition) ? 0 : 1;
        d.m_speechFlags = 1;
        d.m_profile[0] = 3, d.m_profile[1] = 4, d.m_profile[2] = 5;
        for (int k = 0; k < kRatings; ++k) d.m_rating[k] = 50;
      }
    }
    SetPoints(0, 0);
    SetPoints(1, 0);
    GameGlobals::g_iQuarter = 0;
    GameGlobals::g_iTimeRemainingMinutes = 5;
    GameGlobals::g_iTimeRemainingSeconds = 0;
    CrowdMood::s_crowdMood = 0;
    CrowdAI::g_bHomeBasket = 0;
    Violation.Init();
    for (unsigned int &h : vlsoundMgr.m_streamHandle) h = 0;
    for (int &d : vlsoundMgr.m_streamDelay) d = 0;
    Comment::Init();
    Comment::g_bEnable = 1;
    Comment::g_nPhrase = 0;
    Comment::g_iLastPlayerSaid = -1;
    Comment::g_eshot = Comment::g_eattempt = Comment::g_eshotcall = Comment::g_shotResultType = 0;
    Comment::g_iTeamIndex = Comment::g_iPosition = 0;
    Comment::g_bShotAttemptTriggered = 0;
    Comment::g_bSaidReplay = 0;
    int n;
    PhraseGroup *const *all = AllPhraseGroups(n);
    for (int i = 0; i < n; ++i) all[i]->Init();
    Random.SetState(1);
  }
  void TearDown() override {
    std::memcpy(overlay, m_block.data(), m_block.size());
    Random.SetState(m_random);
    Comment::g_iLastPlayerSaid = -1;
    Comment::g_nPhrase = 0;
    Comment::g_eshot = 0;
  }

  // The shooter of the next result call, as the attempt call leaves him.
  void Shooter(int team, int position, Comment::ShotType shot, Comment::AttemptType attempt, int shotCall) {
    Comment::g_iTeamIndex = team;
    Comment::g_iPosition = position;
    Comment::g_eshot = shot;
    Comment::g_eattempt = attempt;
    Comment::g_eshotcall = shotCall;
  }

  std::vector<uint8_t> m_block;
  uint32_t m_random = 0;
};

}  // namespace commenttest
