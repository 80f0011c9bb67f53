/*
 * Chooses who shouts and which recorded phrase is heard. TriggerVoice draws a player, a coach or
 * the crowd; that speaker's block start plus an offset for the play and a shared shout index gives
 * the phrase, which Play locates in the speech file and passes to vlsoundMgr. Init sets the chant
 * team and the two coach voices for a match. Since the draws come from a shared generator,
 * changing their order changes what a seeded run plays.
 */
#include "game/sound/Voices.h"

#include "game/ai/crowdai.h"
#include "game/sound/Announce.h"
#include "game/sound/vlSoundMgr.h"
#include "platform/host/trace.h"

RandCycle Voices::s_randVoices;
RandCycle Voices::s_randPlayerGeneric;
RandCycle Voices::g_randCycleCrowdPos;
RandCycle Voices::g_randCycleCrowdNeg;
// Objects in one source file are constructed in the order they are defined, so voices stands after
// the cycles that its constructor initialises.
Voices voices;

namespace {

constexpr int kVoiceTable = 4, kAmbientTable = 5;
constexpr int kChantTeams = 29;  // league clubs 0..28 have chants
constexpr int kPlayerVolume = 570, kCoachVolume = 630, kCrowdVolume = 630, kRandomVolume = 440,
              kRandomCrowdVolume = 430, kSpectatorVolume = 630, kChantVolume = 900;
constexpr int kPositives = 136, kNegatives = 72;

// A player's phrase within his voice block for the trigger, k the next shout index 0..14.
int PlayerOffset(int trigger, int k) {
  // Each play from 0 to 8 owns fifteen phrases, so trigger 3 with k = 4 gives 104. The highest
  // offset is 190 + 14 = 204, which just fits the 205 phrases between two player blocks. The
  // default case ignores k and covers 30..99 from its own cycle of 70.
  switch (trigger) {
    case 0: return 175 + k;
    case 1: return k;
    case 2: return 145 + k;
    case 3: return 100 + k;
    case 4: return 160 + k;
    case 5: return 130 + k;
    case 6: return 115 + k;
    case 7: return 190 + k;
    case 8: return 15 + k;
    default: return 30 + Voices::s_randPlayerGeneric.GetNext();
  }
}

// A crowd voice's phrase, or -1 when that voice has nothing for the trigger.
int CrowdOffset(int trigger, int k) {
  // The highest offset is 102 + 14 = 116, and the crowd voices' blocks start 117 apart.
  switch (trigger) {
    case 0: return 87 + k;
    case 2: return 57 + k;
    case 3: return 12 + k;
    case 4: return 72 + k;
    case 5: return 42 + k;
    case 6: return 27 + k;
    case 7: return 102 + k;
    case 9: return k;
    default: return -1;  // 1, 8 and 10 on
  }
}

}  // namespace

// The cycles take their first draws from the shared generator at program start; a seeded run
// repeats them.
Voices::Voices() {
  s_randVoices.Init(15);
  s_randPlayerGeneric.Init(70);
}

void Voices::Init(int homeLeagueId) {
  // Any other id, or a special game, leaves -1, which TriggerChant takes as no chant.
  m_chantTeam = homeLeagueId >= 0 && homeLeagueId < kChantTeams && !Announce::IsSpecialGame() ? homeLeagueId : -1;
  m_coachVoice[0] = int(Random.Get(3u));
  // Repeats until the voices differ, so the number of draws used varies from match to match.
  do {
    m_coachVoice[1] = int(Random.Get(3u));
  } while (m_coachVoice[1] == m_coachVoice[0]);
}

bool Voices::CanShout() const { return m_bEnabled && !vlsoundMgr.IsStreamPlaying(StreamVoice); }

void Voices::Play(int table, int phrase, int volume, int pan, bool chant) {
  if (host::traceEnabled()) host::trace("voice %d:%d", table, phrase);
  StreamInfo info;
  // The crowd mood's adjustment shifts every shout and chant, those of players and coaches
  // included.
  info.Set(volume + CrowdMood::s_iCrowdVolAdjust, pan, true, VolumeGroup4, false);
  const SoundFileInfo &t = vlSoundMgr::s_pSoundFileInfo[table];
  TrackInfo track{t.GetSector(phrase), t.GetOffset(phrase)};
  vlsoundMgr.PlayGameStream(chant ? StreamChant : StreamVoice, 1, &track, &info);
}

void Voices::TriggerVoice(VoiceTrigger trigger, int team) {
  // Recorded before the check, so a request that stays silent is remembered too.
  m_lastTrigger = trigger;
  m_lastTeam = team;
  if (!CanShout()) return;
  // One chance in three for each kind of speaker. If the crowd is drawn for trigger 1 or 8 nothing
  // is heard, because it has no phrases for those plays.
  switch (Random.Get(3u)) {
    case 0: TriggerPlayer(trigger); break;
    case 1: TriggerCoach(trigger, team); break;
    default: TriggerCrowd(trigger); break;
  }
}

void Voices::TriggerPlayer(VoiceTrigger trigger) {
  const int voice = int(Random.Get(4u));
  const bool random = trigger < 0 || trigger > 8;
  // A random shout leaves the shared cycle where it was, since PlayerOffset then draws from the
  // generic one.
  const int k = random ? 0 : s_randVoices.GetNext();
  Play(kVoiceTable, kPlayerVoice[voice] + PlayerOffset(trigger, k), random ? kRandomVolume : kPlayerVolume,
       vlsoundMgr.GetFrontPan(), false);
}

void Voices::TriggerCoach(VoiceTrigger trigger, int team) {
  // Drawn on every call, though only trigger 0 and the default case use it, so the trigger does
  // not change whether this draw is made.
  const int drawn = int(Random.Get(2u));
  const int k = s_randVoices.GetNext();
  // Any team other than 1 counts as side 0.
  const int side = team == 1 ? 1 : 0, other = 1 - side;
  int coach = side, offset = 0;
  switch (trigger) {
    case 0: coach = drawn, offset = 125 + k; break;
    // Here and in several cases below the phrase decides which coach speaks. For team 0, k = 9
    // goes to coach 0 and k = 5 to coach 1.
    case 1: coach = k <= 3 || k == 9 ? side : other, offset = k; break;
    case 2: coach = k < 12 && k != 9 ? other : side, offset = 95 + k; break;
    case 3: coach = side, offset = 50 + k; break;
    case 4: coach = k == 11 || k == 12 ? other : side, offset = 110 + k; break;
    case 5: coach = k < 8 ? other : side, offset = 80 + k; break;
    case 6: coach = side, offset = 65 + k; break;
    case 7: coach = other, offset = 140 + k; break;
    case 8: coach = k < 9 ? side : other, offset = 15 + k; break;
    default: coach = drawn, offset = 30 + k; break;
  }
  const bool random = trigger < 0 || trigger > 8;
  // For example, trigger 3 with k = 4 for side 1, whose coach has voice 2, plays phrase 310 + 54 =
  // 364.
  Play(kVoiceTable, kCoachVoice[m_coachVoice[coach]] + offset, random ? kRandomVolume : kCoachVolume,
       vlsoundMgr.GetFrontPan(), false);
}

void Voices::TriggerCrowd(VoiceTrigger trigger) {
  const int voice = int(Random.Get(6u));
  // Probed with index 0 first, so a play without crowd phrases does not use up a shout of the
  // shared cycle.
  if (CrowdOffset(trigger, 0) < 0) return;
  const int offset = CrowdOffset(trigger, s_randVoices.GetNext());
  Play(kVoiceTable, kCrowdVoice[voice] + offset, trigger == VoiceRandom ? kRandomCrowdVolume : kCrowdVolume,
       vlsoundMgr.GetRearPan(), false);
}

void Voices::TriggerPlayerRandom() {
  if (!CanShout()) return;
  if (Random.Get(2u) == 0)
    TriggerCoach(VoiceRandom, int(Random.Get(2u)));
  else
    TriggerPlayer(VoiceRandom);
}

void Voices::TriggerCrowdRandom() {
  if (!CanShout()) return;
  if (Random.Get(2u) == 0) {
    TriggerCrowd(VoiceRandom);
    return;
  }
  if (Random.Percent(75)) {
    // This cycle is set up on first use, recognised by its zero length. In the spectator table the
    // negatives fill 0..71 and the positives follow at 72..207.
    if (!g_randCycleCrowdPos.m_length) g_randCycleCrowdPos.Init(kPositives);
    Play(kAmbientTable, kNegatives + g_randCycleCrowdPos.GetNext(), kSpectatorVolume, vlsoundMgr.GetRearPan(), false);
  } else {
    if (!g_randCycleCrowdNeg.m_length) g_randCycleCrowdNeg.Init(kNegatives);
    Play(kAmbientTable, g_randCycleCrowdNeg.GetNext(), kSpectatorVolume, vlsoundMgr.GetRearPan(), false);
  }
}

void Voices::TriggerChant() {
  if (!m_bEnabled || vlsoundMgr.IsStreamPlaying(StreamChant) || m_chantTeam < 0) return;
  // There are two recordings per club, 29 entries apart: club 5 gives phrase 1172 or 1201.
  const int phrase = kChant[Random.Get(2u)] + m_chantTeam;
  Play(kVoiceTable, phrase, kChantVolume, vlsoundMgr.GetRearPan(), true);
}
