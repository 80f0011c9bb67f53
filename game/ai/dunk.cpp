/*
 * Picks, fits and plays out a dunk, from the ball handler's decision to the landing. DunkBall and
 * CreateDunkBall have DunkSkill choose a clip row and hand that suit the distance, octant and
 * categories; StartDunk then starts the action and CalculateDunk stretches the body's travel so
 * that the ball arrives at the rim on the release frame. From there the frame events hand over to
 * one another: jump, release, an optional hang, landing. The single DunkSkill holds the chosen
 * row, hand and hang direction, so a choice must come before the fit, and the next choice
 * overwrites it.
 */
#include "game/ai/dunk.h"

#include <cmath>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/court.h"
#include "game/ai/gameglobals.h"
#include "game/ai/head.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/shooting.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/court/baskets.h"
#include "game/viewer/player/CreateDunk.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"

// Both assemblers must stay above DunkSkill: objects in one source file are constructed in order
// of definition, and DunkSkill's constructor calls them.
CreateDunk pfDunk(CreateDunk::ModelBigPlayers, 1);
CreateDunk pgDunk(CreateDunk::ModelGuards, 2);
t_DunkSkill DunkSkill;

namespace {

constexpr float kReach = 1.3125f;      // a row's distance window: 0.25 D .. 1.3125 D
constexpr float kNear = 0.25f;
constexpr float kBaselineX = 499.0f;   // between the rim's centre line and the baseline
constexpr float kBallRadius = 4.695f;
constexpr float kOverRim = 2.0f;       // the ball's bottom above the rim plane at the release
constexpr int kNeverRandom = 8;
constexpr int kCreatedWithout = 2 | 4 | 8;  // a player with none of these makes no created dunk
constexpr int kMaxCandidates = 16;
// Lies above any heading up to 360, so HoldHandOnRim can read it as no direction chosen yet.
constexpr float kNoHang = 361.0f;
constexpr float kMissDrop = -2.93333f;      // in per tick
constexpr float kMissSpeed = 0.25f;         // of his step
constexpr float kMissAhead = 9.0f;
constexpr float kHandsApart = 6.0f;

const t_SpecialAnimGroup &DunkGroup(const t_Player *p) { return SpecialAnim.GetDunkGroup(p->ClipSet()); }
const t_SpecialAnimGroup &CreateGroup(const t_Player *p) { return SpecialAnim.GetCreateDunkGroup(p->ClipSet()); }

// Both ends are exclusive: a row with D = 48 takes distances above 12 and below 63.
bool InWindow(float d, float D) { return kNear * D < d && d < kReach * D; }

// Octant masks of a dunk: exchanged between the rim's centre line and the baseline.
void Masks(const t_Player *p, int &a, int &b) {
  SpecialAnimOctantMasks(p, std::fabs(p->m_playerPhysic.GetPosition().x) > kBaselineX, a, b);
}

int ClipFrame(t_SemanticsFrame f) { return t_Frame(f).Value(); }

}  // namespace

t_DunkSkill::t_DunkSkill() {
  CreateDunkData *slots = overlay ? overlay->m_createDunk : nullptr;
  pfDunk.SetDunkDatabase(slots);
  pgDunk.SetDunkDatabase(slots);
}

// False means the slot is not in use and nothing was built. The two selectors below ignore the
// result and keep their chosen row either way.
bool AssembleDunk(bool bigPlayers, int slot) {
  CreateDunk &assembler = bigPlayers ? pfDunk : pgDunk;
  // The block may be mapped after the static hand-over.
  if (overlay) assembler.SetDunkDatabase(overlay->m_createDunk);
  // A slot not in use is never assembled, so that the reserved clip stays as loaded (the table
  // dunk that shares its id is measured and played from that state).
  if (!assembler.IsDunkActive(slot)) return false;
  assembler.AssembleAnimation(slot);
  return true;
}

// Takes the last row as the furthest, so the table has to stay sorted by ball distance. A last row
// of 64 at scale 1 gives 84; an empty group gives 0.
float t_DunkSkill::GetMaxDunkDistance(const t_Player *p) {
  const t_SpecialAnimInfo *last = DunkGroup(p).Last();
  return last ? last->m_ballDistance * p->GetScale().z * kReach : 0.0f;
}

// A row needs a category bit in common with both the request and the player's own set. On failure
// m_found stays 0 and the previous m_info is left in place, so callers must go by the result.
int t_DunkSkill::GetRandomNormalDunk(t_Player *p, int categories) {
  m_found = 0;
  if (t_Court::IsBehindBackboard(p)) return 0;
  const t_SpecialAnimGroup &group = DunkGroup(p);
  const float d = t_Basket::GetPlayerDistance(p), s = p->GetScale().z;
  if (group.m_count == 0 || d > GetMaxDunkDistance(p)) return 0;
  int a, b;
  Masks(p, a, b);
  const int own = SpecialAnimCategories(p);
  t_SpecialAnimCandidates found(kMaxCandidates);
  for (int i = 0; i < group.m_count && !found.Full(); ++i) {
    const t_SpecialAnimInfo &row = group.m_pInfo[i];
    if (!(row.m_category & categories) || (row.m_moveFlags & kNeverRandom)) continue;
    if (!InWindow(d, row.m_ballDistance * s) || !(row.m_category & own)) continue;
    // The octants are tested for each hand separately, so a row that suits both goes in twice,
    // once per hand.
    if (a & row.m_octants) found.Add(&row, SequenceInfo::Right);
    if (b & row.m_octants) found.Add(&row, SequenceInfo::Left);
  }
  const int k = found.Draw();
  if (k < 0) return 0;
  m_info = *found.m_row[k];
  m_hand = SequenceInfo::Hand(found.m_hand[k]);
  m_anim = m_info.m_anim;
  return m_found = 1;
}

// The row's index in the group is also the assembler's slot number, so it is remembered beside
// each candidate and the drawn one is assembled at the end.
int t_DunkSkill::GetRandomCreateDunk(t_Player *p) {
  m_found = 0;
  if (t_Court::IsBehindBackboard(p) || !(SpecialAnimCategories(p) & kCreatedWithout)) return 0;
  const t_SpecialAnimGroup &group = CreateGroup(p);
  const float d = t_Basket::GetPlayerDistance(p), s = p->GetScale().z;
  int a, b;
  Masks(p, a, b);
  t_SpecialAnimCandidates found(kMaxCandidates);
  int slot[kMaxCandidates] = {};
  // Slots that fit his distance; when none does, any slot that fits his octant.
  for (int pass = 0; pass < 2 && found.m_count == 0; ++pass) {
    for (int i = 0; i < group.m_count; ++i) {
      const t_SpecialAnimInfo &row = group.m_pInfo[i];
      if (pass == 0 && !InWindow(d, row.m_ballDistance * s)) continue;
      const int n = found.m_count;
      // One hand at most per row, the right one first, which keeps slot[] in step with the
      // candidate list.
      if (a & row.m_octants)
        found.Add(&row, SequenceInfo::Right);
      else if (b & row.m_octants)
        found.Add(&row, SequenceInfo::Left);
      // Written only when Add really took the row, so a full list can't cause a write past the end
      // of slot[].
      if (found.m_count > n) slot[n] = i;
    }
  }
  const int k = found.Draw();
  if (k < 0) return 0;
  m_info = *found.m_row[k];
  m_hand = SequenceInfo::Hand(found.m_hand[k]);
  m_anim = m_info.m_anim;
  AssembleDunk(p->ClipSet() == 1, slot[k]);
  return m_found = 1;
}

// Takes exactly the slot asked for. Unlike the random choice it has no fallback when the distance
// is outside the window, and it doesn't test the player's categories.
int t_DunkSkill::GetCreateDunk(t_Player *p, int slot) {
  m_found = 0;
  const t_SpecialAnimGroup &group = CreateGroup(p);
  if (t_Court::IsBehindBackboard(p) || slot < 0 || slot >= group.m_count) return 0;
  const t_SpecialAnimInfo &row = group.m_pInfo[slot];
  if (!InWindow(t_Basket::GetPlayerDistance(p), row.m_ballDistance * p->GetScale().z)) return 0;
  int a, b;
  Masks(p, a, b);
  if (a & row.m_octants)
    m_hand = SequenceInfo::Right;
  else if (b & row.m_octants)
    m_hand = SequenceInfo::Left;
  else
    return 0;
  m_info = row;
  m_anim = row.m_anim;
  AssembleDunk(p->ClipSet() == 1, slot);
  return m_found = 1;
}

// Works backwards from the rim: the clip gives the ball and root offsets at the release, and the
// root's target is the rim position plus the root offset, less the ball offset and the ball's
// place at the rim. It uses the row and hand of the last successful choice. The row's root
// distance and root height are divisors and must not be zero.
void t_DunkSkill::CalculateDunk(t_Player *p) {
  const t_SpecialAnimInfo &R = m_info;
  const bool left = m_hand == SequenceInfo::Left;
  Vec3 b = R.m_ballTrans, r = R.m_rootTrans;
  float phi = R.m_ballDirection;
  // The rows describe the right-handed clip; a left-handed dunk mirrors x and the ball's angle.
  if (left) b.x = -b.x, r.x = -r.x, phi = -phi;
  const Vec3 S = p->GetScale();
  const Vec3 &P = t_Basket::GetPosition(p);
  Vec3 o(0.0f, 0.0f, kBallRadius);
  if (R.m_style == 8 || R.m_style == 2) {
    // The side dunks put the ball in beside the rim centre, the side by style and hand.
    const float side = (R.m_style == 8) == !left ? kBallRadius : -kBallRadius;
    o = Vec3(side, 0.0f, 0.0f);
    // Turns the body to make up for the sideways offset: with a ball distance of 48, 4.695 to the
    // side is about 5.6 degrees.
    phi += std::atan2(o.x, R.m_ballDistance) * 57.2958f;
  }
  const float theta = t_Physic::ClampDirection(t_Basket::GetPlayerDirection(p) - phi);
  Vec3 bt = t_Physic::Rotate2DVector(b, theta), rt = t_Physic::Rotate2DVector(r, theta);
  bt = Vec3(bt.x * S.x, bt.y * S.y, bt.z * S.z);
  rt = Vec3(rt.x * S.x, rt.y * S.y, rt.z * S.z);
  const Vec3 ot = t_Physic::Rotate2DVector(o, theta);
  // The height puts the ball's centre its radius plus 2 in above the rim, so its bottom clears the
  // rim plane.
  const Vec3 T(P.x + rt.x - bt.x - ot.x, P.y + kBallRadius + kOverRim - bt.y + rt.y, P.z + rt.z - bt.z - ot.z);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // Ratio of the ground still to cover, less one step, to the clip's own travel: 100 in away with
  // a step of 4 and a root distance of 80 gives 1.2.
  const float k = (t_Physic::CalcDistance(physic.GetPosition(), T) - physic.m_step) / (R.m_rootDistance * S.z);
  // The height factor stays 1 here; the physics scale below already carries sy, which
  // fe_DunkBallJumpFrame passes on at the jump.
  p->SetTranslationScale(Vec3(k, 1.0f, k));
  const float sy = T.y / rt.y;
  physic.SetScale(Vec3(k, sy, k));
  physic.ForceTargetPosition(T);
  physic.SetAllDirection(theta);
  if (t_Ball *ball = p->m_personRecord.m_ball) ball->m_physic.SetTargetPosition(P);
  if (host::traceEnabled())
    host::trace("dunk start player %d set %d clip %d hand %d octant %d distance %.1f scale %.3f %.3f", p->m_index,
                p->ClipSet(), m_anim, int(m_hand), int(t_Basket::GetPlayerOctant(p)), t_Basket::GetPlayerDistance(p),
                k, sy);
}

// Shifts the whole body each time so that the gripping hand meets the rim's hang point. The
// direction is kept by the caller through the reference: chosen once from the hand's bearing, then
// held, so the grip doesn't wander round the rim as the clip swings.
void HoldHandOnRim(t_Player *p, float &hangDirection, int hand, bool rescaleOnChoice) {
  const HumanModel *model = p->m_model;
  if (!model) return;
  const bool mirrored = p->m_action.m_hand == SequenceInfo::Left;
  const Vec3 right = model->GetBallInHandWorldLocation(false, mirrored, HumanModel::BallHandBall);
  const Vec3 left = model->GetBallInHandWorldLocation(true, mirrored, HumanModel::BallHandBall);
  Vec3 H;
  // With no hand named, or the hands more than 6 in apart in height, the higher hand is the one
  // that grips.
  if (hand < 0 || std::fabs(right.y - left.y) > kHandsApart)
    H = right.y > left.y ? right : left;
  else
    H = hand == SequenceInfo::Left ? left : right;
  const bool choosing = hangDirection > 360.0f;
  if (choosing) hangDirection = t_Basket::GetPointDirection(H);
  const Vec3 delta = t_Basket::GetRimHangPosition(p, hangDirection) - H;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const Vec3 at = physic.GetPosition();
  // The body's height is its scaled clip height: rescaled so that the hand reaches the rim.
  if ((rescaleOnChoice || !choosing) && at.y != 0.0f && physic.m_scale.y != 0.0f)
    physic.m_scale.y = (at.y + delta.y) / (at.y / physic.m_scale.y);
  // Uses the position saved before the rescale; moving the target, the body and the model in this
  // order lets the new place show at once.
  physic.ForceTargetPosition(at + delta);
  physic.SetPositionToTarget();
  physic.SetModelPosition();
  p->SetTranslationScale(physic.m_scale);
}

void t_DunkSkill::CalculateHang(t_Player *p) { HoldHandOnRim(p, m_hangDirection, m_hand, true); }

// Installed as the post-update by the release frame and removed by the last hang frame. It reads
// the shared DunkSkill, so it serves one hanging player at a time.
void pcb_DunkProcessHangOnRim(t_PlayerPhysic *physic) { DunkSkill.CalculateHang(physic->m_player); }

void fe_DunkBallJumpFrame(t_Player *p) {
  const int clip = t_Anim::CurrentAnim(p);
  const t_SemanticsFrame release = t_SemanticsFrame::LastBallFrame(p, clip);
  const t_SemanticsFrame jump = t_SemanticsFrame::FirstJumpFrame(p, clip);
  p->m_events.SetNext(ClipFrame(release), fe_DunkBallReleaseFrame);
  p->SetTranslationScale(p->m_playerPhysic.m_scale);
  // The face lasts from jump to release at 30 frames a second: frames 10 to 22 give 0.4 s.
  p->m_head.AnimateFace(t_HeadPhysic::faceDunking, float(release.m_frame - jump.m_frame) / 30.0f);
  SoundAI::ShotAttempt(p, 3, 1);
}

// Counts attempts at the start, whether or not the dunk goes in. Without the overlay, or with a
// team or roster slot out of range, nothing is counted.
void CountDunkAttempt(const t_Player *p) {
  if (overlay && p->m_team >= 0 && p->m_team < kTeams && p->m_rosterSlot >= 0 && p->m_rosterSlot < kRosterSize)
    ++overlay->m_dunkAttempts[p->m_team][p->m_rosterSlot];
}

// Whether the dunk misses is settled here, at the release, and a player without a ball skill can't
// miss. A miss sends the ball on along his facing at a quarter of his step, from 9 in beyond the
// aim point; a make keeps the target already set on the ball. Either way the ball is then snapped
// to its target.
bool ThrowDunkedBall(t_Player *p, t_Ball *ball, float missDrop, float missSpeed) {
  t_BallPhysic &bp = ball->m_physic;
  const t_PlayerPhysic &physic = p->m_playerPhysic;
  const bool missed = p->m_ballSkill && p->m_ballSkill->CalculateMissedLayupDunk(0);
  if (missed) {
    bp.m_velocity = Vec3(0.0f, missDrop, 0.0f);
    bp.m_heading = physic.m_facing;
    bp.m_speed = missSpeed * physic.m_step;
    bp.SetTargetPosition(bp.m_aimTarget + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, kMissAhead), bp.m_heading) +
                         Vec3(0.0f, kBallRadius, 0.0f));
  } else {
    bp.m_velocity = Vec3(0.0f, -4.0f * GRAVITY, 0.0f);
  }
  bp.m_dunked = 1;
  bp.SetPositionToTarget();
  bp.SetModelPosition();
  return missed;
}

void fe_DunkBallReleaseFrame(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const int clip = t_Anim::CurrentAnim(p);
  if (t_Ball *ball = p->m_personRecord.m_ball) {
    ball->DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
    ball->m_ai.m_shotType = t_BallAI::ShotDunk;
    // Read before ThrowDunkedBall moves the ball, so the trace shows how near the fit brought the
    // hand to the rim.
    const Vec3 held = ball->m_physic.m_position;
    const bool missed = ThrowDunkedBall(p, ball, kMissDrop, kMissSpeed);
    if (host::traceEnabled()) {
      const Vec3 &rim = t_Basket::GetPosition(p);
      host::trace("dunk release player %d clip %d held ball %.1f %.1f %.1f from rim %s", p->m_index, clip,
                  held.x - rim.x, held.y - rim.y, held.z - rim.z, missed ? "missed" : "made");
    }
  } else if (host::traceEnabled()) {
    host::trace("dunk release player %d clip %d without the ball", p->m_index, clip);
  }
  soundFX.TriggerSoundFX(SfxDunk);
  physic.SetPositionToTarget();
  physic.SetModelPosition();
  // The run-up's stretch ends with the release, but the height factor has to stay until landing or
  // the body would drop in mid-air.
  physic.m_scale.x = physic.m_scale.z = 1.0f;
  p->SetTranslationScale(physic.m_scale);
  const int basket = t_Basket::GetIndex(p);
  // A last hang frame below 1 marks a clip without a hang, which goes straight on to the landing
  // event.
  if (t_SemanticsFrame::LastHangFrame(p, clip).m_frame < 1) {
    p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastJumpFrame(p, clip)), fe_DunkBallLandFrame);
    physic.m_postUpdate = nullptr;
    g_baskets.SetRimAnimation(Baskets::RimDunk, basket);
    GameGlobals::g_bPlayerHangingOnRim = 0;
  } else {
    p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastHangFrame(p, clip)), fe_DunkBallLastHangFrame);
    physic.m_postUpdate = pcb_DunkProcessHangOnRim;
    // Resets the direction of any earlier hang, so the first post-update picks a new one from
    // where the hand is now.
    DunkSkill.m_hangDirection = kNoHang;
    g_baskets.SetRimAnimation(Baskets::RimDunkHang, basket);
    GameGlobals::g_bPlayerHangingOnRim = 1;
  }
  g_baskets.AnimateBackboard(basket);
}

// The callback has to go first, otherwise it would keep pulling the body back to the rim while the
// clip falls.
void fe_DunkBallLastHangFrame(t_Player *p) {
  p->m_playerPhysic.m_postUpdate = nullptr;
  p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastJumpFrame(p, t_Anim::CurrentAnim(p))), fe_DunkBallLandFrame);
  GameGlobals::g_bPlayerHangingOnRim = 0;
}

// Closes the chain of frame events and undoes what the start set up: the stretched scale and the
// anchored collision.
void fe_DunkBallLandFrame(t_Player *p) {
  p->m_events.m_frameEvent = nullptr;
  ResetScale(p);
  soundFX.TriggerSoundFX(SfxLanding);
  p->m_playerPhysic.GetModelOrientation();
  if (p->m_currentSkill) p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
}

// Repeats the landing's clean-up before forcing the stand, so the scale and the collision mode are
// restored even if the landing event did not run.
void fe_DunkBallEndFrame(t_Player *p) {
  ResetScale(p);
  p->m_action.ClearAction();
  p->m_playerPhysic.ForceAction(PersonPhysic::PhysStand);
  p->m_action.SetActionStand(9);
  p->m_events.m_endEvent = nullptr;
  p->m_playerPhysic.GetModelOrientation();
  if (p->m_currentSkill) p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
}

// ---- The ball handler's dunk starts ----------------------------------------------------------------

namespace {

constexpr int kMinDunkHeight = 70;

// What every dunk start does once the dunk skill has its clip: the action, the fit, the counts.
int StartDunk(BallPlayerSkill &skill, t_Player *p) {
  if (!p->m_action.SetActionDunk(DunkSkill.m_anim, DunkSkill.m_hand)) return 0;
  if (p->IsHumanPlayer()) ShootingManager.Reset();
  CameraMgr.PostEvent(CamEvDunk);
  p->m_personRecord.m_hand = DunkSkill.m_hand;
  DunkSkill.CalculateDunk(p);
  // Anchored for the whole flight; the landing and end events set it back to normal.
  skill.SetCollisionMode(PersonSkill::CollisionAnchored);
  t_Ball *ball = p->m_personRecord.m_ball;
  ball->m_ai.m_shotType = t_BallAI::ShotDunk;
  ball->m_ai.m_shotDistance = p->m_playerPhysic.GetShotDistanceType();
  skill.SetShotAttempt(false);
  CountDunkAttempt(p);
  return 1;
}

}  // namespace

int BallPlayerSkill::DunkBall(int categories) {
  t_Player *p = m_owner;
  if (!m_person->m_ball || p->Height() < kMinDunkHeight) return 0;
  const int own = SpecialAnimCategories(p);
  // A request he has no category for is replaced by 2 if he has that bit, else by 1: own 3 asked
  // for 8 gets 2, own 1 asked for 4 gets 1.
  const int asked = (own & categories) ? categories : (own & 2) ? 2 : 1;
  if (!DunkSkill.GetRandomNormalDunk(p, asked)) return 0;
  return StartDunk(*this, p);
}

// A negative slot asks for a random created dunk, any other for that very slot. A result of 0
// means that no dunk was started.
int BallPlayerSkill::CreateDunkBall(int slot) {
  t_Player *p = m_owner;
  if (!m_person->m_ball || p->Height() < kMinDunkHeight) return 0;
  if (!(slot < 0 ? DunkSkill.GetRandomCreateDunk(p) : DunkSkill.GetCreateDunk(p, slot))) return 0;
  if (!StartDunk(*this, p)) return 0;
  SoundAI::ShotAttempt(p, 3, 1);
  return 1;
}
