// Passes: the pass under way (its passer and receiver, player or referee), whether it is missed,
// the would-be interceptors, and the pass and catch set-ups with their per-tick tasks.
#pragma once

#include "game/ai/ball.h"
#include "libraries/animation/HumanModel.h"

class Person;
class t_Player;
class t_Referee;

class t_PassingCoach {
 public:
  // Per match; the referee receiver stays.
  void Init() {
    m_missPass = false;
    m_passer = m_receiver = nullptr;
    m_refereePasser = nullptr;
  }
  // A pass target for the ball holder, or null.
  t_Player *FindBestPassReceiver(t_Player *holder) { return nullptr; }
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
  void ClearThieves() {}

  // A referee's pass: clip 7, or the long clip 5 to a referee more than 144 in away; the target's
  // position becomes his pass target.
  SequenceInfo GetPassType(t_Referee *passer, Person *target);
  // Record a referee's pass, give passer and receiver their tasks and schedule the catch.
  void SetupPass(t_Referee *passer, t_Player *receiver);
  void SetupPass(t_Referee *passer, t_Referee *receiver);
  // A player's pass: the pass and catch tasks of the phase (the warm-up's and the throw-in's until
  // the live ones come), the receiver's standing catch and its timing.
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
