// The alley-oop: a lob that a team-mate catches in the air and dunks before landing. One coach for
// the whole game organises the passer's lob and the receiver's catch-and-dunk.
#pragma once
#include <cstdint>

#include "game/ai/animtables.h"
#include "game/ai/frame.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class t_Ball;
class t_Player;

class t_AlleyOop {
 public:
  virtual ~t_AlleyOop() = default;
  void SetPasser(t_Player *passer) { m_pPasser = passer; }
  void SetReceiver(t_Player *receiver) { m_pReceiver = receiver; }
  // The passer's team-mate nearest the rim who can take a lob: not busy, in front of the
  // backboard, a dunker, and not driven by a controller; null when none.
  t_Player *FindAlleyOopReceiver();
  // Chooses the passer's lob clip and the receiver's catch-and-dunk row; m_valid when one fits.
  // Always 1.
  int GetAlleyOopType();
  // Times and places the move: the receiver waits on the spot until his clip must start, the lob
  // is thrown to where his hands will be at his catch frame.
  void CalculateAlleyOop();
  // Every lob is aimed exactly.
  void CheckForMissedPass() { m_missed = 0; }
  // The receiver's steps: from the take-off to the catch point, and on to the release point.
  void CalcAlleyOopJumpCatch(t_Player *receiver);
  void CalcAlleyOopJumpDunk(t_Player *receiver);
  // Keeps the hanging receiver's hand on the rim.
  void CalculateHang(t_Player *receiver);
  // The reach of an alley-oop for the receiver (inches from the rim).
  static float GetMaxDunkDistance(const t_Player *player);

  int32_t m_valid = 0;
  int32_t m_missed = 0;
  t_Player *m_pPasser = nullptr;
  t_Player *m_pReceiver = nullptr;
  int32_t m_passAnim = 0;  // the lob: 200 from afar, 1 on the move, 210 standing
  SequenceInfo::Hand m_passHand = SequenceInfo::Right;
  int32_t m_found = 0;
  t_SpecialAnimInfo m_info;
  int32_t m_anim = 0;
  SequenceInfo::Hand m_hand = SequenceInfo::Right;
  t_Frame m_flightTime;  // from the passer's release to the catch
  t_Frame m_catchDelay;
  float m_heading = 0.0f;
  float m_hangDirection = 0.0f;
  Vec3 m_catchScale{1.0f, 1.0f, 1.0f};
  Vec3 m_dunkScale{1.0f, 1.0f, 1.0f};
  Vec3 m_catchBallPosition;
  Vec3 m_ballTarget;
  Vec3 m_catchRootTarget;
  Vec3 m_dunkRootTarget;
};
extern t_AlleyOop AlleyOopCoach;

class t_PlayerPhysic;

// The lob clip's release and end.
void fe_AlleyOopPassBallEndFrame(t_Player *player);
// The receiver: waiting for his clip, its frame events and his physics callbacks.
void TaskReceiveAlleyOopPassInPlace(t_Player *receiver);
void fe_AlleyOopDunkCatchFrame(t_Player *receiver);
void fe_AlleyOopDunkReleaseFrame(t_Player *receiver);
void fe_AlleyOopDunkFirstHangFrame(t_Player *receiver);
void fe_AlleyOopDunkLastHangFrame(t_Player *receiver);
void fe_AlleyOopDunkLandFrame(t_Player *receiver);
void fe_AlleyOopDunkEndFrame(t_Player *receiver);
void pcb_AlleyOopProcessScaleXZ(t_PlayerPhysic *physic);
void pcb_AlleyOopDunkProcessHangOnRim(t_PlayerPhysic *physic);
