/*
 * Tests the geometry, ratings and traffic for hook shots, dunks, lay-ups and alley-oops. The dunk
 * and lay-up tests run in two stages: a fit test answers whether the move is open, then a draw
 * picks it and its result is returned. Opponents in a column 42 in wide toward the basket are the
 * main measure of traffic. LayupFits and IsAlleyOopPossible also roll chances, so repeated calls
 * may answer differently.
 */
#include "game/ai/shotpossible.h"

#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

constexpr float kColumnWidth = 42.0f;
constexpr float kRimRadius = 8.9f;

// Flipping the lowest bit swaps sides 0 and 1.
int Opponents(const t_Player *p) { return p->m_team ^ 1; }

int Weight(const t_Player *p) { return p->m_record ? p->m_record->m_weight : 0; }

int ScaledRating(const t_Player *p, int byte) { return t_Player::AdjustRating(p->m_ratings ? p->m_ratings[byte] : 0); }

int OpponentsInColumn(const t_Player *p) {
  return p->GetNumberPlayersInLineOfSightColumn(Opponents(p), t_Basket::GetPosition(p), kColumnWidth);
}

}  // namespace

bool IsHookShotPossible(t_Player *p) {
  if (!p || p->Height() < 80) return false;
  const float d = t_Basket::GetPlayerDistance(p);
  if (d < 84.0f || d > 156.0f) return false;
  const float h = std::fabs(t_Physic::ClampDirection(t_Basket::GetPlayerDirection(p)));
  if (std::fabs(h - 90.0f) > 33.75f) return false;
  if (!p->m_action.IsActionMoving()) return true;
  const float facing = std::fabs(t_Physic::ClampDirection(p->m_playerPhysic.m_facing));
  return facing <= 22.5f || facing >= 157.5f;
}

int DunkCategories(const t_Player *p) {
  const int kinds = p->m_record ? p->m_record->GetDunkKinds() : 0;
  if (kinds & 0x1F) return 31;
  // Bit 1 is one of bits 0..4, so the second choice never applies; kept as the table has it.
  if (kinds & 2) return 2;
  return 1;
}

// A rating of 85 within 84 in, or force, makes the dunk sure and skips the traffic tests.
// Position, distance and angle still bind a forced dunk. A player who is not moving needs a sure
// dunk but gets a wider angle, 45 degrees instead of 22.5.
bool DunkFits(t_Player *p, bool force) {
  if (!p || !p->HoldsBall() || p->Height() < 70) return false;
  const Vec3 &at = p->m_playerPhysic.m_position;
  const float ax = std::fabs(at.x);
  if (ax > 507.9f || (ax > 490.1f && std::fabs(at.z) < kRimRadius)) return false;
  const float d = t_Basket::GetPlayerDistance(p);
  if (d > t_DunkSkill::GetMaxDunkDistance(p)) return false;
  const int r = ScaledRating(p, 8);
  const float a = std::fabs(p->m_playerPhysic.GetNormalDirection(t_Basket::GetPosition(p)));
  const bool sure = (d <= 84.0f && r >= 85) || force;
  if (!p->m_action.IsActionMoving()) return a <= 45.0f && sure;
  if (a > 22.5f) return false;
  if (sure) return true;
  if (p->GetNumberPlayersInKey(Opponents(p)) >= 3) return false;
  const int n = OpponentsInColumn(p);
  if (n == 0) return true;
  // Whole-number division: a rating below 50 allows no opponent in the column, 50 to 99 allows
  // one.
  if (n > r / 50) return false;
  const Vec3 &rim = t_Basket::GetPosition(p);
  for (t_Player *q = t_Player::FirstOfTeam(Opponents(p)); q; q = q->m_nextTeammate) {
    if (!p->IsPlayerInMyLineOfSightColumn(q, rim, kColumnWidth)) continue;
    // One opponent in the way is enough to refuse: the dunker must be at least 4 taller, and the
    // opponent at most 50 heavier.
    if (q->Height() > p->Height() - 4 || Weight(q) > Weight(p) + 50) return false;
  }
  return true;
}

int IsDunkPossible(t_Player *p, bool force) {
  if (!DunkFits(p, force)) return 0;
  return DunkSkill.GetRandomNormalDunk(p, DunkCategories(p));
}

// Within 54 in and with a rating of 50 or more, the count in the column alone decides: a rating of
// 90 allows three. Otherwise a crowded key refuses, and opponents in the column are tested one by
// one.
bool LayupFits(t_Player *p) {
  if (!p || !(t_Court::IsInKey(p) || t_Court::IsInOutsideLane(p))) return false;
  const int r = ScaledRating(p, 11);
  const int n = OpponentsInColumn(p);
  if (t_Basket::GetPlayerDistance(p) <= 54.0f && r >= 50) return n <= r / 30;
  if (p->GetNumberPlayersInKey(Opponents(p)) >= 3 || n > r / 30) return false;
  if (n == 0) return true;
  const Vec3 &rim = t_Basket::GetPosition(p);
  for (t_Player *q = t_Player::FirstOfTeam(Opponents(p)); q; q = q->m_nextTeammate) {
    if (!p->IsPlayerInMyLineOfSightColumn(q, rim, kColumnWidth)) continue;
    if (q->Height() > p->Height() + 6) return false;
    // Each opponent in the way gets his own roll, so more of them make a refusal likelier even
    // when none is too tall.
    if (Random.Percent(q->m_ratings ? q->m_ratings[1] : 0)) return false;
  }
  return true;
}

int IsLayupPossible(t_Player *p, bool force) {
  if (force) return 1;
  if (!LayupFits(p)) return 0;
  return LayupSkill.GetRandomLayup(p, false);
}

// The receiver must be nearer the basket than the passer, 120 to 360 in away from him and with an
// empty column to the rim. A pair that passes all this still gets the play one time in ten.
bool IsAlleyOopPossible(t_Player *passer, t_Player *receiver) {
  if (!passer || !receiver || !passer->HoldsBall()) return false;
  if (passer->m_personRecord.m_locked || receiver->m_personRecord.m_locked) return false;
  const float dr = t_Basket::GetPlayerDistance(receiver);
  if (dr >= t_Basket::GetPlayerDistance(passer)) return false;
  const float apart = t_Physic::CalcDistance(passer->m_playerPhysic.m_position, receiver->m_playerPhysic.m_position);
  if (apart < 120.0f || apart > 360.0f) return false;
  if (t_Court::IsBehindBackboard(passer) || std::fabs(receiver->m_playerPhysic.m_position.x) > 499.0f) return false;
  if (dr <= kRimRadius || dr >= t_AlleyOop::GetMaxDunkDistance(receiver)) return false;
  if (OpponentsInColumn(receiver) != 0) return false;
  return Random.Percent(10);
}
