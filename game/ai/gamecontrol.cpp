/*
 * Turns a person's pad into what his player does. Each update runs the left-hand half first, which
 * sets movement targets in the player's physics, then the button half, which starts passes, shots,
 * steals and player switches through his skills. Both halves split by whether he holds the ball,
 * and the buttons also by offence and defence. Inside a handler the tests form a priority ladder:
 * an earlier branch that returns hides the later ones, so their order matters. The halves share
 * the play-call flags, the skills' handler words and the physics, and the right-stick reader keeps
 * its gesture between ticks.
 */
#include "game/ai/gamecontrol.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/defensejob.h"
#include "game/ai/fouls.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/offense.h"
#include "game/ai/padinput.h"
#include "game/ai/padmgr.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/shooting.h"
#include "game/ai/shotpossible.h"
#include "game/ai/team.h"
#include "game/ai/zonemgr.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

GameControlHandler g_gameControlHandler;

// The right-stick gesture in progress: the direction it started from, the last direction seen, the
// ticks since its start or last spin, and the ticks the stick has been pushed out.
float GameControlHandler::s_spinDir = 0.0f, GameControlHandler::s_lastDir = 0.0f;
int GameControlHandler::s_spinFrames = 0, GameControlHandler::s_jukeFrames = 0;

namespace {

using P = PersonPhysic;

constexpr int kRightStick = PadRead::kRightStick, kLeftStick = PadRead::kLeftStick;
// The buttons whose press closes a play-call pop-up: L2, R2, R1, the face buttons, SELECT, START.
constexpr unsigned kPopupClose = 0x09FB;

t_Ball &gameBall() { return t_Ball::g_gameBall; }
t_Player *holder() { return gameBall().m_ai.m_holder; }

void Trace(const t_Player *p, const char *what) {
  if (host::traceEnabled()) host::trace("human %d pad %d: %s", p->m_index, p->m_pad, what);
}

// The stick-idle ticks and the stance request the handlers keep in the current skill.
int32_t &StickIdle(t_Player *p) { return p->m_currentSkill->m_handlerWord[0]; }
// Set while a defender holds R2 and cleared at the start of his next movement update, so it lasts
// just as long as the button.
int32_t &StanceRequest(t_Player *p) { return p->m_currentSkill->m_handlerWord[1]; }
// The post-up and shot request a controller leaves for the ball skill.
int32_t &ShotRequest(t_Player *p) { return p->m_ballSkill->m_freshControl; }

// The sign is dropped, so a heading to the left of the basket's direction counts the same as one
// to the right.
float AngleToRim(const t_Player *p, float heading) {
  return std::fabs(t_Physic::GetNormalDirection(t_Basket::GetPlayerDirection(p), heading));
}

bool Critical(const t_Player *p) { return p->m_action.IsActionCritical(); }
bool CriticalOrSub(const t_Player *p) { return p->m_action.IsActionCritical() || p->m_action.IsActionSubCritical(); }

// The play-call choice of the right stick's new gestures, tested up, left, right, down; 4 none.
int PlayChoice(unsigned gestures) {
  // The choices are numbered clockwise from up. If up and left arrive together, up is tested first
  // and the answer is 0.
  if (gestures & GESTURE_UP) return 0;
  if (gestures & GESTURE_LEFT) return 3;
  if (gestures & GESTURE_RIGHT) return 1;
  if (gestures & GESTURE_DOWN) return 2;
  return 4;
}

// The player-switch pad moves are the defence skill's (an attacker's offence skill forwards to it).
DefenseSkill &Switcher(t_Player *p) { return *p->m_defenseSkill; }

void SwitchOnOffense(t_Player *p) {
  Trace(p, "switch player");
  // A free ball sends control to the player nearest it. During his own team's shot the rebounder
  // is preferred; if that switch fails, or in other cases, control goes to the player nearest the
  // basket.
  const int mode = gameBall().m_ai.m_holdMode;
  if (mode == t_BallAI::HoldLoose || mode == t_BallAI::HoldMissedShot) {
    Switcher(p).ChangeToClosestPlayerToBall();
  } else if (mode == t_BallAI::HoldShot && GameState.m_offenseTeam == p->m_team && !Critical(p)) {
    if (!Switcher(p).ChangeToRebounder()) Switcher(p).ChangeToClosestPlayerToBasket();
  } else {
    Switcher(p).ChangeToClosestPlayerToBasket();
  }
}

void SwitchOnDefense(t_Player *p) {
  Trace(p, "switch player");
  // A holder decides first. During a pass the switch goes to the defender nearest the receiver,
  // where the ball is heading, and falls back on the ball itself if no receiver is known.
  const int mode = gameBall().m_ai.m_holdMode;
  if (t_Player *h = holder()) {
    Switcher(p).ChangeToClosestDefenderToPlayer(h);
  } else if (mode == t_BallAI::HoldPass || mode == t_BallAI::HoldInboundPass) {
    if (t_Player *receiver = PassingCoach.m_receiver)
      Switcher(p).ChangeToClosestDefenderToPlayer(receiver);
    else
      Switcher(p).ChangeToClosestPlayerToBall();
  } else if (mode == t_BallAI::HoldShot || mode == t_BallAI::HoldLastFreeThrow) {
    Switcher(p).ChangeToClosestPlayerToBasket();
  } else {
    Switcher(p).ChangeToClosestPlayerToBall();
  }
}

void CallTimeout(t_Player *p) {
  if (!Timeout.CanCallTimeOut(p->m_team)) return;
  Timeout.CallTimeOutHuman(p->m_team);
  Trace(p, "time-out");
}

void ClosePopup(int32_t &flag) {
  // The flag and the right-stick reading end together; a flag cleared alone would leave the stick
  // still read for a menu that is gone.
  flag = 0;
  Controller.ResetRightAnalogPad();
}

}  // namespace

// The icon a button newly pressed with L2 held chooses, tested in the order triangle, square,
// circle, cross, R2; -1 none.
int IconPressed(const PadRead &in) {
  if (in.Pressed(PAD_TRIANGLE)) return 4;
  if (in.Pressed(PAD_SQUARE)) return 3;
  if (in.Pressed(PAD_CIRCLE)) return 1;
  if (in.Pressed(PAD_CROSS)) return 0;
  if (in.Pressed(PAD_R2)) return 2;
  return -1;
}


// L2 held without the ball: the icons show, and a button newly pressed switches to that icon's
// player (not while the pad's right-stick pop-up is up).
void IconSwitch(t_Player *p, int pad, PadRead &in) {
  if (Controller.m_padInfo[pad].m_active) return;
  t_IconManager::UpdateIconSwitch(p);
  const int icon = IconPressed(in);
  if (icon < 0) return;
  Switcher(p).ChangeToIconPlayer(icon);
  in.Consume();
}

void GameControlHandler::Setup() { Controller.SetHandler(this); }

// Returns false when the ball is free and this person can grab it, and true otherwise. Before
// returning false it copies R1 into his turbo state and his record, so the pickup knows whether he
// comes at a sprint.
bool GameControlHandler::PreUpdate(t_Player *p) {
  const int mode = gameBall().m_ai.m_holdMode;
  if (mode != t_BallAI::HoldLoose && mode != t_BallAI::HoldMissedShot) return true;
  if (!t_PickupSkill::CanPersonGrabBall(p)) return true;
  const int pad = p->m_pad;
  if (pad >= 0 && pad < soPadMgr::kPorts) p->m_playerPhysic.SetTurbo(ulpadMgr.m_pad[pad].m_held & PAD_R1);
  p->m_personRecord.m_pickupTurbo = p->m_playerPhysic.IsTurbo();
  return false;
}

bool GameControlHandler::Update(t_Player *p, int pad) {
  // Run into a variable before the buttons are looked at, so the movement is updated whatever the
  // button half returns.
  const bool stick = GamePlayLDHandler(p, pad);
  // Until the free-throw handler takes over at the line, a trip's ball is not passed or shot: a
  // pass nobody is set to catch would hang in the air for the rest of the trip.
  const bool buttons = GameState.IsState(t_GameState::FreeThrow, 0) || GamePlayRDHandler(p, pad);
  return stick && buttons;
}

bool GameControlHandler::GamePlayLDHandler(t_Player *p, int pad) {
  return p->HoldsBall() ? GamePlayLDPlayerWithBall(p, pad) : GamePlayLDPlayerWithOutBall(p, pad);
}

bool GameControlHandler::GamePlayRDHandler(t_Player *p, int pad) {
  if (p->HoldsBall()) return GamePlayRDPlayerWithBall(p, pad);
  return p->m_team == GameState.m_offenseTeam ? GamePlayRDPlayerOffense(p, pad) : GamePlayRDPlayerDefense(p, pad);
}

// Detects a sudden push of the left stick. The previous magnitude is raised to floor before
// comparing: with 0.1 and 0.1, a move from 0.05 to 0.25 counts as 0.15 and passes, while one from
// 0.3 to 0.35 does not.
bool GameControlHandler::RapidAnalogMovement(t_Player *p, float floor, float jump) {
  const int pad = p->m_pad;
  if (pad < 0 || pad >= soPadMgr::kPorts) return false;
  ulPad &in = ulpadMgr.m_pad[pad];
  const float m = in.m_leftMag;
  const float last = in.GetMagHistory(kLeftStick, 1);
  const float q = last > floor ? last : floor;
  return q < m && m - q > jump;
}

bool GameControlHandler::GamePlayLDPlayerWithBall(t_Player *p, int pad) {
  PadRead in(pad);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  BallPlayerSkill &skill = *p->m_ballSkill;
  PersonSkillSharedData &record = p->m_personRecord;
  const float m = in.Mag(), m1 = in.LastMag(), d = in.Heading();

  if (m > 0.1f) {
    physic.m_postupDirection = t_Physic::UnitVector(d);
    StickIdle(p) = 0;
  } else {
    ++StickIdle(p);
  }
  // With the play call open, a stick at 0.25 or less leaves the player's movement alone; a
  // stronger push closes the menu and moves him in the same tick.
  if (GameGlobals::g_bShowOffensePlaybook) {
    if (m <= 0.25f) return true;
    ClosePopup(GameGlobals::g_bShowOffensePlaybook);
  }
  bool turbo = false;
  if (in.Held(PAD_R1)) {
    physic.SetTurbo(true);
    turbo = true;
  }
  const bool postupWish = in.HeldFor(PAD_SQUARE, 3) && !p->m_action.IsAction(31);
  const bool freestyleWish = in.HeldFor(PAD_TRIANGLE, 15);

  auto finish = [&] {
    // Runs last so that a locked player faces along his collision direction, whatever target a
    // branch above has set.
    if (record.m_locked) physic.SetTargetDirection(physic.m_collisionDirection);
    return true;
  };

  // Pushing the stick at least half way takes him straight out of the catch into a jog, with the
  // ball in the recorded hand.
  if (p->m_action.m_type == t_Action::ActionCatch && m >= 0.5f) {
    physic.ForceAction(P::PhysJog);
    physic.ForceHand(record.m_hand);
    return true;
  }

  // The mode is computed afresh each tick: 1 leads to the back-in stand, 2 to shielding the ball,
  // and 0 to free movement.
  physic.m_movementMode = static_cast<OffenseSkill *>(p->m_offenseSkill)->IsPlayerInBallPath();
  // The lock, the translation mode and m_blocked are reset here each tick, so a branch that wants
  // another value must set it again.
  physic.SetMovingLock(false);
  physic.SetTranslationMode(true);
  p->m_blocked = 0;

  if (CriticalOrSub(p)) {
    if (p->m_action.m_type == t_Action::ActionSpecial) {
      skill.CheckSidelineCurbs();
      t_Player *defender = p->GetPlayerDefendingMe();
      const bool biting = defender && defender->GetDefenseJob() && defender->GetDefenseJob()->IsDefenderBiting();
      // Heading for the basket into an opponent zeroes the z part of his translation, unless the
      // defender is biting on the move; then he gets full movement back.
      if (AngleToRim(p, d) < 46.0f && p->m_faceOpponent && !biting) {
        p->SetTranslationScale(Vec3(1.0f, 1.0f, 0.0f));
        p->m_blocked = 1;
      } else {
        p->SetTranslationScale(Vec3::ONES);
      }
    } else if (p->m_action.m_type == t_Action::ActionTransition) {
      skill.CheckSidelineCurbs();
    }
    return finish();
  }

  // Without the right to dribble the stick turns him but does not move him; he stands, or stands
  // with his back in when the mode is 1.
  if (!record.m_mayDribble) {
    if (physic.m_movementMode == 1) {
      physic.SetTargetDirection(t_Basket::GetDirectionToPlayer(p));
      physic.SetTargetAction(P::PhysBackInStand);
      physic.m_targetSpeed = 0.0f;
    } else if (!p->m_action.IsAction(31)) {
      if (m > 0.1f) physic.SetTargetDirection(d);
      if (!(physic.m_currentPhysAction & P::PhysStand)) physic.SetTargetAction(P::PhysStand);
      skill.SetDribbleState(false);
    }
    return finish();
  }

  if (postupWish) {
    skill.Postup(d);
    // Postup can lock him, and then the ordinary dribbling below must not replace its targets.
    if (record.m_locked) return finish();
  }
  if (freestyleWish || p->m_action.IsActionFreestyleDribble()) {
    // The freestyle dribble comes with the ball handler's moves.
  }

  auto curbs = [&] { skill.CheckSidelineCurbs(); };
  // Both this tick and the last must reach 0.1, so a single stray reading does not set him moving.
  if (m >= 0.1f && m1 >= 0.1f) {
    const float angle = AngleToRim(p, d);
    // Heading well away from the basket with no opponent close drops the shielding mode, so he
    // turns and runs instead of backing up.
    if (angle > 112.5f && !p->IsOpponentInMyFace(144.0f, 45.0f)) physic.m_movementMode = 0;
    // A defender stands in the way to the basket: he stops in a crouched dribble instead of
    // running into him.
    if (angle < 46.0f && p->m_faceOpponent) {
      p->m_action.SetActionFlag(1);
      physic.SetTargetAction(P::PhysBendStand);
      skill.SetDribbleState(true);
      p->m_blocked = 1;
      curbs();
    } else if ((physic.m_movementMode == 2 && !turbo && m <= 0.9f) || postupWish) {
      // Here the facing and the direction of travel differ: his facing comes from the basket's
      // direction while he moves along the stick, at a share of the back-in speed equal to the
      // stick's magnitude.
      physic.SetMovingLock(true);
      physic.SetTranslationMode(true);
      physic.SetTargetDirection(t_Basket::GetDirectionToPlayer(p));
      physic.SetMovingDirection(d);
      skill.ProtectBall(P::PhysBendMove, true);
      physic.m_targetSpeed = physic.m_backInTargetSpeed * m;
      curbs();
    } else {
      physic.m_movementMode = 0;
      // A stick over 0.8, turbo or a sudden push gives the jog; less gives a walk that follows the
      // stick with the moving lock set.
      if (m > 0.8f || turbo || RapidAnalogMovement(p, 0.1f, 0.1f)) {
        physic.SetTranslationMode(true);
        physic.SetTargetAction(P::PhysJog);
        physic.SetTargetDirection(d);
      } else {
        if (skill.IsDampingCollision()) {
          physic.SetTurbo(false);
          skill.SetDribbleState(true);
        }
        physic.SetMovingLock(true);
        physic.SetTargetAction(P::PhysWalk);
        physic.SetMovingTargetDirection(d);
      }
      physic.SetHandTarget(physic.GetDribbleHand());
      skill.SetDribbleState(true);
      curbs();
    }
  } else if (p->m_action.m_type != t_Action::ActionBreakdown) {
    // Letting go of the stick at a run with a step of 7 or more adds the breakdown flag to the
    // current action, so he brakes. Slower, he goes directly into a standing dribble.
    if ((physic.m_currentPhysAction & (P::PhysTurbo | P::PhysRun)) && physic.m_step >= 7.0f)
      physic.SetTargetAction(int(physic.m_currentPhysAction | P::PhysBreakdown));
    else if (physic.m_movementMode == 2 || postupWish)
      skill.ProtectBall(P::PhysBendStand, true);
    else
      skill.ProtectBall(P::PhysStand, false);
    if (!physic.IsStanding()) curbs();
  }
  return finish();
}

bool GameControlHandler::GamePlayLDPlayerWithOutBall(t_Player *p, int pad) {
  PadRead in(pad);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  PlayerSkill &skill = *p->m_currentSkill;
  const float m = in.Mag(), m1 = in.LastMag(), d = in.Heading();
  // Starts as the raw magnitude and can be lowered by the average further down; it chooses between
  // jog, walk and stand.
  float gait = m;

  if (m >= 0.1f) {
    physic.m_postupDirection = t_Physic::UnitVector(d);
    StickIdle(p) = 0;
  } else {
    ++StickIdle(p);
  }
  // Just the pad that opened the defensive menu closes it with its stick; another defender's
  // movement leaves it up.
  if (GameGlobals::g_bShowDefensePlaybook && m > 0.25f && pad == Controller.m_rightAnalogPad)
    ClosePopup(GameGlobals::g_bShowDefensePlaybook);
  bool turbo = false;
  if (in.Held(PAD_R1)) {
    physic.SetTurbo(true);
    turbo = true;
  }
  const bool postupWish = in.HeldFor(PAD_SQUARE, 3) && !p->m_action.IsAction(31);

  physic.m_movementMode = 0;
  StanceRequest(p) = 0;
  bool helpWish = false, strafeWish = false;
  if (p->m_team == GameState.m_defenseTeam) {
    helpWish = in.HeldFor(PAD_CROSS, 18);
    if (in.HeldFor(PAD_R2, 3)) {
      physic.m_movementMode = 1;
      StanceRequest(p) = 1;
      strafeWish = true;
    }
  }

  // Where he looks.
  float facing;
  t_Player *h = holder();
  if (h && h->m_team != p->m_team) {
    // Within 324 of the basket a defender takes the guarding mode. Farther out he takes it when he
    // is in the ball's path, and R2 forces it anywhere.
    if (t_Basket::GetPlayerDistance(p) < 324.0f)
      physic.m_movementMode = 1;
    else
      physic.m_movementMode = p->m_defenseSkill->IsPlayerInBallPath() ? 1 : 0;
    if (StanceRequest(p)) physic.m_movementMode = 1;
    const float rimX = std::fabs(t_Basket::GetPosition(p).x);
    const float x = std::fabs(physic.m_position.x);
    const float toHolder = t_Physic::GetPlayerDirection(p, h);
    // True when he stands between the holder and the basket along x, more than 4 past the holder
    // and more than 12 short of the rim.
    if (x < rimX - 12.0f && x > std::fabs(h->m_playerPhysic.m_position.x) + 4.0f) {
      const float away = t_Basket::GetDirectionToPlayer(p);
      // The facing is blended by distance, 240 or more looking fully at the holder. At 60 the
      // weight is 0.25, so with away at 0 and the holder at 40 he faces 10.
      float w = physic.CalcDistance(&h->m_playerPhysic) / 240.0f;
      w = w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
      facing = away + (toHolder - away) * w;
    } else {
      facing = toHolder;
    }
  } else if (h) {
    if (postupWish) skill.Postup(d);
    facing = t_Physic::GetPlayerDirection(p, h);
  } else if (t_Player *man = p->GetPlayerIDefend(); man && PassingCoach.m_receiver == man) {
    facing = t_Physic::GetPlayerDirection(p, man);
    // A pass is on its way to his man. Raising the idle count to 31 meets the test at the end of
    // this method, so a standing defender turns to him without the usual wait.
    if (StickIdle(p) < 31) StickIdle(p) = 31;
  } else {
    facing = t_Physic::GetBallDirection(p);
  }

  physic.SetMovingLock(false);
  physic.SetTranslationMode(true);
  if (CriticalOrSub(p)) {
    // During a critical action the stick has no effect, apart from turning a push that is in
    // progress.
    if (p->m_action.m_type == t_Action::ActionPush && m >= 0.5f) physic.SetTargetDirection(d);
  } else if (physic.m_movementMode != 0 && !turbo) {
    t_Player *man = p->GetPlayerIDefend();
    const bool moving = physic.IsMoving();
    // While moving he turns his body to the facing once his man is more than 72 away; closer in,
    // his present facing is kept.
    if (moving && man && physic.CalcDistance(&man->m_playerPhysic) > 72.0f) physic.SetTargetDirection(facing);
    // Starting to shuffle needs more than 0.2, keeping on just 0.01, so a stick near the limit
    // does not make him start and stop.
    const float threshold = moving ? 0.01f : 0.2f;
    if (m > threshold || m1 > threshold) {
      // When either reading is under 0.1 the stick's heading is not used, and he keeps moving the
      // way he was going.
      const float shuffle = m < 0.1f || m1 < 0.1f ? physic.m_movingDirection : d;
      physic.SetMovingLock(true);
      physic.SetTranslationMode(true);
      physic.SetMovingDirection(shuffle);
      physic.SetTargetAction(P::PhysStrafeMove);
      float speed = physic.GetStrafeTargetSpeed(false, turbo) * m;
      if (man) {
        // Within 12 of his man the shuffle is held to 1.2 times the man's step, but not below 3.5:
        // a step of 5 allows 6, a step of 2 allows 3.5. This keeps him from sliding past the man.
        float cap = 1.2f * man->m_playerPhysic.m_step;
        if (cap < 3.5f) cap = 3.5f;
        if (speed > cap && physic.CalcDistance(&man->m_playerPhysic) < 12.0f) speed = cap;
      }
      physic.m_targetSpeed = speed;
    } else {
      if (!strafeWish) physic.SetMovingLock(true);
      // With CROSS held 18 ticks the button half calls AutoDefend this same tick, so no standing
      // target is set here to compete with it.
      if (helpWish) return true;
      physic.SetTargetAction(P::PhysBackInStand);
      physic.m_targetSpeed = 0.0f;
    }
  } else {
    if ((physic.m_currentPhysAction & (P::PhysStand | P::PhysWalk)) && !turbo) {
      // From a stand or walk the average of eight readings limits the gait. A stick thrown to 1.0
      // that has filled four of the eight averages 0.5, so he walks before he jogs; turbo skips
      // this.
      const float average = in.pad.GetMagAverage(kLeftStick, 8);
      if (average < gait) gait = average;
    }
    if (gait > 0.95f) {
      if (!turbo && skill.IsDampingCollision())
        physic.SetTargetAction(P::PhysWalk);
      else
        physic.SetTargetAction(P::PhysJog);
      physic.SetTargetDirection(d);
    } else if (gait >= 0.1f) {
      if (skill.IsDampingCollision()) {
        physic.SetTurbo(false);
        turbo = false;
      }
      if (!turbo) {
        physic.SetMovingLock(true);
        physic.SetMovingTargetDirection(d);
      } else {
        physic.SetTargetDirection(d);
      }
      physic.SetTargetAction(P::PhysWalk);
    } else if (p->m_action.m_type != t_Action::ActionBreakdown) {
      if ((physic.m_currentPhysAction & (P::PhysTurbo | P::PhysRun)) && physic.m_step >= 7.0f)
        physic.SetTargetAction(int(physic.m_currentPhysAction | P::PhysBreakdown));
      else
        physic.SetTargetAction(P::PhysStand);
      // A standing player keeps his facing for the first 30 idle ticks and then turns to watch the
      // play.
      if (StickIdle(p) >= 31) physic.SetTargetDirection(facing);
    }
  }
  if (p->m_personRecord.m_locked) physic.SetTargetDirection(physic.m_collisionDirection);
  return true;
}

bool GameControlHandler::GamePlayRDPlayerWithBall(t_Player *p, int pad) {
  PadRead in(pad);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  BallPlayerSkill &skill = *p->m_ballSkill;
  const float m = in.Mag(), d = in.Heading();
  const float facing = physic.m_facing;
  const int team = p->m_team;

  if (in.Pressed(PAD_SELECT)) CallTimeout(p);

  // Releasing L1 toggles the play call, but not with R1 held, since L1 and R1 together ask for the
  // created dunk further down.
  if (in.Released(PAD_L1) && !GameGlobals::g_bShowDefensePlaybook && !in.Held(PAD_R1)) {
    if (!GameGlobals::g_bShowOffensePlaybook) {
      GameGlobals::g_bShowOffensePlaybook = 1;
      PlayCoach.m_setChosen = 0;
      Controller.ReadRightAnalogPad(pad);
      Trace(p, "play call opened");
    } else {
      GameGlobals::g_bShowOffensePlaybook = 0;
      // Closing the menu after the set was chosen, but before a second choice, calls the play if
      // the call timer still has ticks.
      if (PlayCoach.m_setChosen && PlayCoach.m_callTimer.GetCount() > 0) {
        skill.CallPlay();
        PlayCoach.m_callTimer.Decrement();
      }
      Controller.ResetRightAnalogPad();
    }
  }

  if (GameGlobals::g_bShowOffensePlaybook) {
    if (in.Pressed(kPopupClose)) {
      ClosePopup(GameGlobals::g_bShowOffensePlaybook);
      if (in.Pressed(PAD_SELECT)) Trace(p, "play call closed by the time-out");
      return true;
    }
    // While he chooses, the holder shields the ball, and the call timer is reloaded to 120 each
    // tick, so it starts to run down after the menu is gone.
    skill.ProtectBall(P::PhysBendStand, true);
    PlayCoach.m_callTimer.Set(120, false);
    const int c = PlayChoice(Controller.GetRightAnalogButtons());
    if (c == 4) return true;
    const TeamPlaySettings &lists = overlay->m_teamPlaySettings[team];
    // Two flicks are needed: the first picks the offensive set, the second one of its plays. The
    // second closes the menu and raises the hold flag instead of resetting the stick.
    if (!PlayCoach.m_setChosen) {
      PlayCoach.m_chosenPlay = lists.m_list[TeamPlaySettings::OffenseSets][c];
      ZoneManager.SetOffensiveSet(team, c);
      PlayCoach.m_setChosen = 1;
    } else {
      PlayCoach.SelectPlay(PlayCoach.m_chosenPlay, lists.m_list[TeamPlaySettings::OffensePlays][c]);
      GameGlobals::g_bShowOffensePlaybook = 0;
      GameGlobals::g_bHoldOPlaybook = 1;
      if (host::traceEnabled())
        host::trace("human %d pad %d: play call %d variant %d", p->m_index, pad, PlayCoach.m_chosenPlay, c);
    }
    return true;
  }

  // During a jump shot CROSS passes out of it and releasing CIRCLE lets the ball go; nothing else
  // is read. Other critical actions fall through to the tests below.
  if (Critical(p) || gameBall().m_ai.m_holdMode == t_BallAI::HoldShot) {
    if (p->m_action.m_type == t_Action::ActionShot) {
      if (in.Pressed(PAD_CROSS)) {
        t_Player *receiver = m > 0.000001f ? PassingCoach.FindPassReceiverByDirection(p, d) : PassingCoach.FindBestPassReceiver(p);
        if (!receiver) return false;
        Trace(p, "pass out of the jump shot");
        return skill.JumpShotPassBall(receiver) != 0;
      }
      if (in.Released(PAD_CIRCLE) && p->HoldsBall()) {
        skill.ShootBallRelease();
        if (host::traceEnabled())
          host::trace("human %d pad %d: shot release, meter %d", p->m_index, pad, p->m_playerRecord.m_meterResult);
      }
      return false;
    }
    if (p->m_action.IsActionPostupEndSequence()) {
      // Leaves the state of CIRCLE for the post-up sequence; released, it withdraws the request.
      ShotRequest(p) = in.Held(PAD_CIRCLE);
      return false;
    }
  }

  // While L2 is down the face buttons and R2 choose a receiver. The return keeps the same press
  // from also shooting, passing or calling a screen.
  if (in.Held(PAD_L2)) {
    t_IconManager::UpdateIconPassing(p);
    const int icon = IconPressed(in);
    if (icon >= 0)
      if (t_Player *receiver = PassingCoach.GetPassReceiverByIcon(p, icon)) {
        Trace(p, "icon pass");
        skill.PassBall(receiver);
      }
    return true;
  }

  if (in.Pressed(PAD_R2)) {
    OffenseManager &offense = *GetOffenseManager();
    // A second R2 press while a screen is set sends the screener to the basket. Otherwise a
    // running cut is cleared first, and the nearest player is asked to screen.
    if (offense.IsPlayerScreening(team)) {
      t_Player *screener = offense.GetScreenPlayer(team);
      p->m_offenseSkill->ClearScreen(screener, true);
      screener->m_offenseSkill->CutToBasket();
      Trace(p, "screener rolls");
    } else {
      if (t_Player *cutter = offense.GetCuttingPlayer(team)) p->m_offenseSkill->ClearCut(cutter);
      p->m_offenseSkill->SetScreenClosestPlayer();
      Trace(p, "screen called");
    }
  }

  if (in.Held(PAD_CIRCLE)) {
    if (!Critical(p) && !ShootingManager.m_active) ShootingManager.Init(p, pad);
  } else {
    ShotRequest(p) = 0;
  }

  if (in.Pressed(PAD_CROSS) && p->HoldsBall()) {
    // A deflected stick picks the receiver in its direction; centred, the choice goes by distance.
    t_Player *receiver = m > 0.000001f ? PassingCoach.FindPassReceiverByDirection(p, d) : PassingCoach.FindPassReceiverByDistance(p);
    if (receiver) {
      if (host::traceEnabled()) host::trace("human %d pad %d: pass to %d", p->m_index, pad, receiver->m_index);
      skill.PassBall(receiver);
    }
    return true;
  }

  // In a post-up CIRCLE leads to the turn-around shot alone. The return also keeps the ordinary
  // shot choice from running on the later ticks of the hold.
  if (in.Held(PAD_CIRCLE) && p->m_personRecord.m_locked) {
    if (skill.PostupJumpShot()) ShotRequest(p) = 1;
    return true;
  }

  // A press, or a hold with a request left over from the post-up, starts a shot. The request is
  // cleared at once so that it yields one shot.
  if (in.Pressed(PAD_CIRCLE) || (in.Held(PAD_CIRCLE) && ShotRequest(p))) {
    ShootingManager.m_releaseFrame = -1;
    ShotRequest(p) = 0;
    const bool force = ForcesCloseFinish(p, pad);
    // A special dribble may be cut short by a shot; other critical actions refuse it.
    if (Critical(p) && p->m_action.m_type != t_Action::ActionSpecial) return false;
    if (host::traceEnabled())
      host::trace("human %d pad %d: shot press%s", p->m_index, pad, force ? ", close finish forced" : "");
    // The dunk and lay-up chain; then the hook.
    auto closeFinish = [&]() -> bool {
      if (IsDunkPossible(p, force)) {
        // Each finish is a fallback for the one before: the created dunk with R1 and L1, then the
        // plain dunk, then the lay-up, whose result is returned.
        if (in.Held(PAD_R1) && in.Held(PAD_L1) && skill.CreateDunkBall(-1)) return true;
        if (skill.DunkBall(31)) return true;
        return skill.LayupBall(force) != 0;
      }
      if (IsLayupPossible(p, force)) return skill.LayupBall(force) != 0;
      return false;
    };
    if (m > 0.000001f) {
      if (closeFinish()) return true;
      if (IsHookShotPossible(p)) {
        skill.ShootBall(2, p->m_personRecord.m_mayDribble ? 5 : 1);
        return true;
      }
      // The angle between stick and basket picks the jump shot's variant: 160 off gives 2, 30 off
      // gives 3, and 90 gives the plain 1.
      float a = std::fabs(t_Physic::GetNormalDirection(t_Basket::GetPlayerDirection(p), d));
      if (a > 135.0f) {
        skill.ShootBall(1, 2);
      } else if (a < 45.0f) {
        // Driving at the basket tries a lay-up before the jump shot, but not while the shooting
        // manager is already active.
        if (!(ShootingManager.m_active == 0 && skill.LayupBall(force))) skill.ShootBall(1, 3);
      } else {
        skill.ShootBall(1, 1);
      }
      return true;
    }
    if (closeFinish()) return true;
    if (IsHookShotPossible(p)) {
      skill.ShootBall(2, 1);
      return true;
    }
    skill.ShootBall(1, 1);
    return true;
  }

  if (!p->m_personRecord.m_mayDribble) {
    // After the dribble is used up he can just pivot, and needs the stick beyond 0.9. The angle
    // passed is relative to his facing.
    if (m > 0.9f) skill.Pivot(t_Physic::ClampDirection(d - facing));
    return true;
  }

  const int g = InterpretRtAnalog(pad, facing);
  if (g == 0) return true;
  // Indexed by the gesture from InterpretRtAnalog: 1 to 4 are flicks for quadrants 0 to 3, 5 and 6
  // the two turns. Row 0 is a filler, since gesture 0 has already returned. The rows must stay in
  // step with those numbers.
  static constexpr struct {
    int dribbleKind, quadrant, code;
    bool spin;
  } kGestures[7] = {{0, 0, 0, false}, {9, 0, 13, false}, {1, 1, 10, false}, {6, 2, 12, false},
                    {0, 3, 11, false}, {2, 3, 14, true},  {3, 1, 15, true}};
  const auto &row = kGestures[g];
  if (p->m_personRecord.m_dribbling) {
    int kind = row.dribbleKind;
    // The same gesture uses a different move, 5 instead of 6, when he is standing still.
    if (g == 3 && !physic.IsMoving()) kind = 5;
    skill.SpecialDribble(kind);
  } else {
    // When he holds the ball without dribbling, the gesture becomes a fake with the row's code and
    // quadrant.
    skill.m_fakeDribbleKind = row.code;
    skill.FakeDribble(row.quadrant, row.spin);
  }
  return true;
}

bool GameControlHandler::GamePlayRDPlayerOffense(t_Player *p, int pad) {
  PadRead in(pad);
  PlayerSkill &skill = *p->m_currentSkill;
  t_Player *h = holder();

  if (h && in.Pressed(PAD_SELECT)) CallTimeout(p);

  if (Critical(p)) {
    if (!in.Held(PAD_L2)) {
      if (in.Pressed(PAD_CROSS)) {
        SwitchOnOffense(p);
        in.Consume();
      }
      // A TRIANGLE press made during a critical action is stored as control 16 and taken up by
      // CheckControlBuffer below once he is free. Letting the button go clears it.
      if (in.Pressed(PAD_TRIANGLE)) skill.SetControlBuffer(16, 15);
    }
    if (!in.Held(PAD_TRIANGLE)) skill.SetControlBuffer(0, 0);
    return false;
  }

  // With a computer team-mate on the ball, CIRCLE and CROSS are requests to him. The return means
  // CROSS does not switch players in this case.
  if (h && h->IsComputerPlayer()) {
    if (in.Pressed(PAD_CIRCLE) && !Critical(h)) {
      BallPlayerSkill &shooter = *h->m_ballSkill;
      Trace(p, "asks the holder to shoot");
      if (h->m_personRecord.m_locked)
        shooter.PostupJumpShot();
      else if (!shooter.DunkBall(31) && !shooter.LayupBall(false))
        shooter.ShootBall(1, 1);
    }
    if (in.Pressed(PAD_CROSS) && !Critical(h)) {
      Trace(p, "asks for the ball");
      h->m_ballSkill->PassBall(p);
    }
    return true;
  }

  if (in.Held(PAD_L2)) {
    IconSwitch(p, pad, in);
    return true;
  }

  if (in.Held(PAD_R2)) {
    // The pick is started once; holding R2 on later ticks finds it running and leaves it alone.
    if (!p->m_action.IsActionPick()) {
      p->m_action.SetActionPick(2, SequenceInfo::Hand(0));
      p->m_playerPhysic.GetModelOrientation();
    }
    return true;
  }

  if ((in.Pressed(PAD_TRIANGLE) && !p->m_personRecord.m_locked) || skill.CheckControlBuffer(16)) {
    // TRIANGLE goes for the ball just when nobody holds it; with a holder the press is used up
    // without any effect.
    if (!h) {
      Trace(p, "rebound");
      if (!skill.ReboundBall() && !p->m_offenseSkill->FollowUpDunk(&gameBall()) && !p->m_offenseSkill->TipIn(&gameBall()))
        skill.ReboundBall();
    }
    return true;
  }

  if (in.Pressed(PAD_CROSS)) {
    SwitchOnOffense(p);
    in.Consume();
  }
  return true;
}

bool GameControlHandler::GamePlayRDPlayerDefense(t_Player *p, int pad) {
  PadRead in(pad);
  PlayerSkill &skill = *p->m_currentSkill;
  // Whether this pad opened the strategy menu. Another person's buttons keep defending while it is
  // up.
  bool own = pad == Controller.m_rightAnalogPad;

  if (Critical(p)) {
    // One press is stored for after the critical action: 32 for CIRCLE, 16 for TRIANGLE, 128 for
    // SQUARE. The same codes are checked below for the push, the block or rebound, and the steal.
    // A held shoulder button prevents storing.
    if (!in.Held(PAD_L2 | PAD_R2 | PAD_L1 | PAD_R1)) {
      if (in.Pressed(PAD_CIRCLE))
        skill.SetControlBuffer(32, 15);
      else if (in.Pressed(PAD_TRIANGLE))
        skill.SetControlBuffer(16, 15);
      else if (in.Pressed(PAD_SQUARE))
        skill.SetControlBuffer(128, 15);
    }
    if (!in.Held(PAD_SQUARE | PAD_CIRCLE | PAD_TRIANGLE)) skill.SetControlBuffer(0, 0);
    // L1 held blocks the player switch during a critical action.
    if (in.Held(PAD_L1)) return false;
    if (in.Pressed(PAD_CROSS)) {
      SwitchOnDefense(p);
      in.Consume();
    }
    return false;
  }

  if (in.Released(PAD_L1) && !GameGlobals::g_bShowOffensePlaybook) {
    if (!GameGlobals::g_bShowDefensePlaybook) {
      GameGlobals::g_bShowDefensePlaybook = 1;
      Controller.ReadRightAnalogPad(pad);
      own = true;
      Trace(p, "defensive strategy opened");
    } else if (own) {
      ClosePopup(GameGlobals::g_bShowDefensePlaybook);
      own = false;
    }
  }

  if (GameGlobals::g_bShowDefensePlaybook && own) {
    if (in.Pressed(kPopupClose)) {
      ClosePopup(GameGlobals::g_bShowDefensePlaybook);
      return true;
    }
    const int c = PlayChoice(Controller.GetRightAnalogButtons());
    if (c == 4) return true;
    DefenseJob::SetStrategy(p->m_team, c);
    // Closed with the stick still read, as after the offensive play call: the display's hold step
    // shows this choice and stops the reading.
    GameGlobals::g_bShowDefensePlaybook = 0;
    GameGlobals::g_bHoldDPlaybook = 1;
    if (host::traceEnabled()) host::trace("human %d pad %d: defensive strategy %d", p->m_index, pad, c);
    return true;
  }

  // Tested before the held case, so a quick tap of L2 switches to the player near the basket,
  // while a longer hold opens the icon choice.
  if (in.TappedWithin(PAD_L2, 4)) {
    Trace(p, "switch to the team-mate nearest the basket");
    Switcher(p).ChangeToClosestPlayerToBasket();
    return true;
  }
  if (in.Held(PAD_L2)) {
    IconSwitch(p, pad, in);
    return true;
  }
  if (in.Pressed(PAD_CROSS)) {
    SwitchOnDefense(p);
    in.Consume();
    return true;
  }
  // A locked defender may still switch players above, but cannot push, block, steal or help from
  // here on.
  if (p->m_personRecord.m_locked) return true;
  if (in.Pressed(PAD_CIRCLE) || skill.CheckControlBuffer(32)) {
    Trace(p, "push");
    p->m_defenseSkill->IntentionalFoul();
    return true;
  }
  if (in.Pressed(PAD_TRIANGLE) || skill.CheckControlBuffer(16)) {
    // With nobody holding the ball, as during a shot in the air, the button goes for the rebound
    // instead of the block.
    if (holder()) {
      Trace(p, "block");
      p->m_defenseSkill->BlockShot(&gameBall());
    } else {
      Trace(p, "rebound");
      skill.ReboundBall();
    }
    return true;
  }
  if (in.Pressed(PAD_SQUARE) || skill.CheckControlBuffer(128)) {
    Trace(p, "steal");
    p->m_defenseSkill->StealBall();
    return true;
  }
  if (in.HeldFor(PAD_CROSS, 18)) {
    p->m_defenseSkill->AutoDefend();
    return true;
  }
  if (in.HeldFor(PAD_R2, 18)) {
    const float away = t_Basket::GetDirectionToPlayer(p);
    // The direction from the basket is used when it lies in 0 to 180; otherwise he turns to the
    // ball.
    p->m_playerPhysic.SetTargetDirection(away >= 0.0f && away <= 180.0f ? away : t_Physic::GetBallDirection(p));
  }
  return true;
}

// A close finish is forced with R1 held, less than 168 from the basket, and the dribble still
// available. An invalid pad answers false.
bool GameControlHandler::ForcesCloseFinish(t_Player *p, int pad) {
  if (pad < 0 || pad >= soPadMgr::kPorts) return false;
  return (ulpadMgr.m_pad[pad].m_held & PAD_R1) && t_Basket::GetPlayerDistance(p) < 168.0f && p->m_personRecord.m_mayDribble;
}

// Reads the right stick's gesture: 0 for none, 1 to 4 for a quick flick by quadrant relative to
// the facing, 5 or 6 for a turn around the rim. Turns are reported while the stick is out, flicks
// when it comes back.
int GameControlHandler::InterpretRtAnalog(int pad, float facing) {
  if (pad < 0 || pad >= soPadMgr::kPorts) return 0;
  ulPad &in = ulpadMgr.m_pad[pad];
  const float r = in.m_rightDir, rm = in.m_rightMag, rm1 = in.GetMagHistory(kRightStick, 1);
  if (rm >= 0.75f) {
    // The stick has just passed 0.75: its direction becomes the start of the gesture and both
    // counters begin again.
    if (rm1 < 0.75f) {
      s_spinDir = r;
      s_spinFrames = s_jukeFrames = 0;
    }
    float w = r, diff = std::fabs(r - s_spinDir);
    // Unwraps a turn that crosses 0. From 350 to 80 the difference 270 becomes 90 and w becomes
    // 440, so it counts as a turn upward and gives 6; without this the direction would come out
    // reversed.
    if (diff > 180.0f) {
      diff = 360.0f - diff;
      w = s_spinDir > 180.0f ? r + 360.0f : r - 360.0f;
    }
    if (diff > 80.0f && s_spinFrames < 20) {
      const int result = w < s_spinDir ? 5 : 6;
      s_spinDir = w;
      // A value of 10 is above the limit of 8 tested on release, so letting go after a turn is not
      // also read as a flick.
      s_jukeFrames = 10;
      s_spinFrames = 0;
      return result;
    }
    ++s_spinFrames;
    ++s_jukeFrames;
    s_lastDir = w;
    return 0;
  }
  if (s_jukeFrames <= 0) return 0;
  // A flick is accepted on the first tick back under 0.75, after fewer than 8 counted ticks
  // outside, and if the stick strayed less than 30 from where it started.
  if (rm1 >= 0.75f && s_jukeFrames < 8) {
    float diff = std::fabs(s_spinDir - s_lastDir);
    if (diff > 180.0f) diff = 360.0f - diff;
    if (diff < 30.0f) {
      // The stick's direction is first made relative to the camera and then compared with the
      // facing, so the same flick means a different move when the player faces another way.
      const int result = 1 + t_Physic::GetQuadrant(t_Physic::GetNormalDirection(facing, CameraMgr.GetRelDir(s_spinDir)));
      s_spinDir = r;
      s_jukeFrames = 0;
      return result;
    }
  }
  // Reached when the stick came back too late or too crooked for a flick; the gesture is forgotten
  // so it cannot match later.
  s_spinDir = s_lastDir = 0.0f;
  s_spinFrames = s_jukeFrames = 0;
  return 0;
}
