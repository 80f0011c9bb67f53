/*
 * Answers questions about places on the court, for a raw point, a player or the ball, by comparing
 * coordinates with fixed bounds. The player and ball forms take the physic position, or both feet
 * where the floor matters, and mostly hand it to the point form; the yes/no tests answer false for
 * a null player. Areas tied to the attacked end go through GetIndex, so the same point can change
 * its answer with the offence or the period. Nothing is stored here: GameState, the game ball and
 * the basket are read on each call.
 */
#include "game/ai/court.h"

#include <cmath>
#include <cstdio>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "libraries/math/mathlib.h"

// All members of t_Court are static, so this object carries no state.
t_Court Court;

namespace {

constexpr float kBaseline = 564.0f;
constexpr float kSideline = 300.0f;
constexpr float kOnCourtZ = 336.0f;
// These cut the attacked half into zones: 390 is 174 in short of the baseline, and 200 splits the
// deep part into two flanks and a middle.
constexpr float kZoneX = 390.0f;
constexpr float kZoneZ = 200.0f;

// a < |x| < b on the end the offence attacks.
bool OnAttackedEnd(float x, float a, float b) {
  // a and b are distances from the midline, a < b. For 336 and 564, index 1 accepts x between 336
  // and 564 and index 0 accepts x between -564 and -336.
  return t_Court::GetIndex() == 1 ? (a < x && x < b) : (-b < x && x < -a);
}

const Vec3 &PositionOf(const t_Player *p) { return p->m_playerPhysic.m_position; }
const Vec3 &BallPosition(const t_Ball &ball) { return ball.m_physic.m_position; }

// The five zones of a zone defence; z is mirrored by the attack direction so that the zones follow
// the attacked end. -1 for a zone number that does not exist.
int InZone(int zone, float x, float zm) {
  // Gives 1 inside and 0 outside. Because |x| is used, the half is not checked; the caller has to
  // drop back-court players first. A point on a dividing line, such as |x| = 390, is in no zone.
  // With z = 250 and direction -1, zm is -250, so at |x| = 450 it falls in zone 4.
  const float ax = std::fabs(x);
  switch (zone) {
    case 0: return ax < kZoneX && zm > 0.0f;
    case 1: return ax > kZoneX && zm > kZoneZ;
    case 2: return ax > kZoneX && -kZoneZ < zm && zm < kZoneZ;
    case 3: return ax < kZoneX && zm < 0.0f;
    case 4: return ax > kZoneX && zm < -kZoneZ;
  }
  return -1;
}

}  // namespace

// Index 1 attacks towards positive x, index 0 towards negative. Periods 0 and 1 shift down to 0,
// periods 2 and 3 to 1, which swaps the ends at half time. Later periods are held at 3 and keep
// the second-half ends; unheld, period 4 would shift to 2 and send the teams back.
int t_Court::GetIndex(int team) {
  int period = GameState.m_period < 3 ? GameState.m_period : 3;
  return (team + (period >> 1)) & 1;
}
int t_Court::GetIndex() { return GetIndex(GameState.m_offenseTeam); }

bool t_Court::IsInBackCourt(float x, float) { return GetIndex() == 1 ? x < 0.0f : x > 0.0f; }
bool t_Court::IsInBackCourt(const t_Ball &ball) { return IsInBackCourt(BallPosition(ball)); }
bool t_Court::IsInBackCourt(const t_Player *p) { return p && IsInBackCourt(PositionOf(p)); }
// x = 0 is in neither court, so this is not the negation of IsInBackCourt.
bool t_Court::IsInFrontCourt(float x, float) { return GetIndex() == 1 ? x > 0.0f : x < 0.0f; }
bool t_Court::IsInFrontCourt(const t_Ball &ball) { return IsInFrontCourt(BallPosition(ball)); }
bool t_Court::IsInFrontCourt(const t_Player *p) { return p && IsInFrontCourt(PositionOf(p)); }
bool t_Court::IsInBackCourtSoft(float x, float) { return GetIndex() == 1 ? x < -24.0f : x > 24.0f; }
bool t_Court::IsInBackCourtSoft(const t_Ball &ball) { return IsInBackCourtSoft(BallPosition(ball)); }
bool t_Court::IsInFrontCourtSoft(float x, float) { return GetIndex() == 1 ? x > 24.0f : x < -24.0f; }
bool t_Court::IsInFrontCourtSoft(const t_Player *p) { return p && IsInFrontCourtSoft(PositionOf(p)); }
bool t_Court::IsInSoundTriggerArea(float x, float) {
  return GetIndex() == 1 ? (-175.0f < x && x < -24.0f) : (24.0f < x && x < 175.0f);
}
bool t_Court::IsInSoundTriggerArea(const t_Player *p) { return p && IsInSoundTriggerArea(PositionOf(p)); }

bool t_Court::IsOnCourt(float x, float z) { return std::fabs(x) < kBaseline && std::fabs(z) < kOnCourtZ; }
bool t_Court::IsOnCourt(const t_Player *p) {
  if (!p) return false;
  Vec3 left, right;
  GetFeetPos(p, left, right);
  return IsOnCourt(left) && IsOnCourt(right);
}
bool t_Court::IsOutOfBounds(const Vec3 &p) { return std::fabs(p.x) > kBaseline || std::fabs(p.z) > kSideline; }

bool t_Court::IsInKey(float x, float z) { return OnAttackedEnd(x, 336.0f, kBaseline) && std::fabs(z) < 72.0f; }
bool t_Court::IsInKey(const t_Player *p) { return p && IsInKey(PositionOf(p)); }
bool t_Court::IsInOutsideLane(float x, float z) {
  const float az = std::fabs(z);
  // A |z| of exactly 72 is in neither the key nor this lane.
  return OnAttackedEnd(x, 336.0f, kBaseline) && 72.0f < az && az < 96.0f;
}
bool t_Court::IsInOutsideLane(const t_Player *p) { return p && IsInOutsideLane(PositionOf(p).x, PositionOf(p).z); }
bool t_Court::IsInside(float x, float z) { return OnAttackedEnd(x, 288.0f, kBaseline) && std::fabs(z) < 120.0f; }
bool t_Court::IsInside(const t_Player *p) { return p && IsInside(PositionOf(p)); }
bool t_Court::IsOutside(const Vec3 &p) {
  const float d = t_Basket::GetPointDistance(p);
  return 240.0f < d && d < 564.0f;
}
bool t_Court::IsOutside(const t_Player *p) { return p && IsOutside(PositionOf(p)); }
bool t_Court::IsInCircle(const t_Player *p) {
  if (!p) return false;
  Vec3 left, right;
  GetFeetPos(p, left, right);
  // One foot is enough here, while IsOnCourt needs both, and the limit itself counts: exactly 60
  // is in.
  return t_Basket::GetPointDistance(left) <= 60.0f || t_Basket::GetPointDistance(right) <= 60.0f;
}
bool t_Court::IsAtPoint(const t_Player *p) {
  return p && t_Basket::GetPointDistance(PositionOf(p)) > 264.0f && std::fabs(PositionOf(p).z) < 60.0f;
}
bool t_Court::IsInCloseUpArea(float x, float z) { return IsInKey(x, z); }
bool t_Court::IsInCloseUpArea(const t_Player *p) { return p && IsInCloseUpArea(PositionOf(p)); }
bool t_Court::IsInOuterCloseUpArea(float x, float z) {
  return OnAttackedEnd(x, 264.0f, kBaseline) && std::fabs(z) < 168.0f;
}
bool t_Court::IsInOuterCloseUpArea(const t_Player *p) { return p && IsInOuterCloseUpArea(PositionOf(p)); }
bool t_Court::IsInRotateToArea(float x, float z) { return OnAttackedEnd(x, 192.0f, kBaseline) && std::fabs(z) < 186.0f; }
bool t_Court::IsInRotateToArea(const t_Player *p) { return p && IsInRotateToArea(PositionOf(p)); }
bool t_Court::IsInInboundCameraArea(float x, float z) {
  // Measured from the attacked baseline back up the court: for index 1, 564 - x > 348 means x <
  // 216, and index 0 mirrors it to x > -216. The z bound does not change with the ends.
  const float fromBaseline = GetIndex() == 1 ? kBaseline - x : x + kBaseline;
  return fromBaseline > 348.0f && z > -kSideline;
}
bool t_Court::IsInInboundCameraArea(const t_Player *p) { return p && IsInInboundCameraArea(PositionOf(p)); }
bool t_Court::IsBehindBackboard(const t_Player *p) {
  // |x| makes this hold at both ends, whichever is attacked.
  return p && std::fabs(PositionOf(p).x) > 513.0f && std::fabs(PositionOf(p).z) < 252.0f;
}

bool t_Court::IsInSameHalf(const t_Player *a, const t_Player *b) {
  // A player exactly on the midline is not in the back court, so he counts with the front half.
  return a && b && IsInBackCourt(a) == IsInBackCourt(b);
}

namespace {
// Not symmetric on the axis: SameSide(0, 5) is true but SameSide(5, 0) is false. The reference
// comes first, the tested point second.
bool SameSide(float z1, float z2) { return z1 < 0.0f ? z2 < 0.0f : z2 > 0.0f; }
}  // namespace

bool t_Court::IsInSameSide(const t_Player *a, const t_Player *b) {
  return a && b && SameSide(PositionOf(a).z, PositionOf(b).z);
}
bool t_Court::IsInSameSide(const t_Player *a, const Vec3 &p) { return a && SameSide(PositionOf(a).z, p.z); }
bool t_Court::IsInSameSide(const t_Ball &ball, const Vec3 &p) { return SameSide(BallPosition(ball).z, p.z); }

bool t_Court::IsInStrongSide(const Vec3 &p) {
  if (IsInBackCourt(p)) return false;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  return holder ? SameSide(PositionOf(holder).z, p.z) : IsInSameSide(t_Ball::g_gameBall, p);
}
bool t_Court::IsInStrongSide(const t_Player *p) { return p && IsInStrongSide(PositionOf(p)); }

Vec3 t_Court::ClampPosition(const Vec3 &p) {
  // Stays 48 in inside the baselines and 12 in inside the sidelines, at floor height: (600, 70,
  // -295) becomes (516, 0, -288).
  return Vec3(clamp(p.x, -516.0f, 516.0f), 0.0f, clamp(p.z, -288.0f, 288.0f));
}

// The half is judged by where the player is now, the zone by his projected position, so this can
// turn true before he crosses the line. The tests are those of InZone turned round, still strict:
// a projected point exactly on a dividing line is not yet leaving.
bool t_Court::IsLeavingZone(t_Player *player, int zone) {
  if (!player || IsInBackCourt(player)) return false;
  const Vec3 ahead = player->GetPlayerProjectedPosition(6, 1.0f);
  const float ax = std::fabs(ahead.x);
  const float zm = ahead.z * float(t_Basket::GetDirection());
  switch (zone) {
    case 0: return ax > kZoneX || zm < 0.0f;
    case 1: return ax < kZoneX || zm < kZoneZ;
    case 2: return ax < kZoneX || zm > kZoneZ || zm < -kZoneZ;
    case 3: return ax > kZoneX || zm > 0.0f;
    case 4: return ax < kZoneX || zm > -kZoneZ;
  }
  std::printf("bad zone passed to IsLeavingZone\n");
  return false;
}

int t_Court::GetNumOffensePlayersInDefenseZone(int zone) {
  const float d = float(t_Basket::GetDirection());
  int count = 0;
  for (t_Player *p = t_Player::FirstOfTeam(GameState.m_offenseTeam); p; p = p->m_nextTeammate) {
    // InZone sees only |x|, so without this skip a player at the far end would count in the
    // mirrored zone.
    if (IsInBackCourt(p)) continue;
    const int in = InZone(zone, PositionOf(p).x, PositionOf(p).z * d);
    // The -1 must be caught before the sum or it would lower the count. A bad zone prints once for
    // each player who gets this far, and the result is 0.
    if (in < 0)
      std::printf("bad zone passed to GetNumOffPlayersInDefZone\n");
    else
      count += in;
  }
  return count;
}

// The player must not be null; the callers above check first. Without a model both feet become the
// physic position, and the foot tests turn into point tests.
void GetFeetPos(const t_Player *player, Vec3 &left, Vec3 &right) {
  if (!player->m_model) {
    left = right = PositionOf(player);
    return;
  }
  player->m_model->GetJointWorldLocation(16, left);
  player->m_model->GetJointWorldLocation(20, right);
}
