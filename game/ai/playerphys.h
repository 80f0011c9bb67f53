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
  int GetDribbleHand();
  void ForceHand(int hand);
  float GetStrafeTargetSpeed(bool slow, bool turbo);
  // The charge check may take the point over; otherwise a clamped target.
  bool SetTargetPositionBallHandler(Vec3 &p);
  bool SetTargetPositionBallHandler(float &x, float &z);
  void SetTargetPositionDefense(Vec3 &p, bool clamp) { SetTargetPosition(p, clamp); }
  void SnapToPosition(Vec3 &p, float heading);
  // A transition run is recorded and still heads for about the current target.
  bool TransitionInProgress() const {
    return m_transitionStart != 0.0f && t_Physic::CalcDistance(m_transitionTarget, m_target) < 36.0f;
  }

  int32_t m_movementMode = 0;
  float m_screenStopRadius = 0.0f;
  float m_backInTargetSpeed = 0.0f;      // inches a tick
  float m_controlledBackInSpeed = 0.0f;  // inches a tick
  Vec3 m_transitionTarget;
  float m_transitionStart = 0.0f;
  int32_t m_handChangeTicks = 0;
  ChangeActionFn m_changeAction = nullptr;
  UpdateFn m_postUpdate = nullptr;
  UpdateFn m_preUpdate = nullptr;
  t_Player *m_player = nullptr;

 private:
  float Scale() const;
};
