// The arena's public-address announcer: the scorer's name or number after a basket, the free-throw,
// foul, out-of-bounds and time-out calls, the two-minute warning of the last period and filler lines
// between periods. A sentence of up to five phrases of the announcer's phrase table (3) is handed to
// the sound manager as one announcer stream; the announcer has its own buffer and says nothing new
// while its last sentence plays.
#pragma once
#include <cstdint>

#include "game/sound/vlSoundMgr.h"
#include "libraries/utilities/timer.h"

class Announce {
 public:
  static constexpr int kSentence = 5;
  // Phrase numbers of the announcer's table.
  static constexpr int kExcitedName = 3, kFoulCount = 428, kName = 476, kJersey = 928, kFreeThrows = 1238,
                       kSpecialTimeout = 1369;

  virtual ~Announce() {}

  // Speaking operations: nothing while the announcer is off or its last sentence plays.
  static void AtTheLine(int team, int slot, int shots);
  // team = the side that gets the ball.
  static void OutOfBounds(int team);
  static void Foul(int team, int slot, int teamFouls);
  static void Timeout(int team);
  static void Fluff();
  static void TwoMinutesRemaining();
  // After a made basket: excited for the home side.
  static void NameByPosition(int team, int slot, bool excited);

  // Phrase builders. Forms: 0 and 1 the name, 2 the excited name.
  static void PlayerName(int form, int team, int roster);
  static void PlayerNameByPosition(int form, int team, int slot);
  static void PlayerNumber(int team, int roster);
  // Club-name readings 0..3.
  static void TeamName(int variant, int side);
  // The side's league id.
  static int GetTeam(int side);
  static void AddPhrase(int id);
  static void TriggerAnnouncer();

  // A period start (and the match's start): the two-minute warning re-armed, the first filler of the
  // break after this period 120..210 ticks into it.
  static void InitQuarter();
  // Once a match-state update.
  static void Update();

  // Game type 9 with a sub-type other than 4: the announcer names no clubs, and nobody chants.
  static bool IsSpecialGame();

  static int32_t m_bEnabled;
  static int32_t m_bTwoMinutesSaid;
  static int32_t m_bFluff;
  static int32_t m_nPhrase;
  static TrackInfo m_phrases[kSentence];
  static int16_t s_sentenceIds[kSentence];  // the phrase numbers, for the trace and the tests
  static t_Timer m_fluffTimer;
};
extern Announce announce;
