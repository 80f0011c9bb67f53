// The players', coaches' and crowd's shouts.
#pragma once

class Voices {
 public:
  void Init(int homeTeamId) {}
};
extern Voices voices;
