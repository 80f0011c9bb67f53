// Floor geometry shared by all of gameplay (distances and headings in the x/z plane, sectors,
// rotations about the vertical), ball-flight tick counts, collision velocity exchanges, and the
// per-tick tables of distances and headings between the ten players, the game ball and the rims.
// Distances in inches; headings in degrees, 0 along +z and 90 along +x, kept within [-180, 180].
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Player;

// Standard gravity at 30 ticks a second: inches per tick squared.
extern const float GRAVITY;

constexpr int kTablePlayers = 10;

// Rebuilt once a tick in the second player pass, before any AI runs; zero at start.
extern float PlayerDistanceTable[kTablePlayers][kTablePlayers];
extern float PlayerDirectionTable[kTablePlayers][kTablePlayers];
extern uint8_t PlayerHextantTable[kTablePlayers][kTablePlayers];  // 32 sectors of the heading
extern float BallDistanceTable[kTablePlayers];
extern float BallDirectionTable[kTablePlayers];
extern float BasketDistanceTable[2][kTablePlayers];  // rim 0 at -x, rim 1 at +x
extern float BasketDirectionTable[2][kTablePlayers];

class t_Physic {
 public:
  static float CalcDistance(float x1, float z1, float x2, float z2);
  static float CalcDistance(const Vec3 &a, const Vec3 &b);
  static float CalcDistance(const Vec3 &v);
  static float CalcDistance3D(const Vec3 &a, const Vec3 &b);
  static float CalcSquareDistance(const Vec3 &a, const Vec3 &b);

  static float CalcDirection(float x1, float z1, float x2, float z2);
  static float CalcDirection(const Vec3 &from, const Vec3 &to);
  static float CalcDirection(const Vec3 &v);

  // Into [-180, 180]; 180 and -180 stay as they are.
  static float ClampDirection(float a);
  // The signed turn from heading a to heading b.
  static float GetNormalDirection(float a, float b);
  // Sectors of 90, 45 and 11.25 degrees, sector 0 centred on heading 0. An angle exactly on a
  // boundary falls into the lower sector.
  static int GetQuadrant(float a);
  static int GetOctant(float a);
  static int GetAnglePartition32(float a);

  // Zero when the two points are 1e-6 or less apart.
  static Vec3 UnitVector(float x1, float z1, float x2, float z2);
  static Vec3 UnitVector(float heading);
  static Vec3 UnitVector(const Vec3 &from, const Vec3 &to);
  static Vec3 BackVector(const Vec3 &v);
  // A vector given relative to heading 0 turned to the heading, and back.
  static Vec3 Rotate2DVector(const Vec3 &v, float heading);
  static Vec3 Rotate2DVectorToLocal(const Vec3 &v, float heading);
  static Vec3 ScaleVectorByVector(const Vec3 &a, const Vec3 &b);
  // The x/z distance of p from the line through p0 along the unit vector u.
  static float PointToUnitVectorDistance(const Vec3 &u, const Vec3 &p0, const Vec3 &p);
  static bool PointInBoundingBox(const Vec3 &min, const Vec3 &max, const Vec3 &p);

  // Ticks a body dropped from rest needs to fall the height (at least 1).
  static int GetDistanceFrames(float height);
  static int GetPassFrames(float distance);
  static int GetShotFrames(float distance);

  // Newton's law of restitution along one line (e restitution, m masses).
  static void CalcCollisionVelocities(float e, float m1, Vec3 &a, float m2, Vec3 &b);
  static void CalcObliqueCollisionVelocities(float e, float m1, Vec3 &p1, Vec3 &v1, float m2, Vec3 &p2, Vec3 &v2);
  // Off a fixed surface of unit normal n; returns w . n when moving away, else minus the bounce.
  static float CalcImmoveableCollisionVelocity(float e, Vec3 &w, const Vec3 &n);

  // The per-tick tables, then the ball and basket ranks of every player.
  static void BuildDistTable();
  static void BuildDirTable();
  // The double-team ranks of the target's opponents.
  static void BuildDistToPlayerTable(t_Player *target);

  static float GetPlayerDistance(const t_Player *a, const t_Player *b);
  static float GetPlayerDistance(int a, int b) { return PlayerDistanceTable[a][b]; }
  static float GetPlayerDirection(const t_Player *a, const t_Player *b);
  static float GetPlayerDirection(int a, int b) { return PlayerDirectionTable[a][b]; }
  static float GetBallDistance(const t_Player *p);
  static float GetBallDistance(int i) { return BallDistanceTable[i]; }
  static float GetBallDirection(const t_Player *p);
  static float GetBallDirection(int i) { return BallDirectionTable[i]; }
};
