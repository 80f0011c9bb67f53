// The jobs of a computer player on offence without the ball: during an inbound, while the ball
// handler works a dribble move, and the zone offence of live play. Their goals hang on these
// lists as they come.
#pragma once

#include "game/ai/aijob.h"

class OffenseJob : public AIJob {
 public:
  explicit OffenseJob(PlayerAI *ai);
  void Init() override;
  // An inbound.
  bool ShouldDoJob() override;
};

class InPlayOffenseJob : public OffenseJob {
 public:
  explicit InPlayOffenseJob(PlayerAI *ai);
  void Init() override;
  // Live play, and the ball's holder works a dribble move.
  bool ShouldDoJob() override;
};

class ZoneOffenseJob : public OffenseJob {
 public:
  explicit ZoneOffenseJob(PlayerAI *ai);
  void Init() override;
  // Live play.
  bool ShouldDoJob() override;
};
