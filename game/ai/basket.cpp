/*
 * Works out which of the two baskets belongs to a team at this point in the game, and answers
 * position, distance and heading questions about it. Everything goes through GetIndex, where 0 is
 * the basket at -x and 1 the one at +x. Calls without a team or player use the offense's basket.
 * Player distances and headings are looked up in shared tables, while those for a free point are
 * computed on the spot.
 */
#include "game/ai/basket.h"

#include <cmath>

#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/viewer/court/baskets.h"

t_Basket Basket;

const Vec3 t_Basket::position[2] = {{-499.0f, 120.0f, 0.0f}, {499.0f, 120.0f, 0.0f}};
const Vec3 t_Basket::rimPivotDefaultPosition[2] = {{-513.165f, 120.0f, 0.0f}, {513.165f, 120.0f, 0.0f}};

int t_Basket::GetIndex(int team) {
  if (GameState.IsState(t_GameState::PreGame, 0)) return (team ^ 1) & 1;
  // Periods 0 and 1 give a team its own number and later ones the other basket; the cap at 3 stops
  // overtime from switching ends again, so team 0 in period 5 gets 3 >> 1 = 1.
  int period = GameState.m_period < 3 ? GameState.m_period : 3;
  return (team + (period >> 1)) & 1;
}
int t_Basket::GetIndex(const t_Player *player) { return GetIndex(player->m_team); }
int t_Basket::GetIndex() { return GetIndex(GameState.m_offenseTeam); }

int t_Basket::GetDirection(int team) { return GetIndex(team) == 1 ? 1 : -1; }
int t_Basket::GetDirection(const t_Player *player) { return GetDirection(player->m_team); }
int t_Basket::GetDirection() { return GetDirection(GameState.m_offenseTeam); }

const Vec3 &t_Basket::GetPosition(int team) { return position[GetIndex(team)]; }
const Vec3 &t_Basket::GetPosition(const t_Player *player) { return GetPosition(player->m_team); }
const Vec3 &t_Basket::GetPosition() { return GetPosition(GameState.m_offenseTeam); }

float t_Basket::GetPlayerDistance(const t_Player *player) { return BasketDistanceTable[GetIndex()][player->m_index]; }
float t_Basket::GetPlayerDirection(const t_Player *player) { return BasketDirectionTable[GetIndex()][player->m_index]; }
float t_Basket::GetDirectionToPlayer(const t_Player *player) {
  return t_Physic::ClampDirection(GetPlayerDirection(player) + 180.0f);
}

// Measures from the player's own team's basket, unlike GetPlayerDistance, so the two differ for a
// defender.
float t_Basket::GetShooterDistance(const t_Player *player) {
  return BasketDistanceTable[GetIndex(player)][player->m_index];
}
float t_Basket::GetShooterDirection(const t_Player *player) {
  return BasketDirectionTable[GetIndex(player)][player->m_index];
}

float t_Basket::GetPointDistance(const Vec3 &point) { return t_Physic::CalcDistance(GetPosition(), point); }
float t_Basket::GetPointDirection(const Vec3 &point) { return t_Physic::CalcDirection(GetPosition(), point); }

Vec3 t_Basket::GetRimHangPosition(const t_Player *player, float heading) {
  const int i = GetIndex(player);
  Vec3 p = position[i];
  p.x += std::sin(heading * 0.01745329f) * 9.275f;
  p.z += std::cos(heading * 0.01745329f) * 9.275f;
  // The rim vector is taken relative to the pivot: basket 1 at heading 90 gives x = 508.275 -
  // 513.165 = -4.89.
  return g_baskets.GetRimVector(i, p - rimPivotDefaultPosition[i]);
}

short t_Basket::GetPlayerOctant(const t_Player *player) {
  float d = GetPlayerDirection(player);
  // Opposite headings share a row: -90 becomes 90, row 4.
  if (d < 0.0f) d += 180.0f;
  short octant = short(d / 22.5f);
  // A heading of exactly 180 lies on the same line as 0; the sector tables have eight rows.
  return octant >= 8 ? short(0) : octant;
}
