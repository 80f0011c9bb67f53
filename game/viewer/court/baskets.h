// The two drawn baskets: which rim bend and net animation runs, on which basket, and where a point
// fixed to a rim is in the world.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

// One basket's rim bend and net swing.
class BasketAnimation {
 public:
  float m_rimTime = 0.0f;
  float m_rimPhase = 0.0f;
  float m_rimAmplitude = 0.0f;  // radians
  float m_netRate = 1.0f;
  float m_netAngle = 0.0f;      // the net's swing direction, radians, one of 13
};

class Baskets {
 public:
  enum RimAnimationType { RimNone = 0, RimHit = 1, RimDunk = 2, RimDunkHang = 3 };
  enum NetAnimationType { NetNone = 0, NetSideways = 1, NetDunk = 2, NetSlow = 3 };
  static constexpr int kBaskets = 2;

  // Refused while a rim bend runs.
  void SetRimAnimation(RimAnimationType type, int basket);
  // Refused while a net animation runs; a sideways net keeps the direction rounded to 2 pi / 13.
  void SetNetAnimation(NetAnimationType type, int basket, float angle);
  // An offset from rim i's pivot (inches) to the world through the rim's current transform.
  Vec3 GetRimVector(int basket, const Vec3 &offset) const;

  static const float m_rimAmplitudeTable[4];  // degrees, by rim animation type
  static const Vec3 s_rimPivot[kBaskets];      // inches

  BasketAnimation m_basket[kBaskets];
  int32_t m_rimBasket = -1;
  int32_t m_rimType = RimNone;
  int32_t m_netBasket = -1;
  int32_t m_netType = NetNone;
  float m_netRate = 1.0f;
};
extern Baskets g_baskets;
