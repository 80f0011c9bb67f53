// The players' skills: the shared person and player records they all point into, and the three
// skill objects a player owns (ball handling, offence without the ball, defence). The current one
// follows his role.
#pragma once
#include <cstdint>

#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class LockedCollision;
class Person;
struct PickupAnimInfo;
class t_Ball;
class t_Player;

// The person's state that every one of his skills shares.
struct PersonSkillSharedData {
  t_Ball *m_ball = nullptr;  // the ball he holds
  int32_t m_hasBall = 0;
  int32_t m_mayDribble = 1;  // cleared once the dribble is used
  int32_t m_dribbling = 0;
  int32_t m_contact = 0;     // he touched someone this tick
  Vec3 m_contactOffset;
  int32_t m_collisionMode = 1;
  int32_t m_locked = 0;       // a locked post-up runs
  int32_t m_lockRequest = 0;  // the post-up request a controller left behind
  int32_t m_singleCircle = 0;
  int32_t m_freeThrow = 0;
  int32_t m_collisionTicks = 0;
  t_Ball *m_targetBall = nullptr;  // the ball he goes after; the game ball when null
  int32_t m_hand = 1;              // of the last catch or pass set-up
  // The loose-ball pickup.
  const PickupAnimInfo *m_pickupRow = nullptr;
  int32_t m_pickupAnim = 0;
  int32_t m_interceptTicks = 0;  // until he can meet the ball; negative when he cannot
  int32_t m_pickupAdjust = 0;
  Vec3 m_pickupBall;             // the predicted ball at the pickup frame
  int32_t m_pickupTurbo = 0;
  int32_t m_pickupHand = 0;
  Vec3 m_pickupRootTrans;        // the clip's root and ball at its ball frame, for him
  Vec3 m_pickupBallTrans;
  // The pass he makes and the catch he plays.
  int32_t m_passQuadrant = 0;
  Vec3 m_passTarget;
  int32_t m_catchAnim = 0;
  SequenceInfo m_catchSequence{0, SequenceInfo::Right};
  t_Timer m_catchStartTimer;  // ticks until the catch clip must start
  t_Timer m_catchTimeout;     // ticks until a pass not caught is dropped
};

// The player's state that his three skills share.
struct PlayerSkillSharedData {
  int32_t m_passKind = 0;
  int32_t m_catchKind = 0;
  int32_t m_cpuLockTicks = 0;
  LockedCollision *m_lockedCollision = nullptr;
  t_Player *m_passReceiver = nullptr;
  int32_t m_tipOffJumpFrame = -1;  // half frames of the tip-off jump clip at which the tip meets the ball
  int32_t m_inboundReady = 0;      // the inbounder holds the ball on his spot: receivers may jump for it
};

class PersonSkill {
 public:
  enum CollisionMode { CollisionOff = 0, CollisionNormal = 1, CollisionAnchored = 2, CollisionFallen = 3 };

  PersonSkill(Person *self, PersonSkillSharedData *shared) : m_self(self), m_person(shared) {}
  virtual ~PersonSkill() {}
  // The catch timers count down.
  virtual void UpdateTimers() {
    m_person->m_catchStartTimer.Decrement();
    m_person->m_catchTimeout.Decrement();
  }
  // The wanted state while the ball is in his hands (may still be dribbled), else off; handed to
  // the physics as its dribble target.
  virtual void SetDribbleState(bool on) { ChangeDribbleState(on); }
  void ChangeDribbleState(bool on);
  // As ChangeDribbleState, with the physics' dribble flag first set to the opposite, so that the
  // change is played as a transition.
  void ForceDribbleState(bool on);
  // The held ball, the hand, the dribble, pickup, pass and catch state, the contacts and the
  // timers cleared; collision off.
  void Init();
  // Phase 0 clears the contact flags, 1 accumulates, 2 counts the contact ticks and clears the
  // single-circle flag.
  virtual void CollisionAccounting(int phase);
  // Both people have touched someone this tick; the bumps, charges and fouls come with the skills.
  virtual void CollisionResponse(Person *other, float touch);

  // The skill forgets the held ball when it is this one.
  void DetachBall(t_Ball *ball) {
    if (m_person->m_ball != ball) return;
    m_person->m_ball = nullptr;
    m_person->m_hasBall = 0;
  }
  // 0 takes the person out of collision detection, a change from 0 puts him back; nothing when
  // the mode is already set.
  void SetCollisionMode(int mode);
  // While a contact is to be damped: a contact outside a locked post-up starts two ticks of it.
  bool IsDampingCollision();

  Person *m_self;
  PersonSkillSharedData *m_person;
  int32_t m_collisionTimer = 0;  // ticks of damping left
};

class PlayerSkill : public PersonSkill {
 public:
  PlayerSkill(t_Player *owner, PersonSkillSharedData *person, PlayerSkillSharedData *player);
  virtual void Init() {}
  virtual void Reset() {}
  // The per-tick skill step.
  void Update() {}
  // The ball reaches him (catches, rebounds, pickups): into his hands unless he is shooting,
  // laying up, falling, pushing or blocking.
  void GiveBallToPlayer(t_Ball *ball);
  // The ball is put into his hands; the change from dribbling to holding is played.
  void AttachBall(t_Ball *ball);
  // A command buffered for a number of ticks; (0, 0) clears it.
  void SetControlBuffer(int command, int ticks) {
    m_bufferedCommand = command;
    m_bufferTicks = ticks;
  }

  t_Player *m_owner;
  PlayerSkillSharedData *m_player;
  int32_t m_bufferedCommand = 0;
  int32_t m_bufferTicks = 0;
};

class BallPlayerSkill : public PlayerSkill {
 public:
  using PlayerSkill::PlayerSkill;
  void ClearMoves() {
    m_moveTimer[0] = m_moveTimer[1] = 0;
    m_moveWord[0] = m_moveWord[1] = 0;
  }

  int32_t m_jumpShot = 0;
  int32_t m_moveTimer[2] = {};
  int32_t m_moveWord[2] = {};
  int32_t m_freshControl = 0;  // a controller just took the ball handler over
  int32_t m_holdTicks = 0;     // ticks he has held the ball
  int32_t m_stillTicks = 0;
  int32_t m_fakeDribbleKind = -1;
  int32_t m_specialDribbleKind = -1;
  int32_t m_pivotFoot = 0;  // 1 or 2 while a fake keeps a pivot foot planted
  int32_t m_nonCriticalTicks = 0;  // ticks out of a critical action since he got the ball
  t_Timer m_timer;                 // the skill's own countdown (inbound wait, free-throw time)

  // Shields the ball: the protect action (PhysBendStand standing, PhysBendMove moving) is asked
  // of the physics, optionally facing the basket he attacks.
  void ProtectBall(int protectAction, bool faceBasket);
};

class OffenseSkill : public PlayerSkill {
 public:
  using PlayerSkill::PlayerSkill;
  // For a ball handler who has held the ball 15 ticks or more: 2 when an opponent stands within
  // 120 in and 25 degrees of his line to the basket, else 0.
  int IsPlayerInBallPath();
};

class DefenseSkill : public PlayerSkill {
 public:
  using PlayerSkill::PlayerSkill;
  // Whether the defender crouches into his stance (the flag marks the help defender): when forced,
  // or when his man holds the ball within 144 in and faces him within 85 degrees.
  bool ShouldPlayerBeInDefenseStance(bool helpDefender);

  int32_t m_forceStance = 0;
};

// Non-zero when the player could dunk or lay the ball up from where he stands.
int IsDunkPossible(t_Player *player, bool flag);
int IsLayupPossible(t_Player *player, bool flag);

// The end of a dunk: back to the locomotion the physics asks for (the human breakdown ends here too).
void fe_DunkBallEndFrame(t_Player *player);
// The frame events and end callbacks the skills hand to the shot, dunk, lay-up, alley-oop, put-back,
// tip-in, block, steal and rebound clips. Each frame event fires once.
void fe_JumpShotFirstJumpFrame(t_Player *player);
void fe_JumpShotEndFrame(t_Player *player);
void fe_DunkBallJumpFrame(t_Player *player);
void fe_LayupBallReleaseFrame(t_Player *player);
void fe_AlleyOopPassBallReleaseFrame(t_Player *player);
void fe_AlleyOopDunkJumpFrame(t_Player *player);
void fe_FollowUpDunkJumpFrame(t_Player *player);
void fe_TipInJumpFrame(t_Player *player);
void fe_BlockShotExpression(t_Player *player);
void fe_StealBallCheckFrame(t_Player *player);
void fe_StealBallEndFrame(t_Player *player);
void fe_ReboundBallJumpFrame(t_Player *player);
void fe_ReboundBallCatchFrame(t_Player *player);
