// The players', coaches' and crowd's shouts.
#pragma once

enum VoiceTrigger {
  VoiceHighlight = 1,
  VoiceDunkHighlight = 2,
  VoiceShootingFoul = 3,
  VoiceMissedShot = 4,
  VoiceFoul = 5,
};

class Voices {
 public:
  void Init(int homeTeamId) {}
  // A shout of the trigger's kind for the team.
  void TriggerVoice(VoiceTrigger trigger, int team) {
    m_lastTrigger = trigger;
    m_lastTeam = team;
  }

  int m_bEnabled = 1;
  int m_lastTrigger = 0;  // what was asked last, until the voices play
  int m_lastTeam = -1;
};
extern Voices voices;
