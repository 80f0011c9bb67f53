#include "game/ai/followup.h"

#include <cmath>

#include "game/ai/action.h"
#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/dunk.h"
#include "game/ai/frame.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/offense.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/shothistory.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/court/baskets.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_FollowUpDunkSkill FollowUpDunkSkill;

namespace {

constexpr int kDunkCategories = 31;
constexpr float kReleaseBack = 7.0425f;      // inches: the ball from the rim centre toward him at the release
constexpr float kOverRim = 4.695f + 4.0f;    // the ball's centre above the rim plane at the release
constexpr float kNoHang = 361.0f;

t_Ball &GameBall() { return t_Ball::g_gameBall; }
const t_BallFlight &Flight() { return t_Ball::g_gameBall.m_flight; }
float XZ(const Vec3 &v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float XZ(const Vec3 &a, const Vec3 &b) { return t_Physic::CalcDistance(a, b); }

// Clip frames in half frames, and the ticks from the current frame to one at his playback speed.
t_Frame FirstBall(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::FirstBallFrame(p, clip)); }
t_Frame LastBall(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::LastBallFrame(p, clip)); }
int TicksTo(t_Player *p, const t_Frame &f) {
  const t_Frame now(t_AnimFixFrame::CurrentFrame(p));
  const int n = (f.AdjustToPlayer(p) - now.AdjustToPlayer(p)) / 2;
  return n < 1 ? 1 : n;
}
int ClipTicks(t_Player *p, const t_Frame &f) { return f.GetGame(p); }

// The clip's ball and root displacement at a frame, as the right hand plays it facing 0.
Vec3 BallAt(t_Player *p, int clip, const t_Frame &f) {
  return t_AnimPhysic::GetFullBallTrans(p, clip, f, SequenceInfo::Right, 0.0f, true);
}
Vec3 RootAt(t_Player *p, int clip, const t_Frame &f) {
  return t_AnimPhysic::GetFullRootTrans(p, clip, f, SequenceInfo::Right, 0.0f, true);
}

// Where the ball will be t ticks from now.
Vec3 BallIn(int t) { return Flight().GetPosition(t, t_BallFlight::kCurrentTick); }

// The model follows the physic's per-axis scale.
void ModelTakesScale(t_Player *p) { p->SetTranslationScale(p->m_playerPhysic.m_scale); }

// A clip fitted so that its ball point at a frame meets a point: the clip's ball and root there,
// turned by theta so that the ball lies on his way to the rim, and the root target that puts the
// ball (less an offset given facing 0) on the point.
struct BallFit {
  Vec3 ball, root, target;
  float theta = 0.0f;
};
BallFit FitBallTo(t_Player *p, int clip, const t_Frame &f, const Vec3 &point, Vec3 offset = Vec3()) {
  BallFit fit;
  const Vec3 A = BallAt(p, clip, f);
  fit.theta = t_Physic::ClampDirection(t_Basket::GetPlayerDirection(p) - t_Physic::CalcDirection(A));
  fit.ball = t_Physic::Rotate2DVector(A, fit.theta);
  fit.root = t_Physic::Rotate2DVector(RootAt(p, clip, f), fit.theta);
  offset = t_Physic::Rotate2DVector(offset, fit.theta);
  fit.target = Vec3(point.x + fit.root.x - fit.ball.x - offset.x, 0.0f, point.z + fit.root.z - fit.ball.z - offset.z);
  return fit;
}
// The stretch of the root's horizontal travel that carries him from where he stands to the target.
float StretchXZ(const t_PlayerPhysic &physic, const BallFit &fit) {
  const float root = XZ(fit.root) * physic.m_scale.z;
  return root > 0.0f ? XZ(physic.GetPosition(), fit.target) / root : 1.0f;
}
// The fit taken: his scale, the root target and the heading.
void TakeFit(t_PlayerPhysic &physic, const BallFit &fit, const Vec3 &scale) {
  physic.SetScale(scale);
  physic.ForceTargetPosition(fit.target);
  physic.SetAllDirection(fit.theta);
}

// The take-off: steps sized to carry him to his physics target by the clip's first ball frame, the
// height scale no lower than 1.
void StepsToTarget(t_Player *p, int clip) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const Vec3 d = physic.m_target - physic.GetPosition();
  const int n = TicksTo(p, FirstBall(p, clip));
  physic.m_stepVector = Vec3(d.x / float(n), 0.0f, d.z / float(n));
  if (physic.m_scale.y < 1.0f) physic.m_scale.y = 1.0f;
  ModelTakesScale(p);
}
// One tick of the fitted moves' horizontal steps.
void StepXZ(t_PlayerPhysic *physic) {
  physic->m_position.x = physic->m_previousPosition.x + physic->m_stepVector.x;
  physic->m_position.z = physic->m_previousPosition.z + physic->m_stepVector.z;
  physic->SetModelPosition();
  physic->UpdateMotion();
}
// Back on the floor: the end event next, the scale back to 1, the model facing as the physics.
void Land(t_Player *p, void (*end)(t_Player *), SoundFXTrigger sound) {
  p->m_events.m_endEvent = end;
  p->m_events.m_frameEvent = nullptr;
  p->m_playerPhysic.SetScale(Vec3(1.0f, 1.0f, 1.0f));
  ModelTakesScale(p);
  p->m_playerPhysic.GetModelOrientation();
  soundFX.TriggerSoundFX(sound);
}

void NextEvent(t_Player *p, const t_Frame &at, void (*event)(t_Player *)) {
  p->m_events.m_triggerFrame = at.Value();
  p->m_events.m_frameEvent = event;
}

void Trace(const char *what, const t_Player *p) {
  if (host::traceEnabled()) {
    const Vec3 &at = p->m_playerPhysic.GetPosition();
    host::trace("follow-up player %d %s at %.1f %.1f", p->m_index, what, at.x, at.z);
  }
}

}  // namespace

// ---- The put-back ----------------------------------------------------------------------------------

bool t_FollowUpDunkSkill::IsAnyPlayerInFollowUp() {
  for (t_Player &p : Player)
    if (p.m_action.m_type == t_Action::ActionDunk) return true;
  return false;
}

bool t_FollowUpDunkSkill::GetFollowUpDunk(t_Player *p) {
  if (p->Height() < kFollowUpMinHeight || t_Court::IsBehindBackboard(p) || !Flight().IsReboundPossible()) return false;
  if (!p->m_record || (p->m_record->GetDunkKinds() & kDunkCategories) == 0) return false;
  const t_Frame c = FirstBall(p, kFollowUpDunkClip), r = LastBall(p, kFollowUpDunkClip);
  if (c.Value() < 0 || r.Value() < 0) return false;
  const int t = ClipTicks(p, c);
  if (!Flight().IsBallCatchable(t)) return false;
  const Vec3 A = BallAt(p, kFollowUpDunkClip, c), R = BallAt(p, kFollowUpDunkClip, r);
  const Vec3 Q = BallIn(t);
  if (!(Q.y > A.y - 12.0f && Q.y < A.y + 24.0f)) return false;
  // The ball as far from the rim as the clip carries it from the catch to the release.
  const float carry = XZ(A, R), toRim = XZ(Q, t_Basket::GetPosition(p));
  if (!(toRim > carry - 32.0f && toRim < carry + 48.0f)) return false;
  // And as far from him as the clip's catch point.
  const float reach = XZ(A), toBall = XZ(p->m_playerPhysic.GetPosition(), Q);
  return toBall > reach - 32.0f && toBall < reach + 48.0f;
}

void t_FollowUpDunkSkill::CalculateFollowUpCatch(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const t_Frame c = FirstBall(p, kFollowUpDunkClip);
  const Vec3 Q = BallIn(ClipTicks(p, c));
  const BallFit fit = FitBallTo(p, kFollowUpDunkClip, c, Q);
  const float sy = Q.y != 0.0f ? 1.0f + (Q.y - fit.ball.y) / Q.y : 1.0f;
  TakeFit(physic, fit, Vec3(1.0f, sy, 1.0f));
}

void t_FollowUpDunkSkill::CalculateFollowUpDunk(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const int clip = t_Anim::CurrentAnim(p);
  const t_Frame r = LastBall(p, clip);
  const Vec3 &rim = t_Basket::GetPosition(p);
  const BallFit fit = FitBallTo(p, clip, r, rim, Vec3(0.0f, 0.0f, kReleaseBack));
  const float k = StretchXZ(physic, fit);
  p->SetTranslationScale(Vec3(k, 1.0f, k));
  const float y = physic.m_scale.y;
  const float rise = fit.ball.y * y;
  const float sy = rise != 0.0f ? (rim.y + kOverRim) / rise : y;
  TakeFit(physic, fit, Vec3(k, y, k));
  const Vec3 &T = fit.target;
  t_Ball *ball = p->m_personRecord.m_ball ? p->m_personRecord.m_ball : &GameBall();
  ball->m_physic.SetTargetPosition(rim);
  const int n = TicksTo(p, r);
  const Vec3 d = T - physic.GetPosition();
  physic.m_stepVector = Vec3(d.x / float(n), (sy - y) / float(n), d.z / float(n));
  physic.m_postUpdate = pcb_FollowUpDunkProcessScaleXZ;
}

void t_FollowUpDunkSkill::CalculateFollowupHang(t_Player *p) {
  // The higher hand stays on the rim, the body rescaled to it every tick; the stretch across the
  // floor stays as the carry left it.
  HoldHandOnRim(p, m_hangDirection, -1, true);
}

void pcb_FollowUpDunkProcessScaleXZ(t_PlayerPhysic *physic) {
  StepXZ(physic);
  physic->m_scale.y += physic->m_stepVector.y;
  ModelTakesScale(physic->m_player);
}

void pcb_FollowUpDunkProcessHangOnRim(t_PlayerPhysic *physic) { FollowUpDunkSkill.CalculateFollowupHang(physic->m_player); }

void fe_FollowUpDunkJumpFrame(t_Player *p) {
  StepsToTarget(p, kFollowUpDunkClip);
  p->m_playerPhysic.m_postUpdate = pcb_FollowUpDunkProcessScaleXZ;
  NextEvent(p, FirstBall(p, kFollowUpDunkClip), fe_FollowUpDunkCatchBallFrame);
  if (!GameBall().IsAnchorBall()) GameBall().AnchorBall(p);
  Trace("put-back jumps", p);
}

void fe_FollowUpDunkCatchBallFrame(t_Player *p) {
  if (EventGameBallAnchoredTo(p)) {
    p->m_currentSkill->GiveBallToPlayer(&GameBall());
    soundFX.TriggerSoundFX(SfxCatch);
  }
  FollowUpDunkSkill.CalculateFollowUpDunk(p);
  NextEvent(p, LastBall(p, t_Anim::CurrentAnim(p)), fe_FollowUpDunkBallReleaseFrame);
}

void fe_FollowUpDunkBallReleaseFrame(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const int clip = t_Anim::CurrentAnim(p);
  if (t_Ball *ball = p->m_personRecord.m_ball) {
    // A put-back never misses: the ball is put through the rim.
    ball->DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
    ball->m_ai.m_shotType = t_BallAI::ShotDunk;
    ball->m_ai.m_shotDistance = physic.GetShotDistanceType();
    ball->m_physic.m_velocity = Vec3(0.0f, -4.0f * GRAVITY, 0.0f);
    ball->m_physic.SetPositionToTarget();
    Trace("put-back dunks", p);
  }
  soundFX.TriggerSoundFX(SfxDunk);
  physic.SetPositionToTarget();
  const int basket = t_Basket::GetIndex(p);
  const t_Frame lastHang(t_SemanticsFrame::LastHangFrame(p, clip));
  if (lastHang.Value() < 2) {
    NextEvent(p, t_Frame(t_SemanticsFrame::LastJumpFrame(p, clip)), fe_FollowUpDunkBallLandFrame);
    physic.m_postUpdate = nullptr;
    g_baskets.SetRimAnimation(Baskets::RimDunk, basket);
    GameGlobals::g_bPlayerHangingOnRim = 0;
  } else {
    NextEvent(p, lastHang, fe_FollowUpDunkBallLastHangFrame);
    physic.m_postUpdate = pcb_FollowUpDunkProcessHangOnRim;
    FollowUpDunkSkill.m_hangDirection = kNoHang;
    g_baskets.SetRimAnimation(Baskets::RimDunkHang, basket);
    GameGlobals::g_bPlayerHangingOnRim = 1;
  }
  g_baskets.AnimateBackboard(basket);
}

void fe_FollowUpDunkBallLastHangFrame(t_Player *p) {
  p->m_playerPhysic.m_postUpdate = nullptr;
  NextEvent(p, t_Frame(t_SemanticsFrame::LastJumpFrame(p, t_Anim::CurrentAnim(p))), fe_FollowUpDunkBallLandFrame);
  GameGlobals::g_bPlayerHangingOnRim = 0;
}

void fe_FollowUpDunkBallLandFrame(t_Player *p) { Land(p, fe_FollowUpDunkBallEndFrame, SfxLanding); }

void fe_FollowUpDunkBallEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  const int celebration = p->m_personality ? p->m_personality[23] : 0;
  const bool celebrate = Random.Percent(celebration) && GameBall().m_ai.m_made;
  p->m_action.SetSpecialEndAction(celebrate ? t_Action::SpecialEndCelebrate : t_Action::SpecialEndStand);
}

void TaskFollowUpDunkBall(t_Player *p) {
  const t_Ball &ball = GameBall();
  const int hold = ball.m_ai.m_holdMode;
  if (!GameState.IsState(t_GameState::InPlay, 0) || ball.m_ai.m_holder ||
      (hold != t_BallAI::HoldShot && hold != t_BallAI::HoldMissedShot && hold != t_BallAI::HoldLastFreeThrow))
    return p->m_tasks.ClearAllSequence();
  if (t_FollowUpDunkSkill::IsAnyPlayerInFollowUp()) return;
  if (p->m_offenseSkill->FollowUpDunk(&GameBall())) return p->m_tasks.ClearAllSequence();
  // Keep to the rebound spot the set-up gave him (his physics target).
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetDestDirection(t_Physic::GetBallDirection(p));
  physic.SetCPUGotoAction(PersonPhysic::PhysJog);
  physic.GotoStop(0, false);
}

// ---- The tip-in ------------------------------------------------------------------------------------

bool GetTipIn(t_Player *p) {
  if (t_Court::IsBehindBackboard(p) || !Flight().IsReboundPossible()) return false;
  const t_Frame c = FirstBall(p, kTipInClip);
  if (c.Value() < 0) return false;
  const int t = ClipTicks(p, c);
  const Vec3 A = BallAt(p, kTipInClip, c);
  if (!Flight().IsBallTipable(t)) return false;
  const Vec3 Q = BallIn(t);
  // The rebound spot the set-up gave him is his physics target.
  const Vec3 &G = p->m_playerPhysic.m_target;
  return Q.y > A.y - 12.0f && Q.y < A.y + 12.0f && XZ(Q, G) < 48.0f && XZ(Q, p->m_playerPhysic.GetPosition()) < 48.0f;
}

void CalculateTipIn(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const t_Frame c = FirstBall(p, kTipInClip);
  const Vec3 Q = BallIn(ClipTicks(p, c));
  const BallFit fit = FitBallTo(p, kTipInClip, c, Q);
  const float k = StretchXZ(physic, fit);
  p->SetTranslationScale(Vec3(k, 1.0f, k));
  const Vec3 &A = fit.ball, &K = fit.root;
  const float sy = K.y != 0.0f ? (Q.y + K.y - A.y) / K.y : 1.0f;
  TakeFit(physic, fit, Vec3(k, sy, k));
}

// The steps stop at the touch, so they are sized to reach the target there.
void CalcTipInJump(t_Player *p) { StepsToTarget(p, kTipInClip); }

void pcb_TipInProcessScaleXZ(t_PlayerPhysic *physic) { StepXZ(physic); }

void fe_TipInJumpFrame(t_Player *p) {
  CalcTipInJump(p);
  p->m_playerPhysic.m_postUpdate = pcb_TipInProcessScaleXZ;
  NextEvent(p, FirstBall(p, kTipInClip), fe_TipInTouchBallFrame);
  Trace("tip-in jumps", p);
}

void fe_TipInTouchBallFrame(t_Player *p) {
  if (!GameBall().m_ai.m_holder) {
    p->m_currentSkill->GiveBallToPlayer(&GameBall());
    soundFX.TriggerSoundFX(SfxTip);
  }
  p->m_playerPhysic.m_postUpdate = nullptr;
  NextEvent(p, LastBall(p, kTipInClip), fe_TipInReleaseFrame);
}

void fe_TipInReleaseFrame(t_Player *p) {
  if (t_Ball *ball = p->m_personRecord.m_ball) {
    p->m_ballSkill->CalculateShot(ball, 4, false);
    SoundAI::ShotAttempt(p, 6, 1);
    Trace("tips the ball", p);
  }
  NextEvent(p, t_Frame(t_SemanticsFrame::LastJumpFrame(p, kTipInClip)), fe_TipInLandFrame);
}

void fe_TipInLandFrame(t_Player *p) { Land(p, fe_TipInEndFrame, SfxTip); }

void fe_TipInEndFrame(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  p->m_action.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  p->m_action.SetActionStand(9);
  physic.GetModelOrientation();
  p->m_events.m_endEvent = nullptr;
  p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  physic.m_postUpdate = nullptr;
}

void TaskTipInBall(t_Player *p) {
  const t_Ball &ball = GameBall();
  const int hold = ball.m_ai.m_holdMode;
  if (!GameState.IsState(t_GameState::InPlay, 0) || ball.m_ai.m_holder ||
      (hold != t_BallAI::HoldShot && hold != t_BallAI::HoldMissedShot && hold != t_BallAI::HoldLastFreeThrow))
    return p->m_tasks.ClearAllSequence();
  if (p->m_offenseSkill->TipIn(&GameBall())) return p->m_tasks.ClearAllSequence();
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetDestDirection(t_Basket::GetPlayerDirection(p));
  physic.SetCPUGotoAction(PersonPhysic::PhysJog);
  physic.GotoStop(0, false);
}

// ---- The offence skill's starters ------------------------------------------------------------------

namespace {
SequenceInfo::Hand ShootingHand(const t_Player *p) {
  return p->m_record && p->m_record->m_hand ? SequenceInfo::Left : SequenceInfo::Right;
}
void CountAttempt(t_Player *p) {
  const int team = p->m_team;
  for (int stat : {StatTwoAttempts, StatOffensiveRebounds}) {
    if (p->m_gameStats) p->m_gameStats->add(stat, 1);
    if (team == 0 || team == 1) TeamGameStat[team].add(stat, 1);
  }
  ShotHistory.RecordShotAttempt(p, false, GameState.m_period);
  t_TeamShootingStrategy::ShotAttempt(team, 1);
  Violation.m_freeThrows = 2;
}
}  // namespace

int OffenseSkill::FollowUpDunk(t_Ball *ball) {
  t_Player *p = m_owner;
  if (p->Height() < kFollowUpMinHeight || !ball) return 0;
  const SequenceInfo::Hand hand = ShootingHand(p);
  if (!FollowUpDunkSkill.GetFollowUpDunk(p) || !p->m_action.SetActionFollowUpDunk(hand)) return 0;
  FollowUpDunkSkill.CalculateFollowUpCatch(p);
  SetCollisionMode(CollisionAnchored);
  ball->m_ai.m_shotType = t_BallAI::ShotDunk;
  ball->m_ai.m_shotDistance = p->m_playerPhysic.GetShotDistanceType();
  p->m_behindArc = 0;
  CountAttempt(p);
  CountDunkAttempt(p);
  SoundAI::ShotAttempt(p, 7, 1);
  Trace("puts back the miss", p);
  return 1;
}

int OffenseSkill::TipIn(t_Ball *ball) {
  t_Player *p = m_owner;
  if (!ball) return 0;
  const SequenceInfo::Hand hand = ShootingHand(p);
  if (!GetTipIn(p)) return p->IsHumanPlayer() ? p->m_action.SetActionFakeRebound() : 0;
  if (!p->m_action.SetActionTipIn(hand)) return 0;
  CalculateTipIn(p);
  SetCollisionMode(CollisionAnchored);
  ball->m_ai.m_shotType = t_BallAI::ShotJumpShot;
  ball->m_ai.m_shotDistance = p->m_playerPhysic.GetShotDistanceType();
  p->m_behindArc = 0;
  CountAttempt(p);
  Trace("tips in the miss", p);
  return 1;
}
