// The arena's ambient sound.
#pragma once

class AmbientFX {
 public:
  virtual ~AmbientFX() {}
  void Update() {}
};
extern AmbientFX ambientFX;
