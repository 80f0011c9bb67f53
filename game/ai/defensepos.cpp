// Where a defender stands to guard his man.
#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/player.h"

namespace {
// Inches from the man toward the rim, by pressure level.
constexpr float kPressureDistance[4] = {75.0f, 60.0f, 45.0f, 30.0f};
}  // namespace

Vec3 DefenseJob::GetDefensivePositionBetweenPlayerAndBasket(t_Player *man, int pressure) const {
  const Vec3 &at = man->m_playerPhysic.m_position;
  const Vec3 &rim = t_Basket::GetPosition(man->m_team);
  const float d = kPressureDistance[pressure >= 0 && pressure < 4 ? pressure : 0];
  const float dx = rim.x - at.x, dz = rim.z - at.z;
  const float len = std::hypot(dx, dz);
  Vec3 spot = at;
  if (len > 0.0f) {
    spot.x += dx / len * std::fmin(d, len);
    spot.z += dz / len * std::fmin(d, len);
  }
  spot.y = 0.0f;
  return Vec3(std::fmin(std::fmax(spot.x, -564.0f), 564.0f), 0.0f, std::fmin(std::fmax(spot.z, -336.0f), 336.0f));
}
