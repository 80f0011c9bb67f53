// The jobs of a computer player on offence without the ball: during an inbound, while the ball
// handler works a dribble move, and the zone offence of live play. After the goal step each turns
// him toward the ball and walks him to his target.
#pragma once

#include "game/ai/aijob.h"

class OffenseJob : public AIJob {
 public:
  explicit OffenseJob(PlayerAI *ai);
  void Init() override;
  // An inbound.
  bool ShouldDoJob() override;
  void Update() override;
  // Faces the holder (the ball when nobody holds it) and walks to the target unless on it.
  void CommonUpdate();
  // Team-mates within 48 in push him, taken together, in some direction.
  bool AmIBunched() const;
};

class InPlayOffenseJob : public OffenseJob {
 public:
  explicit InPlayOffenseJob(PlayerAI *ai);
  void Init() override;
  // Live play, and the ball's holder works a dribble move.
  bool ShouldDoJob() override;
  void Update() override;
};

class ZoneOffenseJob : public OffenseJob {
 public:
  explicit ZoneOffenseJob(PlayerAI *ai);
  void Init() override;
  // Live play.
  bool ShouldDoJob() override;
  void Update() override;
};
