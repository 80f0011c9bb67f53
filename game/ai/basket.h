// The two rims: where the rim a side attacks stands, which end it attacks this period, the attack
// direction along x, and how far and which way a player or a point lies from the rim. Distances in
// inches, headings in degrees (0 along +z, 90 along +x). The per-tick player distances and headings
// are the physics tables; they are only read here.
#pragma once

#include "libraries/math/Vec3.h"

class t_Player;

class t_Basket {
 public:
  // Rim centres: index 0 at the -x end, 1 at the +x end, 10 ft up.
  static const Vec3 position[2];
  // The points about which the rims bend under a hanging dunker.
  static const Vec3 rimPivotDefaultPosition[2];

  // The basket a side attacks: the same end in periods 0 and 1, the other from period 2 on
  // (overtime included); in the pre-game warm-up the other end whatever the period. The rule is its
  // own inverse.
  static int GetIndex(int team);
  static int GetIndex(const t_Player *player);
  static int GetIndex();  // the offence's
  // +1 toward +x, -1 toward -x.
  static int GetDirection(int team);
  static int GetDirection(const t_Player *player);
  static int GetDirection();
  static const Vec3 &GetPosition(int team);
  static const Vec3 &GetPosition(const t_Player *player);
  static const Vec3 &GetPosition();

  // To and from the offence's rim, from this tick's tables.
  static float GetPlayerDistance(const t_Player *player);
  static float GetPlayerDirection(const t_Player *player);
  static float GetDirectionToPlayer(const t_Player *player);
  // The same for the rim his own team attacks.
  static float GetShooterDistance(const t_Player *player);
  static float GetShooterDirection(const t_Player *player);
  static float GetPointDistance(const Vec3 &point);
  static float GetPointDirection(const Vec3 &point);
  // The player's sector 0..7 around the offence's rim; a heading and its opposite share a sector.
  static short GetPlayerOctant(const t_Player *player);
  // Where a dunker's hands hang on the rim his team attacks, facing the heading, in the rim's
  // current (possibly bent) frame.
  static Vec3 GetRimHangPosition(const t_Player *player, float heading);

  // Per-tick hook after the balls.
  void Update() {}
};
extern t_Basket Basket;
