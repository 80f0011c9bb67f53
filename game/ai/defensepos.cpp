// Where a computer defender stands: on his man's line to the rim the offence attacks, sagging off
// a man away from the ball, tight on the ball and on drives, inside his side's press circle.
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/offense.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"

namespace {

const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }

// The point moved d inches along the heading.
Vec3 Along(const Vec3 &p, float d, float heading) { return p + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, d), heading); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// An out-of-range pressure falls back to level 0, so the result can index defensePressureDistance
// directly.
int Level(int pressure) { return pressure >= 0 && pressure < DefenseJob::kPressureLevels ? pressure : 0; }

// Body contact: the two contact circles and three times the man's depth scale.
float ContactDistance(const t_Player *self, const t_Player *man) {
  return self->m_radius + man->m_radius + 3.0f * man->GetScale().z;
}

}  // namespace

// m_pPositionMan is set only while GetDefensivePositionBetweenPlayerAndBasket runs; at other times
// this is his guarded man, and the basket helpers allow for null.
t_Player *DefenseJob::PositionMan() const {
  return m_pPositionMan ? m_pPositionMan : m_pPlayer->GetPlayerIDefend();
}

bool DefenseJob::IsPositionInPressDistance(int team, const Vec3 &point) {
  return t_Basket::GetPointDistance(point) < courtPressDistance[GetStrategy(team)];
}

// The sign of the wrapped difference tells on which side of the man's line the defender is. With
// the man at heading 10 and the defender at 50, 360 - 50 + 10 = 320 wraps to -40, so the result is
// +30, or +45 when wide.
float DefenseJob::AdjustDoubleDir(t_Player *man, Vec3 &projected, bool wide) const {
  const float a = t_Physic::CalcDirection(projected, Pos(man));
  const float b = t_Physic::CalcDirection(projected, Pos(m_pPlayer));
  const float t = t_Physic::ClampDirection(360.0f - b + a);
  const float turn = wide ? 45.0f : 30.0f;
  return t < 0.0f ? turn : -turn;
}

Vec3 DefenseJob::GetBlockingPositionToBasket(const Vec3 &projected, int pressure, float offset) {
  t_Player *self = m_pPlayer;
  t_Player *man = PositionMan();
  const Vec3 &rim = t_Basket::GetPosition();
  const float d = defensePressureDistance[Level(pressure)].z;
  const float rimDistance = man ? t_Basket::GetPlayerDistance(man) : t_Basket::GetPointDistance(projected);
  // Without a man this is false, which keeps the contact branches below from using a null man.
  const bool close = man && (man->HoldsBall() || rimDistance < 72.0f || PassingCoach.m_receiver == man);
  const float h = t_Physic::ClampDirection(t_Physic::CalcDirection(man ? Pos(man) : projected, rim) + offset);
  // Cleared on entry and set again only in the driving branch, so the flag describes the latest
  // spot.
  self->m_state[0] = 0;  // the drive-block flag
  Vec3 spot;
  if (close && rimDistance < 300.0f) {
    if (t_Court::IsBehindBackboard(man)) {
      m_pressureDistance = 30.0f;
      spot = Along(projected, ContactDistance(self, man), h);
    } else if (man->IsPlayerDrivingToBasket()) {
      m_pressureDistance = 0.0f;
      spot = Along(Vec3(rim.x, 0.0f, rim.z), t_Basket::GetPlayerDistance(self), h);
      spot.y = 0.0f;
      self->m_state[0] = 1;
    } else {
      m_pressureDistance = 0.0f;
      spot = Along(projected, ContactDistance(self, man), h);
    }
  } else {
    m_pressureDistance = d;
    spot = Along(projected, d, h);
  }
  // These record the spot before AdjustPosition and ClampDefenseTarget, so m_lastTarget can differ
  // from the point the caller finally returns.
  m_lastDirection = h;
  m_lastTarget = spot;
  return spot;
}

// Sags a third of the projected spot's rim distance, or a sixth when the defender is on the strong
// side: from 240 in that is 80 or 40. The pressure level has no influence here.
Vec3 DefenseJob::GetDefensivePositionToBasket(const Vec3 &projected, int, float offset) {
  t_Player *self = m_pPlayer;
  t_Player *man = PositionMan();
  float d = t_Basket::GetPointDistance(projected) / 3.0f;
  if (t_Court::IsInStrongSide(self)) d *= 0.5f;
  if (man) {
    const t_PlayerPhysic &mp = man->m_playerPhysic;
    // A man moving within 20 degrees of the line to this defender replaces the sag with the
    // defender's own distance to the rim.
    if (mp.m_step != 0.0f &&
        std::fabs(t_Physic::GetNormalDirection(mp.m_movingDirection, t_Physic::GetPlayerDirection(man, self))) < 20.0f)
      d = t_Basket::GetPlayerDistance(self);
    if (GetOffenseManager()->GetScreenPlayer(man->m_team) == man) d += 36.0f;
    // Applied last so that the sag can't put him inside the man. With radii of 12 each, a
    // strong-side man 40 in out gives 6.7, raised to 27.
    d = std::fmax(d, self->m_radius + man->m_radius + 3.0f);
  }
  m_pressureDistance = d;
  const Vec3 &rim = t_Basket::GetPosition();
  // Aims 24 in to the midcourt side of the rim centre, not at the rim itself.
  const Vec3 toward(rim.x - float(t_Basket::GetDirection()) * 24.0f, 0.0f, rim.z);
  const float h = t_Physic::ClampDirection(t_Physic::CalcDirection(projected, toward) + offset);
  const Vec3 spot = Along(projected, d, h);
  m_lastDirection = h;
  m_lastTarget = spot;
  return spot;
}

// Unlike the two basket helpers, this leaves m_lastDirection and m_lastTarget alone and doesn't
// ask PositionMan.
Vec3 DefenseJob::GetDefensivePositionToBall(const Vec3 &projected, int pressure, float offset) {
  const float h = t_Physic::ClampDirection(t_Physic::CalcDirection(projected, t_Ball::g_gameBall.m_physic.m_position) +
                                           offset);
  m_pressureDistance = defensePressureDistance[Level(pressure)].z;
  return Along(projected, m_pressureDistance, h);
}

// Leaves a spot inside the press circle untouched. Outside it, the holder's defender goes to the
// circle on the spot's own bearing from the rim, while positions 2 and 4 get a fixed depth at
// their man's z.
void DefenseJob::AdjustPosition(t_Player *man, Vec3 *spot) const {
  const int team = m_pPlayer->m_team;
  if (IsPositionInPressDistance(team, *spot)) return;
  const float r = courtPressDistance[GetStrategy(team)];
  const Vec3 &rim = t_Basket::GetPosition();
  const float attack = float(t_Basket::GetDirection());
  // Takes the spot's height, so a point built from the rim doesn't lift the target to rim level.
  const Vec3 floorRim(rim.x, spot->y, rim.z);
  if (man->HoldsBall()) {
    *spot = Along(floorRim, r, t_Physic::CalcDirection(rim, *spot));
  } else if (man->m_position == 2) {
    spot->x = attack * 463.0f;
    spot->z = Pos(man).z;
  } else if (man->m_position == 4) {
    spot->x = attack * 329.0f;
    spot->z = Pos(man).z;
  } else {
    float a = 0.0f;
    if (t_Court::IsInBackCourt(man)) a = Pos(man).z > 0.0f ? -30.0f : 30.0f;
    *spot = Along(floorRim, r, t_Physic::ClampDirection(t_Physic::CalcDirection(rim, *spot) + a));
  }
}

// The full-court rectangle reaches 36 in further on each side: a z of 350 becomes 336 with it and
// 300 without.
Vec3 DefenseJob::ClampDefenseTarget(const Vec3 &spot, bool fullCourt) {
  const float xMax = fullCourt ? 564.0f : 528.0f, zMax = fullCourt ? 336.0f : 300.0f;
  return Vec3(Clamp(spot.x, -xMax, xMax), spot.y, Clamp(spot.z, -zMax, zMax));
}

Vec3 DefenseJob::GetDefensivePositionBetweenPlayerAndBasket(t_Player *man, int pressure) {
  t_Player *self = m_pPlayer;
  // Must be set before the helpers and IsDefenderBeat run, and is cleared below, so that a man
  // named by a goal doesn't linger into later calls.
  m_pPositionMan = man;
  Vec3 spot;
  const float r = t_Basket::GetPlayerDistance(man);
  if (!man->HoldsBall() && r >= 96.0f && PassingCoach.m_receiver != man) {
    const int rating = self->m_ratings ? self->m_ratings[17] : 0;
    // A better rating looks further ahead: an adjusted 0 gives 1 tick, 50 gives 2 and 100 gives 4.
    const int ticks = int(float(t_Player::AdjustRating(rating)) / 100.0f * 3.0f + 1.0f);
    spot = GetDefensivePositionToBasket(man->GetPlayerProjectedPosition(ticks, 1.0f), pressure, 0.0f);
  } else {
    // The look-ahead shrinks as the man nears the rim: beyond 120 in it is 5 ticks, at 60 in k is
    // 2 and leaves 3, at the rim 1.
    const int k = r > 120.0f ? 0 : int((1.0f - r / 120.0f) * 3.0f + 1.0f);
    const int ticks = 5 - k;
    const Vec3 &rim = t_Basket::GetPosition();
    float factor;
    if (man->IsPlayerDrivingToBasket() && man->IsPlayerInMyLineOfSightColumn(self, rim, 40.0f))
      factor = 0.0f;
    else
      factor = IsDefenderBeat(-1.0f) ? 1.0f : 0.6f;
    Vec3 projected = man->GetPlayerProjectedPosition(ticks, factor);
    // Only the help defender shades his heading to one side; the man's own defender stays on the
    // line.
    const float offset = self == m_pHelpDefender ? AdjustDoubleDir(man, projected, false) : 0.0f;
    spot = GetBlockingPositionToBasket(projected, pressure, offset);
  }
  m_pPositionMan = nullptr;
  AdjustPosition(man, &spot);
  return ClampDefenseTarget(spot, true);
}

Vec3 DefenseJob::GetDefensivePositionBetweenPlayerAndBall(t_Player *man, int pressure) {
  // No position man is needed, since the ball helper works from the projected point alone; the
  // target is then held to the narrower rectangle.
  Vec3 spot = GetDefensivePositionToBall(man->GetPlayerProjectedPosition(6, 1.0f), pressure, 0.0f);
  AdjustPosition(man, &spot);
  return ClampDefenseTarget(spot, false);
}
