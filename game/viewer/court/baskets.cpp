#include "game/viewer/court/baskets.h"

#include <cmath>

Baskets g_baskets;

const float Baskets::m_rimAmplitudeTable[4] = {9.0f, 9.0f, 18.0f, 30.0f};
const Vec3 Baskets::s_rimPivot[kBaskets] = {{-513.165f, 120.0f, 0.0f}, {513.165f, 120.0f, 0.0f}};

static constexpr float kDegToRad = 0.0174533f;
static constexpr float kNetStep = 0.48332193f;  // 2 pi / 13

void Baskets::SetRimAnimation(RimAnimationType type, int basket) {
  if (m_rimType != RimNone || basket < 0 || basket >= kBaskets) return;
  m_rimType = type;
  m_rimBasket = basket;
  BasketAnimation &b = m_basket[basket];
  b.m_rimTime = 0.0f;
  b.m_rimPhase = 0.0f;
  b.m_rimAmplitude = m_rimAmplitudeTable[type >= 0 && type < 4 ? type : 0] * kDegToRad;
}

void Baskets::SetNetAnimation(NetAnimationType type, int basket, float angle) {
  if (m_netType != NetNone || basket < 0 || basket >= kBaskets) return;
  m_netType = type;
  m_netBasket = basket;
  BasketAnimation &b = m_basket[basket];
  b.m_netAngle = std::trunc((angle + 0.24166097f) / kNetStep) * kNetStep;
  switch (type) {
    case NetSideways: m_netRate = 1.7f; break;
    case NetDunk: m_netRate = 2.2f; break;
    case NetSlow: m_netRate = 1.5f; break;
    default: break;
  }
  b.m_netRate = m_netRate;
}

// No rim bends yet: the rim's transform is its rest placement.
Vec3 Baskets::GetRimVector(int basket, const Vec3 &offset) const {
  return s_rimPivot[basket == 0 ? 0 : 1] + offset;
}
