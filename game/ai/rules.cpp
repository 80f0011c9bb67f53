/*
 * Checks the ball and the players against the court and time rules while the ball is in play or
 * being thrown in, and works out the throw-in that follows a call. GameRules remembers who last
 * touched and last possessed the ball, and Update runs the enabled checks, which pick their
 * culprit from those records or from the current holder. A call writes culprit, kind and place
 * into the shared Violation, then stops play. GetViolationInboundPlayer and
 * GetViolationInboundPosition work from that afterwards, so a kind with its own spot must be read
 * before ClearViolation wipes kind and location.
 */
#include "game/ai/rules.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/fouls.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/roster.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/Comment.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"

t_GameRules GameRules;
t_Violation Violation;

namespace {

constexpr int kTurnovers = 16;           // the player and team statistic
constexpr float kViolationFace = 0.75f;  // seconds the culprit shows his face
// The back-to-basket clock runs while the holder is nearer his basket distance test than this and
// his facing differs by less than kBackToBasketAngle from the direction that leads from the basket
// to him.
constexpr float kBackToBasketRange = 108.0f;
constexpr float kBackToBasketAngle = 45.0f;
constexpr float kDefInKeyMargin = 72.0f;  // a defender nearer an attacker than this is guarding him
// In the fourth period the inbound back-court check stops with two minutes left (as the clock
// shows it, tenths not counted).
constexpr int kLateFourthPeriodTicks = 3601;

// The throw-in spots: the end lines at |x| 564, the sidelines at |z| 336; a spot stands 32 in
// beyond the line.
constexpr float kEndLine = 564.0f, kSideLine = 336.0f;
constexpr float kEndSpot = 596.0f, kSideSpot = 368.0f;
constexpr float kElbow = 325.0f;        // x of a throw-in level with the free-throw line extended
constexpr float kMidcourtSpot = 24.0f;  // x of a throw-in just inside the front court
constexpr float kCornerBand = 96.0f;    // an end-line spot this near the long axis moves to the corner
constexpr float kCornerX = 492.0f;

t_Ball &gameBall() { return t_Ball::g_gameBall; }
// Without a Rules object every rule counts as off, so Update makes no call at all.
bool ruleOn(int rule) { return Rules != nullptr && Rules->m_rule[rule] != 0; }
bool inState(t_GameState::State s) { return GameState.IsState(s, 0); }

void fill(t_Possession &r, t_Player *player, int holdTicks) {
  // Emptying the record first means a null player leaves a blank record rather than the previous
  // player's data. Position is copied as it is now; it does not follow the player later.
  r = t_Possession();
  if (player == nullptr) return;
  r.m_team = player->m_team;
  r.m_rosterSlot = player->m_rosterSlot;
  r.m_player = player;
  r.m_holdTicks = holdTicks;
  const Vec3 &at = player->m_playerPhysic.GetPosition();
  r.m_x = at.x;
  r.m_z = at.z;
}

void addTurnover(int team) {
  // A team other than 0 or 1 is ignored, since the team number indexes TeamGameStat directly.
  if (TeamGameStat != nullptr && (team == 0 || team == 1)) TeamGameStat[team].add(kTurnovers, 1);
}

void addPlayerTurnover(t_Player *p) {
  if (p != nullptr && p->m_gameStats != nullptr) p->m_gameStats->add(kTurnovers, 1);
}

void faceAndStreak(t_Player *p) {
  if (p == nullptr) return;
  p->m_head.AnimateFace(t_HeadPhysic::faceCalledForViolation, kViolationFace);
  p->m_streak.ResetHot();
}

void announce(ViolationType kind, const t_Player *p) {
  SoundAI::Violation(kind, p ? p->m_team : -1, p ? p->m_position : -1);
}

void stopPlay(t_Violation::VIOLATION kind, const t_Player *p) {
  if (host::traceEnabled()) host::trace("rules violation %d on player %d", int(kind), p ? p->m_index : -1);
  GameState.InitStopPlay();
}

// The reaction every check shares except the defensive three seconds.
bool violate(t_Player *culprit, t_Violation::VIOLATION kind, ViolationType sound) {
  // The culprit must not be null: SetViolation and faceAndStreak accept null, but his team is read
  // for the turnover. The violation is recorded before InitStopPlay, so the stoppage starts with
  // culprit, kind and place already set. The constant true lets a check return this result
  // directly.
  Violation.SetViolation(culprit, kind, false);
  faceAndStreak(culprit);
  addTurnover(culprit->m_team);
  announce(sound, culprit);
  stopPlay(kind, culprit);
  return true;
}

// "Runs one tick" for the players' own clocks, which nothing else starts.
bool tick(t_GameClock &clock) {
  clock.Start();
  clock.Update();
  return clock.IsExpired();
}

// Free throws are left out, so they neither pause the key clocks nor reset the shot clock through
// a rim contact.
bool fieldGoalInAir(const t_BallAI &ai) { return ai.m_holdMode == t_BallAI::HoldShot && ai.m_shotType != t_BallAI::ShotFreeThrow; }

// A loose ball, a field goal in the air or a missed one, or a holder in his shot: nobody can be in
// the key too long.
bool keyCountsPaused() {
  const t_BallAI &ai = gameBall().m_ai;
  // With a holder, his shooting action alone decides. Without one, a pass in the air does not
  // pause the count, because its hold mode is none of those tested below.
  if (ai.m_holder != nullptr) return ai.m_holder->m_action.IsActionShooting();
  return ai.m_holdMode == t_BallAI::HoldLoose || ai.m_holdMode == t_BallAI::HoldMissedShot || fieldGoalInAir(ai);
}

bool fallingOrRising(const t_Player *p) {
  return p->m_action.IsAction(t_Action::ActionFall) || p->m_action.IsAction(t_Action::ActionGetUp);
}

void resetKeyClocks(int team) {
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) p->m_inKeyClock.Reset(true);
}

// Zero counts as negative, so a violation exactly on the long axis (z = 0) is sent to the sideline
// at negative z.
float signOf(float v) { return v > 0.0f ? 1.0f : -1.0f; }

}  // namespace

// Entry for callers outside the per-frame checks. It goes through the same steps as violate, so
// the culprit must not be null here either.
bool CallViolation(t_Player *culprit, int kind, ViolationType sound) {
  return violate(culprit, t_Violation::VIOLATION(kind), sound);
}

// ---------------------------------------------------------------------------------------------
// Records

void t_GameRules::Init() {
  ClearAllBackCourtViolation();
  ClearLastTouched();
  ClearLastPossession();
}

void t_GameRules::UpdateLastTouched(t_Player *player) { fill(m_lastTouched, player, 0); }

void t_GameRules::UpdateLastPossession(t_Player *player) {
  // The old record has to be saved before fill overwrites it. Each call shifts the pair, even when
  // the same player is reported twice, and a null player blanks the latest record while the
  // previous one is kept.
  m_previousPossession = m_lastPossession;
  fill(m_lastPossession, player, player && player->m_ballSkill ? player->m_ballSkill->m_nonCriticalTicks : 0);
}

void t_GameRules::ClearLastPossession() {
  m_lastPossession = t_Possession();
  m_previousPossession = t_Possession();
}

// Forgets both that the team had reached the front court and who passed the ball back. Without
// this the next possession could be charged with crossing back before it had ever crossed over.
void t_GameRules::ClearBackCourtViolation(int team) {
  if (team != 0 && team != 1) return;
  m_frontCourt[team] = 0;
  m_backCourtPasser[team] = nullptr;
}

void t_GameRules::ClearAllBackCourtViolation() {
  ClearBackCourtViolation(0);
  ClearBackCourtViolation(1);
}

// ---------------------------------------------------------------------------------------------
// The per-frame checks

void t_GameRules::Update() {
  if (GameState.IsGamePaused()) return;
  if (inState(t_GameState::InPlay)) {
    // The first check that makes a call ends the pass, so one frame yields at most one violation
    // and the order sets which wins. The up-court and shot clocks are advanced inside their
    // checks: with the rule off, or after an earlier call, they are not advanced here in that
    // frame.
    if (ruleOn(8) && CheckUpCourt()) return;
    if (ruleOn(2) && CheckBackCourt()) return;
    if (ruleOn(9) && CheckShotClock()) return;
    if (ruleOn(3) && CheckOutOfBounds()) return;
    if (ruleOn(7) && CheckBackToBasket()) return;
    if (ruleOn(4) && CheckOffInKey()) return;
    if (ruleOn(5)) CheckDefInKey();
    return;
  }
  if (!inState(t_GameState::Inbound)) return;
  if (ruleOn(6) && CheckInbound()) return;
  if (ruleOn(2)) {
    // Periods count from 0, so 3 is the fourth. A clock at 2:00 gives 2 * 1800 = 3600, below 3601,
    // and the check stops; 2:01 gives 3630 and it still runs. Later periods fail the period <= 3
    // test and skip the check during a throw-in.
    const int period = GameState.m_period;
    const t_GameClock &clock = GameState.m_gameClock;
    const int shown = clock.m_minutes * 1800 + clock.m_seconds * 30;
    const bool late = period == 3 && shown < kLateFourthPeriodTicks;
    if (period <= 3 && !late && CheckBackCourt()) return;
  }
  // Time spent in the key before or during a throw-in must not carry over into play, so both teams
  // start again from a fresh clock.
  for (t_Player &p : Player) p.m_inKeyClock.Reset(true);
}

bool t_GameRules::CheckUpCourt() {
  t_GameClock &clock = GameState.m_upCourtClock;
  // Leaving the back court restarts the count, so the clock has to run out in one unbroken stay.
  if (!t_Court::IsInBackCourtSoft(gameBall())) {
    clock.Reset(true);
    return false;
  }
  clock.Update();
  if (!clock.IsExpired()) return false;
  t_Player *culprit = gameBall().m_ai.m_holder ? gameBall().m_ai.m_holder : m_lastPossession.m_player;
  // With nobody to charge, no call is made; the clock is left expired, so the test repeats next
  // frame while the ball stays back.
  if (culprit == nullptr) return false;
  return violate(culprit, t_Violation::EightSecond, ViolationUpCourt);
}

bool t_GameRules::CheckBackCourt() {
  t_Ball &ball = gameBall();
  t_Player *holder = ball.m_ai.m_holder;
  if (holder != nullptr) {
    const int team = holder->m_team;
    if (team != 0 && team != 1) return false;
    // Reaching the front court is remembered per team, and a later holder in the back court is a
    // violation only if that mark is set. A holder for whom neither court test is true changes
    // nothing.
    if (t_Court::IsInFrontCourt(holder)) {
      m_frontCourt[team] = 1;
      return false;
    }
    if (!t_Court::IsInBackCourt(holder)) return false;
    // The inbounder himself may stand in his back court with the ball.
    if (inState(t_GameState::Inbound) && (InboundManager.m_inbounder == nullptr || InboundManager.m_inbounder == holder))
      return false;
    if (!m_frontCourt[team]) return false;
    // After a pass back over the line the passer is the culprit, not the receiver. The receiver is
    // still the one who shows his face and loses his streak, which is why violate is not used
    // here.
    t_Player *culprit = m_backCourtPasser[team] ? m_backCourtPasser[team] : holder;
    Violation.SetViolation(culprit, t_Violation::Backcourt, false);
    faceAndStreak(holder);
    addTurnover(GameState.m_offenseTeam);
    announce(ViolationOverAndBack, culprit);
    stopPlay(t_Violation::Backcourt, culprit);
    return true;
  }
  const int mode = ball.m_ai.m_holdMode;
  // A loose ball or missed shot outside the front court wipes the memory of both teams, so whoever
  // recovers it there may do so without a call.
  if ((mode == t_BallAI::HoldLoose || mode == t_BallAI::HoldMissedShot) && !t_Court::IsInFrontCourt(ball)) {
    ClearAllBackCourtViolation();
  } else if (mode == t_BallAI::HoldPass || mode == t_BallAI::HoldInboundPass) {
    t_Player *passer = PassingCoach.m_passer;
    const int offence = GameState.m_offenseTeam;
    // A pass counts once the ball itself is in the back court while its passer stands in the front
    // court. The first such passer is kept; later frames of the same flight do not replace him.
    // The call comes when a teammate holds the ball there.
    if (passer != nullptr && (offence == 0 || offence == 1) && m_backCourtPasser[offence] == nullptr &&
        t_Court::IsInFrontCourt(passer) && t_Court::IsInBackCourt(ball))
      m_backCourtPasser[offence] = passer;
  }
  return false;
}

bool t_GameRules::CheckShotClock() {
  t_ShotClock &clock = GameState.m_shotClock;
  const t_Ball &ball = gameBall();
  const t_BallAI &ai = ball.m_ai;
  clock.Update();
  // Rim contact is tested before expiry, so a shot that touches the rim in the very frame the
  // clock runs out resets the clock instead of costing a violation.
  if ((fieldGoalInAir(ai) || ai.m_holdMode == t_BallAI::HoldMissedShot) && ball.m_physic.m_rimContact) {
    clock.Reset(true);
    Comment::ResetSaidShotClock();
    return false;
  }
  if (clock.IsExpired()) {
    // An air ball still flying is nobody's yet; the shooter is charged once it comes down.
    t_Player *culprit = ai.m_holder ? ai.m_holder : fieldGoalInAir(ai) ? nullptr : m_lastPossession.m_player;
    if (culprit == nullptr) return false;
    return violate(culprit, t_Violation::ShotClock, ViolationShotClock);
  }
  // The flag limits the spoken warning to once per clock run; the reset after a rim contact above
  // arms it again.
  if (!Comment::g_bSaidShotClock && clock.m_minutes == 0 && clock.m_seconds < Comment::g_iShotClockTrigger) {
    Comment::g_bSaidShotClock = 1;
    Comment::ShotClock();
  }
  return false;
}

bool t_GameRules::CheckOutOfBounds() {
  t_Ball &ball = gameBall();
  const t_BallAI &ai = ball.m_ai;
  if (t_Player *holder = ai.m_holder) {
    if (t_Court::IsOnCourt(holder)) return false;
    // The whole reaction here: the turnover is counted once, for him and for his side.
    addPlayerTurnover(holder);
    addTurnover(holder->m_team);
    Violation.SetViolation(holder, t_Violation::OutOfBounds, false);
    RefereeMgr::SetCallSignal(t_RefAction::SignalPlayStopped);
    faceAndStreak(holder);
    announce(ViolationOutOfBounds, holder);
    stopPlay(t_Violation::OutOfBounds, holder);
    return true;
  }
  // A shot still in the air is decided at the rim, not over the lines.
  if (fieldGoalInAir(ai)) return false;
  const Vec3 &at = ball.m_physic.m_position;
  if (t_Court::IsOnCourt(at)) {
    // Only a ball that struck the back of a board.
    if (!(ball.m_physic.m_overBoard && ball.m_physic.m_boardContact)) return false;
    t_Player *culprit = m_lastPossession.m_player;
    if (culprit == nullptr) return false;
    Violation.SetViolation(culprit, t_Violation::OutOfBounds, false);
    // SetViolation has just stored the culprit's own position, so the ball's position must be
    // written after it for the throw-in to be taken where the ball was.
    Violation.SetViolationLocation(at);
    addTurnover(culprit->m_team);
    announce(ViolationOutOfBounds, m_lastTouched.m_player);
    stopPlay(t_Violation::OutOfBounds, culprit);
    return true;
  }
  t_Player *culprit = m_lastTouched.m_player;
  if (culprit == nullptr) return false;
  // Knocking a ball out is not a turnover by itself; the last player to touch it is charged with
  // one only when it was loose from a missed pass.
  if (ai.m_looseType == t_BallAI::LooseMissedPass) {
    addPlayerTurnover(culprit);
    addTurnover(culprit->m_team);
  }
  Violation.SetViolation(culprit, t_Violation::OutOfBounds, false);
  Violation.SetViolationLocation(at);
  culprit->m_streak.ResetHot();
  announce(ViolationOutOfBounds, culprit);
  stopPlay(t_Violation::OutOfBounds, culprit);
  return true;
}

bool t_GameRules::CheckBackToBasket() {
  t_Player *holder = gameBall().m_ai.m_holder;
  bool expired = false;
  for (t_Player &p : Player) {
    const bool counts = &p == holder && t_Basket::GetPlayerDistance(&p) < kBackToBasketRange &&
                        std::fabs(t_Physic::GetNormalDirection(t_Basket::GetDirectionToPlayer(&p),
                                                               p.m_playerPhysic.m_facing)) < kBackToBasketAngle;
    // Everyone but the holder fails the test, so at most one clock ticks per frame and expired can
    // be true only when holder is not null. Losing the ball, moving away or turning restarts the
    // count.
    if (!counts)
      p.m_backToBasketClock.Reset(true);
    else
      expired = tick(p.m_backToBasketClock);
  }
  if (!expired) return false;
  holder->m_backToBasketClock.Reset(true);
  return violate(holder, t_Violation::BackToBasket, ViolationBackToBasket);
}

bool t_GameRules::CheckOffInKey() {
  const int offence = GameState.m_offenseTeam;
  if (offence != 0 && offence != 1) return false;
  if (keyCountsPaused()) {
    resetKeyClocks(offence);
    return false;
  }
  for (t_Player *p = t_Player::FirstOfTeam(offence); p; p = p->m_nextTeammate) {
    // Computer players are counted only while they hold the ball, whereas people are counted with
    // or without it. Leaving the key or being on the floor restarts the count.
    if (!t_Court::IsInKey(p) || fallingOrRising(p) || (p->IsComputerPlayer() && !p->HoldsBall())) {
      p->m_inKeyClock.Reset(true);
      continue;
    }
    if (!tick(p->m_inKeyClock)) continue;
    p->m_inKeyClock.Reset(true);
    return violate(p, t_Violation::OffensiveInKey, ViolationOffInKey);
  }
  return false;
}

bool t_GameRules::CheckDefInKey() {
  // Applies to people's players only. The xor with 1 turns side 0 into 1 and back, giving the
  // other team for both the guarding distance and the free throw.
  const int defence = GameState.m_defenseTeam;
  if (defence != 0 && defence != 1) return false;
  if (keyCountsPaused()) {
    resetKeyClocks(defence);
    return false;
  }
  for (t_Player *p = t_Player::FirstOfTeam(defence); p; p = p->m_nextTeammate) {
    const bool counts = t_Court::IsInKey(p) && p->IsHumanPlayer() && !fallingOrRising(p) &&
                        p->GetClosestPlayerDistance(defence ^ 1) > kDefInKeyMargin;
    if (!counts) {
      p->m_inKeyClock.Reset(true);
      continue;
    }
    if (!tick(p->m_inKeyClock)) continue;
    // A technical: one free throw for the other side, the ball kept; no turnover.
    Violation.SetViolation(p, t_Violation::DefensiveInKey, false);
    Violation.m_freeThrows = 1;
    Violation.SetTechnicalShooter(defence ^ 1);
    announce(ViolationDefInKey, p);
    stopPlay(t_Violation::DefensiveInKey, p);
    p->m_inKeyClock.Reset(true);
    return true;
  }
  return false;
}

bool t_GameRules::CheckInbound() {
  t_Player *inbounder = InboundManager.m_inbounder;
  if (inbounder == nullptr || !inbounder->HoldsBall()) return false;
  t_GameClock &clock = GameState.m_inboundClock;
  clock.Update();
  // A pass already under way when the clock runs out saves the inbounder. The clock is advanced
  // only while he holds the ball.
  if (!clock.IsExpired() || inbounder->m_action.IsAction(t_Action::ActionPass)) return false;
  return violate(inbounder, t_Violation::FiveSecondInbound, ViolationInbound);
}

// ---------------------------------------------------------------------------------------------
// The pending violation

void t_Violation::Init() {
  m_technical = 0;
  // ClearViolation leaves m_technical and the saved throw-in spot alone, so a fresh start has to
  // reset those two separately.
  ClearViolation();
  m_savedInboundLocation = Vec3();
}

void t_Violation::SetViolation(t_Player *violator, int kind, bool shooting) {
  m_shooting = shooting ? 1 : 0;
  m_kind = kind;
  m_violator = violator;
  m_violatorIndex = violator ? violator->m_index : -1;
  // Without a violator the previous location stays in place.
  if (violator) {
    const Vec3 &at = violator->m_playerPhysic.GetPosition();
    m_location.x = at.x;
    m_location.z = at.z;
  }
  if (kind == DefensiveInKey || kind == TechnicalKind14 || kind == TechnicalFoul) {
    m_technical = kind;
    // A technical is nobody's foul.
    Fouls.ResetFouler();
    Fouls.ResetFoulee();
  } else {
    m_technical = 0;
  }
  PassingCoach.ClearThieves();
}

void t_Violation::ClearViolation() {
  m_shooting = 0;
  m_freeThrows = 0;
  m_violatorIndex = -1;
  m_kind = None;
  m_violator = nullptr;
  m_shooter = nullptr;
  m_location = Vec3();
}

// Pending depends on the violator alone; the kind is not looked at.
bool t_Violation::IsViolationPending() const {
  return m_violator != nullptr && (m_violator->m_team == 0 || m_violator->m_team == 1);
}

void t_Violation::SetTechnicalShooter(int side) {
  m_shooter = nullptr;
  if (side != 0 && side != 1) return;
  int best = 0;
  for (t_Player *p = t_Player::FirstOfTeam(side); p; p = p->m_nextTeammate) {
    const int rating = p->m_record ? p->Record().m_rating[9] : 0;
    // The strict comparison gives a tie to the earlier player in the team list, and a rating of 0
    // never wins here.
    if (rating > best) {
      best = rating;
      m_shooter = p;
    }
  }
  // Nobody rated: the side's first player still shoots.
  if (m_shooter == nullptr) m_shooter = t_Player::FirstOfTeam(side);
}

// ---------------------------------------------------------------------------------------------
// The throw-in after a violation

t_Player *GetViolationInboundPlayer(int side) {
  t_Player *best = nullptr;
  float nearest = 0.0f;
  for (t_Player *p = t_Player::FirstOfTeam(side); p; p = p->m_nextTeammate) {
    // A player about to leave the court should not take the throw-in. If everyone on the side is
    // leaving, the fallback returns the first player regardless.
    if (Substitute.IsPlayerInSubstitution(p->m_team, p->m_position)) continue;
    const float d = t_Physic::GetBallDistance(p);
    if (best == nullptr || d < nearest) {
      best = p;
      nearest = d;
    }
  }
  return best ? best : t_Player::FirstOfTeam(side);
}

Vec3 GetViolationInboundPosition(int side) {
  const Vec3 L = Violation.GetLocation();
  // Distances to the nearer end line and sideline, measured the same from inside or outside the
  // court. They decide which line an out-of-bounds ball is put in from.
  const float dx = std::fabs(std::fabs(L.x) - kEndLine);
  const float dz = std::fabs(std::fabs(L.z) - kSideLine);
  const float d = float(t_Basket::GetDirection(side));
  const float sx = signOf(L.x), sz = signOf(L.z);
  const int kind = Violation.m_kind;
  Vec3 spot;
  switch (kind) {
    case t_Violation::None:
      // A technical stays known after ClearViolation has set the kind back to None, and that is
      // the case served here.
      if (Violation.m_technical) spot = Vec3(kElbow * float(t_Basket::GetDirection()), 0.0f, -kSideSpot);
      break;
    case t_Violation::OffensiveInKey:
    case t_Violation::BackToBasket:
      spot = Vec3(kElbow * sx, 0.0f, kSideSpot * sz);
      break;
    case t_Violation::FiveSecondInbound:
      // Beyond a line the coordinate snaps to the standing spot, otherwise it is kept: x = 590
      // becomes 596, while x = 200 stays 200.
      spot = Vec3(std::fabs(L.x) > kEndLine ? kEndSpot * sx : L.x, 0.0f, std::fabs(L.z) > kSideLine ? kSideSpot * sz : L.z);
      break;
    case t_Violation::EightSecond:
    case t_Violation::Backcourt:
      spot = Vec3(kMidcourtSpot * d, 0.0f, kSideSpot * sz);
      break;
    case t_Violation::ShotClock:
    case t_Violation::Travelling:
      spot = Vec3(L.x, 0.0f, kSideSpot * sz);
      break;
    case t_Violation::OutOfBounds:
      // A ball out at (570, 50) has dx = 6 and dz = 286, so the end line wins and the spot is
      // (596, 50).
      spot = dx < dz ? Vec3(kEndSpot * sx, 0.0f, L.z) : Vec3(L.x, 0.0f, kSideSpot * sz);
      break;
    case t_Violation::OffensiveFoul:
    case t_Violation::DefensiveFoul:
      spot = Vec3(std::fmin(std::fmax(L.x, -kElbow), kElbow), 0.0f, kSideSpot * sz);
      break;
    case t_Violation::Goaltending:
      spot = Vec3(kEndSpot * sx, 0.0f, L.z);
      break;
    default:
      break;
  }
  // Nobody throws in from under the basket: an end-line spot near the long axis goes to the corner.
  if (kind == t_Violation::OutOfBounds && std::fabs(spot.x) == kEndSpot && std::fabs(spot.z) < kCornerBand) {
    spot.z = -kSideSpot;
    spot.x = spot.x == kEndSpot ? kCornerX : -kCornerX;
  }
  // A coordinate standing on its own throw-in spot is exempt, or it would be pulled back onto the
  // line. The other one is held within the court: (610, 340) goes to the sideline as (610, 368),
  // then x is cut to 564.
  if (std::fabs(spot.x) != kEndSpot) spot.x = std::fmin(std::fmax(spot.x, -kEndLine), kEndLine);
  if (std::fabs(spot.z) != kSideSpot) spot.z = std::fmin(std::fmax(spot.z, -kSideLine), kSideLine);
  spot.y = 0.0f;
  // A five-second call leaves the spot saved by the earlier throw-in untouched.
  if (kind != t_Violation::FiveSecondInbound) Violation.SetSaveInboundLocation(spot);
  return spot;
}
