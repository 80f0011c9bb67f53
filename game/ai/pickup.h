// Picking up a ball nobody holds: the pickup clips measured once, the steering to where the person
// can first meet the ball, the clip and hand that fit, the stretch of the root motion and the hand-
// over at the clip's ball frame. Referees use their own clips with a looser fit.
#pragma once
#include <cstdint>

#include "game/ai/frame.h"
#include "libraries/math/Vec3.h"

class Person;
class t_Ball;
class t_Player;
class t_Referee;

// One pickup clip, measured in clip space (heading 0, right hand, unit scale).
struct PickupAnimInfo {
  int32_t m_anim = 0;
  int32_t m_motionType = 0;  // the gait bit it may be used from: 1, 2, 4 or 8
  t_Frame m_ballFrame;       // its first ball frame
  Vec3 m_rootTrans;          // root travel to the ball frame
  Vec3 m_ballTrans;          // the ball at the ball frame, from the clip's start
  float m_rootDistance = 0.0f;
  float m_ballDistance = 0.0f;
  float m_reachDirection = 0.0f;  // degrees from the root to the ball
  // Measures the clip in model database `db` (1 big players, 2 guards, 3 referees).
  void Init(int db);
};

struct PickupAnimGroup {
  int32_t m_count = 0;
  int32_t m_maxBallTicks = -1;
  PickupAnimInfo *m_pInfo = nullptr;
  // Measures the rows; a clip without a ball frame is left out with a message.
  void Init(PickupAnimInfo *rows, int db, int count);
  // Ascending root travel.
  void Sort();
};

// The five groups: players (big-player and guard sets), referees, pass interceptors (both sets).
struct PickupAnim {
  int32_t m_bInitialized = 0;
  PickupAnimGroup m_pickup;
  PickupAnimGroup m_pickuppg;
  PickupAnimGroup m_referee;
  PickupAnimGroup m_stealPass;
  PickupAnimGroup m_stealPasspg;
  void Init();
  // A referee's, an interceptor's or a player's group, by his clip set.
  const PickupAnimGroup &GroupFor(Person *person) const;
};
extern PickupAnim PickupAnimations;

class t_PickupSkill {
 public:
  // Measures the clips the first time.
  static void Init();
  // Every person's pickup adjustment count back to 0 (someone took a ball).
  static void Cleanup();
  // The motion-type mask he may use now.
  static int GetMotionType(Person *person);
  // Whether a pickup clip fits now; starts it when one does.
  static bool CanPersonGrabBall(Person *person);
  static bool GetAnimation(Person *person, t_Ball *ball, bool wide);
  static bool FutureBallNeedsReInitializing(t_Ball *ball, int ticks);
  // Ticks until he can meet the ball, and where; -1 without a person or a ball.
  static int FindIntercept(Person *person, t_Ball *ball, Vec3 &where);
  // Steers him to the intercept point and starts the pickup when a clip fits: whether it started,
  // or the negative intercept.
  static int GuidePersonToPickup(Person *person);
  static bool CheckAnimForPickup(Person *person, int anim);
  // Each tick of the clip: 0 while all is well or once the ball is his, 1 when the pickup failed.
  static int AdjustPersonForPickup(t_Ball *ball, Person *person, int anim);
  // The credit of a player's pickup: a steal, a rebound, or a loose ball recovered.
  static void UpdateStatsAndSound(t_Player *player, t_Ball *ball);
};
extern t_PickupSkill PickupSkill;

void TaskPickupBall(t_Referee *referee);
void TaskPickupBall(t_Player *player);
// A would-be interceptor of a pass in flight: the pickup once a clip fits, else he turns to the ball.
void TaskStealPassBall(t_Player *player);
// The nearest computer player of a side goes after a loose ball (or, as an interceptor, a pass).
void TaskGetLooseBall(t_Player *player);
// The end of a referee's pickup clip: on in his gait, or a stand.
void fe_PickUpLooseBallEndFrame(t_Referee *referee);
void fe_PickUpLooseBallEndFrame(t_Player *player);
