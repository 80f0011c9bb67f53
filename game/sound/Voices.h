// The court's voices: short shouts of the players, the two coaches and single spectators, prompted by
// plays or at random, and the home crowd's chant of its club's name. A shout is one recorded phrase of
// the voice table (4) or, for ambient spectators, the spectator table (5), handed to the sound
// manager as a one-phrase stream.
#pragma once
#include <cstdint>

#include "libraries/utilities/ul_rand.h"

// The play that prompts a shout.
enum VoiceTrigger {
  VoiceShot = 0,
  VoiceHighlight = 1,
  VoiceDunkHighlight = 2,
  VoiceFoul = 3,
  VoiceMissedShot = 4,
  VoiceFoul2 = 5,
  VoiceBlock = 6,
  VoiceSteal = 7,
  VoiceAccepted = 8,
  VoiceRandom = 9,
};

class Voices {
 public:
  // Where each speaker's phrases start in the voice table.
  static constexpr int kCoachVoice[3] = {0, 155, 310};
  static constexpr int kCrowdVoice[6] = {465, 582, 699, 816, 933, 1050};
  static constexpr int kPlayerVoice[4] = {1225, 1430, 1635, 1840};
  static constexpr int kChant[2] = {1167, 1196};

  Voices();
  virtual ~Voices() {}

  // Once a match: the chant of the home club (league clubs only, no special game) and two coaches
  // of different voices.
  void Init(int homeLeagueId);
  // team = the side of the player concerned.
  void TriggerVoice(VoiceTrigger trigger, int team);
  void TriggerPlayer(VoiceTrigger trigger);
  void TriggerCoach(VoiceTrigger trigger, int team);
  void TriggerCrowd(VoiceTrigger trigger);
  void TriggerPlayerRandom();
  void TriggerCrowdRandom();
  void TriggerChant();

  int32_t m_bEnabled = 1;
  int32_t m_chantTeam = -1;
  int32_t m_coachVoice[2] = {0, 1};
  // The last play that asked for a shout, and its side.
  int32_t m_lastTrigger = -1;
  int32_t m_lastTeam = -1;

  // Shared by every triggered shout.
  static RandCycle s_randVoices;
  static RandCycle s_randPlayerGeneric;
  static RandCycle g_randCycleCrowdPos;
  static RandCycle g_randCycleCrowdNeg;

 private:
  bool CanShout() const;
  // A one-phrase stream of the table's phrase.
  void Play(int table, int phrase, int volume, int pan, bool chant);
};
extern Voices voices;
