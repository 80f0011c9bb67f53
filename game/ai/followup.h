// Scoring off a miss: the put-back dunk of a big player who catches the ball coming off the rim and
// dunks it before landing, and the tip-in that touches it back toward the rim. Each fits its clip to
// the ball's predicted flight: the hands meet the ball at the clip's first ball frame.
#pragma once

class t_Player;
class t_PlayerPhysic;

class t_FollowUpDunkSkill {
 public:
  virtual ~t_FollowUpDunkSkill() {}
  // Whether a put-back fits the ball's predicted flight now.
  bool GetFollowUpDunk(t_Player *player);
  // The approach to the catch, right after the put-back clip started.
  void CalculateFollowUpCatch(t_Player *player);
  // The carry from the catch to the release over the rim.
  void CalculateFollowUpDunk(t_Player *player);
  // Hanging on the rim after the release.
  void CalculateFollowupHang(t_Player *player);
  // Anybody in a dunk-type move (dunks, alley-oop dunks, put-backs, tip-ins).
  static bool IsAnyPlayerInFollowUp();

  float m_hangDirection = 0.0f;  // from the rim centre; above 360 not chosen yet
};
extern t_FollowUpDunkSkill FollowUpDunkSkill;

// The put-back clip and the tip clip.
constexpr int kFollowUpDunkClip = 0;
constexpr int kTipInClip = 229;
constexpr int kFollowUpMinHeight = 78;  // inches

// The rebound set-up's waiting tasks.
void TaskFollowUpDunkBall(t_Player *player);
void TaskTipInBall(t_Player *player);

bool GetTipIn(t_Player *player);
void CalculateTipIn(t_Player *player);
void CalcTipInJump(t_Player *player);

// Frame events and step callbacks of the two clips.
void fe_FollowUpDunkCatchBallFrame(t_Player *player);
void fe_FollowUpDunkBallReleaseFrame(t_Player *player);
void fe_FollowUpDunkBallLastHangFrame(t_Player *player);
void fe_FollowUpDunkBallLandFrame(t_Player *player);
void fe_FollowUpDunkBallEndFrame(t_Player *player);
void fe_TipInTouchBallFrame(t_Player *player);
void fe_TipInReleaseFrame(t_Player *player);
void fe_TipInLandFrame(t_Player *player);
void fe_TipInEndFrame(t_Player *player);
void pcb_FollowUpDunkProcessScaleXZ(t_PlayerPhysic *physic);
void pcb_FollowUpDunkProcessHangOnRim(t_PlayerPhysic *physic);
void pcb_TipInProcessScaleXZ(t_PlayerPhysic *physic);
