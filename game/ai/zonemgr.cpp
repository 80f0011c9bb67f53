#include "game/ai/zonemgr.h"

#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/player.h"

t_ZoneManager ZoneManager;

namespace {

// Where the attackers wait for a throw-in, by court position: inches along the court (x) and
// toward and past the long axis (z) from the throw-in spot brought onto the court. Any two lie
// 100 in or more apart.
struct InboundOffset {
  float along, across;
};
constexpr InboundOffset kInboundOffsets[5] = {{100, 40}, {230, 250}, {350, 80}, {220, 140}, {120, 300}};
constexpr float kAnchorX = 480.0f, kAnchorZ = 260.0f;
constexpr float kDeepFrontCourt = 200.0f;

}  // namespace

void t_ZoneManager::SetInboundZone(t_Player *inbounder, const Vec3 &spot) {
  m_inbounder = inbounder;
  m_inboundSpot = spot;
}

Vec3 t_ZoneManager::GetInboundZoneTarget(int position) const {
  const InboundOffset &o = kInboundOffsets[position >= 0 && position < 5 ? position : 0];
  const float ax = std::fmin(std::fmax(m_inboundSpot.x, -kAnchorX), kAnchorX);
  const float az = std::fmin(std::fmax(m_inboundSpot.z, -kAnchorZ), kAnchorZ);
  // Up the floor toward the rim the side attacks, or back toward mid-court from deep in the front
  // court; across toward the long axis.
  const float d = m_inbounder ? float(t_Basket::GetDirection(m_inbounder->m_team)) : 1.0f;
  const float sx = ax * d > kDeepFrontCourt ? -d : d, sz = az > 0.0f ? -1.0f : 1.0f;
  return t_Court::ClampPosition(Vec3(ax + sx * o.along, 0.0f, az + sz * o.across));
}

void t_ZoneManager::SetPlayerInboundZoneTarget(t_Player *player) {
  if (player == nullptr) return;
  player->m_playerPhysic.SetTargetPosition(GetInboundZoneTarget(player->m_position), true);
}
