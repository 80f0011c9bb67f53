// Passes: the pass under way (its passer and receiver, player or referee), whether it is missed,
// the would-be interceptors, and the pass and catch set-ups with their per-tick tasks.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class Person;
class t_Player;
class t_Referee;

struct t_PassingAnimInfo {
  enum MotionType { MotionStanding = 0, MotionMoving = 1 };
  enum DistanceType { DistanceShort = 0, DistanceBounce = 1, DistanceNormal = 2, DistanceLong = 3 };
};

// One pass clip of the tables: its kind (1 bounce, 0 short, 2 normal, 3 long) and the quadrant it
// throws into.
struct PassingAnimRow {
  int32_t m_anim;
  uint8_t m_kind;
  uint8_t m_hand;
  uint8_t m_bounce;
  uint8_t m_quadrant;
};
struct PassingAnimGroup {
  int32_t m_count;
  const PassingAnimRow *m_rows;
};

// The pass clips of one animation set, by motion, quadrant class (quadrant 3 uses the rows of 1),
// flashiness and distance class, with the long pass apart.
class t_PassingAnim {
 public:
  struct Info {
    SequenceInfo m_sequence;
    int m_kind;
    int m_quadrant;
  };
  t_PassingAnim(const PassingAnimGroup *const (&groups)[2][3][2][3], const PassingAnimGroup *longPass);
  // Draws a row of the cell; it becomes the current one.
  Info GetInfo(t_PassingAnimInfo::MotionType motion, t_PassingAnimInfo::DistanceType distance, QuadrantType q,
               bool flashy);
  Info GetCurrentInfo() const;

  int m_index = 0;
  const PassingAnimGroup *m_group = nullptr;
  const PassingAnimGroup *m_groups[2][3][2][3];
  const PassingAnimGroup *m_long;
};
extern t_PassingAnim PassingAnimPF;  // the big players' set
extern t_PassingAnim PassingAnimPG;  // everybody else's

class t_PassingCoach {
 public:
  t_PassingCoach() { m_thieves.reserve(5); }
  // Per match; the referee receiver and the thieves stay.
  void Init() {
    m_missPass = false;
    m_stealPossible = false;
    m_passer = m_receiver = nullptr;
    m_refereePasser = nullptr;
  }
  // The computer's pass target for the ball holder, or null: near the rim the team-mate nearest
  // it, else the most open one, through a lane without a second opponent; failing that the
  // nearest team-mate 48 to 360 in away.
  t_Player *FindBestPassReceiver(t_Player *holder);
  // The candidate, unless it is the passer himself: then his next team-mate.
  t_Player *ValidatePassReceiver(t_Player *candidate, t_Player *passer);
  // Where the receiver will be when the ball arrives (on the floor); records his catch kind.
  Vec3 GetPassProjection(t_Player *passer, t_Player *receiver);
  // A player's pass clip and hand to the receiver; the pass target, kind and quadrant go into the
  // passer's record.
  SequenceInfo GetPassType(t_Player *passer, t_Player *receiver);
  SequenceInfo GetJumpShotPassType(t_Player *passer, t_Player *receiver);
  // The frame of the pass clip at which it takes over the jump shot under way (0 when his clip
  // has no jump or ball frame).
  t_Frame GetJumpShotPassStartFrame(t_Player *passer, SequenceInfo pass);
  // The steal test of a pass about to be thrown; the int is not read.
  int CheckForMissedPass(t_Player *passer, t_Player *receiver, int) { return CheckForStolenPass(passer, receiver); }
  int CheckForMissedJumpPass(t_Player *passer, t_Player *receiver, int) { return CheckForStolenPass(passer, receiver); }
  // Records the opponents near enough to the passing lane to intercept; true when there is one.
  int CheckForStolenPass(t_Player *passer, t_Player *receiver);
  t_Player *GetMissPassPlayer(t_Player *, t_Player *) const { return m_thieves.empty() ? nullptr : m_thieves[0]; }
  // The catch clip and hand of a receiver standing, walking or running.
  SequenceInfo GetStandCatchType(t_Player *passer, t_Player *receiver);
  SequenceInfo GetWalkCatchType(t_Player *passer, t_Player *receiver);
  SequenceInfo GetRunCatchType(t_Player *passer, t_Player *receiver);
  // The pad of the passer follows the ball to a receiver without one.
  void SetPreferredReceiverController();
  // Team-mates of the passer (never himself): the nearest, the best placed along a court heading
  // (both never null: the side's first player when nobody qualifies), and the one whose floor icon
  // (court position) is the one given, or null.
  t_Player *FindPassReceiverByDistance(t_Player *passer);
  t_Player *FindPassReceiverByDirection(t_Player *passer, float heading);
  t_Player *GetPassReceiverByIcon(t_Player *passer, int icon);
  // The throw-in clip by the distance to the receiver, whose position becomes the pass target.
  SequenceInfo GetInboundPassType(t_Player *passer, t_Player *receiver);
  // Marks the current pass missed.
  void SetMissPass(bool missed) { m_missPass = missed; }
  // Clears the pass-thief mark of every recorded interceptor and empties the list.
  void ClearThieves();

  // A referee's pass: clip 7, or the long clip 5 to a referee more than 144 in away; the target's
  // position becomes his pass target.
  SequenceInfo GetPassType(t_Referee *passer, Person *target);
  // Record a referee's pass, give passer and receiver their tasks and schedule the catch.
  void SetupPass(t_Referee *passer, t_Player *receiver);
  void SetupPass(t_Referee *passer, t_Referee *receiver);
  // A player's pass: the pass and catch tasks of the phase (live play, throw-in or warm-up), the
  // receiver's standing, walking or running catch and its timing.
  void SetupPass(t_Player *passer, t_Player *receiver);
  // The receiver's catch-start and arrival timers, so that his catch clip meets the ball.
  void ScheduleCatch(Person *passer, int clip, SequenceInfo::Hand hand, Person *receiver);
  bool HasAPasserAndReceiver() const { return (m_passer || m_refereePasser) && (m_receiver || m_refereeReceiver); }
  void ClearPasserAndReceiver() {
    m_passer = m_receiver = nullptr;
    m_refereePasser = m_refereeReceiver = nullptr;
  }

  t_Player *m_passer = nullptr;            // of a player's pass under way
  t_Player *m_receiver = nullptr;          // of the pass in flight
  t_Referee *m_refereePasser = nullptr;    // the referee handing the ball to the inbounder
  t_Referee *m_refereeReceiver = nullptr;  // of a referee-to-referee pass
  bool m_missPass = false;
  bool m_stealPossible = false;
  std::vector<t_Player *> m_thieves;
};
extern t_PassingCoach PassingCoach;

// A pass to a person's hands: the flight is timed so that the ball meets them at his catch clip's
// first ball frame (his catch starts when his catch-start timer fires).
void PassBallToPerson(t_Ball *ball, Person *receiver, t_Ball::PassToExecute kind, t_BallAI::HoldMode mode);

// The referee's pass clip frame events.
void fe_PassBallReleaseFrame(t_Referee *referee);
void fe_PassBallEndFrame(t_Referee *referee);
// A player's pass clip reaches its release frame (fires once): the ball is thrown; its end.
void fe_PassBallReleaseFrame(t_Player *player);
void fe_PassBallEndFrame(t_Player *player);
// A player's pass and catch of the warm-up: the passer faces his receiver until the ball is away;
// the receiver's catch clip starts when his catch-start timer fires and he takes the ball once it
// is in his hands.
void TaskPassBall(t_Player *player);
void TaskReceiveStandingPass(t_Player *player);
// The same on the move: the receiver keeps walking or jogging into his moving catch.
void TaskReceiveMovingPass(t_Player *player);
// A pass in live play (the throw-in's tasks while the state is Inbound).
void TaskInGamePassBall(t_Player *player);
void TaskInGameReceiveMovingPass(t_Player *player);
void TaskInboundReceiveMovingPass(t_Player *player);

// Passer tasks of a referee: turn to the target until the ball is away.
void TaskInboundPassBall(t_Referee *referee);
void TaskFreeThrowPassBall(t_Referee *referee);
void TaskPassBall(t_Referee *referee);
// The throw-in's player pass and catch: the warm-up's tasks while the state is Inbound.
void TaskInboundPassBall(t_Player *player);
void TaskInboundReceiveStandingPass(t_Player *player);
// Receiver tasks: the catch clip starts when the catch-start timer fires, and the ball is taken
// once it is in his hands.
void TaskReceiveInboundPass(t_Referee *referee);
void TaskReceiveFreeThrowPass(t_Referee *referee);
void TaskReceiveStandingPass(t_Referee *referee);
void TaskInGameReceiveStandingPass(t_Player *player);
void TaskInboundReceiveStandingPassFromRef(t_Player *player);
void TaskReceiveStandingPassFromRef(t_Player *player);
// The tapped tip-off ball: caught by the receiver the tap was aimed at.
void TaskReceiveTipoffPass(t_Player *player);
