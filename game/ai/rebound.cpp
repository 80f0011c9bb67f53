/*
 * Picks the players who go for a missed shot and carries a rebound from the run to the landing.
 * While a shot is predicted to come off the rim, t_ReboundManager::Update keeps two candidates a
 * side; SetupPlayersForRebound gives them types, targets and tasks and names one player for the
 * ball. The tasks then look for a clip whose catch meets the predicted flight, and jump, fake or
 * move into position. A jump runs on through frame events: take-off, catch, landing, end. The
 * manager, the ball's flight and the row stored in m_playerRecord are the state these stages
 * share.
 */
#include "game/ai/rebound.h"

#include <algorithm>
#include <cmath>

#include "game/ai/action.h"
#include "game/ai/animphys.h"
#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/rules.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_ReboundManager ReboundManager;
t_ReboundSkill ReboundSkill;

namespace {

// Rating bytes: offensive and defensive rebounding.
constexpr int kOffensiveRebounding = 7;
constexpr int kDefensiveRebounding = 0;
// The random draw in GetReboundIndex is made among the first eight fitting rows at most.
constexpr int kMaxCandidates = 8;
// A shot that does not come up off the rim higher than this leaves the rebounders as they are.
constexpr float kMinPeak = 120.0f;
constexpr int kTeamPlayers = 5;

t_Ball &GameBall() { return t_Ball::g_gameBall; }
const t_BallFlight &Flight() { return t_Ball::g_gameBall.m_flight; }
bool InPlay() { return GameState.IsState(t_GameState::InPlay, 0); }

// The predicted flight, or the live ball, has gone over or behind a backboard.
bool BehindBoard() { return Flight().m_behindBoard || GameBall().m_physic.m_overBoard; }

// Without a rank table a player counts as rank 0, the best.
int RankIn(const t_Player *p, int rating) { return p->m_ranks ? p->m_ranks[rating] : 0; }
// Without ratings he counts as 0, and the search for the best rebounder then passes him over.
int RatingOf(const t_Player *p, int rating) { return p->m_ratings ? p->m_ratings[rating] : 0; }

// The move-category bits: the first word of his personality block.
int MoveCategories(const t_Player *p) {
  // The low byte comes first: bytes 0x34 and 0x12 give 0x1234. The casts to unsigned keep a byte
  // above 127 from setting the higher bits.
  return p->m_personality ? int(uint8_t(p->m_personality[0])) | int(uint8_t(p->m_personality[1])) << 8 : 0;
}

// A row outside the table (none chosen yet, or a failed press) reads as row 0.
const t_SpecialAnimInfo *ReboundRow(const t_Player *p, int row) {
  const t_SpecialAnimGroup &group = SpecialAnim.GetReboundGroup(p->ClipSet());
  if (group.m_count <= 0) return nullptr;
  if (row < 0 || row >= group.m_count) row = 0;
  return &group.m_pInfo[row];
}

float ReboundRowDistance(t_Player *p) {
  const t_SpecialAnimInfo *row = ReboundRow(p, p->m_playerRecord.m_reboundRow);
  return row ? row->m_ballDistance * p->GetScale().z : 0.0f;
}

// Players 0 to 4 are side 0, and 5 to 9 are side 1.
int TeamOf(int index) { return index / kTeamPlayers; }

float HorizontalDistance(const Vec3 &a, const Vec3 &b) { return t_Physic::CalcDistance(a, b); }

// Seen from the skills: the current skill, else the defence skill.
PlayerSkill *SkillOf(t_Player *p) {
  return p->m_currentSkill ? p->m_currentSkill : static_cast<PlayerSkill *>(p->m_defenseSkill);
}

void SetCollision(t_Player *p, int mode) {
  if (PlayerSkill *s = SkillOf(p)) s->SetCollisionMode(mode);
}

const char *TypeName(int type) {
  static const char *const names[] = {"none", "tip-in", "put-back", "offensive", "defensive"};
  return type >= 0 && type <= 4 ? names[type] : "?";
}

}  // namespace

// ---- Rebound assignment ----

bool t_ReboundManager::Init() {
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 2; ++i) {
      m_reboundType[t][i] = TypeNone;
      m_pRebounder[t][i] = nullptr;
      m_jumpTarget[t][i] = Vec3();
      m_spotTarget[t][i] = Vec3();
    }
  m_pReboundPlayer = nullptr;
  m_bActive = 0;
  // Update stays idle until SetupPlayersForRebound lifts this.
  m_bSuspended = 1;
  return true;
}

void t_ReboundManager::Update() {
  const t_BallFlight &flight = Flight();
  if (m_bSuspended || !InPlay() || !flight.m_valid || !flight.m_rim || flight.GetPeakPosition().y < kMinPeak || GameBall().m_physic.m_overBoard ||
      flight.m_made)
    return;
  // With no side in possession there is no offence or defence to share out, so old choices are
  // wiped instead of kept.
  if (GameBall().m_ai.m_possessionTeam < 0) {
    for (t_Player &p : Player) p.m_reboundWord = 0;
    for (auto &side : m_pRebounder) side[0] = side[1] = nullptr;
    return;
  }
  for (int t = 0; t < 2; ++t) {
    t_Player *first = &Player[t * kTeamPlayers];
    // The word marks players already chosen in this pass, so the side starts clean and the second
    // slot gets the next nearest man.
    for (int k = 0; k < kTeamPlayers; ++k) Player[t * kTeamPlayers + k].m_reboundWord = 0;
    for (int slot = 0; slot < 2; ++slot) {
      t_Player *candidate = nullptr;
      float best = 32767.0f;
      for (int k = 0; k < kTeamPlayers; ++k) {
        t_Player &p = Player[t * kTeamPlayers + k];
        if (p.m_reboundWord || !p.m_active || !p.IsComputerPlayer()) continue;
        // Nearness is measured to the basket, not to where the ball is expected.
        const float d = t_Basket::GetPlayerDistance(&p);
        if (d < best) {
          best = d;
          candidate = &p;
        }
      }
      // With nobody left for the second slot it stays empty: the first slot's player must not
      // be given a second, contradicting task.
      if (!candidate) candidate = slot == 0 ? first : nullptr;
      if (candidate) candidate->m_reboundWord = 1;
      m_pRebounder[t][slot] = candidate;
    }
  }
}

void t_ReboundManager::SetupPlayersForRebound() {
  if (!InPlay()) return;
  m_bSuspended = 0;
  const t_BallFlight &flight = Flight();
  const Vec3 &basket = t_Basket::GetPosition();
  const Vec3 bounce = flight.GetBouncePosition();
  // The distances of the bounce and of the flight's peak from the basket, and the heading toward
  // the bounce, place the targets below on one line out from the rim.
  const float dB = HorizontalDistance(basket, bounce);
  const float dP = HorizontalDistance(basket, flight.GetPeakPosition());
  const float h = t_Physic::CalcDirection(basket, bounce);
  const Vec3 toward = t_Physic::UnitVector(h);
  const Vec3 &ballAt = GameBall().m_physic.m_position;
  const bool made = flight.m_made != 0;

  t_Player *humanDefender = nullptr;
  for (t_Player &p : Player)
    if (p.IsHumanPlayer() && p.m_team == GameState.m_defenseTeam) {
      humanDefender = &p;
      break;
    }

  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 2; ++i) {
      // Types from an earlier shot are cleared before the skip, so an empty slot or a human player
      // cannot be designated by the searches below.
      m_reboundType[t][i] = TypeNone;
      t_Player *r = m_pRebounder[t][i];
      if (!r || !r->IsComputerPlayer()) continue;
      float d = dB;
      // The angle between the heading from basket to bounce and the player's own heading to the
      // ball where it is now.
      const float a = std::fabs(t_Physic::GetNormalDirection(h, r->m_playerPhysic.CalcDirection(ballAt)));
      // A better rank among his team-mates widens the angle he accepts: rank 0 gives 180 degrees,
      // rank 2 gives 135 and rank 4 gives 90.
      auto cone = [r](int rating) { return (1.0f - float(RankIn(r, rating)) * 0.125f) * 180.0f; };
      if (r->m_team == GameState.m_offenseTeam) {
        // The default for the offence; a real rebounding task replaces it below. The second slot
        // keeps it, so at most one attacker goes for the ball.
        r->m_tasks.SetCPUSequence(TaskWatchRebound);
        if (i == 1) continue;
        // Follow-ups need a missed shot with its bounce within 96 inches of the basket. The
        // put-back also needs one of the low five move bits and is tried before the tip-in.
        if (!made && (MoveCategories(r) & 31) && Random.Percent(30) && a <= 120.0f && dB <= 96.0f) {
          m_reboundType[t][i] = TypePutBack;
          r->m_tasks.SetCPUSequence(TaskFollowUpDunkBall);
          d = 24.0f;
        } else if (!made && Random.PercentLast(50) && a <= 120.0f && dB <= 96.0f) {
          m_reboundType[t][i] = TypeTipIn;
          r->m_tasks.SetCPUSequence(TaskTipInBall);
          d = 24.0f;
        } else if (a < cone(kOffensiveRebounding)) {
          m_reboundType[t][i] = TypeOffensive;
          r->m_tasks.SetCPUSequence(TaskReboundBall);
          // He aims beyond the peak by the clip's own reach: a peak 30 inches out and a reach of
          // 20 put the jump 50 inches from the basket.
          d = ReboundRowDistance(r) + dP;
        }
      } else {
        // With a human defender already inside, the second computer defender is not sent in.
        if (i == 1 && humanDefender && t_Court::IsInside(humanDefender)) continue;
        if (a < cone(kDefensiveRebounding)) {
          m_reboundType[t][i] = TypeDefensive;
          r->m_tasks.SetCPUSequence(TaskReboundBall);
          d = ReboundRowDistance(r) + dP;
        }
      }
      // A player who got no type still has d at the bounce distance, so he is sent to the bounce.
      m_jumpTarget[t][i] = basket + toward * d;
      m_jumpTarget[t][i].y = 0.0f;
      // The waiting spot lies 60 to 83 inches out on the same line, varied so that the fakers do
      // not line up at one distance.
      m_spotTarget[t][i] = basket + toward * (60.0f + float(Random.Get(24u)));
      m_spotTarget[t][i].y = 0.0f;
      r->m_playerPhysic.SetTargetPosition(m_jumpTarget[t][i], true);
    }

  // One player goes for the ball: a put-back or tip-in first, else the best rebounder.
  auto fakeOthers = [this](int keepT, int keepI, bool jumpsOnly) {
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 2; ++i) {
        if (t == keepT && i == keepI) continue;
        const int type = m_reboundType[t][i];
        if (type == TypeNone || (jumpsOnly && type != TypeOffensive && type != TypeDefensive)) continue;
        t_Player *r = m_pRebounder[t][i];
        r->m_tasks.SetCPUSequence(TaskFakeReboundBall);
        r->m_playerPhysic.SetTargetPosition(m_spotTarget[t][i], true);
        // Clearing the type takes him out of the later searches and makes GetReboundTarget answer
        // with his waiting spot.
        m_reboundType[t][i] = TypeNone;
      }
  };
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 2; ++i)
      if (m_reboundType[t][i] == TypeTipIn || m_reboundType[t][i] == TypePutBack) {
        m_pReboundPlayer = m_pRebounder[t][i];
        // Everyone else becomes a faker here, so the search for the best rating below finds no one
        // and this choice stands.
        fakeOthers(t, i, false);
      }
  int bestT = -1, bestI = -1, bestRating = 0;
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 2; ++i) {
      const int type = m_reboundType[t][i];
      if (type != TypeOffensive && type != TypeDefensive) continue;
      const int rating =
          RatingOf(m_pRebounder[t][i], type == TypeOffensive ? kOffensiveRebounding : kDefensiveRebounding);
      // Strictly greater, so on equal ratings the earlier side and slot win, and a rating of 0 is
      // not chosen. If nobody is chosen, nobody is turned into a faker either.
      if (rating > bestRating) {
        bestRating = rating;
        bestT = t;
        bestI = i;
      }
    }
  if (bestT >= 0) {
    m_pReboundPlayer = m_pRebounder[bestT][bestI];
    fakeOthers(bestT, bestI, true);
  }

  // Attackers outside the two slots would otherwise have no task during the shot; those with a
  // sequence keep it.
  for (t_Player &p : Player)
    if (p.IsComputerPlayer() && p.m_team == GameState.m_offenseTeam && !p.m_tasks.m_cpuSequence)
      p.m_tasks.SetCPUSequence(TaskWatchRebound);
  m_bActive = 1;

  if (host::traceEnabled()) {
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 2; ++i) {
        const t_Player *r = m_pRebounder[t][i];
        host::trace("rebound assignment team %d slot %d player %d type %s jump %.1f %.1f spot %.1f %.1f", t, i,
                    r ? r->m_index : -1, TypeName(m_reboundType[t][i]), m_jumpTarget[t][i].x, m_jumpTarget[t][i].z,
                    m_spotTarget[t][i].x, m_spotTarget[t][i].z);
      }
    host::trace("rebound assignment designated %d bounce %.1f %.1f peak %.1f", m_pReboundPlayer ? m_pReboundPlayer->m_index : -1,
                bounce.x, bounce.z, flight.GetPeakPosition().y);
  }
}

Vec3 t_ReboundManager::GetReboundTarget(const t_Player *player) const {
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 2; ++i)
      if (m_pRebounder[t][i] == player) return m_reboundType[t][i] != TypeNone ? m_jumpTarget[t][i] : m_spotTarget[t][i];
  // A player who holds no slot gets the first side's first spot.
  return m_spotTarget[0][0];
}

void TaskWatchRebound(t_Player *player) {
  if (player->m_team != GameState.m_offenseTeam || !InPlay() || GameBall().m_ai.m_holdMode != t_BallAI::HoldShot ||
      player->m_action.IsActionCritical()) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  t_PlayerPhysic &physic = player->m_playerPhysic;
  const Vec3 &rim = t_Basket::GetPosition(GameState.m_defenseTeam);
  // The midpoint is taken afresh on each run, so he keeps closing half of what is left: from 200
  // inches he aims 100 ahead, from 100 only 50.
  physic.SetTargetPosition((physic.m_position + rim) * 0.5f, true);
  physic.SetCPUGotoAction(Flight().IsShotDeclaredMissed() ? PersonPhysic::PhysJog : PersonPhysic::PhysWalk);
  physic.GotoContinue(7);
}

// ---- The rebound jump ----

bool t_ReboundSkill::IsAnyPlayerInRebound() {
  for (const t_Player &p : Player)
    if (p.m_action.IsAction(t_Action::ActionRebound)) return true;
  return false;
}

float t_ReboundSkill::GetReboundJumpEnhancement(const t_Player *player) {
  // Rebounding at the end of his own side's possession uses the offensive rating.
  const int rating = player->m_team == GameBall().m_ai.m_possessionTeam ? kOffensiveRebounding : kDefensiveRebounding;
  return RankIn(player, rating) < 2 ? 1.1875f : 1.0f;
}

int t_ReboundSkill::GetReboundIndex(t_Player *player) {
  const Vec3 s = player->GetScale();
  const float e = GetReboundJumpEnhancement(player);
  const t_BallFlight &flight = Flight();
  // No row is tried when the flight allows no rebound.
  if (!flight.IsReboundPossible()) return -1;
  const t_SpecialAnimGroup &group = SpecialAnim.GetReboundGroup(player->ClipSet());
  const t_PlayerPhysic &physic = player->m_playerPhysic;
  int candidates[kMaxCandidates];
  int count = 0;
  for (int i = 0; i < group.m_count && count < kMaxCandidates; ++i) {
    const t_SpecialAnimInfo &row = group.m_pInfo[i];
    // Each row is judged at the tick when its clip would have the ball in hand, counted from now.
    const int n = row.m_frame.GetGame(player);
    if (!flight.IsBallCatchable(n)) continue;
    const Vec3 q = flight.GetPosition(n, t_BallFlight::kCurrentTick);
    const float y = row.m_ballTrans.y * s.y;
    // The ball must be above the clip's catch height, but by no more than the bonus and 32 inches:
    // a height of 100 with factor 1.1875 accepts up to 150.75.
    if (!(y < q.y && q.y < y * e + 32.0f)) continue;
    // For a human player a clip without a jump frame is left out.
    if (!player->IsComputerPlayer() && t_SemanticsFrame::FirstJumpFrame(player, row.m_anim).m_frame < 0) continue;
    const float d = physic.CalcDistance(q);
    const float reach = row.m_ballDistance * s.z;
    // He must start from slightly too far away, up to 32 inches beyond the clip's reach. The step
    // worked out in CalcReboundJump covers that difference.
    if (!(reach < d && d < reach + 32.0f)) continue;
    candidates[count++] = i;
  }
  if (count == 0) return -1;
  // Drawing among the fitting rows varies the clip between similar rebounds.
  return candidates[Random.Get(unsigned(count))];
}

bool t_ReboundSkill::CanPlayerReboundBall(t_Player *player) {
  const int row = GetReboundIndex(player);
  if (row < 0) return false;
  // Kept for StartJump, which plays this clip and computes the jump from this row. On failure the
  // earlier values stay.
  player->m_playerRecord.m_reboundRow = row;
  player->m_playerRecord.m_reboundAnim = SpecialAnim.GetReboundAnimation(player->ClipSet(), row);
  return true;
}

void t_ReboundSkill::CalculateRebound(t_Player *player, int row, int hand) {
  const t_SpecialAnimInfo *info = ReboundRow(player, row);
  if (!info) return;
  t_PlayerPhysic &physic = player->m_playerPhysic;
  const Vec3 s = player->GetScale();
  // The ball is sampled one tick after the clip's catch frame.
  const Vec3 p = Flight().GetPosition(info->m_frame.GetGame(player) + 1, t_BallFlight::kCurrentTick);
  Vec3 b = info->m_ballTrans, r = info->m_rootTrans;
  float dir = info->m_ballDirection;
  // The other hand mirrors the clip, so sideways offsets and the ball's direction change sign.
  if (hand == 1) {
    b.x = -b.x;
    r.x = -r.x;
    dir = -dir;
  }
  // He is turned so that the clip's own ball direction points at the real ball: with the ball at
  // 90 degrees and the clip's at 10, he faces 80.
  const float h = t_Physic::ClampDirection(physic.CalcDirection(p) - dir);
  const Vec3 b2 = t_Physic::ScaleVectorByVector(t_Physic::Rotate2DVector(b, h), s);
  const Vec3 r2 = t_Physic::ScaleVectorByVector(t_Physic::Rotate2DVector(r, h), s);
  // Working back from the ball: take off the clip's ball offset and add its root offset, which
  // gives where the body must be for the hands to meet the ball.
  const Vec3 target(p.x + r2.x - b2.x, r2.y, p.z + r2.z - b2.z);
  // The jump's height stretched toward the ball's (a ball on the floor leaves it alone).
  const float sy = p.y > 0.0f ? 1.0f + (p.y - b2.y) / p.y : 1.0f;
  // Only the height is stretched: a ball at 120 with the clip's at 108 gives 1 + 12 / 120 = 1.1.
  // CalcReboundJump applies the scale to the model later, at take-off.
  physic.SetScale(Vec3(1.0f, sy, 1.0f));
  physic.SetTargetPosition(target, true);
  physic.SetAllDirection(h);
  if (host::traceEnabled())
    host::trace("rebound jump player %d clip %d row %d at %.1f %.1f ball %.1f %.1f %.1f scale %.3f", player->m_index,
                info->m_anim, row, target.x, target.z, p.x, p.y, p.z, sy);
}

void t_ReboundSkill::CalcReboundJump(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  const Vec3 delta = physic.CalcDeltaToTarget();
  const t_Frame first(t_SemanticsFrame::FirstBallFrame(player, player->m_action.m_animation));
  const t_Frame now(t_AnimFixFrame::CurrentFrame(player));
  // The ticks left until the clip first has the ball. At least 1 is used, which avoids a division
  // by zero when that frame has already come.
  int k = first.Value() > now.Value() ? t_Frame::Span(first.Value() - now.Value()).GetGame(player) : 0;
  if (k <= 0) k = 1;
  // Equal steps bring him to the target at the catch: 30 inches over 15 ticks is 2 a tick.
  physic.m_skillStep = Vec3(delta.x / float(k), 0.0f, delta.z / float(k));
  player->SetTranslationScale(physic.m_scale);
}

bool t_ReboundSkill::ShouldPlayerBoxout(t_Player *player) {
  const t_PlayerPhysic &physic = player->m_playerPhysic;
  // Boxing out is considered only after he has reached his spot.
  if (!physic.m_atTarget) return false;
  if (player->m_action.IsActionBoxout() || t_Court::IsBehindBackboard(player)) return false;
  // He must be turned within 80 degrees of the basket and within 100 of the ball.
  if (!(std::fabs(physic.GetNormalDirection(t_Basket::GetPlayerDirection(player))) < 80.0f &&
        std::fabs(physic.GetNormalDirection(t_Physic::GetBallDirection(player))) < 100.0f))
    return false;
  const float mine = t_Basket::GetPlayerDistance(player);
  for (int k = 0; k < kTeamPlayers; ++k) {
    t_Player &o = Player[(1 - TeamOf(player->m_index)) * kTeamPlayers + k];
    if (t_Physic::GetPlayerDistance(player, &o) > 60.0f) continue;
    const int octant = physic.GetNormalOctant(&o.m_playerPhysic);
    // One opponent is enough: within 60 inches, farther from the basket than he is, and in octant
    // 3, 4 or 5 as seen from his facing.
    if (mine < t_Basket::GetPlayerDistance(&o) && octant >= 3 && octant <= 5) return true;
  }
  return false;
}

void pcb_ReboundProcessScaleXZ(t_PlayerPhysic *physic) {
  // Counts from the previous position, so the steering's own movement this tick is replaced, not
  // added to. The height is left alone.
  physic->m_position.x = physic->m_previousPosition.x + physic->m_skillStep.x;
  physic->m_position.z = physic->m_previousPosition.z + physic->m_skillStep.z;
  physic->SetModelPosition();
  physic->UpdateMotion();
}

void fe_ReboundBallJumpFrame(t_Player *player) {
  t_ReboundSkill::CalcReboundJump(player);
  t_Event<t_Player, int> &events = player->m_events;
  // Moves the trigger to the clip's first ball frame, so the catch runs when the hands should meet
  // the ball.
  events.m_triggerFrame = t_Frame(t_SemanticsFrame::FirstBallFrame(player, player->m_action.m_animation)).Value();
  events.m_frameEvent = fe_ReboundBallCatchFrame;
  player->m_playerPhysic.m_postUpdate = pcb_ReboundProcessScaleXZ;
  // The first jumper to get here claims the ball, and a claim already made is not taken from its
  // owner.
  if (!GameBall().IsAnchorBall()) GameBall().AnchorBall(player);
}

namespace {

// Back on his feet: scale, orientation and collision normal.
void Landed(t_Player *player) {
  ResetScale(player);
  player->m_playerPhysic.GetModelOrientation();
  SetCollision(player, PersonSkill::CollisionNormal);
}

}  // namespace

void fe_ReboundBallCatchFrame(t_Player *player) {
  t_Ball &ball = GameBall();
  // The ball must still be there to win: no made basket, no violation and a hold mode other than
  // none. Otherwise the clip plays on without a catch.
  const bool takes = overlay->m_gameType != 5 && !Flight().m_made && Violation.m_kind == t_Violation::None &&
                     ball.m_ai.m_holdMode != t_BallAI::HoldNone;
  if (takes) {
    if (!ball.IsAnchorBall()) ball.AnchorBall(player);
    // A second jumper who is not the anchor gets neither the ball nor the statistic, but still
    // lands normally.
    if (ball.IsPlayerAnchor(player)) {
      // Worked out before the ball is handed over, which may change the side in possession.
      const bool offensive = player->m_team == ball.m_ai.m_possessionTeam;
      AddGameStat(player, player->m_team, offensive ? StatOffensiveRebounds : StatDefensiveRebounds);
      // A defensive rebound opens the way for a fast break.
      if (!offensive) GameState.m_fastBreak = 1;
      if (host::traceEnabled())
        host::trace("rebound catch player %d %s statistic %d", player->m_index, offensive ? "offensive" : "defensive",
                    offensive ? StatOffensiveRebounds : StatDefensiveRebounds);
      SoundAI::Rebound(player);
      SkillOf(player)->GiveBallToPlayer(&ball);
      soundFX.TriggerSoundFX(SfxCatch);
    }
  }
  t_Event<t_Player, int> &events = player->m_events;
  const int clip = player->m_action.m_animation;
  const t_Frame land(t_SemanticsFrame::LastJumpFrame(player, clip));
  // A clip with a landing frame leaves the recovery to that event. One without it has no later
  // moment for it, so he is restored here and the end event is set directly.
  if (land.Value() >= 0) {
    events.m_triggerFrame = land.Value();
    events.m_frameEvent = fe_ReboundBallLandFrame;
  } else {
    events.m_triggerFrame = t_Frame(t_SemanticsFrame::LastFrame(player, clip)).Value();
    events.m_frameEvent = nullptr;
    events.m_endEvent = fe_ReboundBallEndFrame;
    player->m_action.SetActionFlag(t_Action::ActionReboundCatch);
    Landed(player);
  }
  // Stops the fixed step toward the ball, which would otherwise carry him on after the catch.
  player->m_playerPhysic.m_postUpdate = nullptr;
}

void fe_ReboundBallLandFrame(t_Player *player) {
  player->m_action.SetActionFlag(t_Action::ActionReboundCatch);
  t_Event<t_Player, int> &events = player->m_events;
  events.m_frameEvent = nullptr;
  // Together with the cleared callback this leaves just the end event to come.
  events.m_triggerFrame = -1;
  events.m_endEvent = fe_ReboundBallEndFrame;
  Landed(player);
  soundFX.TriggerSoundFX(SfxLanding);
  player->m_playerPhysic.m_postUpdate = nullptr;
}

void fe_ReboundBallEndFrame(t_Player *player) {
  // The action is cleared first, so the stand that follows does not meet the finished rebound.
  player->m_action.ClearAction();
  player->m_playerPhysic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
  Landed(player);
  player->m_events.m_endEvent = nullptr;
}

// ---- The rebound tasks ----

namespace {

// The shot is over for the rebounders: off the back of the board, no longer in flight, or blocked.
bool ShotOver() {
  const t_Ball &ball = GameBall();
  return BehindBoard() || ball.m_ai.m_holdMode != t_BallAI::HoldShot || ball.m_ai.m_looseType == t_BallAI::LooseBlock;
}

bool NearerTheirTarget(t_Player *player) {
  const t_Player *designated = ReboundManager.m_pReboundPlayer;
  // With nobody designated, or when he is the one, there is no one to give way to.
  if (!designated || designated == player) return false;
  const float theirs = t_Physic::CalcDistance(designated->m_playerPhysic.m_position, ReboundManager.GetReboundTarget(designated));
  // Each is measured to his own target: if the designated man has 20 inches left and this one 30,
  // this one gives way. Equal distances do not.
  return theirs < t_Physic::CalcDistance(player->m_playerPhysic.m_position, ReboundManager.GetReboundTarget(player));
}

// Jumps with the remembered row; false when the action system refused.
bool StartJump(t_Player *player, bool faceBall) {
  if (faceBall) player->m_playerPhysic.SetAllDirection(t_Physic::GetBallDirection(player));
  // After a refusal the task is still set, so the jump is tried again on a later run.
  if (!player->m_action.SetActionReboundBall(player->m_playerRecord.m_reboundAnim, SequenceInfo::Right)) return false;
  t_ReboundSkill::CalculateRebound(player, player->m_playerRecord.m_reboundRow, 0);
  // Whoever actually leaves the floor becomes the designated rebounder, even if he was meant to
  // fake.
  if (ReboundManager.m_pReboundPlayer != player) ReboundManager.m_pReboundPlayer = player;
  SetCollision(player, PersonSkill::CollisionAnchored);
  // The frame events drive him from here, and a task left running would go on steering him.
  player->m_tasks.ClearAllSequence();
  return true;
}

bool StartFake(t_Player *player) {
  if (!player->m_action.SetActionFakeRebound()) return false;
  player->m_tasks.ClearAllSequence();
  return true;
}

// No row fits yet: position, facing the ball, and box out once there.
void Position(t_Player *player) {
  if (player->m_action.IsActionCritical()) return;
  t_PlayerPhysic &physic = player->m_playerPhysic;
  // Renewed on each run, because a player turned into a faker changes from his jump point to his
  // waiting spot.
  physic.SetTargetPosition(ReboundManager.GetReboundTarget(player), true);
  physic.SetDestDirection(t_Physic::GetBallDirection(player));
  physic.SetCPUGotoAction(physic.CalcDistanceToTarget() < 36.0f ? PersonPhysic::PhysWalk : PersonPhysic::PhysJog);
  physic.GotoStop(7, false);
  // Asked after GotoStop, since the answer depends on his having arrived.
  if (t_ReboundSkill::ShouldPlayerBoxout(player)) player->m_action.SetActionBoxout();
}

}  // namespace

void TaskReboundBall(t_Player *player) {
  if (ShotOver()) {
    player->m_tasks.ClearAllSequence();
    // Once the shot is over nobody is designated any more. The plain end of play below leaves the
    // designation as it is.
    ReboundManager.m_pReboundPlayer = nullptr;
    return;
  }
  if (!InPlay()) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  if (t_ReboundSkill::CanPlayerReboundBall(player)) {
    // Someone is already in the air, so he waits with his task kept and neither jumps nor moves.
    if (t_ReboundSkill::IsAnyPlayerInRebound()) return;
    // A clip fits, but the designated man is nearer to his own target, so this player fakes to
    // leave him the ball.
    if (NearerTheirTarget(player)) {
      StartFake(player);
      return;
    }
    StartJump(player, false);
    return;
  }
  Position(player);
}

void TaskFakeReboundBall(t_Player *player) {
  if (ShotOver() || !InPlay()) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  if (t_ReboundSkill::CanPlayerReboundBall(player)) {
    // Unlike TaskReboundBall, a faker also fakes when another player is already up or when he
    // stands behind the backboard. If none of the three holds he makes a real jump, turned to the
    // ball first.
    if (t_ReboundSkill::IsAnyPlayerInRebound() || t_Court::IsBehindBackboard(player) || NearerTheirTarget(player)) {
      StartFake(player);
      return;
    }
    StartJump(player, true);
    return;
  }
  Position(player);
}

// The put-back and tip-in waiting tasks are the follow-up moves' own (followup.cpp).
