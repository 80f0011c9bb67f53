// A person's head look and face driver, and the head-look choices of the players.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class Person;
class PlayerHead;
class t_Player;

class t_HeadPhysic {
 public:
  // The face's reactions to match events.
  enum FacialEvent {
    faceBlockingShot = 0,
    faceLowEnergy = 1,
    faceFreeThrowLineUp = 2,
    faceCalledForFoul = 3,
    faceFouled = 4,
    faceCalledForViolation = 5,
    faceMadeShot = 6,
    faceMade3Ptr = 7,
    faceDunking = 8,
    faceMadeDunk = 9,
    faceMadeLayup = 10,
    faceMissedDunkLayup = 11,
    faceMadeFreeThrow = 12,
    faceMissedFreeThrow = 13,
    faceReshow = 14,  // the remembered event again
    faceHeroShotRegular = 15,
    faceHeroShotDunk = 16,
  };
  // What the head follows.
  enum Focus { FocusAnimation = 0, FocusBall = 1, FocusBasket = 2, FocusPerson = 3 };
  // Where the target lies against the hips.
  enum InFront { TargetBehind = 0, TargetAhead = 1, TargetSide = 2, TargetUnknown = 3 };

  t_HeadPhysic() = default;
  virtual ~t_HeadPhysic() {}

  void Init(Person *owner);
  // Looks at the game ball; with a person given and the ball below his neck, at him instead (0).
  int SetFocusBall(Person *person);
  void SetFocusPerson(Person *person);
  void SetFocusBasket();
  void SetKeyFrameMode();
  void NodHead(float seconds);
  void ShakeHead(float seconds);
  void AnimateFace(FacialEvent event, float seconds);
  void Update();
  int IsTargetInFront(Vec3 &point);
  void LookAtPoint();
  void LookInGeneralDirection();

  // The owner's head when he is a player whose model has one, else null.
  PlayerHead *GetHead() const;

  int32_t m_reaction = 0;  // gates nods and shakes; 1 once he reacted in a break
  int32_t m_faceQueued = 0;
  int32_t m_faceEvent = faceHeroShotRegular;
  int32_t m_previousFocus = FocusAnimation;
  int32_t m_focus = FocusAnimation;
  int32_t m_inFront = TargetUnknown;
  Person *m_owner = nullptr;
  Vec3 m_focusPoint;  // inches
  t_Timer m_nodTimer;

 private:
  float HipHeading() const;
};

// The head look's choices, once a tick for each player by match state (static state only).
class HeadAI {
 public:
  static void Update(t_Player *player);
  static bool PassingBall(t_Player *player);
  static bool CatchingBall(t_Player *player);
  static void InPlay(t_Player *player);
  static void InInbound(t_Player *player);
  static void InFreeThrow(t_Player *player);
  static void InBetweenQuarters(t_Player *player);

  static t_Player *m_pPasser;
  static t_Player *m_pCatcher;
  // A free throw is being set up; cleared once the ball is in the air.
  static int32_t m_bShootingFreeThrow;
};
