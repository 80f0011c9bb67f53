/*
 * Runs a ball tick by tick: who holds it, how it moves when free, and what a basket or a miss
 * leads to. PreUpdate checks or rebuilds the predicted flight, steps a free ball's physics, places
 * its model, then runs the installed state function through t_BallAI::Update; PostUpdate goes the
 * other way and reads a held ball's position back from its model. The state functions hand over
 * from toss to tip-off to normal play, judging a make from the real ball and a miss from the
 * prediction. Attaching the ball voids the prediction.
 */
#include "game/ai/ball.h"

#include "game/ai/cammgr.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/rebound.h"
#include "game/ai/referee.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/shothistory.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/ai/tipoff.h"
#include "game/sound/Comment.h"
#include "game/sound/Voices.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"

t_Ball t_Ball::g_gameBall;
t_Ball t_Ball::g_extraBalls[t_Ball::kExtraBalls];
int32_t t_Ball::g_maxActive = 0;

namespace {

constexpr float kFaceSeconds = 0.5f;
constexpr int kAssistTicks = 30;  // a catch this recent before the shot earns the passer an assist
// Ball and prediction step the same physics from the same start, so a larger gap means something
// else has moved the ball.
constexpr float kPredictionTolerance = 0.000001f;

void PostLooseBallEvent() {
  if (!CameraMgr.IsGameCam()) CameraMgr.PostEvent(CamEvLooseBall);
}

// The technical kind outlives the violation, which the trip to the line has already cleared.
bool TechnicalPending() { return Violation.m_technical != 0; }

bool IsState(t_GameState::State state) { return GameState.IsState(state, 0); }

void ShowFace(t_Player *player, t_HeadPhysic::FacialEvent face) {
  if (player != nullptr) player->m_head.AnimateFace(face, kFaceSeconds);
}

// A field goal or last free throw declared missed: detached as a missed shot; a last free throw
// that never touched the rim stays an air ball.
void FreeThrowMissed(t_Ball *ball) {
  t_BallAI &ai = ball->m_ai;
  ai.DetachBall(t_BallAI::HoldMissedShot, t_BallAI::LooseNone);
  // Set after the detach, which overwrites the loose type with its own argument. PreUpdate leaves
  // a LooseAirFreeThrow in HoldMissedShot when it lands instead of making it loose.
  ai.m_looseType = ball->m_flight.m_rim ? t_BallAI::LooseFloor : t_BallAI::LooseAirFreeThrow;
  ai.m_made = 0;
  if (FreeThrowManager.IncrementRecordedShots()) SoundAI::FreeThrowResult(false);
}

}  // namespace

void AddGameStat(t_Player *player, int team, int id) {
  // Player and team are guarded apart: without a player the team still gets its one, and a team of
  // -1 credits the player alone.
  if (player != nullptr && player->m_gameStats != nullptr) player->m_gameStats->add(id, 1);
  if (TeamGameStat != nullptr && (team == 0 || team == 1)) TeamGameStat[team].add(id, 1);
}

// ---- t_BallAI ----

t_BallAI::t_BallAI() {
  m_passTimer.Clear();
  m_knockTimer.Clear();
}

void t_BallAI::Init(t_Ball *ball) {
  m_holdMode = HoldNone;
  m_shotType = ShotNone;
  m_shotDistance = 0;
  m_looseType = LooseNone;
  m_made = 0;
  m_airBall = 0;
  m_possessionTeam = -1;
  m_passTimer.Clear();
  m_knockTimer.Clear();
  m_holder = nullptr;
  m_refereeHolder = nullptr;
  m_sequence = nullptr;
  // DetachBall compares this with the holder's ball and Update hands it to the sequence, so Init
  // must come before both.
  m_ball = ball;
}

void t_BallAI::AttachBall(t_Player *player) {
  if (player == nullptr) return;
  m_holdMode = HoldPlayer;
  m_holder = player;
  m_refereeHolder = nullptr;
  m_shotDistance = 0;
  // DetachBall leaves this alone, so it still names the last player's side while the ball is in
  // the air.
  m_possessionTeam = player->m_team;
  m_made = 0;
  m_shotType = ShotNone;
}

// A ball in a referee's hands belongs to neither side.
void t_BallAI::AttachBall(t_Referee *referee) {
  if (referee == nullptr) return;
  m_refereeHolder = referee;
  m_holdMode = HoldReferee;
  m_shotDistance = 0;
  m_holder = nullptr;
  m_made = 0;
  m_shotType = ShotNone;
  m_possessionTeam = -1;
}

// Releases the ball from whoever has it and sets the new mode. With no holder, as for a shot in
// flight, both branches are skipped and the last touch and possession stay as they were;
// BallNormalAI relies on this to relabel a shot as missed or dead.
void t_BallAI::DetachBall(HoldMode mode, LooseType loose) {
  if (m_holder != nullptr && m_holder->m_personRecord.m_ball == m_ball) {
    m_holder->GetPersonSkill()->DetachBall(m_ball);
    // A steal or block leaves the last touch as it stands, but the possession is still recorded
    // for the holder. Both calls need m_holder, which is cleared below.
    if (loose != LooseSteal && loose != LooseBlock) GameRules.UpdateLastTouched(m_holder);
    GameRules.UpdateLastPossession(m_holder);
  } else if (m_refereeHolder != nullptr && m_refereeHolder->GetPersonSkill() != nullptr &&
             m_refereeHolder->GetPersonSkill()->m_person->m_ball == m_ball) {
    m_refereeHolder->GetPersonSkill()->DetachBall(m_ball);
  }
  if (mode == HoldLoose) PostLooseBallEvent();
  if (mode == HoldShot) {
    m_made = 0;
    // Assumed until PreUpdate sees the ball touch rim or board or drop through the rim.
    m_airBall = 1;
  }
  m_looseType = loose;
  m_holdMode = mode;
  m_holder = nullptr;
  m_refereeHolder = nullptr;
}

void t_BallAI::Update() {
  // The timers go first, so the sequence can act on a pass timer in the tick it runs out.
  m_passTimer.Decrement();
  m_knockTimer.Decrement();
  if (m_sequence != nullptr) m_sequence(m_ball);
}

// ---- t_Ball ----

t_Ball::t_Ball() {
  // Real balls sound, spin and move the baskets; prediction copies clear both flags.
  m_physic.m_soundAndSpin = 1;
  m_physic.m_basketAnimation = 1;
}

void t_Ball::Init(BallModel *model) {
  m_model = model;
  m_anchor = nullptr;
  m_active = 1;
  m_physic.Init(this);
  m_ai.Init(this);
  m_flight.Init();
  m_advance = 0;
}

void t_Ball::SetActive(bool active) {
  m_active = active ? 1 : 0;
  if (m_model != nullptr) m_model->m_enabled = m_active;
  // Searched afresh from the top, since switching off the highest ball uncovers a lower one. With
  // balls 0, 2 and 5 active, switching off 5 gives 2.
  g_maxActive = 0;
  for (int i = kExtraBalls; i >= 0; --i) {
    if (GetBall(i).m_active) {
      g_maxActive = i;
      break;
    }
  }
}

void t_Ball::AnchorBall(Person *person) { m_anchor = person != nullptr ? person->m_model : nullptr; }

bool t_Ball::IsPlayerAnchor(Person *person) const {
  // Testing the anchor for null keeps an unanchored ball from matching a person who has no model.
  return person != nullptr && m_anchor != nullptr && m_anchor == person->m_model;
}

void t_Ball::AttachBall(t_Player *player) {
  if (player == nullptr) return;
  m_anchor = player->m_model;
  m_ai.AttachBall(player);
  m_physic.ZeroBall();
  GameState.SetOffenseTeam(player->m_team);
  // The table describes a free ball; voiding it makes the next shot or pass predict from its own
  // release.
  m_flight.m_valid = 0;
  ReboundManager.SetActive(false);
  PassingCoach.ClearThieves();
  t_PickupSkill::Cleanup();
}

void t_Ball::AttachBall(t_Referee *referee) {
  if (referee == nullptr) return;
  m_anchor = referee->m_model;
  // As for a player, except that the offense team stays as it was.
  m_ai.AttachBall(referee);
  m_physic.ZeroBall();
  m_flight.m_valid = 0;
  ReboundManager.SetActive(false);
  PassingCoach.ClearThieves();
  t_PickupSkill::Cleanup();
}

void t_Ball::DetachBall(t_BallAI::HoldMode mode, t_BallAI::LooseType loose) {
  // Beyond t_BallAI::DetachBall this drops the anchor and resets the physics. State functions that
  // just relabel a shot in flight call m_ai.DetachBall alone.
  m_anchor = nullptr;
  m_ai.DetachBall(mode, loose);
  m_physic.ResetBall();
}

void t_Ball::PassBall(PassToExecute kind, t_BallAI::HoldMode mode, const Vec3 &target, int flightTicks,
                      int timerTicks, bool intercepted, Person *receiver) {
  // The detach comes first because it resets the physics and clears the anchor; the pass motion
  // and the receiver's anchor are then set on top. An intercepted pass is anchored to nobody.
  DetachBall(mode, t_BallAI::LooseNone);
  if (kind == PassBounce) {
    m_physic.DoCalcBouncePassBall(target, flightTicks);
  } else {
    m_physic.DoCalcPassBall(target, flightTicks);
  }
  m_physic.SetModelPosition();
  // If this runs out in live play with the ball still in HoldPass, BallNormalAI makes it a loose,
  // missed pass.
  m_ai.m_passTimer.Set(timerTicks, false);
  AnchorBall(intercepted ? nullptr : receiver);
}

int t_Ball::InitFutureBall(bool shot) {
  // Entry 0 of the table is the position after the next physics step, so m_advance is cleared to
  // keep that entry from being skipped. On the first tick the ball steps to entry 0; on the second
  // the check compares entry 0, the flight moves to entry 1 and the ball steps there.
  m_flight.CopyPhysic(&m_physic);
  m_flight.BuildFlightTable(shot);
  m_flight.m_valid = 1;
  m_advance = 0;
  return 1;
}

int t_Ball::CheckFutureBall(bool shot) {
  if (!m_advance) return 0;
  const Vec3 predicted = m_flight.GetPosition(0, t_BallFlight::kCurrentTick);
  // The current entry should be where the last step left the ball. If the table filled before the
  // ball came to rest, its last entry stops matching once the ball moves on, and that also brings
  // a new table.
  if ((predicted - m_physic.m_position).length() <= kPredictionTolerance) return 1;
  return InitFutureBall(shot);  // the ball was disturbed: predict again from where it is
}

void t_Ball::PreUpdate() {
  if (!m_active || GameState.IsGamePaused()) return;
  const bool held = (m_ai.m_holder != nullptr || m_ai.m_refereeHolder != nullptr) && m_model != nullptr &&
                    m_model->m_state.m_inHand;
  if (!held) {
    // Modes without a case, such as HoldFreeThrow and HoldTipOffToss, get no prediction here,
    // though their physics still step below.
    switch (m_ai.m_holdMode) {
      case t_BallAI::HoldShot:
      case t_BallAI::HoldMissedShot:
      case t_BallAI::HoldLastFreeThrow:
        if (!m_flight.m_valid && (IsState(t_GameState::InPlay) || IsState(t_GameState::ShotPending) ||
                                  IsState(t_GameState::PreGame) || TechnicalPending())) {
          InitFutureBall(true);
          // Done when the shot is first predicted; a rebuild through CheckFutureBall does not set
          // up the rebounders again.
          ReboundManager.Update();
          ReboundManager.SetupPlayersForRebound();
        } else {
          if (m_flight.m_valid && !m_physic.m_inNet) CheckFutureBall(true);
          // A rebuild just above has cleared m_advance, so the new table waits at entry 0 for the
          // coming step.
          if (m_advance) m_flight.Update();
          if (m_physic.m_onFloor && m_ai.m_looseType != t_BallAI::LooseAirFreeThrow)
            DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseFloor);
        }
        m_advance = 1;
        break;
      case t_BallAI::HoldLoose:
      case t_BallAI::HoldDead:
      case t_BallAI::HoldNone:
        // Loose and dead balls carry on an existing table but do not start one.
        if (m_flight.m_valid) {
          if (m_physic.m_netExit) {
            // A made ball has just dropped out of the net.
            InitFutureBall(false);
            m_physic.m_netExit = 0;
          } else {
            if (!m_physic.m_inNet) CheckFutureBall(false);
            if (m_advance) m_flight.Update();
          }
          m_advance = 1;
        }
        break;
      case t_BallAI::HoldPass:
      case t_BallAI::HoldInboundPass:
        if (!m_flight.m_valid) {
          InitFutureBall(false);
        } else {
          CheckFutureBall(false);
        }
        if (m_advance) m_flight.Update();
        m_advance = 1;
        break;
      default:
        break;
    }

    m_physic.Update();

    // A pass that strikes rim or board is missed; an inbound pass doing so starts live play.
    const int h = m_ai.m_holdMode;
    if (((h == t_BallAI::HoldPass && IsState(t_GameState::InPlay)) ||
         (h == t_BallAI::HoldInboundPass && IsState(t_GameState::Inbound))) &&
        (m_physic.m_rimContact || m_physic.m_boardContact)) {
      PassingCoach.SetMissPass(true);
      // The detach overwrites m_holdMode; h still holds the old mode, which the inbound test below
      // needs.
      DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseMissedPass);
      if (h == t_BallAI::HoldInboundPass) GameState.InitInPlay();
    }
    if (m_physic.m_rimContact || m_physic.m_boardContact || m_physic.m_throughRim) m_ai.m_airBall = 0;
    m_physic.SetModelPosition();
  }
  // Comes after the physics so that the state function judges this tick's contacts. A held ball
  // skips the physics but still gets here.
  m_ai.Update();
  // Cut to a byte, so HoldReferee, -1, is stored as 255.
  if (m_model != nullptr) m_model->m_state.m_flag2 = uint8_t(m_ai.m_holdMode & 0xff);
  if (host::traceEnabled()) {
    const Vec3 &p = m_physic.m_position;
    host::trace("ball hold %d loose %d at %.3f %.3f %.3f flight %d/%d", m_ai.m_holdMode, m_ai.m_looseType, p.x, p.y,
                p.z, m_flight.m_valid ? m_flight.m_currentTick : -1, m_flight.m_lastTick);
  }
}

void t_Ball::PostUpdate() {
  if (!m_active || GameState.IsGamePaused()) return;
  // A pass in flight is anchored to its receiver, so an anchor alone does not mean the ball is in
  // hand; the model must agree.
  if (m_anchor != nullptr && m_model != nullptr && m_model->m_holder != nullptr && m_model->m_state.m_inHand) {
    m_physic.GetModelPosition();
    m_physic.CheckForBounce();
  }
}

// ---- The game ball's state functions ----

bool BallTipOffToss(t_Ball *ball) {
  if (ball->m_ai.m_holdMode != t_BallAI::HoldTipOffToss) return false;
  // The mode stays the same; the call is there to take the ball from its holder. The toss must
  // follow it because the physics are reset, and the prediction must follow the toss to include
  // it.
  ball->DetachBall(t_BallAI::HoldTipOffToss, t_BallAI::LooseNone);
  ball->m_physic.SetNormalOffset();
  ball->m_physic.DoTipOffToss();
  ball->m_ai.SetSequence(BallTipOff);
  ball->InitFutureBall(true);
  CalculateTipOffJumpFrame(ball, 2);
  CalculateTipOffJumpFrame(ball, 7);
  return true;
}

bool BallTipOff(t_Ball *ball) {
  const t_BallPhysic &p = ball->m_physic;
  // Not yet dropping and not yet above the contact height, so the winner is not looked for. After
  // that he is sought tick by tick until AwardBallToWinner answers true.
  if (!p.IsBallDropping() && p.m_position.y <= p.m_tipOffContactHeight) {
    // PreUpdate does not move the table on in HoldTipOffToss, so it is done here.
    ball->m_flight.Update();
    return true;
  }
  if (AwardBallToWinner(ball)) ball->m_ai.SetSequence(BallNormalAI);
  ball->m_flight.Update();
  return true;
}

bool BallNormalAI(t_Ball *ball) {
  t_BallAI &ai = ball->m_ai;
  const t_BallFlight &flight = ball->m_flight;
  const int h = ai.m_holdMode;
  if (IsState(t_GameState::InPlay)) {
    if (ball->m_physic.m_throughRim) {
      // Must come before the detach, since BallShotMade reads the hold mode to tell a field goal
      // from a free throw.
      BallShotMade(ball);
      ai.DetachBall(t_BallAI::HoldDead, t_BallAI::LooseNone);
      GameState.InitShotMade();
    } else if (h == t_BallAI::HoldShot && !flight.m_made && flight.IsShotDeclaredMissed()) {
      // The prediction says the ball stays out and the flight has reached its recorded rim
      // contact, or else the board or floor, so the miss is called even if the ball is still in
      // the air. Changing to HoldMissedShot below keeps this from running again next tick.
      PostLooseBallEvent();
      t_Player *shooter = GameRules.m_lastPossession.m_player;
      const int team = GameRules.m_lastPossession.m_team;
      if (shooter != nullptr) shooter->m_streak.ShotMiss();
      if (team == 0 || team == 1) GameState.m_teamStreak[team].ResetHot();
      ai.DetachBall(t_BallAI::HoldMissedShot, t_BallAI::LooseNone);
      ai.m_made = 0;
      t_TeamShootingStrategy::ShotResult(team, 1);
      SoundAI::ShotResult(false, -1);
      voices.TriggerVoice(VoiceMissedShot, team);
      if (ai.m_shotType == t_BallAI::ShotDunk || ai.m_shotType == t_BallAI::ShotLayup)
        ShowFace(shooter, t_HeadPhysic::faceMissedDunkLayup);
    } else if (h == t_BallAI::HoldLastFreeThrow && !flight.m_made && flight.IsShotDeclaredMissed()) {
      FreeThrowMissed(ball);
    } else if (h == t_BallAI::HoldPass && ai.m_passTimer.IsTriggered()) {
      ball->DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseMissedPass);
    }
  } else if (IsState(t_GameState::FreeThrow)) {
    if (ball->m_physic.m_throughRim) {
      BallShotMade(ball);
      // BallShotMade sets m_made for field goals alone, so a made free throw is marked here.
      ai.m_made = 1;
      if (TechnicalPending()) {
        ai.DetachBall(t_BallAI::HoldDead, t_BallAI::LooseNone);
        GameState.InitInbound();
      }
    } else if (TechnicalPending() && h == t_BallAI::HoldLastFreeThrow && !flight.m_made &&
               flight.IsShotDeclaredMissed()) {
      FreeThrowMissed(ball);
      GameState.InitInbound();
    }
  }
  return true;
}

bool BallShotMade(t_Ball *ball) {
  t_BallAI &ai = ball->m_ai;
  if (Violation.IsViolationPending()) {
    switch (Violation.m_kind) {
      case t_Violation::BackToBasket:
      case t_Violation::EightSecond:
      case t_Violation::ShotClock:
      case t_Violation::OutOfBounds:
      case t_Violation::Backcourt:
      case t_Violation::OffensiveFoul:
      case t_Violation::Goaltending:  // the block skill has credited the basket itself
        // The basket does not count under these kinds: no statistic, streak or crowd of calls
        // below is reached. Another pending kind falls through and the basket stands.
        PostLooseBallEvent();
        ai.m_made = 0;
        return true;
      default:
        break;
    }
  }

  // The holder was cleared at the release, so the shooter comes from the last possession. He may
  // be null, and then the team alone is credited.
  t_Player *shooter = GameRules.m_lastPossession.m_player;
  const int team = GameRules.m_lastPossession.m_team;
  const int h = ai.m_holdMode;
  if (h == t_BallAI::HoldLoose || h == t_BallAI::HoldShot) {
    ai.m_made = 1;
    if (shooter != nullptr && shooter->m_behindArc) {
      AddGameStat(shooter, team, StatThreeMade);
      ShowFace(shooter, t_HeadPhysic::faceMade3Ptr);
    } else {
      if (ai.m_shotType == t_BallAI::ShotDunk) {
        if (shooter != nullptr && overlay != nullptr && (team == 0 || team == 1) && shooter->m_rosterSlot >= 0 &&
            shooter->m_rosterSlot < kRosterSize)
          ++overlay->m_dunksMade[team][shooter->m_rosterSlot];
        ShowFace(shooter, t_HeadPhysic::faceMadeDunk);
      } else if (ai.m_shotType == t_BallAI::ShotLayup) {
        ShowFace(shooter, t_HeadPhysic::faceMadeLayup);
      } else {
        ShowFace(shooter, t_HeadPhysic::faceMadeShot);
      }
      AddGameStat(shooter, team, StatTwoMade);
    }

    if (shooter != nullptr) shooter->m_streak.ShotMade(shooter->m_ratings ? shooter->m_ratings[19] : 0);
    if (team == 0 || team == 1) {
      // team ^ 1 is the other side: 0 gives 1 and 1 gives 0.
      t_Streak &ours = GameState.m_teamStreak[team], &theirs = GameState.m_teamStreak[team ^ 1];
      ours.ShotMade();
      theirs.ResetHot();
      ours.UnansweredAdd();
      theirs.UnansweredReset();
      ours.ContinuousAdd();
      theirs.ContinuousReset();
    }
    ShotHistory.RecordShotMade();
    t_TeamShootingStrategy::ShotResult(team, 0);

    // An assist for a team-mate's pass caught just before the shot.
    int passerPosition = -1;
    const t_Possession &previous = GameRules.m_previousPossession;
    // The shooter must have held the ball under 30 ticks: 29 can earn the assist, 30 cannot.
    // Without one, passerPosition stays -1.
    if (GameRules.m_lastPossession.m_holdTicks < kAssistTicks && Comment::g_eshot != 13 && Comment::g_eshot != 14 &&
        previous.m_team == team && previous.m_player != nullptr && previous.m_player != shooter) {
      AddGameStat(previous.m_player, team, StatAssists);
      passerPosition = previous.m_player->m_position;
    }
    SoundAI::ShotResult(true, passerPosition);
  }

  if (h == t_BallAI::HoldFreeThrow || h == t_BallAI::HoldLastFreeThrow) {
    ShowFace(shooter, t_HeadPhysic::faceMadeFreeThrow);
    if (FreeThrowManager.IncrementRecordedShots()) {
      AddGameStat(shooter, team, StatFreeThrowsMade);
      SoundAI::FreeThrowResult(true);
    }
  }
  return true;
}
