/*
 * Works out distances, headings and sectors on the floor, fall and flight times in ticks, and
 * collision responses, then uses the geometry to fill shared tables for the players. The helpers
 * keep no state; the table builders write globals indexed by player index. BuildDistTable first
 * fills the distances and then ranks team-mates by them. BuildDistToPlayerTable ranks from those
 * same distances, so it must run after BuildDistTable, while BuildDirTable depends on neither. The
 * getters only read, so they answer for the positions at the last build.
 */
#include "game/ai/physic.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/player.h"

const float GRAVITY = 0.428987f;

float PlayerDistanceTable[kTablePlayers][kTablePlayers];
float PlayerDirectionTable[kTablePlayers][kTablePlayers];
uint8_t PlayerHextantTable[kTablePlayers][kTablePlayers];
float BallDistanceTable[kTablePlayers];
float BallDirectionTable[kTablePlayers];
float BasketDistanceTable[2][kTablePlayers];
float BasketDirectionTable[2][kTablePlayers];

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.01745329f;

// Brought into [0, 360) by whole turns added while negative, then cut into sectors. The
// multipliers are the single-precision constants just below 1/90, 1/45 and 1/11.25, which is
// what makes a boundary angle fall low.
int Sector(float a, float half, float scale, int count) {
  while (a < 0.0f) a += 360.0f;
  // The modulo folds the top half-sector back onto sector 0: with four sectors, 350 gives 395 *
  // 0.0111111 = 4.39, so 4, so 0.
  return int((a + half) * scale) % count;
}

// Ranks skip players who cannot answer: inactive, falling, busy in a critical action, or on a pad.
bool IsRankEligible(const t_Player &p) {
  return p.m_active && p.m_state[2] != 1 && !p.m_action.IsActionCritical() && !p.m_action.IsActionSubCritical() &&
         !p.HasController();
}

const Vec3 &PositionOf(const t_Player &p) { return p.m_playerPhysic.m_position; }

}  // namespace

float t_Physic::CalcDistance(float x1, float z1, float x2, float z2) {
  float dx = x2 - x1, dz = z2 - z1;
  return std::sqrt(dx * dx + dz * dz);
}
float t_Physic::CalcDistance(const Vec3 &a, const Vec3 &b) { return CalcDistance(a.x, a.z, b.x, b.z); }
float t_Physic::CalcDistance(const Vec3 &v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float t_Physic::CalcDistance3D(const Vec3 &a, const Vec3 &b) { return (b - a).length(); }
float t_Physic::CalcSquareDistance(const Vec3 &a, const Vec3 &b) {
  // No square root is taken, so compare the result with a squared radius.
  float dx = b.x - a.x, dz = b.z - a.z;
  return dx * dx + dz * dz;
}

float t_Physic::CalcDirection(float x1, float z1, float x2, float z2) {
  // x goes first into atan2, which puts 0 along +z: a point straight along +x gives 90. Coincident
  // points give 0, which cannot be told from a real heading of 0.
  return ClampDirection(std::atan2(x2 - x1, z2 - z1) * kDegrees);
}
float t_Physic::CalcDirection(const Vec3 &from, const Vec3 &to) { return CalcDirection(from.x, from.z, to.x, to.z); }
float t_Physic::CalcDirection(const Vec3 &v) { return CalcDirection(0.0f, 0.0f, v.x, v.z); }

float t_Physic::ClampDirection(float a) {
  float r = std::fmod(a, 360.0f);
  // fmod keeps the sign and leaves less than one turn, so a single correction is enough: 270
  // becomes -90 and -190 becomes 170.
  if (std::fabs(r) > 180.0f) r += r > 0.0f ? -360.0f : 360.0f;
  return r;
}

// Positive turns go from +z towards +x. From 170 to -170 the sum is 20, the short way across the
// seam. With both headings in range the sum is never negative, so opposite headings give 180, not
// -180.
float t_Physic::GetNormalDirection(float a, float b) { return ClampDirection(360.0f - a + b); }

int t_Physic::GetQuadrant(float a) { return Sector(a, 45.0f, 0.0111111f, 4); }
int t_Physic::GetOctant(float a) { return Sector(a, 22.5f, 0.0222222f, 8); }
int t_Physic::GetAnglePartition32(float a) { return Sector(a, 5.625f, 0.0888888f, 32); }

Vec3 t_Physic::UnitVector(float x1, float z1, float x2, float z2) {
  float dx = x2 - x1, dz = z2 - z1;
  float d = std::sqrt(dx * dx + dz * dz);
  if (d <= 1e-6f) return Vec3();
  return Vec3(dx / d, 0.0f, dz / d);
}
Vec3 t_Physic::UnitVector(float heading) {
  return Vec3(std::sin(heading * kRadians), 0.0f, std::cos(heading * kRadians));
}
Vec3 t_Physic::UnitVector(const Vec3 &from, const Vec3 &to) { return UnitVector(from.x, from.z, to.x, to.z); }
Vec3 t_Physic::BackVector(const Vec3 &v) { return Vec3(-v.x, 0.0f, -v.z); }

Vec3 t_Physic::Rotate2DVector(const Vec3 &v, float heading) {
  float c = std::cos(heading * kRadians), s = std::sin(heading * kRadians);
  // Turns (0, y, 1) at heading 90 into (1, y, 0), in agreement with UnitVector(heading). Height
  // passes through unchanged.
  return Vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}
Vec3 t_Physic::Rotate2DVectorToLocal(const Vec3 &v, float heading) {
  float c = std::cos(heading * kRadians), s = std::sin(heading * kRadians);
  return Vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}
Vec3 t_Physic::ScaleVectorByVector(const Vec3 &a, const Vec3 &b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

float t_Physic::PointToUnitVectorDistance(const Vec3 &u, const Vec3 &p0, const Vec3 &p) {
  // The size of the x/z cross product, which is a distance only while u has unit length in the
  // plane. The line has no ends, so points behind p0 count too.
  return std::fabs(-u.z * (p.x - p0.x) + u.x * (p.z - p0.z));
}

bool t_Physic::PointInBoundingBox(const Vec3 &min, const Vec3 &max, const Vec3 &p) {
  return min.x <= p.x && p.x <= max.x && min.z <= p.z && p.z <= max.z;
}

int t_Physic::GetDistanceFrames(float height) {
  // The n for which g n (n + 1) / 2 reaches the height.
  int n = int((std::sqrt(8.0f * std::fabs(height) / GRAVITY + 1.0f) - 1.0f) * 0.5f);
  // The root is cut down to whole ticks: 120 inches gives 23.16, so 23. The floor of 1 covers tiny
  // or zero heights.
  return n < 1 ? 1 : n;
}

int t_Physic::GetPassFrames(float distance) {
  // f turns the distance into a height whose fall time stands for the flight. At 360 inches f is
  // 0.135 + 0.115 * 0.5 = 0.1925, so the height is 69.3 and the flight 17 ticks.
  float f;
  if (distance < 360.0f)
    f = 0.135f;
  else if (distance <= 720.0f)
    f = 0.135f + 0.115f * std::fmin(1.0f, distance / 720.0f);
  else
    f = 0.25f;
  return GetDistanceFrames(distance * f);
}

int t_Physic::GetShotFrames(float distance) { return GetDistanceFrames(distance * 0.9375f); }

void t_Physic::CalcCollisionVelocities(float e, float m1, Vec3 &a, float m2, Vec3 &b) {
  const float m = m1 + m2;
  // Both results need the old a and b, so neither is stored until both are known. Equal masses
  // with e = 1 swap velocities; e = 0 leaves both with the common velocity.
  Vec3 na = ((m1 - e * m2) * a + m2 * (1.0f + e) * b) / m;
  Vec3 nb = (m1 * (1.0f + e) * a + (m2 - e * m1) * b) / m;
  a = na;
  b = nb;
}

void t_Physic::CalcObliqueCollisionVelocities(float e, float m1, Vec3 &p1, Vec3 &v1, float m2, Vec3 &p2, Vec3 &v2) {
  // Only the parts along the line of centres are exchanged; the sideways parts ta and tb are kept.
  // Nothing here tests whether the bodies are closing, so that is for the caller to decide.
  Vec3 n = (p2 - p1).normalizedOrZero(1e-6f);
  Vec3 a = n * v1.dot(n);
  Vec3 b = n * v2.dot(n);
  Vec3 ta = v1 - a, tb = v2 - b;
  CalcCollisionVelocities(e, m1, a, m2, b);
  v1 = ta + a;
  v2 = tb + b;
}

float t_Physic::CalcImmoveableCollisionVelocity(float e, Vec3 &w, const Vec3 &n) {
  float d = w.dot(n);
  if (d >= 0.0f) return d;
  // d is negative here, so bounce points into the surface and subtracting it sends w outwards.
  // With e = 0.5, falling at 10 onto a floor leaves w rising at 5 and returns -5.
  Vec3 bounce = n * (e * d);
  w = (w - n * d) - bounce;
  return -bounce.length();
}

void t_Physic::BuildDistTable() {
  const Vec3 &ball = t_Ball::g_gameBall.m_physic.m_position;
  const Vec3 rim[2] = {t_Basket::GetPosition(t_Basket::GetIndex(0)), t_Basket::GetPosition(t_Basket::GetIndex(1))};
  for (t_Player *a = t_Player::anchorPlayer; a; a = a->m_nextPlayer) {
    const int i = a->m_index;
    const Vec3 &pi = PositionOf(*a);
    PlayerDistanceTable[i][i] = 0.0f;
    // Starting at the next player visits each pair once and writes both halves of the table.
    for (t_Player *b = a->m_nextPlayer; b; b = b->m_nextPlayer)
      PlayerDistanceTable[i][b->m_index] = PlayerDistanceTable[b->m_index][i] = CalcDistance(pi, PositionOf(*b));
    BallDistanceTable[i] = CalcDistance(pi, ball);
    BasketDistanceTable[0][i] = CalcDistance(pi, rim[0]);
    BasketDistanceTable[1][i] = CalcDistance(pi, rim[1]);
  }

  // Ranks within each team: how many eligible team-mates are nearer the ball and nearer the rim
  // the offence attacks.
  const float *offenceRim = BasketDistanceTable[t_Basket::GetIndex()];
  // Needs a separate pass, since a rank compares distances that must already be filled for the
  // whole team.
  for (int team = 0; team < 2; ++team) {
    for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) {
      // Players who are not eligible keep 4 and are not counted against the others, so the nearest
      // eligible man has rank 0 even if someone ineligible is closer.
      p->m_ballRank = p->m_basketRank = 4;
      if (!IsRankEligible(*p)) continue;
      p->m_ballRank = p->m_basketRank = 0;
      for (t_Player *q = t_Player::FirstOfTeam(team); q; q = q->m_nextTeammate) {
        if (q == p || !IsRankEligible(*q)) continue;
        // Strictly nearer, so ties share a rank: 50, 80 and 80 inches rank 0, 1 and 1.
        if (BallDistanceTable[q->m_index] < BallDistanceTable[p->m_index]) ++p->m_ballRank;
        if (offenceRim[q->m_index] < offenceRim[p->m_index]) ++p->m_basketRank;
      }
    }
  }
}

void t_Physic::BuildDirTable() {
  const Vec3 &ball = t_Ball::g_gameBall.m_physic.m_position;
  const Vec3 rim[2] = {t_Basket::GetPosition(t_Basket::GetIndex(0)), t_Basket::GetPosition(t_Basket::GetIndex(1))};
  for (t_Player *a = t_Player::anchorPlayer; a; a = a->m_nextPlayer) {
    const int i = a->m_index;
    const Vec3 &pi = PositionOf(*a);
    PlayerDirectionTable[i][i] = 0.0f;
    PlayerHextantTable[i][i] = 0;
    for (t_Player *b = a->m_nextPlayer; b; b = b->m_nextPlayer) {
      const int j = b->m_index;
      // The lower triangle is the upper one turned round: no second arctangent.
      float d = CalcDirection(pi, PositionOf(*b));
      uint8_t s = uint8_t(GetAnglePartition32(d));
      PlayerDirectionTable[i][j] = d;
      // The way back is half a turn off: 30 gives -150, and -90 gives -270, clamped to 90.
      PlayerDirectionTable[j][i] = ClampDirection(d - 180.0f);
      PlayerHextantTable[i][j] = s;
      // Half a turn is 16 of the 32 sectors, and the mask wraps negatives: sector 3 gives -13, so
      // 19.
      PlayerHextantTable[j][i] = uint8_t((s - 16) & 31);
    }
    BallDirectionTable[i] = CalcDirection(pi, ball);
    BasketDirectionTable[0][i] = CalcDirection(pi, rim[0]);
    BasketDirectionTable[1][i] = CalcDirection(pi, rim[1]);
  }
}

// Flipping the team with ^ 1 relies on teams being 0 and 1. A null target leaves the earlier ranks
// standing.
void t_Physic::BuildDistToPlayerTable(t_Player *target) {
  if (!target) return;
  const int t = target->m_index;
  for (t_Player *p = t_Player::FirstOfTeam(target->m_team ^ 1); p; p = p->m_nextTeammate) {
    p->m_doubleTeamRank = 4;
    if (!IsRankEligible(*p)) continue;
    int rank = 0;
    for (t_Player *q = t_Player::FirstOfTeam(p->m_team); q; q = q->m_nextTeammate)
      if (q != p && IsRankEligible(*q) && PlayerDistanceTable[q->m_index][t] < PlayerDistanceTable[p->m_index][t]) ++rank;
    p->m_doubleTeamRank = rank;
  }
}

float t_Physic::GetPlayerDistance(const t_Player *a, const t_Player *b) { return PlayerDistanceTable[a->m_index][b->m_index]; }
// The heading runs from a to b, so the order of the arguments matters, unlike in
// GetPlayerDistance.
float t_Physic::GetPlayerDirection(const t_Player *a, const t_Player *b) { return PlayerDirectionTable[a->m_index][b->m_index]; }
float t_Physic::GetBallDistance(const t_Player *p) { return BallDistanceTable[p->m_index]; }
float t_Physic::GetBallDirection(const t_Player *p) { return BallDirectionTable[p->m_index]; }
