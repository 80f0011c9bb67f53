/*
 * Runs set plays from a byte-coded playbook: it checks the book, maps a play's slots onto the team
 * with the ball, and moves the computer players through it step by step. SelectPlay points
 * m_variant into the book and sets m_step to -1; UpdatePlay then brings the players to their
 * starting spots and deals out one step at a time, moving on when the step's arrival and duration
 * conditions are met. UpdatePlayer carries out each player's order and counts down its value,
 * which UpdatePlay reads back. Orders, targets and values live in the player records, so they are
 * the link between the two. A playbook has to be accepted before a play can be selected.
 */
#include "game/ai/playcoach.h"

#include <cstdio>
#include <utility>
#include <cstring>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/offense.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/viewer/cdloc.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_PlayCoach PlayCoach;
// m_play and m_variant point straight into this buffer, so its contents must not be replaced while
// a play is running.
uint8_t PlayBook[kPlayBookBytes];

namespace {

constexpr unsigned kAvoidPeople = 7;  // opponents, team-mates, referees
// A step that cannot be completed, say because a player is blocked, ends the play after this many
// ticks instead of holding the team for good.
constexpr int kStepTickLimit = 300;
constexpr int kContactTicks = 16;     // held up this long by a contact, a player counts as arrived
// Stored as 16 bits and read back signed, this becomes -1, which matches no slot.
constexpr int kNoTarget = 0xFFFF;

// Step fields.
constexpr size_t kStepPresent = 0, kStepArrivalMask = 1, kStepDurationMask = 2, kStepAction = 3, kStepTarget = 8,
                 kStepValue = 13, kStepSpot = 18;
// Variant fields.
constexpr size_t kVariantStartMask = 0, kVariantBallSlot = 1, kVariantStartSpot = 2, kVariantStepCount = 7,
                 kVariantSteps = 8;

t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }

// Book bytes are signed: 0xFF reads as -1.
int16_t Signed(uint8_t b) { return int16_t(int8_t(b)); }
// Steps follow the 8 byte variant header back to back. The index is not checked here; callers keep
// it from 0 to below kStepsPerVariant.
const uint8_t *StepOf(const uint8_t *variant, int s) { return variant + kVariantSteps + kStepBytes * size_t(s); }

// The play-progress words of a player: order, target and value, kept as signed 16-bit numbers.
int16_t OrderOf(const t_Player *p) { return int16_t(p->m_playerRecord.m_playStep); }
int16_t Target(const t_Player *p) { return int16_t(p->m_playerRecord.m_playSubStep); }
int16_t Value(const t_Player *p) { return int16_t(p->m_playerRecord.m_playValue); }
void SetOrder(t_Player *p, int v) { p->m_playerRecord.m_playStep = uint16_t(v); }
void SetTarget(t_Player *p, int v) { p->m_playerRecord.m_playSubStep = uint16_t(v); }
void SetValue(t_Player *p, int v) { p->m_playerRecord.m_playValue = uint16_t(v); }
// Stops at zero, where the timed orders act or finish.
void CountDown(t_Player *p) {
  if (Value(p) != 0) SetValue(p, Value(p) - 1);
}

// Arrived, or held up by somebody long enough to count as arrived.
bool ArrivedOrHeld(const t_Player *p) {
  // Without the contact case, a player pinned behind somebody would keep the whole play waiting.
  return p->m_atTarget || (p->m_personRecord.m_contact && p->m_personRecord.m_collisionTicks >= kContactTicks);
}

// The orders that name a team-mate by slot.
bool NamesSlot(int order) {
  return order == t_PlayCoach::OrderScreen || order == t_PlayCoach::OrderPass || order == t_PlayCoach::OrderAlleyOop;
}

}  // namespace

// The low four bits are the column and the next four the row. Zone 18 is column 2, row 1: x is
// 88.125 cut to 88, and z is 42 - 315 = -273.
Vec3 GetZonePosition(int zone) {
  const int32_t c = zone & 15, r = (zone >> 4) & 15;
  // 35.25 in columns from 17.625, in 16.16 fixed point and truncated to whole inches.
  const int32_t x = (c * 0x234000 + 0x11A000) >> 16;
  return Vec3(float(x), 0.0f, float(42 * r - 315));
}

// Returns to the idle state with no play selected. Whether a book is loaded is not touched, so it
// can still be used.
void t_PlayCoach::Init() {
  m_step = -1;
  m_playReady = 1;
  m_running = 0;
  m_team = -1;
  m_play = m_variant = nullptr;
  m_ticks = m_mirrored = 0;
}

// Looks for values that would later be used as an index or name a slot. Any text returned is the
// reason for refusal, and TakePlayBook marks the variant bad on it.
std::string t_PlayCoach::CheckVariant(const uint8_t *variant) {
  if (variant[kVariantBallSlot] >= kPlaySlots) return "ball slot " + std::to_string(variant[kVariantBallSlot]);
  int steps = variant[kVariantStepCount];
  // Steps beyond the limit have no room in the variant. UpdatePlay applies the same limit, so no
  // step is run that was not checked here.
  if (steps > kStepsPerVariant) steps = kStepsPerVariant;
  if (steps < 1) steps = 1;  // step 0 is handed out whatever the count
  for (int s = 0; s < steps; ++s) {
    const uint8_t *step = StepOf(variant, s);
    // An absent step hands out no orders, so its other bytes do not matter.
    if (!step[kStepPresent]) continue;
    for (int k = 0; k < kPlaySlots; ++k) {
      const int order = Signed(step[kStepAction + size_t(k)]);
      const int target = Signed(step[kStepTarget + size_t(k)]);
      // One past the last slot is allowed: for a screen it means whoever holds the ball.
      if (NamesSlot(order) && (target < 0 || target > kPlaySlots))
        return "step " + std::to_string(s) + " slot " + std::to_string(k) + " target " + std::to_string(target);
    }
  }
  return "";
}

// Marks the book unloaded and clears it first, so a refusal leaves no part of an older one in use.
// Surplus bytes at the end are ignored.
bool t_PlayCoach::TakePlayBook(const uint8_t *data, size_t size, std::string &why) {
  m_loaded = 0;
  std::memset(PlayBook, 0, sizeof PlayBook);
  if (!data || size < kPlayBookBytes) {
    why = std::to_string(data ? size : 0) + " bytes, the playbook needs " + std::to_string(kPlayBookBytes);
    return false;
  }
  std::memcpy(PlayBook, data, kPlayBookBytes);
  for (int t = 0; t < kPlayBookTeams; ++t)
    for (int p = 0; p < kPlaysPerTeam; ++p)
      for (int v = 0; v < kVariantsPerPlay; ++v) {
        // Each team entry and each play begins with 4 bytes of its own before its contents.
        // SelectPlay repeats this arithmetic, and the two must stay in step.
        const uint8_t *variant = PlayBook + kTeamEntryBytes * size_t(t) + 4 + kPlayBytes * size_t(p) + 4 + kVariantBytes * size_t(v);
        // One bad variant does not reject the book; SelectPlay refuses just that one.
        m_variantBad[t][p][v] = !CheckVariant(variant).empty();
      }
  m_loaded = 1;
  return true;
}

// A missing or short book is reported and the game goes on, with SelectPlay refusing every call.
void t_PlayCoach::Load() {
  FileBuf file(pathPlaybookBin);
  std::string why;
  if (!file.Opened())
    why = "the file cannot be read; the playbook needs " + std::to_string(kPlayBookBytes) + " bytes";
  else if (TakePlayBook(reinterpret_cast<const uint8_t *>(file.m_data), file.m_size, why))
    return;
  m_loaded = 0;
  std::fprintf(stderr, "hoopdemo: DATAGAME\\PLAYBOOK.BIN: %s; no set play can be called\n", why.c_str());
  std::fflush(stderr);
}

// Turns a book spot towards the attacked basket. With a direction of -1, the spot (88, -273)
// becomes (-88, 273), and (-88, -273) if the play is mirrored, since mirroring flips z alone.
Vec3 t_PlayCoach::OrientedZone(int zone) const {
  Vec3 p = GetZonePosition(zone);
  p.x *= m_basketDirection;
  p.z *= m_basketDirection * (m_mirrored ? -1.0f : 1.0f);
  return p;
}

// Gives null for a slot outside the range, including the special value for the ball holder, and
// for an unusable map entry, so callers have to test the result.
t_Player *t_PlayCoach::SlotPlayer(int slot) const {
  if (slot < 0 || slot >= kPlaySlots) return nullptr;
  const int i = m_slotMap[slot];
  return i >= 0 && i < kPlayers ? &Player[i] : nullptr;
}

// Starts a play for the team with the ball and returns 1, or returns 0. All the checks come before
// the first change of state, so a refused call leaves a running play as it was.
int t_PlayCoach::SelectPlay(int play, int variant) {
  t_Player *holder = Holder();
  if (!holder) return 0;
  // If even one team-mate is busy with a task the play is not started, since its orders would
  // compete with that task.
  for (t_Player *p = t_Player::FirstOfTeam(holder->m_team); p; p = p->m_nextTeammate)
    if (p->m_tasks.IsInTask()) return 0;
  const int side = GameState.m_offenseTeam;
  const int teamId = side == 0 || side == 1 ? overlay->m_teamId[side] : -1;
  if (!m_loaded || play < 0 || play >= kPlaysPerTeam || teamId < 0 || teamId >= kPlayBookTeams) {
    std::fprintf(stderr, "hoopdemo: set play refused: %s (team %d, play %d)\n",
                 !m_loaded ? "no playbook" : play < 0 || play >= kPlaysPerTeam ? "no such play" : "no such team", teamId,
                 play);
    return 0;
  }
  // Asking for a variant past the last one means a random choice. The choice is then checked like
  // any other, so it can still be refused.
  if (variant >= kVariantsPerPlay) variant = int(Random.Get(unsigned(kVariantsPerPlay)));
  if (variant < 0 || m_variantBad[teamId][play][variant]) {
    std::fprintf(stderr, "hoopdemo: set play refused: team %d play %d variant %d is malformed\n", teamId, play, variant);
    return 0;
  }
  m_running = 1;
  m_team = holder->m_team;
  m_basketDirection = float(t_Basket::GetDirection(m_team));
  m_play = PlayBook + kTeamEntryBytes * size_t(teamId) + 4 + kPlayBytes * size_t(play);
  m_variant = m_play + 4 + kVariantBytes * size_t(variant);
  // A step of -1 stands for the gathering phase, in which UpdatePlay calls StartPlay until
  // everyone is in place.
  m_step = -1;
  m_ticks = 0;
  m_mirrored = Random.Percent(50);
  const int b = m_variant[kVariantBallSlot];
  const int base = 5 * m_team;
  for (int k = 0; k < kPlaySlots; ++k) {
    // The holder takes the ball slot, and the player who would have had it takes the holder's.
    // With team 1, ball slot 0 and player 7 holding, slot 0 gets 7 and slot 2 gets 5, so nobody is
    // used twice.
    if (k == b)
      m_slotMap[k] = int8_t(holder->m_index);
    else
      m_slotMap[k] = int8_t(Player[base + k].HoldsBall() ? base + b : base + k);
  }
  // The spots change sides through z in OrientedZone, so the paired slots are exchanged to match.
  // Slot 0 keeps its player.
  if (m_mirrored) {
    std::swap(m_slotMap[1], m_slotMap[2]);
    std::swap(m_slotMap[3], m_slotMap[4]);
  }
  m_playReady = 0;
  if (host::traceEnabled())
    host::trace("play selected: team %d play %d variant %d mirrored %d", m_team, play, variant, m_mirrored);
  return 1;
}

// Called each tick of the gathering phase; returns 1 once the call timer has run out and every
// required player is at his starting spot.
int t_PlayCoach::StartPlay() {
  if (!IsPlayRunning()) return 0;
  if (m_callTimer.IsTriggered() || (!m_callTimer.IsExpired() && m_callTimer.GetCount() != 0)) {
    m_callTimer.Decrement();
    return 0;
  }
  int ready = 1;
  const int startMask = m_variant[kVariantStartMask];
  for (int k = 0; k < kPlaySlots; ++k) {
    t_Player *p = SlotPlayer(k);
    if (!p) continue;
    p->m_playerRecord.m_inPlay = 1;
    // Everybody begins on hold, with no target and no count. A human-controlled player keeps this
    // order, because GetNextSequence passes him over.
    SetOrder(p, OrderHold);
    SetTarget(p, kNoTarget);
    SetValue(p, 0);
    // The starting mask goes by slot, unlike the masks of the steps. A human-controlled player is
    // not waited for.
    if (!p->IsComputerPlayer() || !(startMask & (1 << k))) continue;
    t_PlayerPhysic &physic = p->m_playerPhysic;
    physic.SetTargetPosition(OrientedZone(m_variant[kVariantStartSpot + size_t(k)]), true);
    if (ArrivedOrHeld(p)) continue;
    physic.GetCPUGotoActionType();
    ready = 0;
  }
  return ready;
}

// Deals out the orders of m_step. An absent step leaves the previous orders standing and still
// returns 1.
int t_PlayCoach::GetNextSequence() {
  if (!IsPlayRunning()) return 0;
  const uint8_t *step = StepOf(m_variant, m_step);
  if (!step[kStepPresent]) return 1;
  if (host::traceEnabled())
    host::trace("play step %d team %d arrival mask %d duration mask %d", m_step, m_team, step[kStepArrivalMask],
                step[kStepDurationMask]);
  for (int k = 0; k < kPlaySlots; ++k) {
    t_Player *p = SlotPlayer(k);
    if (!p || !p->IsComputerPlayer()) continue;
    const int order = Signed(step[kStepAction + size_t(k)]);
    const int target = Signed(step[kStepTarget + size_t(k)]);
    SetOrder(p, order);
    SetTarget(p, target);
    SetValue(p, Signed(step[kStepValue + size_t(k)]));
    const Vec3 spot = OrientedZone(step[kStepSpot + size_t(k)]);
    t_PlayerPhysic &physic = p->m_playerPhysic;
    switch (order) {
      case OrderWalk:
      case OrderJog:
      case OrderJogToo:
      case OrderRun:
        physic.SetTargetPosition(spot, true);
        break;
      case OrderHandMove:
      case OrderHandMoveToo:
        // Chooses the hand by the side the ball is on relative to his facing.
        physic.SetHandTarget(physic.GetNormalDirection(&t_Ball::g_gameBall.m_physic) > 0.0f ? 0 : 1);
        physic.SetTargetPosition(spot, true);
        break;
      case OrderScreen: {
        t_Player *mate = target == kPlaySlots ? Holder() : SlotPlayer(target);
        // The ball holder cannot screen, and nobody can screen for himself.
        if (p->HoldsBall() || target == k) mate = nullptr;
        t_Player *defender = mate ? mate->GetPlayerDefendingMe() : nullptr;
        if (!defender) {
          // With no defender to block, the order becomes a hold, which the arrival test in
          // UpdatePlay does not wait for.
          SetOrder(p, OrderHold);
          break;
        }
        // The spot touches the defender on the screener's side: two radii of 12 put him 24 inches
        // from the defender's centre.
        const Vec3 beside = defender->m_playerPhysic.GetPosition() +
                            t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, defender->m_radius + p->m_radius),
                                                     t_Physic::GetPlayerDirection(defender, p));
        physic.SetTargetPosition(beside, true);
        // Kept for UpdatePlayer, which turns the screener towards this man once he is in place.
        p->m_offenseSkill->m_screenTarget = defender;
        break;
      }
      default:
        break;
    }
  }
  return 1;
}

// Advances the play by one tick. Returns 1 only on a tick that deals out a step; waiting, ending
// and having no play all give 0.
int t_PlayCoach::UpdatePlay() {
  if (GameState.IsGamePaused()) return 0;
  if (!GameState.IsState(t_GameState::InPlay, 0)) {
    if (IsPlayRunning()) EndPlay();
    return 0;
  }
  if (!IsPlayRunning()) return 0;
  // The count restarts with each later step, but the gathering phase and step 0 share one
  // allowance of 300 ticks.
  if (++m_ticks > kStepTickLimit) {
    EndPlay();
    return 0;
  }
  if (m_step < 0) {
    if (StartPlay() != 1) return 0;
    m_step = 0;
    return GetNextSequence();
  }
  const uint8_t *step = StepOf(m_variant, m_step);
  for (int k = 0; k < kPlaySlots; ++k) {
    t_Player *p = SlotPlayer(k);
    if (!p || !p->IsComputerPlayer()) continue;
    // The masks hold the team position of a player, not his slot.
    const int bit = 1 << (p->m_index % 5);
    // One player who has not arrived, or whose count is above zero, holds back the step for all.
    // Player 7 is at team position 2, so his bit is 4.
    if ((step[kStepArrivalMask] & bit) && OrderOf(p) != OrderHold && !ArrivedOrHeld(p)) return 0;
    if ((step[kStepDurationMask] & bit) && Value(p) > 0) return 0;
  }
  m_ticks = 0;
  ++m_step;
  // Both limits are needed: the count comes from the book, while the second keeps the index inside
  // the variant.
  if (m_step < m_variant[kVariantStepCount] && m_step < kStepsPerVariant) return GetNextSequence();
  EndPlay();
  return 0;
}

// Carries out a player's current order for one tick. An action marked critical is left to finish,
// and his count stands still meanwhile.
void t_PlayCoach::UpdatePlayer(t_Player *p) {
  if (p->m_action.IsActionCritical()) return;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const bool holding = p->HoldsBall();
  t_Player *holder = Holder();
  // Where to face: the ball holder looks at the basket, the others at the holder, or at the ball
  // when nobody has it.
  const float F = holding ? t_Basket::GetPlayerDirection(p)
                  : holder ? t_Physic::GetPlayerDirection(p, holder)
                           : t_Physic::GetBallDirection(p);
  // A player with the ball needs a different movement call from one without. The screen order also
  // uses the returned value to see how near he is.
  auto approach = [&]() {
    return holding ? physic.GotoPlayerWithBall(kAvoidPeople, false) : physic.GotoStop(kAvoidPeople, false);
  };
  const int order = OrderOf(p);
  const int target = Target(p);
  t_Player *mate = target >= 0 && target < kPlaySlots ? SlotPlayer(target) : nullptr;
  BallPlayerSkill *ball = p->m_ballSkill;
  switch (order) {
    case OrderHold:
      physic.SetDestDirection(F);
      approach();
      break;
    case OrderWalk:
    case OrderJog:
    case OrderJogToo:
    case OrderRun:
    case OrderHandMove:
    case OrderHandMoveToo: {
      if (order == OrderWalk) physic.SetCPUGotoAction(PersonPhysic::PhysWalk);
      if (order == OrderJog || order == OrderJogToo) physic.SetCPUGotoAction(PersonPhysic::PhysJog);
      if (order == OrderRun) {
        physic.SetCPUGotoAction(PersonPhysic::PhysRun);
        physic.SetTurbo(true);
      }
      if ((order == OrderHandMove || order == OrderHandMoveToo) && !holding)
        physic.SetCPUGotoAction(int(PersonPhysic::PhysJog | (1u << 25)));
      // For the movement orders the target is no slot but a manner of arriving: 3 runs on through
      // the spot, 1 posts up there, 2 sets a pick, and the rest come to a stop.
      if (target == 3)
        holding ? physic.GotoPlayerWithBall(kAvoidPeople, true) : physic.GotoContinue(kAvoidPeople);
      else
        approach();
      if (!physic.IsAtTarget()) break;
      if (!holding && target == 1) {
        physic.SetDestDirection(F);
        p->m_currentSkill->Postup(t_Basket::GetPlayerDirection(p));
        if (!p->m_personRecord.m_locked) p->m_tasks.SetCPUSequence(TaskMoveToPostup);
      } else if (!holding && target == 2) {
        // Fixes both directions at his present facing, so he does not turn while setting the pick.
        physic.SetDestDirection(physic.m_facing);
        physic.SetTargetDirection(physic.m_facing);
        p->m_action.SetActionPick(2, SequenceInfo::Right);
      }
      // The count begins on arrival, not when the order is given. When it reaches zero he stands,
      // and clearing the target keeps the post-up or pick from starting again on the next tick.
      if (Value(p) != 0) {
        CountDown(p);
        if (Value(p) == 0) {
          physic.SetDestDirection(F);
          p->m_action.SetActionStand(9);
          SetTarget(p, 0);
        }
      }
      break;
    }
    case OrderScreen: {
      const float left = approach();
      // If he bumps into somebody while already slowing down, he sets the screen where he is
      // instead of pushing on to the exact spot.
      if (left < physic.GetDecelRadius() && p->m_personRecord.m_contact) physic.SetTargetToPosition();
      if (!physic.IsAtTarget()) break;
      if (!holding) {
        if (t_Player *man = p->m_offenseSkill->m_screenTarget) physic.SetDestDirection(t_Physic::GetPlayerDirection(p, man));
        p->m_action.SetActionPick(2, SequenceInfo::Right);
      }
      if (Value(p) != 0) {
        CountDown(p);
        if (Value(p) == 0) p->m_action.SetActionStand(9);
      }
      break;
    }
    case OrderPass:
      approach();
      CountDown(p);
      physic.SetTargetDirection(F);
      // The pass waits for the count to run out and needs a mate other than himself. If PassBall
      // refuses, the order stays and is tried again next tick.
      if (holding && mate && mate != p && Value(p) == 0 && ball) {
        if (ball->PassBall(mate)) {
          // The value of 1 keeps a step with his duration bit open while the ball is in the air.
          SetOrder(p, OrderWaitForCatch);
          SetValue(p, 1);
        }
      }
      break;
    case OrderShoot:
      approach();
      CountDown(p);
      physic.SetTargetDirection(F);
      if (holding && Value(p) == 0 && ball) ball->ShootBall(1, 1);
      break;
    case OrderDunk:
    case OrderDunkToo:
    case OrderAlleyOop:
    case OrderPumpFake:
      // Dunks, alley-oops and pump fakes out of a play wait for those moves' starters: the count
      // runs and the player holds his spot.
      approach();
      CountDown(p);
      if (order != OrderPumpFake) physic.SetTargetDirection(F);
      break;
    case OrderWait:
      approach();
      CountDown(p);
      physic.SetTargetDirection(F);
      break;
    case OrderWaitForCatch:
      approach();
      // Drops to 0 as soon as anybody holds the ball, whichever side he is on, so an interception
      // releases the step too.
      SetValue(p, holder ? 0 : 1);
      break;
    default:
      break;  // 15 and anything unknown: nothing
  }
}

// Can be called with no play running; then just the idle values are set. The players are released
// before m_team is cleared, because the loop finds them through it.
int t_PlayCoach::EndPlay() {
  if (m_running && m_team != -1) {
    for (t_Player *p = t_Player::FirstOfTeam(m_team); p; p = p->m_nextTeammate) {
      p->m_playerRecord.m_inPlay = 0;
      SetOrder(p, 0);
      SetValue(p, 0);
    }
    if (host::traceEnabled()) host::trace("play ended: team %d step %d ticks %d", m_team, m_step, m_ticks);
  }
  m_playReady = 1;
  m_step = -1;
  m_running = 0;
  m_team = -1;
  m_play = m_variant = nullptr;
  return 1;
}
