// A drawn ball: where it is and how it is turned. While a person holds it, it follows that
// person's hands (or the path between the hands and the floor during a dribble or a hand change);
// otherwise it sits where the ball physics puts it, or rides a rim while a dunked ball goes down
// through the net. Inches throughout.
#pragma once
#include <cstdint>

#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

class HumanModel;
class SplitTimeMotion;

// What a replay keeps of the game ball.
struct BallAnimState {
  // 1 when a person model carried the ball when the record was taken. The carrier itself is the
  // ball model's m_holderModel: a record keeps no pointer, so it has one size on every machine.
  int32_t m_held = 0;
  Vec3 m_location;
  Quat m_spin;
  int8_t m_inHand = 0;
  uint8_t m_flag2 = 0;  // the ball's hold mode, kept and replayed with the state

  // Toward a later state by fraction f: the location straight, the spin by spherical
  // interpolation; holder and flags stay.
  void InterpolateTo(float f, const BallAnimState &other);
};

class BallModel : public KinematicsModel {
 public:
  static constexpr int kBalls = 10;
  static BallModel s_ballmodel[kBalls];

  BallModel();

  // Hold detection: whether the holder's animation has the ball in a hand this frame.
  void Update(float dt);
  // Places the ball: in the holder's hands, where the physics put it, or riding a rim. The ball
  // viewer calls it as it draws the ball, and the warm-up for its balls.
  void UpdateLocation();
  // The replay's record of the ball; a state set in keeps its location at the next placement.
  void GetState(BallAnimState &out) const {
    out = m_state;
    out.m_held = m_holderModel != nullptr;
  }
  void SetState(const BallAnimState &in);
  Vec3 GetLocationInFeet() const { return m_state.m_location * (1.0f / 12.0f); }
  // Angle in degrees; ignored while the ball is in a hand or its animation is paused.
  void SetSpin(float angle, Vec3 &axis);
  // The shooter's split motion (null ends it): the ball follows his upper body.
  void DoingJumpshot(SplitTimeMotion *motion) { m_jumpShot = motion; }
  // The location the physics gave the ball (inches).
  const Vec3 &GetPhysicsLocation() const;

  BallAnimState m_state;
  HumanModel *m_holderModel = nullptr;  // the person model carrying the ball, set every live frame
  HumanModel *m_holder = nullptr;
  SplitTimeMotion *m_jumpShot = nullptr;
  int32_t m_rimBasket = -1;  // the basket whose rim a dunked ball rides, -1 none
  int32_t m_skipUpdate = 0;
  float m_fraction = 0.0f;   // between the previous and the next hand event, 0 to 1
  int32_t m_event = 0;       // hand-ball event at the current frame
  int32_t m_prevEvent = 0;   // the last earlier one-hand event (1 or 2)
  int32_t m_nextEvent = 0;   // the next later one-hand event (1 or 2)
};
