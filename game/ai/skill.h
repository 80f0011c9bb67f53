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

class PersonPhysic;
class t_PlayerPhysic;

// The person's state that every one of his skills shares (each skill points at the one record, so
// a change of the current skill loses nothing).
struct PersonSkillSharedData {
  Person *m_owner = nullptr;  // set by the first skill bound to the record
  PersonPhysic *m_physic = nullptr;
  t_Ball *m_ball = nullptr;        // the ball he holds; null when none
  t_Ball *m_targetBall = nullptr;  // the ball he goes after; the game ball when null
  int32_t m_tipOffIdle = 0;        // the idle clip he plays waiting for the tip
  t_Timer m_tipOffWait;
  int32_t m_hand = 1;        // of the last catch or pass set-up
  int32_t m_mayDribble = 0;  // the ball is in his hands and his dribble is not used up
  int32_t m_dribbling = 0;   // the wanted dribble state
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
  // The pass he sets up (1 bounce, 2 out of a jump shot, 3 long, 4 out of a locked post-up) and
  // the catch he plays (0 standing, 1 standing in a post-up lock, 2 walking, 3 running).
  int32_t m_passKind = 0;
  int32_t m_passQuadrant = 0;
  Vec3 m_passTarget;
  int32_t m_catchKind = 0;
  int32_t m_catchAnim = 0;
  SequenceInfo m_catchSequence{0, SequenceInfo::Right};
  t_Timer m_catchStartTimer;  // ticks until the catch clip must start
  t_Timer m_catchTimeout;     // ticks until a pass not caught is dropped
  // Contacts.
  t_Timer m_dampingTimer;        // while it counts he damps his movement (IsDampingCollision)
  int32_t m_collisionTicks = 0;  // consecutive ticks in contact with somebody
  int32_t m_contact = 0;         // he touched someone this tick
  int32_t m_singleCircle = 0;    // the full-body contact shape this tick (free throws, block shots)
  int32_t m_collisionMode = 0;
  int32_t m_collisionQuadrant = 0;  // where the last person touched stood, relative to his facing; -1 none
  Vec3 m_contactOffset;             // of his contact shape's centre from his physic position
  int32_t m_locked = 0;             // a locked post-up runs
  int32_t m_lockRequest = 0;        // the post-up request a controller left behind
};

// The player's state that his three skills share.
struct PlayerSkillSharedData {
  t_Player *m_owner = nullptr;  // set by the first player skill built
  t_PlayerPhysic *m_physic = nullptr;
  t_Timer m_ballPathTimer[2];  // hold the ball-path tests' answers
  t_Timer m_bufferTimer;       // the control buffer (cleared by Init)
  int32_t m_bufferCode;
  int32_t m_inboundJump = 0;  // on the inbounder: a receiver may jump for the pass
  int32_t m_inPlay = 0;       // in a called play
  uint16_t m_playStep = 0, m_playSubStep = 0, m_playValue = 0;
  int32_t m_reboundAnim = 0;
  int32_t m_reboundRow = 0;       // of the rebound table chosen for this rebound; -1 none
  int32_t m_zoneAlternative = 0;  // which of a zone entry's two spots he takes
  int32_t m_tipOffJumper = 0;
  uint32_t m_contactsLast = 0;  // bit i: he touched player i in the last collision pass
  uint32_t m_contactsThis = 0;
  LockedCollision *m_lockedCollision = nullptr;  // created by the first player skill, owned here
  int32_t m_meterState = 0;
  int32_t m_meterResult = 0;
  int32_t m_tipOffJumpFrame = -1;  // half frames of the tip-off jump clip at which the tip meets the ball

  PlayerSkillSharedData() = default;
  ~PlayerSkillSharedData();
  PlayerSkillSharedData(const PlayerSkillSharedData &) = delete;
  PlayerSkillSharedData &operator=(const PlayerSkillSharedData &) = delete;
};

class PersonSkill {
 public:
  enum CollisionMode { CollisionOff = 0, CollisionNormal = 1, CollisionAnchored = 2, CollisionFallen = 3 };

  // Binds the record; the first skill bound to it makes this person its owner.
  PersonSkill(PersonSkillSharedData &shared, Person *self, PersonPhysic *physic);
  virtual ~PersonSkill() {}
  // The catch timers count down (the current skill's, once a tick).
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
  // timers cleared; collision off. The target ball, the wide-shape flag, the contact quadrant and
  // the shape's centre stay.
  void Init();
  // The collision pass: phase 0 before the pairs are tested, 1 during, 2 after. 1 for phase 1.
  virtual int CollisionAccounting(int phase);
  // One contact with another person; separation is the centre distance at which the two contact
  // shapes just part.
  virtual void CollisionResponse(Person *other, float separation);
  // The soft push-apart; 1 when somebody was moved.
  int SimpleCollision(Person *other, float distance, float separation);
  Vec3 GetWorldPosition(const Vec3 &offset) const;

  // The skill forgets the held ball when it is this one.
  void DetachBall(t_Ball *ball) {
    if (m_person->m_ball == ball) m_person->m_ball = nullptr;
  }
  // 0 takes the person out of collision detection, a change from 0 puts him back; nothing when
  // the mode is already set. The inbounder stays anchored through a throw-in.
  void SetCollisionMode(int mode);
  // The mode the push-apart treats him by: anchored while in a locked post-up.
  int EffectiveCollisionMode() const {
    return m_person->m_locked ? int(CollisionAnchored) : m_person->m_collisionMode;
  }
  // While a contact ahead is to be damped: a contact with somebody ahead, outside a locked
  // post-up, starts two ticks of it.
  bool IsDampingCollision();

  Person *m_self;
  PersonSkillSharedData *m_person;
};

class PlayerSkill : public PersonSkill {
 public:
  // What a hard collision asks of the foul assessment.
  enum ForceFoulType { ForceChance = 0, ForceCharge = 1, ForceDefensive = 2, ForceDefensiveThenOffensive = 3, ForceNone = 4 };

  explicit PlayerSkill(t_Player *owner);
  // The person part, then the player record and this skill's own words; the lock reset.
  virtual void Init();
  virtual void Reset() {}
  void UpdateTimers() override;
  void SetDribbleState(bool on) override;
  int CollisionAccounting(int phase) override;
  void CollisionResponse(Person *other, float separation) override;
  // The per-tick step of the current skill.
  void Update();
  // Keeps him on the floor area; 1 when he was moved.
  int CheckBounds();

  // The ball reaches him (catches, rebounds, pickups): into his hands unless he is shooting,
  // laying up, falling, pushing or blocking.
  void GiveBallToPlayer(t_Ball *ball);
  // The ball is put into his hands; the change from dribbling to holding is played.
  void AttachBall(t_Ball *ball);
  // The tip-off tap to this player: his catch is set up (point and flight ticks) and the ball
  // launched to him.
  void CatchTipOff(SequenceInfo &sequence, t_Ball *ball, Vec3 &point, int &frames);
  void TipOffPassRelease(t_Ball *ball);
  // A controller command kept for a few ticks so that a button pressed slightly early still acts.
  // A new code starts the timer; the same code again does not refresh it; code 0 empties it.
  void SetControlBuffer(int code, int ticks);
  // True when the code is buffered and its time has not run out; the buffer is then emptied. A
  // different code leaves the buffer as it is.
  bool CheckControlBuffer(int code);

  // The catch of a pass on its way to him: where his hands meet the ball and the flight in ticks;
  // standing for catch kinds 0 and 1 (and in game type 4), else on the move.
  void CatchBall(t_Player *passer, t_Ball *ball, Vec3 &point, int &frames);
  void CatchBallStand(SequenceInfo &sequence, t_Ball *ball, Vec3 &point, int &frames);
  void CatchBallMoving(SequenceInfo &sequence, t_Ball *ball, Vec3 &point, int &frames);
  // A catch that fails: the game ball goes free with the hold mode and loose type.
  void DontGiveBallToPlayer(int holdMode, int looseType);
  // The rebound jump a controller asked for (a block attempt for a defender without a rebound
  // row): 1 when one started.
  int ReboundBall();
  // A receiver's jump for the inbound pass, while the inbounder allows it: 1 when started.
  int InboundJump();
  // An offence player asks for a locked post-up with his defender (the value is not used).
  void Postup(float unused);
  // Input while locked: 0 outside a lock, 1 without an end move in the type, else the lock's
  // answer.
  int PostupUpdate(int type);

  // Two opponents ran into each other: a turbo body check, a push, or contact on a shooter. 1 when
  // handled as a hard collision (no soft push follows).
  int HardCollision(t_Player *other, float distance, float separation);
  // Whether the contact is a foul, and on whom; a verdict goes to the fouls.
  bool AssessFoul(t_Player *other, float angleMine, float angleOther, int defensiveKind, int offensiveKind,
                  int offensiveBonus, int defensiveBonus, bool unused, ForceFoulType force, bool shootingFoul);
  // A controller drives him or the other.
  bool IsCollisionFelt(t_Player *other) const;

  t_Player *m_owner;
  PlayerSkillSharedData *m_player;
  int32_t m_jumpShot = 0;  // set by the jump-shot starter; a style that may be passed out of
  int32_t m_handlerWord[2] = {};  // stick-input state of the control handlers
  int32_t m_tipOffFrame = 0;
  t_Player *m_passReceiver = nullptr;  // of the pass or inbound pass being set up
};

class BallPlayerSkill : public PlayerSkill {
 public:
  using PlayerSkill::PlayerSkill;
  // A shot of the type (1 jump shot, 2 hook) in the style; short and long range force their own
  // jump-shot styles. A controller-driven jump shot arms the meter and hands the release to him.
  // 1 when it started; 0 in a locked post-up.
  int ShootBall(int shotType, int style);
  // The shot button was let go: the meter's release frame is his present clip frame.
  int ShootBallRelease();
  // The release window of his present shot clip.
  void SetupConsistentShotRelease();
  // A pass to the receiver (an alley-oop when one is possible and found): the steal test, the clip
  // by where he will be, the pass and catch tasks; 1 when it started.
  int PassBall(t_Player *receiver);
  // A pass without the steal test (the warm-up's); 1 when it started.
  int PassBallNoMiss(t_Player *receiver);
  // A pass out of the jump shot under way, the pass clip taking over from the jump; 1 when it started.
  int JumpShotPassBall(t_Player *receiver);
  // The lob to the receiver (the alley-oop coach's best one when null); 1 when it started.
  int AlleyOop(t_Player *receiver);
  // A table dunk of the categories, a user-made dunk (slot 0..9, or at random for a negative one),
  // a lay-up (forced: a fallback clip when none fits); 1 when it started.
  int DunkBall(int categories);
  int CreateDunkBall(int slot);
  int LayupBall(bool forced);
  // The throw-in to a team-mate: the inbound pass clip by his distance, then the pass under way;
  // 1 when the pass started.
  int InboundPassBall(t_Player *receiver);
  // The pass clip's release: the ball flies to where the receiver's hands will meet it.
  void PassBallRelease(t_Ball *ball);
  // The lob's release: to the alley-oop coach's catch point (scattered when it is to miss).
  void AlleyOopPassBallRelease(t_Ball *ball);
  // The per-tick counts while he holds the ball (non-critical ticks, standing ticks) and the
  // ease-away and sideline timers; a pivot foot is forgotten once he dribbles.
  void UpdateTimers() override;
  // Per match: the counts, the move state and the timers.
  void Init() override;
  // Losing the ball: the counts, timers, sideline state and pivot foot start again with the next
  // ball; the fake, special-dribble and freestyle state stay.
  void Reset() override;
  // The shot out of a locked post-up: 0 outside a lock.
  int PostupJumpShot();
  // A pump fake toward the basket (out of a dribble the dribble is used up); 1 when it started.
  int FakePump(int kind);
  // A pivot by the turn relative to his facing (degrees): none under 30 or while dribbling; the
  // first one chooses the pivot foot and snaps the turn. 1 when it started.
  int Pivot(float angle);
  // A fake dribble toward the quadrant, its hand by the pivot foot; 1 when it started.
  int FakeDribble(int quadrant, bool spin);
  // A special dribble of kind 0..9; any other kind is refused with the action untouched.
  int SpecialDribble(int kind);
  // The freestyle dribble for this tick's stick (magnitude 0..1, court heading); 1 while one runs.
  int FreestyleDribble(bool wish, float magnitude, float heading);
  // The play-call gesture while dribbling with room (his defender 120 in or more away, or none).
  int CallPlay();
  // Squares a running handler away from a defender leaning on him: 1 while it steers.
  int CheckEaseAway(float heading);
  // The curb position and the heading of the line when he is beyond the sideline limits (1).
  int CheckSidelineProximity(Vec3 &curb, float &line);
  // Whether he heads toward the line, and nearly along it.
  bool CheckSidelineDirection(float line, bool &parallel);
  // True while this ball holder is faking (a fake or special dribble under way).
  bool IsJuking() const;
  void ClearMoves() {
    m_moveTimer[0] = m_moveTimer[1] = 0;
    m_moveWord[0] = m_moveWord[1] = 0;
  }

  int32_t m_moveTimer[2] = {};
  int32_t m_moveWord[2] = {};
  int32_t m_freshControl = 0;  // a controller just took the ball handler over
  int32_t m_stillTicks = 0;
  int32_t m_fakeDribbleKind = -1;
  int32_t m_specialDribbleKind = -1;
  int32_t m_freestyleKind = 0;  // of the freestyle dribble under way: 1 standing, 4 directed, 32 side; 0 none
  int32_t m_pivotFoot = 0;  // 1 or 2 while a fake keeps a pivot foot planted
  int32_t m_nonCriticalTicks = 0;  // ticks out of a critical action since he got the ball
  int32_t m_dribbleMoves = 0;      // dribble moves the dribble goals started with this ball
  t_Timer m_timer;                 // the skill's own countdown (inbound wait, free-throw time)
  int32_t m_shotStyle = 0;         // of the shot he started last
  Vec3 m_lastAim;                  // where his last field goal was launched to
  // The release window of a controller-driven jump shot, in seconds of the shot clip.
  float m_fakeLimit = 0.0f;  // a release before this in the run-up calls the shot off
  float m_jumpMiddle = 0.0f;
  float m_veryEarlyLimit = 0.0f, m_earlyLimit = 0.0f, m_lateLimit = 0.0f, m_veryLateLimit = 0.0f;
  float m_releasePoseTime = 0.0f;  // the upper body waits here while the button is held
  t_Timer m_releaseToMiddle;       // ticks from the release to the middle of the jump
  int32_t m_freestyleWish = 0;
  int32_t m_freestyleOctant = -1;
  int32_t m_turboLatch = 0;     // the turbo ran out: no freestyle until it is back at 0.2
  int32_t m_resetPosition = 0;  // a charge asks him to reset his position
  t_Timer m_easeAwayTimer;
  float m_easeAwayHeading = 0.0f;
  float m_easeAwayStick = 0.0f;  // the wanted heading when the ease-away began
  t_Timer m_sidelineTimer;
  int32_t m_sidelineHold = 0;
  int32_t m_sidelineArmed = 0;  // he has been inside the sideline limits with this ball

 private:
  void CalculateFieldGoal(t_Ball *ball);
  void CalculateLayup(t_Ball *ball);

 public:

  // Shields the ball: the protect action (PhysBendStand standing, PhysBendMove moving) is asked
  // of the physics, optionally facing the basket he attacks.
  void ProtectBall(int protectAction, bool faceBasket);
  // Holds a ball handler on the curb inside a sideline he runs at, for 30 ticks (longer while he
  // decelerates); 1 while he is held.
  int CheckSidelineCurbs();
  // The release decision and launch of a shot (1 free throw, 2 jump or hook shot, 4 lay-up or
  // tip-in); nothing unless he holds the ball.
  void CalculateShot(t_Ball *ball, int shotType, bool);
  // His make percentage: the shot percentage of his spot and the difficulty's bonus.
  int GetShotRating() const;
  // A lay-up or dunk misses (more often with opponents within 36 in, never at difficulty 0).
  bool CalculateMissedLayupDunk(int);
  // A field-goal attempt counted (three-point when true).
  void SetShotAttempt(bool three);
  // The free-throw shot of a person's shooter and the computer's routine; one attempt counted when
  // it starts.
  int FreeThrowShoot();
  int FreeThrowCPU();
};

// OffenseSkill lives in offense.h.

class DefenseSkill : public PlayerSkill {
 public:
  // The side step's kinds (the action's step argument).
  enum StepType { StepShuffle = 0, StepLunge = 1 };

  using PlayerSkill::PlayerSkill;
  // The player part, the steal and block delays cleared, the team's defence state reset.
  void Init() override;
  // The delays count down; the standing time grows while he stands.
  void UpdateTimers() override;

  // A reach for the holder's ball with the steal the coach chooses; 1 when it started.
  int StealBall();
  // Starts a block at the ball's holder (or the ball): the clip, its hand and root at the block
  // frame, the shot's roll, the blocker's task. 1 when the block started.
  int BlockShot(t_Ball *ball);
  // The push of the late-game foul; 1 when it started.
  int IntentionalFoul();
  // A side step toward quadrant 1 or 3; 1 when it started.
  int Step(StepType type, int quadrant);
  // A person's defender with the stick let go: after a driving holder, else to his own man.
  void AutoDefend();

  // A person's pad moves to a team-mate who has none (never to himself).
  t_Player *ChangeToClosestPlayerToBasket();
  t_Player *ChangeToClosestDefenderToPlayer(t_Player *opponent);
  // 1 only when the pad moved to the rebounder.
  int ChangeToRebounder();
  void ChangeToClosestPlayerToBall();
  void ChangeToIconPlayer(int index);

  // He stands in the holder's way to the basket (the answer held for 15 ticks).
  bool IsPlayerInBallPath();
  // Whether he crouches into his stance: when forced, near the rim while his man has the ball, or
  // close in front of his man, or in the ball's path, or doubling.
  bool ShouldPlayerBeInDefenseStance(bool forced);

  int32_t m_blockFlags = 0;
  Vec3 m_blockHand;
  Vec3 m_blockRoot;
  Vec3 m_blockMissOffset;
  int32_t m_stealRoll = 0;  // set: the steal under way whiffs
  t_Timer m_stealDelay;     // no computer steal attempt while it counts
  t_Timer m_blockDelay;
  t_Timer m_standingTime;   // ticks he has stood still
  int32_t m_forceStance = 0;
};


// The end of a dunk: back to the locomotion the physics asks for (the human breakdown ends here too).
void fe_DunkBallEndFrame(t_Player *player);
// The frame events and end callbacks the skills hand to the shot, dunk, lay-up, alley-oop, put-back,
// tip-in, block, steal and rebound clips. Each frame event fires once.
void fe_JumpShotFirstJumpFrame(t_Player *player);
void fe_JumpShotEndFrame(t_Player *player);
// The per-tick task of a controller-driven jump shooter: grades his release and holds his arms at
// the release pose while he keeps the button down.
void TaskJumpShot(t_Player *player);
// The upper body's time step from u toward the target (seconds).
float GetJumpShotTimeIncr(float u, float target);
// The jump-height factor of a shooter by his rating for the distance (1 at 50, 1.125 at 99).
float CalcJumpShotEnhancement(t_Player *player);
void fe_DunkBallJumpFrame(t_Player *player);
void fe_LayupBallReleaseFrame(t_Player *player);
void fe_AlleyOopPassBallReleaseFrame(t_Player *player);
void fe_AlleyOopDunkJumpFrame(t_Player *player);
void fe_FollowUpDunkJumpFrame(t_Player *player);
void fe_TipInJumpFrame(t_Player *player);
void fe_BlockShotExpression(t_Player *player);
void fe_StealBallCheckFrame(t_Player *player);
void fe_StealBallLastBallFrame(t_Player *player);
void fe_StealBallEndFrame(t_Player *player);
void fe_ReboundBallJumpFrame(t_Player *player);
void fe_ReboundBallCatchFrame(t_Player *player);
