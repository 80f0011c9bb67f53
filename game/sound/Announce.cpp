/*
 * Builds the announcer's sentences phrase by phrase and plays each as one stream. A speaking
 * operation calls Begin, which refuses while the announcer is off or busy and otherwise empties
 * the shared sentence; the builders then append through AddPhrase, and TriggerAnnouncer sends off
 * the result. The operations share the static m_phrases and m_nPhrase, so one sentence must be
 * finished before the next begins. Update drives the timed lines, which InitQuarter arms.
 */
#include "game/sound/Announce.h"

#include <cstdio>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/sound/PhraseGroup.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

Announce announce;
int32_t Announce::m_bEnabled = 1;
int32_t Announce::m_bTwoMinutesSaid = 0;
int32_t Announce::m_bFluff = 0;
int32_t Announce::m_nPhrase = 0;
TrackInfo Announce::m_phrases[Announce::kSentence] = {};
int16_t Announce::s_sentenceIds[Announce::kSentence] = {};
t_Timer Announce::m_fluffTimer;

namespace {

constexpr PhraseTable kTable = PhraseTable(3);
// The first phrase of each club-name reading; a block of 31, one a league id.
constexpr int kClubName[4] = {1307, 1242, 1273, 1338};

// The common test of every speaking operation; the sentence starts empty.
bool Begin() {
  // The busy test comes before the reset, so the phrases of a sentence still playing are left
  // alone.
  if (!Announce::m_bEnabled || vlsoundMgr.IsStreamPlaying(StreamAnnouncer)) return false;
  Announce::m_nPhrase = 0;
  return true;
}

const GamePlayerData *Roster(int side, int roster) {
  if (side < 0 || side >= kTeams || roster < 0 || roster >= kRosterSize || !PlayerInfo) return nullptr;
  return &PlayerInfo[side][roster];
}

// A failed lookup gives -1, which Roster turns into a null player, so PlayerName adds nothing.
int RosterAt(int side, int slot) {
  if (side < 0 || side >= kTeams || slot < 0 || slot >= kStarters || !TeamInfo) return -1;
  return TeamInfo[side].m_lineup[slot];
}

}  // namespace

bool Announce::IsSpecialGame() { return overlay->m_gameType == GameTypeSpecial && overlay->m_subType != 4; }

void Announce::AddPhrase(int id) {
  // The longest sentences have three phrases; a sixth would have nowhere to go.
  if (m_nPhrase < 0 || m_nPhrase >= kSentence) return;
  const SoundFileInfo &table = vlSoundMgr::s_pSoundFileInfo[kTable];
  m_phrases[m_nPhrase] = {table.GetSector(id), table.GetOffset(id)};
  s_sentenceIds[m_nPhrase] = int16_t(id);
  ++m_nPhrase;
}

void Announce::TriggerAnnouncer() {
  if (m_nPhrase <= 0) return;
  int volume = 750;
  if (IsSpecialGame()) {
    volume = 858;
  } else if (m_bFluff) {
    // The flag is used up here, so the sentence after a filler is back at 750.
    volume = 700;
    m_bFluff = 0;
  }
  if (host::traceEnabled()) {
    char text[64];
    int used = 0;
    for (int i = 0; i < m_nPhrase && i < kSentence; ++i)
      used += std::snprintf(text + used, sizeof text - size_t(used), " %d", s_sentenceIds[i]);
    host::trace("announce sentence%s", text);
  }
  StreamInfo info;
  info.Set(volume, -1, true, VolumeGroup3, false);
  vlsoundMgr.PlayGameStream(StreamAnnouncer, m_nPhrase, m_phrases, &info);
}

// Ids from 31 up fold back by 31 to fit the name blocks: id 35 becomes 4, and reading 1 then says
// phrase 1242 + 4 = 1246. A side out of range counts as id 0.
int Announce::GetTeam(int side) {
  const int id = (side >= 0 && side < kTeams) ? overlay->m_teamId[side] : 0;
  return id >= 31 ? id - 31 : id;
}

void Announce::TeamName(int variant, int side) {
  if (variant < 0 || variant > 3) return;
  AddPhrase(kClubName[variant] + GetTeam(side));
}

void Announce::PlayerNumber(int team, int roster) {
  const GamePlayerData *p = Roster(team, roster);
  if (p) AddPhrase(kJersey + p->m_shirtNumber);
}

// The name kind is a signed byte: 0 the shirt number is said, 1 or 2 the name, anything else
// nothing.
void Announce::PlayerName(int form, int team, int roster) {
  const GamePlayerData *p = Roster(team, roster);
  if (!p) return;
  const int kind = int8_t(p->m_nameKind);
  if (kind == 0) {
    PlayerNumber(team, roster);
  } else if (kind == 1 || kind == 2) {
    if (form == 0 || form == 1)
      AddPhrase(kName + p->m_namePhrase);
    else if (form == 2)
      AddPhrase(kExcitedName + p->m_namePhrase);
  }
}

void Announce::PlayerNameByPosition(int form, int team, int slot) { PlayerName(form, team, RosterAt(team, slot)); }

void Announce::AtTheLine(int team, int slot, int shots) {
  InitPhraseGroups(PhraseOwner_Announce_AtTheLine);
  if (!Begin()) return;
  AddPhrase(g_randcycleFreeThrowOpening.GetNext());
  PlayerNameByPosition(1, team, slot);
  // The count phrases lie in order of the number of shots: two shots give 1238 + 2 = 1240.
  AddPhrase(kFreeThrows + shots);
  TriggerAnnouncer();
}

void Announce::OutOfBounds(int team) {
  InitPhraseGroups(PhraseOwner_Announce_OutOfBounds);
  if (!Begin()) return;
  AddPhrase(g_randcyclePAOutOfBounds.GetNext());
  if (!IsSpecialGame()) TeamName(1, team);
  TriggerAnnouncer();
}

void Announce::Foul(int team, int slot, int teamFouls) {
  InitPhraseGroups(PhraseOwner_Announce_Foul);
  if (!Begin()) return;
  // Two times in three just the fouler's club.
  if (Random.Get(3u) != 0 && !IsSpecialGame()) {
    TeamName(2, team);
    TriggerAnnouncer();
    return;
  }
  AddPhrase(g_randcycleFoulName.GetNext());
  PlayerNameByPosition(1, team, slot);
  const int roster = RosterAt(team, slot);
  // Adding 0 reads the foul count; with no roster entry or no statistics it is 0, which ends in no
  // sentence.
  const int fouls = roster >= 0 && PlayerGameStat ? PlayerGameStat[team][roster].add(StatPersonalFouls, 0) : 0;
  // Past the sixth personal or the fifth team foul there is no count to say: no sentence.
  if (fouls < 1 || fouls >= 7 || teamFouls < 0 || teamFouls >= 6) {
    m_nPhrase = 0;
    return;
  }
  // Each further personal foul moves on five phrases, and teamFouls counts on from there: a second
  // personal with teamFouls 3 gives 428 + 5 + 3 = 436.
  AddPhrase(kFoulCount + 5 * (fouls - 1) + teamFouls);
  TriggerAnnouncer();
}

void Announce::Timeout(int team) {
  if (!Begin()) return;
  if (IsSpecialGame())
    AddPhrase(kSpecialTimeout);
  else
    TeamName(3, team);
  TriggerAnnouncer();
}

void Announce::Fluff() {
  InitPhraseGroups(PhraseOwner_Announce_Fluff);
  // Periods count from 0, so the fillers stop once the fourth is reached.
  if (GameGlobals::g_iQuarter >= 3 || !Begin()) return;
  AddPhrase(g_randcycleFiller.GetNext());
  m_bFluff = 1;
  TriggerAnnouncer();
}

void Announce::TwoMinutesRemaining() {
  InitPhraseGroups(PhraseOwner_Announce_TwoMinutesRemaining);
  if (!Begin()) return;
  AddPhrase(g_randcycleTwoMinutes.GetNext());
  TriggerAnnouncer();
}

// A player with no phrase to say leaves the sentence empty, and TriggerAnnouncer then plays
// nothing.
void Announce::NameByPosition(int team, int slot, bool excited) {
  if (!Begin()) return;
  PlayerNameByPosition(excited ? 2 : 0, team, slot);
  TriggerAnnouncer();
}

void Announce::InitQuarter() {
  m_bTwoMinutesSaid = 0;
  // The draw gives 120, 150, 180 or 210 ticks, which Update runs down only while the period is
  // over.
  m_fluffTimer.Set(int(4 + Random.Get(4u)) * 30, false);
  if (host::traceEnabled()) host::trace("sound Announce::InitQuarter fluff in %d", m_fluffTimer.GetCount());
}

void Announce::Update() {
  if (GameGlobals::g_iQuarter == 3 && GameGlobals::g_iTimeRemainingMinutes < 2 && !m_bTwoMinutesSaid) {
    // Set before the call, so a warning that finds the announcer busy is dropped, not tried again
    // on the next update.
    m_bTwoMinutesSaid = 1;
    TwoMinutesRemaining();
  }
  if (GameState.m_periodOverResult != 0 && !m_fluffTimer.IsExpired() && m_fluffTimer.GetCount() != 0) {
    m_fluffTimer.Decrement();
    if (m_fluffTimer.IsTriggered()) {
      Fluff();
      // Reloaded with 450 to 453 ticks whether or not Fluff spoke, so the fillers go on through a
      // long break.
      m_fluffTimer.Set(450 + int(Random.Get(4u)), false);
    }
  }
}
