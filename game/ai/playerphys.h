// A player's body physics: the steering body with the player's radii, gaits, turbo rule, ball-hand
// choice and the per-tick update that hands locomotion changes to the action layer.
#pragma once

#include "game/ai/personphys.h"
#include "game/ai/physic.h"

class t_Player;

class t_PlayerPhysic : public PersonPhysic {
 public:
  using ChangeActionFn = bool (*)(t_Player *, int);
  using UpdateFn = void (*)(t_PlayerPhysic *);

  void SetDestDirection(float heading) override;
  void SetTurbo(bool on) override;
  float GetStopRadius() override;
  float GetDecelRadius() override;
  bool InDecelRunRadius(float d) override;
  float GetBackInRadius();

  void Init(t_Player *player);
  // One tick of the body; nothing while inactive or without a model.
  void Update();
  void UpdateState();
  bool IsTurboAvailable() const;
  // The gait for the distance to the target (stored as the goto action).
  int GetCPUGotoActionType();
  int GetDefenseCPUGotoActionType();
  void SetChangeAction(ChangeActionFn fn) { m_changeAction = fn; }
  float GetNormalDirection(const t_PlayerPhysic *other) const;
  float GetNormalDirection(const t_BallPhysic *ball) const;
  using PersonPhysic::GetNormalDirection;
  // 1 below 140 in from the offence's rim, 2 below 280, 3 below 328, 4 beyond.
  int GetShotDistanceType() const;
  // Where the gait clip carries him in the ticks along the heading (x/z, from his position).
  Vec3 ProjectPosition(int ticks, float heading, int clip) const;
  int GetDribbleHand();
  void ForceHand(int hand);
  float GetStrafeTargetSpeed(bool slow, bool turbo);
  // The charge check may take the point over; otherwise a clamped target.
  bool SetTargetPositionBallHandler(Vec3 &p);
  bool SetTargetPositionBallHandler(float &x, float &z);
  void SetTargetPositionDefense(Vec3 &p, bool clamp) { SetTargetPosition(p, clamp); }
  void SnapToPosition(Vec3 &p, float heading);

  // The players' goto behaviours: the distance left to the target, 0 once arrived. The flags are
  // the avoidance word (7 opponents, team-mates and others; 15 also the court edges; 0 none).
  // Each ends a transition run (except GotoTransition), and a player locked in a post-up, or whose
  // collision mode is 3, ends on the collision heading.
  float GotoStop(unsigned int flags, bool slide);
  float GotoContinue(unsigned int flags);
  // Walks to the screening spot, turns to the screen's side and starts the screen on the man.
  float GotoPick(Person *screened, unsigned int flags);
  // The screen stop radius: 1.25 x the travel of the front (330) or side (331) screen clip.
  void CalcPickStopRadius(Person *screened);
  // Guards his man (the ball holder for the help defender): stance, shuffle and speed matching.
  float GotoDefense(unsigned int flags);
  // Carries the ball to the target: dribble, back in or protect; keepMoving: arriving changes
  // nothing and the distance is returned.
  float GotoPlayerWithBall(unsigned int flags, bool keepMoving);
  // The run up the floor from the back court (backPedal, back: phys actions, 0 none).
  float GotoTransition(unsigned int flags, int backPedal, int back);
  // A transition run is recorded and still heads for about the current target.
  bool TransitionInProgress() const {
    return m_transitionStart != 0.0f && t_Physic::CalcDistance(m_transitionTarget, m_target) < 36.0f;
  }

  // The heading the player travels along, for the locked post-up (unit vector).
  Vec3 m_postupDirection;
  int32_t m_movementMode = 0;  // 1 the defensive stance
  float m_screenStopRadius = 0.0f;
  float m_backInTargetSpeed = 0.0f;      // inches a tick
  float m_controlledBackInSpeed = 0.0f;  // inches a tick
  Vec3 m_transitionTarget;
  float m_transitionStart = 0.0f;
  int32_t m_handChangeTicks = 0;
  Vec3 m_skillStep;  // x/z inches a tick that a skill's post-update callback moves him by
  ChangeActionFn m_changeAction = nullptr;
  UpdateFn m_postUpdate = nullptr;
  UpdateFn m_preUpdate = nullptr;
  t_Player *m_player = nullptr;

 private:
  float Scale() const;
  // The goto behaviours' shared rules.
  bool DampIfColliding(bool requestWalk);
  void SetPostupDirection(float heading) { m_postupDirection = t_Physic::UnitVector(heading); }
  void ApplyCollisionHeading();
  float StoppingDistance() const;
};
