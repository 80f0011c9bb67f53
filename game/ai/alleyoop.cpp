/*
 * Carries an alley-oop from the choice of partner to the landing, through one shared coach that
 * holds the plan. BallPlayerSkill::AlleyOop picks the receiver and the clips, works out positions,
 * height scales and times from the receiver's clip, and sets both players going. A waiting task
 * then starts the receiver's clip, and its frame events hand over one to the next: catch, release,
 * a hang if the clip has one, landing, end. Physics callbacks move him between those frames. The
 * coach's fields are read until he lands, so the plan must stay untouched while a move is in
 * progress.
 */
#include "game/ai/alleyoop.h"

#include "game/ai/action.h"
#include "game/ai/animphys.h"
#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/dunk.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/court/baskets.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_AlleyOop AlleyOopCoach;

namespace {

constexpr int kDunkCategories = 31;
constexpr float kLongLob = 720.0f;
constexpr int kLongLobClip = 200, kMovingLobClip = 1, kStandingLobClip = 210;
constexpr float kReach = 1.3125f;
constexpr int kMaxCandidates = 16;
constexpr int kFromAStand = 1;
constexpr float kRimFront = 9.275f;   // the rim's front edge from its centre
constexpr float kBallRadius = 4.695f;
constexpr float kOverRim = 6.0f;      // the ball's bottom above the rim plane at the release
constexpr float kLobSpeed = 8.0f;     // inches a tick
constexpr float kMissDrop = -0.586666f;  // in per tick
constexpr float kMissSpeed = 0.5f;       // of his step
constexpr float kNoHang = 361.0f;
constexpr int kCelebration = 23;

t_Ball &GameBall() { return t_Ball::g_gameBall; }
int ClipFrame(t_SemanticsFrame f) { return t_Frame(f).Value(); }
Vec3 Mirrored(Vec3 v, bool left) {
  if (left) v.x = -v.x;
  return v;
}
// Game ticks from his present clip frame to a frame of it, at his playback speed; at least 1.
int TicksTo(t_Player *p, const t_Frame &f) {
  // The adjusted frames count two to a game tick, hence the halving: a difference of 7 gives 3
  // ticks, and a difference of 1 would give 0. The floor of 1 matters because CalcAlleyOopJumpDunk
  // divides by this result.
  const int n = (f.AdjustToPlayer(p) - t_Frame(t_AnimFixFrame::CurrentFrame(p)).AdjustToPlayer(p)) / 2;
  return n < 1 ? 1 : n;
}
void SetCollision(t_Player *p, int mode) {
  if (p->m_currentSkill) p->m_currentSkill->SetCollisionMode(mode);
}

int MoveCategories(const t_Player *p) { return SpecialAnimCategories(p); }

}  // namespace

// Scales the ball distance of the last row in his clip group, so the group has to end with its
// longest dunk. A row distance of 100 at scale 1 gives 131.25; an empty group gives 0.
float t_AlleyOop::GetMaxDunkDistance(const t_Player *p) {
  const t_SpecialAnimInfo *last = SpecialAnim.GetAlleyOopGroup(p->ClipSet()).Last();
  return last ? last->m_ballDistance * p->GetScale().z * 1.3125f : 0.0f;
}

t_Player *t_AlleyOop::FindAlleyOopReceiver() {
  if (!m_pPasser) return nullptr;
  t_Player *best = nullptr;
  float nearest = 0.0f;
  for (t_Player *q = t_Player::FirstOfTeam(m_pPasser->m_team); q; q = q->m_nextTeammate) {
    if (q == m_pPasser || q->m_action.IsActionCritical() || q->m_action.IsActionSubCritical()) continue;
    if (t_Court::IsBehindBackboard(q) || !(MoveCategories(q) & kDunkCategories) || q->IsHumanPlayer()) continue;
    const float d = t_Basket::GetPlayerDistance(q);
    // The strict comparison keeps the earlier team-mate in the list when two are equally near;
    // nearest means nothing until best is set.
    if (!best || d < nearest) best = q, nearest = d;
  }
  return best;
}

// The return value says nothing about success: callers must read m_valid, which is cleared first
// so that every early return leaves the plan unusable. Passer and receiver have to be set before
// the call.
int t_AlleyOop::GetAlleyOopType() {
  m_valid = m_found = 0;
  if (!m_pPasser || !m_pReceiver) return 1;
  // The passer's own distance from the basket decides first, so beyond 720 he throws the long lob
  // even while moving; only nearer in does it matter whether he moves or stands.
  if (t_Basket::GetPlayerDistance(m_pPasser) > kLongLob)
    m_passAnim = kLongLobClip;
  else
    m_passAnim = m_pPasser->m_action.IsActionMoving() ? kMovingLobClip : kStandingLobClip;
  m_passHand = SequenceInfo::Right;
  const t_SpecialAnimGroup &group = SpecialAnim.GetAlleyOopGroup(m_pReceiver->ClipSet());
  const t_SpecialAnimInfo *last = group.Last();
  const float s = m_pReceiver->GetScale().z, d = t_Basket::GetPlayerDistance(m_pReceiver);
  // A quick refusal before the rows are searched: if he is out of reach of the last row, the
  // search is skipped. This too counts on the rows ending with the longest one.
  if (!last || !(d < last->m_rootDistance * s * kReach)) return 1;
  int a, b;
  SpecialAnimOctantMasks(m_pReceiver, false, a, b);
  const int own = MoveCategories(m_pReceiver);
  t_SpecialAnimCandidates found(kMaxCandidates);
  for (int i = 0; i < group.m_count && !found.Full(); ++i) {
    const t_SpecialAnimInfo &row = group.m_pInfo[i];
    const float D = row.m_rootDistance * s;
    // A row fits from a quarter of its scaled distance up to 1.3125 times it. With D = 80 he must
    // be more than 20 and less than 105 from the basket. The row must also allow a start from a
    // stand, because he waits on the spot for the lob, and share a category with him.
    if (!(row.m_moveFlags & kFromAStand) || !(0.25f * D < d && d < kReach * D) || !(row.m_category & own)) continue;
    // The right-hand mask is asked first, so a row whose octants match both masks is entered once,
    // for the right hand.
    if (a & row.m_octants)
      found.Add(&row, SequenceInfo::Right);
    else if (b & row.m_octants)
      found.Add(&row, SequenceInfo::Left);
  }
  const int k = found.Draw();
  if (k < 0) return 1;
  // The row is copied into the coach, so the later steps do not depend on the candidate list,
  // which ends with this method.
  m_info = *found.m_row[k];
  m_anim = m_info.m_anim;
  m_hand = SequenceInfo::Hand(found.m_hand[k]);
  m_found = m_valid = 1;
  return 1;
}

// Needs a plan with m_valid set: it reads both players, m_anim, m_hand and m_passAnim without
// testing them. It works backwards from the release at the rim to find where the clip must start,
// then where root and ball are at the catch, and last when each player has to begin. Besides
// filling the coach it starts the receiver's wait and the passer's clip.
void t_AlleyOop::CalculateAlleyOop() {
  t_Player *r = m_pReceiver, *passer = m_pPasser;
  const bool left = m_hand == SequenceInfo::Left;
  const t_Frame catchFrame(t_SemanticsFrame::FirstBallFrame(r, m_anim));
  const t_Frame release(t_SemanticsFrame::LastBallFrame(r, m_anim));
  // Positions are taken for the right hand at heading 0 and mirrored here, because the final
  // heading is only known once the direction of the release ball has been measured.
  auto ball = [&](const t_Frame &f) {
    return Mirrored(t_AnimPhysic::GetFullBallTrans(r, m_anim, f, SequenceInfo::Right, 0.0f, true), left);
  };
  auto root = [&](const t_Frame &f) {
    return Mirrored(t_AnimPhysic::GetFullRootTrans(r, m_anim, f, SequenceInfo::Right, 0.0f, true), left);
  };
  Vec3 cB = ball(catchFrame), cR = root(catchFrame), rB = ball(release), rR = root(release);
  // Turns the clip so that its release ball, not his body, lies in line with the basket. If the
  // basket is at 90 and the clip's ball at 10, the heading is 80.
  m_heading = t_Physic::ClampDirection(t_Basket::GetPlayerDirection(r) - t_Physic::CalcDirection(rB));
  cB = t_Physic::Rotate2DVector(cB, m_heading);
  cR = t_Physic::Rotate2DVector(cR, m_heading);
  rB = t_Physic::Rotate2DVector(rB, m_heading);
  rR = t_Physic::Rotate2DVector(rR, m_heading);
  // The clip starts where its release ball lies at the front of the rim.
  const Vec3 &P = t_Basket::GetPosition(r);
  const Vec3 front = P + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, -kRimFront), m_heading);
  // Only the root's height is stretched; the ball keeps its offset from the root. So sy solves
  // rR.y * sy + (rB.y - rR.y) = rim height + ball radius + clearance. With the rim at 120, root at
  // 60 and ball at 110, sy is (130.695 + 60 - 110) / 60, about 1.345: the root rises to 80.695 and
  // the ball, 50 higher, to 130.695. A root height of 0 cannot be scaled and keeps 1.
  const float sy = rR.y != 0.0f ? (P.y + kBallRadius + kOverRim + rR.y - rB.y) / rR.y : 1.0f;
  m_dunkScale = Vec3(1.0f, sy, 1.0f);
  m_catchScale = Vec3::ONES;
  float catchBallY = cB.y, catchRootY = cR.y;
  // A jump that must go higher is stretched from the take-off, so the catch point rises with it. A
  // lower one is caught at the clip's own height, and the scale is brought down between catch and
  // release.
  if (sy > 1.0f) {
    m_catchScale = m_dunkScale;
    catchBallY = cR.y * sy + (cB.y - cR.y);
    catchRootY = cR.y * sy;
  }
  // The floor position where the clip starts: the rim front less the ball's offset at release.
  // Adding any other offset of the clip to it gives a court position, which is how the catch and
  // release targets below are made.
  const float sx = front.x - rB.x, sz = front.z - rB.z;
  m_catchBallPosition = Vec3(sx + cB.x, catchBallY, sz + cB.z);
  m_ballTarget = P;
  m_catchRootTarget = Vec3(sx + cR.x, catchRootY, sz + cR.z);
  m_dunkRootTarget = Vec3(sx + rR.x, rR.y, sz + rR.z);

  // The lob flies 8 in a tick; it arrives no sooner than his catch frame and two ticks.
  const float flight = t_Physic::CalcDistance(passer->m_playerPhysic.GetPosition(), m_catchBallPosition) / kLobSpeed;
  int n = int(flight);
  // Rounds to the nearest tick, with an exact half going down: 20.5 stays 20, 20.6 becomes 21.
  if (flight - float(n) > 0.5f) ++n;
  if (n < 1) n = 1;
  const int passRelease = t_Frame(t_SemanticsFrame::LastBallFrame(passer, m_passAnim)).Get(passer);
  const int catchAt = catchFrame.Get(r);
  // Times here are in half ticks from now, hence 2 * n. With the passer's release at 20, n = 25
  // and the catch frame at 40, the lob arrives at 70, so the receiver waits 30 and the flight
  // lasts 50. With release at 6 and n = 5, arrival 16 is raised to 44: he waits 4 and the flight
  // is stretched to 38, a slower lob that still meets his hands.
  int arrival = passRelease + 2 * n;
  if (arrival < catchAt + 4) arrival = catchAt + 4;
  m_catchDelay = t_Frame::Span(arrival - catchAt);
  m_flightTime = t_Frame::Span(arrival - passRelease);

  const int wait = m_catchDelay.GetGame();
  r->m_personRecord.m_catchStartTimer.Set(wait < 1 ? 1 : wait, true);
  r->m_tasks.SetAllSequence(TaskReceiveAlleyOopPassInPlace);
  t_PlayerPhysic &physic = r->m_playerPhysic;
  physic.ForceTargetPosition(m_catchRootTarget);
  physic.SetAllDirection(m_heading);
  SetCollision(r, PersonSkill::CollisionAnchored);
  if (wait != 0) physic.ForceAction(PersonPhysic::PhysStand);

  passer->m_action.SetActionAlleyOopPass(m_passAnim, m_passHand);
  passer->m_playerPhysic.SetAllDirection(t_Basket::GetPlayerDirection(passer));
  GameBall().m_physic.SetTargetPosition(m_catchBallPosition);
  if (host::traceEnabled())
    host::trace("alley-oop set-up passer %d receiver %d clip %d hand %d wait %d flight %d", passer->m_index, r->m_index,
                m_anim, int(m_hand), wait, m_flightTime.GetGame());
}

// Spreads the way to the catch point evenly over the ticks before the catch frame plus one, which
// also keeps the divisor above zero for a catch at frame 0. If that frame is 11 ticks in, 36
// inches become 3 a tick. The zero y leaves the height scale alone until the catch.
void t_AlleyOop::CalcAlleyOopJumpCatch(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const Vec3 d = m_catchRootTarget - physic.GetPosition();
  const float m = float(t_Frame(t_SemanticsFrame::FirstBallFrame(p, m_anim)).GetGame(p) + 1);
  physic.m_stepVector = Vec3(d.x / m, 0.0f, d.z / m);
  physic.m_postUpdate = pcb_AlleyOopProcessScaleXZ;
}

// Expects m_target to hold the release point already. In this step vector y is no movement but the
// change of height scale per tick: from 1.0 to 0.9 over 10 ticks it is -0.01. When the catch was
// already stretched both scales are equal and y is 0.
void t_AlleyOop::CalcAlleyOopJumpDunk(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const Vec3 d = physic.m_target - physic.GetPosition();
  const float k = float(TicksTo(p, t_Frame(t_SemanticsFrame::LastBallFrame(p, m_anim))));
  physic.m_stepVector = Vec3(d.x / k, (m_dunkScale.y - m_catchScale.y) / k, d.z / k);
}

void t_AlleyOop::CalculateHang(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.m_scale.x = physic.m_scale.z = 1.0f;
  HoldHandOnRim(p, m_hangDirection, -1, false);
}

// Runs while the receiver waits and turns him towards the ball. When his timer triggers it starts
// the dunk clip with the planned heading, steps and scale, then removes itself. If play stops
// first, the wait is dropped and no dunk starts.
void TaskReceiveAlleyOopPassInPlace(t_Player *p) {
  t_AlleyOop &coach = AlleyOopCoach;
  if (!GameState.IsState(t_GameState::InPlay, 0)) return p->m_tasks.ClearAllSequence();
  if (p->m_personRecord.m_catchStartTimer.IsTriggered()) {
    p->m_action.SetActionAlleyOopDunk(coach.m_anim, coach.m_hand);
    p->m_playerPhysic.SetAllDirection(coach.m_heading);
    coach.CalcAlleyOopJumpCatch(p);
    p->SetTranslationScale(coach.m_catchScale);
    return p->m_tasks.ClearAllSequence();
  }
  p->m_playerPhysic.SetTargetDirection(t_Physic::GetBallDirection(p));
}

// Moves him over the floor by the planned step instead of the clip's own travel. Height comes from
// the translation scale: m_catchScale is a running value that gathers y each tick until it reaches
// the dunk scale, so it has to be set afresh for each alley-oop, as CalculateAlleyOop does.
void pcb_AlleyOopProcessScaleXZ(t_PlayerPhysic *physic) {
  t_AlleyOop &coach = AlleyOopCoach;
  physic->m_position.x = physic->m_previousPosition.x + physic->m_stepVector.x;
  physic->m_position.z = physic->m_previousPosition.z + physic->m_stepVector.z;
  coach.m_catchScale.y += physic->m_stepVector.y;
  physic->m_player->SetTranslationScale(coach.m_catchScale);
  physic->SetModelPosition();
  physic->UpdateMotion();
}

void pcb_AlleyOopDunkProcessHangOnRim(t_PlayerPhysic *physic) { AlleyOopCoach.CalculateHang(physic->m_player); }

void fe_AlleyOopDunkJumpFrame(t_Player *p) {
  t_AlleyOop &coach = AlleyOopCoach;
  if (!coach.m_missed && !GameBall().IsAnchorBall()) GameBall().AnchorBall(p);
  p->SetTranslationScale(coach.m_catchScale);
  p->m_events.SetNext(ClipFrame(t_SemanticsFrame::FirstBallFrame(p, coach.m_anim)), fe_AlleyOopDunkCatchFrame);
  p->m_playerPhysic.m_postUpdate = pcb_AlleyOopProcessScaleXZ;
}

// The catch counts only if the ball is anchored to him and still held as a pass. If nobody holds
// it, it becomes a loose missed pass; if somebody else does, it is left alone. In every case he
// flies on through the clip, and the release handler checks again whether he has a ball.
void fe_AlleyOopDunkCatchFrame(t_Player *p) {
  t_AlleyOop &coach = AlleyOopCoach;
  t_Ball &ball = GameBall();
  if (!coach.m_missed) {
    if (EventGameBallAnchoredTo(p) && ball.m_ai.m_holdMode == t_BallAI::HoldPass) {
      if (p->m_currentSkill) p->m_currentSkill->GiveBallToPlayer(&ball);
      ball.m_physic.SetTargetPosition(coach.m_ballTarget);
    } else if (!ball.m_ai.m_holder && p->m_currentSkill) {
      p->m_currentSkill->DontGiveBallToPlayer(t_BallAI::HoldLoose, t_BallAI::LooseMissedPass);
    }
  }
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // The order matters: he is first put exactly on the catch point, which removes any drift from
  // the steps, and only then given the release point, because CalcAlleyOopJumpDunk measures from
  // his position to the target.
  physic.ForceTargetPosition(coach.m_catchRootTarget);
  physic.SetPositionToTarget();
  physic.ForceTargetPosition(coach.m_dunkRootTarget);
  coach.CalcAlleyOopJumpDunk(p);
  p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastBallFrame(p, coach.m_anim)), fe_AlleyOopDunkReleaseFrame);
  physic.m_postUpdate = pcb_AlleyOopProcessScaleXZ;
}

void fe_AlleyOopDunkReleaseFrame(t_Player *p) {
  t_AlleyOop &coach = AlleyOopCoach;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // Without a ball there is no attempt to count and nothing to throw, but the sound, the rim
  // movement and the rest of the clip still follow. With one, the shot type and distance are
  // recorded before the ball is detached and thrown down.
  if (t_Ball *ball = p->m_personRecord.m_ball) {
    ball->m_ai.m_shotType = t_BallAI::ShotDunk;
    ball->m_ai.m_shotDistance = physic.GetShotDistanceType();
    if (p->m_ballSkill) p->m_ballSkill->SetShotAttempt(false);
    CountDunkAttempt(p);
    SoundAI::ShotAttempt(p, 5, 1);
    ball->DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
    const bool missed = ThrowDunkedBall(p, ball, kMissDrop, kMissSpeed);
    if (host::traceEnabled())
      host::trace("alley-oop dunk player %d clip %d %s", p->m_index, coach.m_anim, missed ? "missed" : "made");
  }
  soundFX.TriggerSoundFX(SfxDunk);
  physic.SetPositionToTarget();
  p->SetTranslationScale(coach.m_dunkScale);
  physic.m_postUpdate = nullptr;
  const int clip = coach.m_anim, basket = t_Basket::GetIndex(p);
  // A first hang frame below 1 means the clip has no hang, so the next event is the landing.
  // Otherwise the hang events come between, and the global flag stays set until the last hang
  // frame clears it.
  if (t_SemanticsFrame::FirstHangFrame(p, clip).m_frame < 1) {
    p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastJumpFrame(p, clip)), fe_AlleyOopDunkLandFrame);
    g_baskets.SetRimAnimation(Baskets::RimDunk, basket);
    GameGlobals::g_bPlayerHangingOnRim = 0;
  } else {
    p->m_events.SetNext(ClipFrame(t_SemanticsFrame::FirstHangFrame(p, clip)), fe_AlleyOopDunkFirstHangFrame);
    g_baskets.SetRimAnimation(Baskets::RimDunkHang, basket);
    GameGlobals::g_bPlayerHangingOnRim = 1;
  }
  g_baskets.AnimateBackboard(basket);
}

void fe_AlleyOopDunkFirstHangFrame(t_Player *p) {
  t_AlleyOop &coach = AlleyOopCoach;
  p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastHangFrame(p, coach.m_anim)), fe_AlleyOopDunkLastHangFrame);
  p->m_playerPhysic.m_postUpdate = pcb_AlleyOopDunkProcessHangOnRim;
  // Each hang starts from this value, so the direction of an earlier hang is not carried over.
  coach.m_hangDirection = kNoHang;
  p->m_playerPhysic.SetScale(coach.m_dunkScale);
}

void fe_AlleyOopDunkLastHangFrame(t_Player *p) {
  p->m_playerPhysic.m_postUpdate = nullptr;
  p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastJumpFrame(p, AlleyOopCoach.m_anim)), fe_AlleyOopDunkLandFrame);
  GameGlobals::g_bPlayerHangingOnRim = 0;
}

void fe_AlleyOopDunkLandFrame(t_Player *p) {
  p->m_events.m_frameEvent = nullptr;
  p->m_events.m_endEvent = fe_AlleyOopDunkEndFrame;
  // From here on the ground the stretched scale and the anchored collision of the flight are
  // undone; leaving either out would carry it into his next action.
  ResetScale(p);
  p->m_playerPhysic.GetModelOrientation();
  SetCollision(p, PersonSkill::CollisionNormal);
  soundFX.TriggerSoundFX(SfxLanding);
}

void fe_AlleyOopDunkEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  const int celebration = p->m_personality ? p->m_personality[kCelebration] : 0;
  // The percentage is drawn before the made test, so a random number is used up whether or not the
  // dunk went in; swapping the two would change the later draws after a miss.
  const bool celebrate = Random.Percent(celebration) && GameBall().m_ai.m_made;
  p->m_action.SetSpecialEndAction(celebrate ? t_Action::SpecialEndCelebrate : t_Action::SpecialEndStand);
}

// Does nothing unless the passer still holds this very ball. The target and flight time come from
// the plan, so the ball meets the receiver's hands at his catch frame.
void BallPlayerSkill::AlleyOopPassBallRelease(t_Ball *ball) {
  if (!ball || m_person->m_ball != ball) return;
  t_AlleyOop &coach = AlleyOopCoach;
  Vec3 target = coach.m_catchBallPosition;
  const int ticks = coach.m_flightTime.GetGame();
  bool missed = false;
  if (coach.m_missed) {
    // Scattered about the catch point, in this drawing order.
    target.x += float(int(Random.Get(72)) - 36);
    target.z += float(int(Random.Get(72)) - 36);
    target.y += float(Random.Get(24) + 12);
    missed = true;
  }
  if (host::traceEnabled())
    host::trace("alley-oop lob player %d to %d clip %d flight %d%s", m_owner->m_index,
                coach.m_pReceiver ? coach.m_pReceiver->m_index : -1, coach.m_passAnim, ticks, missed ? " missed" : "");
  ball->PassBall(t_Ball::PassAlleyOop, t_BallAI::HoldPass, target, ticks, ticks + 20, missed, nullptr);
}

// The order is fixed: the search reads the passer, the clip choice reads both players, and the
// placing needs a valid choice. A return of 0 means neither player has been given an action,
// though m_passReceiver may already name the receiver.
int BallPlayerSkill::AlleyOop(t_Player *receiver) {
  t_AlleyOop &coach = AlleyOopCoach;
  coach.SetPasser(m_owner);
  m_passReceiver = receiver ? receiver : coach.FindAlleyOopReceiver();
  if (!m_passReceiver) return 0;
  coach.SetReceiver(m_passReceiver);
  coach.GetAlleyOopType();
  if (!coach.m_valid) return 0;
  coach.CalculateAlleyOop();
  coach.CheckForMissedPass();
  return 1;
}

// A passer who has lost the ball throws nothing but still plays his clip out, since the end event
// is what returns him to a stand and to normal collision.
void fe_AlleyOopPassBallReleaseFrame(t_Player *player) {
  if (player->m_personRecord.m_ball && player->m_ballSkill) player->m_ballSkill->AlleyOopPassBallRelease(&t_Ball::g_gameBall);
  player->m_events.m_frameEvent = nullptr;
  player->m_events.m_endEvent = fe_AlleyOopPassBallEndFrame;
}

void fe_AlleyOopPassBallEndFrame(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  player->m_action.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
  physic.GetModelOrientation();
  if (player->m_currentSkill) player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  player->m_events.m_endEvent = nullptr;
}
