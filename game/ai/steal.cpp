/*
 * Carries a defender's reach for the ball from decision to outcome, through one global coach whose
 * fields hold the latest choice. GetStealAttempt gates the try, GetBestStealInfo matches the
 * ball's distance against reaches measured once from the clips, and GetSteal fixes the clip, hand,
 * turn and whiff roll. The frame events then take over: the check event asks CalculateStealBall
 * until the reach is settled or the last ball frame has passed. The whiff roll is kept on the
 * defender, not on the coach.
 */
#include "game/ai/steal.h"

#include <cfloat>
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/fouls.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/rules.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "game/sound/Voices.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_StealCoach StealCoach;

// Rows are tried from the top and the first fit wins, so within a model set the order is the
// priority: 216, 220, 214.
t_StealAnimInfo StealStandAnimInfo[6] = {
    {216, 1, SequenceInfo::Right}, {220, 1, SequenceInfo::Right}, {214, 1, SequenceInfo::Right},
    {216, 2, SequenceInfo::Right}, {220, 2, SequenceInfo::Right}, {214, 2, SequenceInfo::Right}};
t_StealAnimInfo StealRunAnimInfo[2] = {{215, 1, SequenceInfo::Right}, {215, 2, SequenceInfo::Right}};

namespace {

constexpr uint32_t kGameTypeNoDetach = 5;
constexpr int kSettledTicks = 45;      // a holder's non-critical ticks before he can be robbed
constexpr float kAttemptRange = 108.0f;
constexpr float kAttemptCone = 60.0f;   // the computer reaches only from in front of the holder
constexpr float kStealCone = 78.75f;    // from farther round, a reach can only foul
constexpr float kKnockSpeed = 2.346664f;
constexpr int kKnockTicks = 15;
constexpr int kTakePercent = 30;

t_Ball &GameBall() { return t_Ball::g_gameBall; }
t_Player *Holder() { return GameBall().m_ai.m_holder; }
const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }
int Rating(const t_Player *p, int k) { return p && p->m_ratings ? p->m_ratings[k] : 0; }
int Difficulty() { return overlay->m_options.m_option[LowmemGameOptions::Difficulty]; }
int NonCriticalTicks(const t_Player *p) { return p->m_ballSkill ? p->m_ballSkill->m_nonCriticalTicks : 0; }

// How far off the holder's facing the defender stands, degrees.
float OffFacing(const t_Player *holder, const t_Player *defender) {
  return std::fabs(holder->m_playerPhysic.GetNormalDirection(&defender->m_playerPhysic));
}

// The reach (inches) a defender's hand may miss the ball by: his steal rating against the holder's
// ball security.
float Reach(const t_Player *defender, const t_Player *holder) {
  // The holder's factor runs from 0.5 at security 99 to 1.5 at 0. A defender rated 99 thus reaches
  // 18 * 0.5 + 6.695 = 15.695 inches against the first and 33.695 against the second; one rated 0
  // gets 6.695 against either.
  const float k = holder ? float(99 - Rating(holder, 5)) / 99.0f + 0.5f : 0.5f;
  return float(Rating(defender, 2)) / 99.0f * 18.0f * k + 6.695f;
}

void Trace(const t_Player *defender, const char *what) {
  if (host::traceEnabled()) host::trace("steal player %d %s", defender->m_index, what);
}

// Both the player's statistic and his team's.
void AddStat(t_Player *p, int id) {
  if (p->m_gameStats) p->m_gameStats->add(id, 1);
  if (TeamGameStat && (p->m_team == 0 || p->m_team == 1)) TeamGameStat[p->m_team].add(id, 1);
}

int LastBall(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::LastBallFrame(p, clip)).Value(); }

}  // namespace

// ---- The clip rows ----

t_StealAnimInfo::t_StealAnimInfo(int anim, int modelType, SequenceInfo::Hand hand)
    : m_anim(anim), m_modelType(modelType), m_hand(hand), m_firstBallFrame(t_SemanticsFrame(0)),
      m_lastBallFrame(t_SemanticsFrame(0)) {}

void t_StealAnimInfo::Init() {
  const t_SemanticsFrame first = t_SemanticsFrame::FirstBallFrame(m_modelType, m_anim);
  const t_SemanticsFrame last = t_SemanticsFrame::LastBallFrame(m_modelType, m_anim);
  m_firstBallFrame = t_Frame(first);
  m_lastBallFrame = t_Frame(last);
  m_nearDistance = FLT_MAX;
  m_farDistance = 0.0f;
  for (int f = first.m_frame; f >= 0 && f < last.m_frame; ++f) {
    const Vec3 b = t_AnimPhysic::GetFullBallTrans(m_modelType, m_anim, t_Frame(t_SemanticsFrame(f)), m_hand, 0.0f, true);
    const float d = t_Physic::CalcDistance(b);
    if (d < m_nearDistance) {
      m_nearDistance = d;
      m_nearBallTrans = b;
    }
    if (d > m_farDistance) {
      m_farDistance = d;
      m_farBallTrans = b;
    }
  }
  m_nearDirection = t_Physic::CalcDirection(m_nearBallTrans);
  m_farDirection = t_Physic::CalcDirection(m_farBallTrans);
}

void t_StealAnimGroup::Init(t_StealAnimInfo *rows, int count) {
  m_pInfo = rows;
  m_count = count;
  Init();
}

void t_StealAnimGroup::Init() {
  for (int i = 0; i < m_count; ++i) m_pInfo[i].Init();
}

// ---- The coach ----

void t_StealCoach::Init() {
  // Every choice calls this; the early return keeps the clips from being measured again and the
  // last choice from being reset.
  if (m_bInitialized) return;
  m_stand.Init(StealStandAnimInfo, 6);
  m_run.Init(StealRunAnimInfo, 2);
  if (host::traceEnabled())
    for (const t_StealAnimGroup *g : {&m_stand, &m_run})
      for (int i = 0; i < g->m_count; ++i)
        host::trace("steal clip %d set %d reach %.1f..%.1f in", g->m_pInfo[i].m_anim, g->m_pInfo[i].m_modelType,
                    g->m_pInfo[i].m_nearDistance, g->m_pInfo[i].m_farDistance);
  m_bInitialized = 1;
  m_anim = -1;
  m_hand = SequenceInfo::Right;
  m_turn = 0.0f;
}

// Difficulty picks a base wait and the bound of a random extra: 480 and 180 at 0, 180 and 60 at 3.
// Values outside 0..3 use the first row.
void t_StealCoach::SetPlayerStealDelay(t_Player *defender) {
  static const int kDelay[4][2] = {{480, 180}, {360, 180}, {240, 120}, {180, 60}};
  const int d = Difficulty();
  const int *row = d >= 0 && d < 4 ? kDelay[d] : kDelay[0];
  defender->m_defenseSkill->m_stealDelay.Set(row[0] + int(Random.Get(unsigned(row[1]))), false);
}

bool t_StealCoach::GetStealAttempt(t_Player *defender) {
  if (!defender->m_defenseSkill->m_stealDelay.IsExpired()) return false;
  // The timer restarts before anything is judged, so a refusal costs the same wait as a try.
  SetPlayerStealDelay(defender);
  t_Player *h = Holder();
  if (host::traceEnabled()) host::trace("steal player %d judges", defender->m_index);
  if (!h || h->IsPlayerDrivingToBasket() || h->m_playerPhysic.IsTurbo() ||
      t_Physic::GetBallDistance(defender) > kAttemptRange || h->m_action.IsActionCritical() ||
      NonCriticalTicks(h) < kSettledTicks || OffFacing(h, defender) > kAttemptCone)
    return false;
  return GetBestStealInfo(defender);
}

bool t_StealCoach::GetBestStealInfo(t_Player *defender) {
  Init();
  const t_StealAnimGroup &group = defender->m_action.IsActionRunning() ? m_run : m_stand;
  if (Fouls.IsPlayerInFoulTrouble(defender) && !Random.Percent(15)) return false;
  const float scale = defender->GetScale().x;
  const int modelType = defender->m_action.GetModelType();
  t_Player *h = Holder();
  const t_Ball &ball = GameBall();
  t_StealAnimInfo *first = nullptr;
  for (int i = 0; i < group.m_count; ++i) {
    t_StealAnimInfo &row = group.m_pInfo[i];
    if (row.m_modelType != modelType) continue;
    m_pCurrent = &row;
    if (!first) first = &row;
    float d;
    // For a moving holder the distance is to where the ball is expected at this row's last ball
    // frame: he is projected along his facing, and the ball keeps its present x and z offset from
    // him.
    if (h && h->m_action.IsActionMoving()) {
      const int ticks = row.m_lastBallFrame.GetGame(defender);
      Vec3 p = h->m_playerPhysic.ProjectPosition(ticks, h->m_playerPhysic.m_facing, -1);
      p.x += ball.m_physic.m_position.x - Pos(h).x;
      p.z += ball.m_physic.m_position.z - Pos(h).z;
      d = t_Physic::CalcDistance(Pos(defender), p);
    } else {
      d = t_Physic::GetBallDistance(defender);
    }
    const float t = Reach(defender, h);
    const float nearD = row.m_nearDistance * scale, farD = row.m_farDistance * scale;
    // Only three points are tested, so gaps can remain between them. With reaches 20 and 60 and t
    // = 7, a ball at 25 fits the near point and 42 the middle, but 30 is 10 off both and fails.
    if (std::fabs(d - nearD) < t || std::fabs(d - farD) < t || std::fabs(d - (nearD + farD) * 0.5f) < t) return true;
  }
  m_pCurrent = first;
  return false;
}

bool t_StealCoach::GetSteal(t_Player *defender) {
  // The answer is not used: when no row fits, the steal goes ahead with the set's first row.
  GetBestStealInfo(defender);
  if (!m_pCurrent) return false;
  static const int kWhiff[4] = {60, 65, 80, 85};
  const int d = Difficulty();
  // 1 is a whiff, and the check event then skips the ball test. The chance is 60 percent at
  // difficulty 0 and 85 at 3.
  defender->m_defenseSkill->m_stealRoll = Random.Percent(d >= 0 && d < 4 ? kWhiff[d] : 60) ? 1 : 0;
  const t_StealAnimInfo &row = *m_pCurrent;
  m_anim = row.m_anim;
  const float a = defender->m_playerPhysic.GetNormalDirection(&GameBall().m_physic);
  float m = t_Physic::ClampDirection((row.m_nearDirection + row.m_farDirection) * 0.5f);
  if (row.m_hand == SequenceInfo::Left) m = -m;
  float turn;
  // The hand that needs the smaller turn wins. With a right-hand clip and m = 30, a ball at a = 10
  // keeps the right hand and turns -20, while one at -10 mirrors to the left hand and turns 20. A
  // tie, as at a = 0, goes to the mirrored hand.
  if (std::fabs(t_Physic::ClampDirection(a - m)) < std::fabs(t_Physic::ClampDirection(a + m))) {
    m_hand = row.m_hand != SequenceInfo::Right ? SequenceInfo::Left : SequenceInfo::Right;
    turn = a - m;
  } else {
    m_hand = row.m_hand != SequenceInfo::Right ? SequenceInfo::Right : SequenceInfo::Left;
    turn = a + m;
  }
  m_turn = t_Physic::ClampDirection(turn);
  return true;
}

// True means the reach is settled by a foul, a take or a knock; false leaves the check event
// registered to ask again on the next tick.
bool t_StealCoach::CalculateStealBall(t_Player *defender) {
  t_Player *h = Holder();
  if (!GameState.IsState(t_GameState::InPlay, 0) || !h) return false;
  if (h->m_action.IsActionCritical() && !h->m_action.IsAction(t_Action::ActionFall)) return false;
  if (NonCriticalTicks(h) < kSettledTicks) return false;

  // The clip gives the ball as an offset from the defender, so his x and z place it on the court
  // before it is compared with the real ball.
  Vec3 q = t_AnimPhysic::GetCurrBallTrans(defender, false);
  q.x += Pos(defender).x;
  q.z += Pos(defender).z;
  const t_Ball &ball = GameBall();
  if (!(t_Physic::CalcDistance(ball.m_physic.m_position, q) < Reach(defender, h))) return false;

  // The foul must be judged before the cone test below, or reaches from behind the holder would
  // never be called.
  if (Fouls.DefensiveFoul(defender, h, t_Fouls::DefReachIn, false, 0)) {
    Trace(defender, "reach-in foul");
    KnockBallFree(defender, q);
    GameState.InitStopPlay();
    return true;
  }
  if (OffFacing(h, defender) > kStealCone) return false;

  voices.TriggerVoice(VoiceSteal, defender->m_team);
  // Only a take is counted here as a steal and a turnover. The holder was read before the ball
  // changed hands, so the turnover goes to the player robbed.
  if (Random.Percent(kTakePercent)) {
    Trace(defender, "takes the ball");
    TakeBall(defender);
    AddStat(defender, StatSteals);
    AddStat(h, StatTurnovers);
    SoundAI::Steal(defender->m_team, defender->m_position, h->m_position);
  } else {
    Trace(defender, "knocks the ball free");
    KnockBallFree(defender, q);
  }
  // Both outcomes end the robbed player's hot streak and zero his makes; a reach-in foul has
  // returned earlier and leaves them alone.
  h->m_streak.ResetHot();
  return true;
}

void t_StealCoach::KnockBallFree(t_Player *defender, const Vec3 &hand) {
  if (overlay->m_gameType == kGameTypeNoDetach) return;
  t_Player *h = Holder();
  t_Ball &ball = GameBall();
  ball.DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseSteal);
  t_BallPhysic &physic = ball.m_physic;
  physic.m_speed = kKnockSpeed;
  physic.SetTargetPosition(hand);
  physic.SetPositionToTarget();
  physic.SetModelPosition();
  GameRules.UpdateLastTouched(defender);
  ball.m_ai.m_knockTimer.Set(kKnockTicks, false);
  if (h) h->m_action.SetActionStumble(2);
  const float facing = defender->m_playerPhysic.m_facing;
  // The ball leaves sideways, on the side of the reaching hand: with a facing of 30 the heading is
  // 120 for the right hand and -60 for the left.
  physic.m_heading = t_Physic::ClampDirection(defender->m_action.InRightHand() ? facing + 90.0f : facing - 90.0f);
  soundFX.TriggerSoundFX(SfxKnockedFree);
}

void t_StealCoach::TakeBall(t_Player *defender) {
  if (overlay->m_gameType == kGameTypeNoDetach) return;
  t_Player *h = Holder();
  t_Ball &ball = GameBall();
  ball.DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseSteal);
  defender->m_currentSkill->GiveBallToPlayer(&ball);
  if (h) h->m_action.SetActionStumble(2);
  soundFX.TriggerSoundFX(SfxKnockedFree);
}

// ---- The steal clip's events ----

void fe_StealBallCheckFrame(t_Player *p) {
  t_Event<t_Player, int> &events = p->m_events;
  const int clip = events.m_eventAnimation;
  // Runs on every tick from the trigger frame, so the hand can meet the ball at any frame up to
  // the last ball frame. A whiff or a late frame stops the checks, and the clip plays on to its
  // end event.
  if (p->m_defenseSkill->m_stealRoll || t_Frame(t_AnimFixFrame::CurrentFrame(p)).Value() > LastBall(p, clip)) {
    Trace(p, p->m_defenseSkill->m_stealRoll ? "whiffs" : "misses");
    events.m_frameEvent = nullptr;
    return;
  }
  if (!StealCoach.CalculateStealBall(p)) return;
  events.m_frameEvent = nullptr;
  // With the ball won he leaves the clip at its last ball frame; the end event is dropped so that
  // fe_StealBallEndFrame does not run as well.
  if (p->HoldsBall()) {
    events.m_endEvent = nullptr;
    events.m_triggerFrame = LastBall(p, clip);
    events.m_frameEvent = fe_StealBallLastBallFrame;
  }
}

void fe_StealBallLastBallFrame(t_Player *p) {
  p->m_events.m_frameEvent = nullptr;
  p->m_action.ClearAction();
  p->m_action.SetSpecialEndAction(p->m_playerPhysic.IsMoving() ? t_Action::SpecialEndRun : t_Action::SpecialEndStand);
}

// Ends a clip that did not win the ball. A moving defender runs on; a still one takes the back-in
// stance only when there is a holder and he is in the ball's path, and otherwise just stands.
void fe_StealBallEndFrame(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  p->m_action.ClearAction();
  if (physic.IsMoving()) {
    physic.ForceAction(PersonPhysic::PhysRun);
    p->m_action.SetActionRun(9);
  } else if (!Holder()) {
    physic.ForceAction(PersonPhysic::PhysStand);
    p->m_action.SetActionStand(9);
  } else if (p->m_defenseSkill->IsPlayerInBallPath()) {
    physic.SetTranslationMode(false);
    physic.ForceAction(PersonPhysic::PhysBackInStand);
    physic.m_backInTargetSpeed = physic.m_controlledBackInSpeed = 0.0f;
    p->m_action.SetActionBackinStand(9);
  } else {
    physic.ForceAction(PersonPhysic::PhysStand);
    p->m_action.SetActionStand(9);
  }
  physic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
  // The watcher does not clear callbacks, so without this the end could be handled again on a
  // later tick.
  p->m_events.m_endEvent = nullptr;
}
