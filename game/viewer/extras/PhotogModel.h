// The courtside photographers: one-bone models that only carry a location and a heading.
#pragma once

#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/Vec3.h"

class PhotogModel : public KinematicsModel {
 public:
  // Where he stands, in feet (his floor shadow is drawn there).
  void GetLocation(Vec3 &out) const;

  static PhotogModel s_photogModel[8];
  static int s_numPhotogs;  // 7 when the game has photographers, else 0
};
