// Where a point, a player or the ball lies on the court: back or front court, on court or out of
// bounds, the key, inside and outside, the lanes, the camera and sound areas, the side of the long
// axis. Inches; x along the length (baselines at +-564), z across (sidelines at +-300). Most areas
// belong to the end the offence attacks and follow the teams when they change ends. Bounds are
// strict: a point exactly on one lies outside the area.
#pragma once

#include "libraries/math/Vec3.h"

class t_Ball;
class t_Player;

class t_Court {
 public:
  // The end a side attacks, by the period alone (no pre-game exception, unlike the rims).
  static int GetIndex(int team);
  static int GetIndex();  // the offence's

  static bool IsInBackCourt(float x, float z);
  static bool IsInBackCourt(const Vec3 &p) { return IsInBackCourt(p.x, p.z); }
  static bool IsInBackCourt(const t_Ball &ball);
  static bool IsInBackCourt(const t_Player *player);
  static bool IsInFrontCourt(float x, float z);
  static bool IsInFrontCourt(const Vec3 &p) { return IsInFrontCourt(p.x, p.z); }
  static bool IsInFrontCourt(const t_Ball &ball);
  static bool IsInFrontCourt(const t_Player *player);
  // By more than 24 in.
  static bool IsInBackCourtSoft(float x, float z);
  static bool IsInBackCourtSoft(const Vec3 &p) { return IsInBackCourtSoft(p.x, p.z); }
  static bool IsInBackCourtSoft(const t_Ball &ball);
  static bool IsInFrontCourtSoft(float x, float z);
  static bool IsInFrontCourtSoft(const Vec3 &p) { return IsInFrontCourtSoft(p.x, p.z); }
  static bool IsInFrontCourtSoft(const t_Player *player);
  // Back court, 24 to 175 in from the midline.
  static bool IsInSoundTriggerArea(float x, float z);
  static bool IsInSoundTriggerArea(const Vec3 &p) { return IsInSoundTriggerArea(p.x, p.z); }
  static bool IsInSoundTriggerArea(const t_Player *player);

  // Inside the baselines and 336 in of the long axis (wider than the sidelines); a player needs
  // both heels there.
  static bool IsOnCourt(float x, float z);
  static bool IsOnCourt(const Vec3 &p) { return IsOnCourt(p.x, p.z); }
  static bool IsOnCourt(const t_Player *player);
  // Past a baseline or a sideline.
  static bool IsOutOfBounds(const Vec3 &p);

  static bool IsInKey(float x, float z);
  static bool IsInKey(const Vec3 &p) { return IsInKey(p.x, p.z); }
  static bool IsInKey(const t_Player *player);
  static bool IsInOutsideLane(float x, float z);
  static bool IsInOutsideLane(const t_Player *player);
  static bool IsInside(float x, float z);
  static bool IsInside(const Vec3 &p) { return IsInside(p.x, p.z); }
  static bool IsInside(const t_Player *player);
  static bool IsOutside(const Vec3 &p);
  static bool IsOutside(const t_Player *player);
  static bool IsInCircle(const t_Player *player);
  static bool IsAtPoint(const t_Player *player);
  static bool IsInCloseUpArea(float x, float z);
  static bool IsInCloseUpArea(const Vec3 &p) { return IsInCloseUpArea(p.x, p.z); }
  static bool IsInCloseUpArea(const t_Player *player);
  static bool IsInOuterCloseUpArea(float x, float z);
  static bool IsInOuterCloseUpArea(const Vec3 &p) { return IsInOuterCloseUpArea(p.x, p.z); }
  static bool IsInOuterCloseUpArea(const t_Player *player);
  static bool IsInRotateToArea(float x, float z);
  static bool IsInRotateToArea(const Vec3 &p) { return IsInRotateToArea(p.x, p.z); }
  static bool IsInRotateToArea(const t_Player *player);
  static bool IsInInboundCameraArea(float x, float z);
  static bool IsInInboundCameraArea(const Vec3 &p) { return IsInInboundCameraArea(p.x, p.z); }
  static bool IsInInboundCameraArea(const t_Player *player);
  static bool IsBehindBackboard(const t_Player *player);

  static bool IsInSameHalf(const t_Player *a, const t_Player *b);
  // The first at z < 0 and the second at z < 0, or the first at z >= 0 and the second at z > 0.
  static bool IsInSameSide(const t_Player *a, const t_Player *b);
  static bool IsInSameSide(const t_Player *a, const Vec3 &p);
  static bool IsInSameSide(const t_Ball &ball, const Vec3 &p);
  // Front court, on the side of the ball's holder (or of the ball when nobody holds it).
  static bool IsInStrongSide(const Vec3 &p);
  static bool IsInStrongSide(const t_Player *player);

  static Vec3 ClampPosition(const Vec3 &p);

  // Zone defence: zones 0..4 of the attacked half.
  static bool IsLeavingZone(t_Player *player, int zone);
  static int GetNumOffensePlayersInDefenseZone(int zone);
};
extern t_Court Court;

// The world positions of the player's heels.
void GetFeetPos(const t_Player *player, Vec3 &left, Vec3 &right);
