// The arena's ambient sound: music, ditties, the chant and the random shouts.
#pragma once

class AmbientFX {
 public:
  virtual ~AmbientFX() {}
  void Update() {}
  // What the crowd asks of the arena's music and chant (their choice comes with the ambience).
  void TriggerChant(int team) {}
  void StopChant() {}
  void TriggerBandLoop() {}
  void TriggerDitty(int kind) {}
};
extern AmbientFX ambientFX;
