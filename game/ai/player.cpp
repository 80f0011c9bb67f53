/*
 * Runs the players on the floor: it builds them from the line-up and roster records, links them
 * into lists, and steps them through each tick. ProcessPlayers drives the tick in two calls, the
 * first for timers, events, physics and early collision work, the second for the AI and what
 * depends on it. In the second, each player's current skill is updated, CheckAISelected settles
 * whether a pad or the computer steers him, CommonAIDataUpdate refreshes the facts decisions rest
 * on, and then his AI runs. The static loops follow m_nextPlayer from anchorPlayer, so InitPlayers
 * has to link the list before they are used.
 */
#include "game/ai/player.h"

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/court.h"
#include "game/ai/fatigue.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/padmgr.h"
#include "game/ai/passcoach.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/playcoach.h"
#include "game/ai/ranking.h"
#include "game/ai/rebound.h"
#include "game/ai/shotpossible.h"
#include "game/ai/team.h"
#include "game/ai/warmup.h"
#include "game/ai/zonemgr.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"

t_Player Player[kPlayers];

t_Player *t_Player::anchorPlayer = &Player[0];
int32_t t_Player::PlayerMinutes[2][12];
t_Player *t_Player::m_pDoubledOffPlayer = nullptr;
t_Player *t_Player::m_pDoubleTeamDefender = nullptr;
int32_t t_Player::m_bAlwaysDoubledOffPlayer = 0;
t_Player *t_Player::m_pSaveDoubleTeamDefender = nullptr;
t_Player *t_Player::m_pOpenOffPlayer = nullptr;

// Stands in for the roster ratings in arcade mode. AdjustRating turns each 99 into 100, the top of
// its scale.
const int8_t ArcadeRating[20] = {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
const int8_t ArcadePersonality[24] = {-1, 15, 0,  0,  50, 50, 99, 50, 50, 50, 99, 50,
                                      50, 50, 50, 50, 50, 99, 70, 70, 50, 50, 50, 99};

namespace {

// Game types with their own rules for the players.
constexpr uint32_t kGameTypeNoDefense = 4;   // no defence check, nobody in anybody's face
constexpr uint32_t kGameTypeFreeThrows = 6;  // only the shooter may take a pad; no fatigue

// The stand clip every model starts a match with.
constexpr int kStandClip = 286;

bool IsGameType(uint32_t type) { return overlay->m_gameType == type; }

bool InState(t_GameState::State s) { return GameState.IsState(s, 0); }

// The match states in which pads and the computer trade players.
bool InPlayStates() {
  return InState(t_GameState::InPlay) || InState(t_GameState::Inbound) || InState(t_GameState::FreeThrow) ||
         InState(t_GameState::TossBall);
}

}  // namespace

t_Player::t_Player() : Person(PersonPlayer) {
  // Points into this same object, so a bytewise copy of a player would still refer to the physics
  // of the original.
  m_physic = &m_playerPhysic;
  m_ballSkill = new BallPlayerSkill(this);
  m_defenseSkill = new DefenseSkill(this);
  m_offenseSkill = new OffenseSkill(this);
  SetPlayerSkill(m_defenseSkill);
  m_computerAI = new PlayerAI(this);
  m_humanAI = new HumanAI(this);
  // Has to follow the allocations above, because it stores m_computerAI in m_ai and hands one of
  // the three skills to SetPlayerSkill.
  ChangeAISelected(AIComputer);
  m_trackingCounter = 15;
}

// The player owns these five objects. m_ai, m_skill and m_currentSkill only alias them and must
// not be deleted as well.
t_Player::~t_Player() {
  delete m_humanAI;
  delete m_computerAI;
  delete m_ballSkill;
  delete m_defenseSkill;
  delete m_offenseSkill;
}

bool t_Player::IsOnOffense() const { return m_team == GameState.m_offenseTeam; }

void t_Player::ClearAIData() {
  m_inPosition = m_clearPath = m_insideCounter = m_dunkPossible = m_layupPossible = m_atTarget = 0;
  m_myDefender = m_fastBreakHelpTarget = m_fastBreakCover = m_cutOffDefender = nullptr;
  m_faceOpponent = m_faceOpponentBall = m_passReceiver = m_trackedOpponent = nullptr;
  m_shotPercentage = m_standingWithBall = m_bestPassScore = m_noGap = m_blocked = m_blockedTicks = 0;
}

void t_Player::Init(PlayerModel *model, int team, int index) {
  Person::Init(model, index);
  m_personRecord.m_targetBall = &t_Ball::g_gameBall;
  m_team = team;
  // The index runs over both teams, so index 7 is position 2 of its team.
  m_position = index % 5;
  m_playerPhysic.Init(this);
  m_action.Init(this);
  m_events.Init(this);
  m_tasks.Init(this);
  m_ballSkill->Init();
  m_defenseSkill->Init();
  m_offenseSkill->Init();
  m_head.Init(this);
  m_streak.ResetHot();
  m_streak.ResetCold();
  m_switchedManIGuard = m_switchedManGuardingMe = nullptr;
  m_ai = nullptr;
  m_preferredController = -1;
  // ChangeAISelected returns early when the detailed role is unchanged. Plain AIComputer is none
  // of the roles it compares with, so the call below goes through and installs a skill even when
  // Init runs again on a used player.
  m_aiType = AIComputer;
  m_pad = -1;
  ChangeAISelected(AIComputer);
  m_inKeyClock.Init(150);
  m_backToBasketClock.Init(270);
  m_rotating = 0;
  m_pDoubledOffPlayer = m_pDoubleTeamDefender = m_pSaveDoubleTeamDefender = m_pOpenOffPlayer = nullptr;
  m_bAlwaysDoubledOffPlayer = 0;
  m_trackingCounter = 15;
  m_state[1] = 0;
  ClearAIData();
  m_doubleTeamRank = m_ballRank = 0;
  m_reboundWord = 0;
  m_behindArc = 0;
}

void t_Player::Setup(bool arcade) {
  Person::Setup();
  SetAttributes(arcade);
  m_playerPhysic.SetChangeAction(ChangeAction);
  m_streak.ResetHot();
  m_streak.ResetCold();
}

// Binds the player to the roster entry his position has in the line-up. What is kept are pointers
// into the shared records, so nothing is written back, and a changed line-up takes effect only
// when this runs again.
void t_Player::SetAttributes(bool arcade) {
  const int16_t slot = overlay->m_teamInfo[m_team].m_lineup[m_position];
  // A line-up entry outside the roster (a damaged team record) falls back to the first slot.
  m_rosterSlot = slot >= 0 && slot < kRosterSize ? slot : 0;
  m_record = &overlay->m_playerInfo[m_team][m_rosterSlot];
  m_gameStats = &overlay->m_playerGameStat[m_team][m_rosterSlot];
  m_minutesEntry = &PlayerMinutes[m_team][m_rosterSlot];
  m_ranks = RankingManager.Get(m_team, m_position);
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(m_record);
  // Tendencies come from the roster record in arcade mode too; only ratings and personality are
  // replaced below.
  m_tendencies = bytes + 44;
  if (arcade) {
    m_ratings = ArcadeRating;
    m_personality = ArcadePersonality;
  } else {
    m_ratings = reinterpret_cast<const int8_t *>(bytes);
    m_personality = reinterpret_cast<const int8_t *>(bytes + 20);
  }
}

// Maps a rating of 50 to 99 onto 2 to 100 in steps of two: 75 gives (75 - 49) * 2 = 52. Anything
// under 50 counts as 50 and gives 2, so the result is never zero.
int t_Player::AdjustRating(int rating) { return (clamp(rating, 50, 99) - 49) * 2; }

int t_Player::Height() const { return m_record ? m_record->m_height : 0; }

// Team 1 starts at Player[5], so with five or fewer players in the match it has no first player
// and the result is null, as it is for a team number other than 0 or 1.
t_Player *t_Player::FirstOfTeam(int team) {
  const int first = team * 5;
  return team >= 0 && team < 2 && first < PlayerModel::s_numPlayers ? anchorPlayer + first : nullptr;
}

void t_Player::InitPlayers(bool arcade) {
  int n = PlayerModel::s_numPlayers;
  if (n > kPlayers) n = kPlayers;
  const int perTeam = PlayerModel::s_numPlayersPerTeam;
  for (int i = 0; i < n; ++i) {
    t_Player &p = Player[i];
    p.Init(&PlayerModel::s_aplayermodel[i], i / 5, i);
    p.Setup(arcade);
    ReInitAnimation(i, false);
    p.m_minutes = 0;
    const bool last = i == n - 1;
    p.m_nextPlayer = last ? nullptr : &Player[i + 1];
    // The teammate list is cut where the first team ends, while m_nextPlayer runs on. With ten
    // players, five a side, Player[4] has no next teammate but his next player is Player[5].
    p.m_nextTeammate = last || i == perTeam - 1 ? nullptr : &Player[i + 1];
  }
  for (auto &team : PlayerMinutes)
    for (int32_t &m : team) m = 0;
  t_Ball::g_gameBall.Init(&BallModel::s_ballmodel[0]);
  if (host::traceEnabled())
    for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer)
      host::trace("player %d team %d position %d slot %d height %d clips %d", p->m_index, p->m_team, p->m_position,
                  p->m_rosterSlot, p->Height(), p->ClipSet());
}

void t_Player::SetupPlayers(bool arcade) {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->Setup(arcade);
  RankingManager.Sort(0);
  RankingManager.Sort(1);
}

void t_Player::AddToCollision() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) g_collisionDetection.AddPerson(p, Person::CollisionCallBack);
}

void ReInitAnimation(int i, bool) {
  PlayerModel &model = PlayerModel::s_aplayermodel[i];
  SequenceInfo stand{kStandClip, SequenceInfo::Right};
  model.PlayAnimation(stand, 9, 0, true);
  model.GetKinematics()->Resume();
  model.m_enabled = 1;
}

// Returns the wished-for pad, -1 for none. With consume set the wish is used up, so a second call
// gives -1.
int t_Player::GetPreferredController(bool consume) {
  const int pad = m_preferredController;
  if (consume) m_preferredController = -1;
  return pad;
}

// The outgoing skill is reset only on a real change; setting the same skill again leaves its state
// alone.
void t_Player::SetPlayerSkill(PlayerSkill *skill) {
  if (m_currentSkill && m_currentSkill != skill) m_currentSkill->Reset();
  m_currentSkill = skill;
  m_skill = skill;
}

BallHandlerJob *t_Player::GetBallHandlerJob() const { return m_computerAI->GetBallHandlerJob(); }
DefenseJob *t_Player::GetDefenseJob() const { return m_computerAI->GetDefenseJob(); }

// Decides once a tick who steers the player. Outside the play states the present choice stands,
// apart from a missing AI being filled in. A human whose pad is gone or fails validation goes back
// to the computer; a computer player may be given a pad.
void t_Player::CheckAISelected() {
  if (!m_ai) ChangeAISelected(AIComputer);
  if (!InPlayStates()) return;
  AIType wanted = AIComputer;
  if (IsHumanPlayer()) {
    wanted = HasController() ? AIHuman : AIComputer;
    if (wanted == AIHuman && !Controller.ValidateJoyPad(this, m_pad)) {
      wanted = AIComputer;
      m_pad = -1;
    }
  } else {
    const bool mayTakePad = !IsGameType(kGameTypeFreeThrows) || FreeThrowManager.m_shooter == this;
    if (mayTakePad) {
      if (HasController()) {
        if (Controller.ValidateJoyPad(this, m_pad))
          wanted = AIHuman;
        else
          m_pad = -1;
      }
      int pad;
      // The ball holder asks for a pad through GetPlayerController first; the general search for
      // an available pad comes after it. Both return at once, since the switch to human is already
      // made.
      if (HoldsBall() && (pad = Controller.GetPlayerController(this)) != -1) {
        Controller.AssignPlayerController(this, pad);
        ChangeAISelected(AIHuman);
        return;
      }
      if (Controller.IsControllerAvailable(this)) {
        Controller.AssignPlayerController(this, Controller.GetAvailableController(this));
        ChangeAISelected(AIHuman);
        return;
      }
    }
  }
  // Called even when the kind of control is unchanged, because gaining or losing the ball, or a
  // change of possession, still calls for another skill.
  ChangeAISelected(wanted);
}

// Picks the role from three facts: human or computer, attacking or defending, with or without the
// ball. A team counts as attacking unless it is m_defenseTeam, and the ball is ignored for a
// defender.
void t_Player::ChangeAISelected(AIType type) {
  const bool offense = m_team != GameState.m_defenseTeam;
  const bool withBall = HoldsBall();
  if (type == AIComputer) {
    // On the way from human to computer, leftover pad input, queued ball moves and a pending lock
    // request are dropped so that they do not carry on under the computer.
    if (IsHumanPlayer()) {
      if (m_currentSkill) m_currentSkill->SetControlBuffer(0, 0);
      m_ballSkill->ClearMoves();
      if (m_personRecord.m_locked) m_personRecord.m_lockRequest = 0;
    }
    m_ai = m_computerAI;
    if (offense && withBall) {
      // This return and its siblings keep a repeated call from clearing the moves in progress
      // every tick.
      if (m_aiType == AIComputerBall) return;
      m_aiType = AIComputerBall;
      SetPlayerSkill(m_ballSkill);
      m_ballSkill->ClearMoves();
    } else if (offense) {
      if (m_aiType == AIComputerOffense) return;
      m_aiType = AIComputerOffense;
      SetPlayerSkill(m_offenseSkill);
    } else {
      if (m_aiType == AIComputerDefense) return;
      m_aiType = AIComputerDefense;
      SetPlayerSkill(m_defenseSkill);
    }
    return;
  }
  if (offense && !withBall) {
    if (m_aiType == AIHumanOffense) return;
    m_aiType = AIHumanOffense;
    m_ai = m_humanAI;
    SetPlayerSkill(m_offenseSkill);
  } else if (offense) {
    if (m_aiType == AIHumanBall) return;
    m_aiType = AIHumanBall;
    m_ai = m_humanAI;
    SetPlayerSkill(m_ballSkill);
    m_ballSkill->m_freshControl = 1;
  } else {
    if (m_aiType == AIHumanDefense) return;
    m_aiType = AIHumanDefense;
    m_ai = m_humanAI;
    SetPlayerSkill(m_defenseSkill);
  }
  // Reached only when the human role has really changed, so the new skill starts with an empty
  // control buffer.
  m_currentSkill->SetControlBuffer(0, 0);
  m_ballSkill->ClearMoves();
}

int NumberOfHumanPlayers() {
  int n = 0;
  for (t_Player &p : Player) n += p.IsHumanPlayer();
  return n;
}

bool TeamHasHumanPlayer(int team) {
  if (team < 0 || team > 1) return false;
  for (int i = 0; i < 5; ++i)
    if (Player[team * 5 + i].IsHumanPlayer()) return true;
  return false;
}

// Does nothing for team 1 in the game type without defence. A team with no players gives a null
// first player and the loop ends at once.
void ClearAllPlayerTasks(int team) {
  if (team == 1 && IsGameType(kGameTypeNoDefense)) return;
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) p->m_tasks.ClearAllSequence();
}

// Does nothing while the game is paused. Collision phases 0 and 1 belong to the first call and
// phase 2 to the second, so the calls must come in that order.
void t_Player::ProcessPlayers(bool firstPass) {
  if (GameState.IsGamePaused()) return;
  if (firstPass) {
    UpdateTimers();
    UpdateEvent();
    UpdatePhysic();
    UpdateCollision(0);
    UpdateCollision(1);
    return;
  }
  UpdateCollision(2);
  // Built after the last collision phase and ahead of UpdateAI, so the tables are fresh when the
  // AI makes its decisions.
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  if (InState(t_GameState::PreGame)) gWarmupMgr.Update();
  if (!IsGameType(kGameTypeFreeThrows))
    Fatigue.Update(InState(t_GameState::InPlay) || InState(t_GameState::FreeThrow) || InState(t_GameState::Inbound));
  UpdateTurbo();
  UpdateAI();
  UpdateIcons(true);
  ReboundManager.Update();
  // Runs after UpdateAI, so orders handed out here cannot reach the players' AI before its next
  // update.
  if (!IsGameType(kGameTypeNoDefense) && !IsGameType(kGameTypeFreeThrows)) PlayCoach.UpdatePlay();
}

void t_Player::UpdateTimers() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->m_currentSkill->UpdateTimers();
}

void t_Player::UpdateEvent() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->m_events.Update();
}

void t_Player::UpdatePhysic() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->m_playerPhysic.Update();
}

// Switching locks off also drops an exit still pending; switching them on leaves that field as it
// is.
void t_Player::EnableAllCollisionLocking(bool enable) {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer)
    if (LockedCollision *lock = p->m_playerRecord.m_lockedCollision) {
      lock->m_enabled = enable;
      if (!enable) lock->m_pendingExit = 0;
    }
}

void t_Player::ClearAllCollisionLocking() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) {
    LockedCollision *lock = p->m_playerRecord.m_lockedCollision;
    if (lock && p->m_personRecord.m_locked && lock->m_offenseSide) lock->ClearLockCollision();
  }
}

void t_Player::UpdateCollision(int phase) {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->m_currentSkill->CollisionAccounting(phase);
}

void t_Player::UpdateTurbo() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->m_playerPhysic.UpdateTurbo();
}

// Each player is finished before the next begins. Whoever reads another player's data sees this
// tick's values for those earlier in the list and last tick's for those later. A skill installed
// by CheckAISelected gets its first Update on the following tick.
void t_Player::UpdateAI() {
  if (!IsGameType(kGameTypeNoDefense)) DefenseJob::CheckDefense();
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) {
    p->m_currentSkill->Update();
    p->CheckAISelected();
    p->CommonAIDataUpdate();
    if (p->m_ai) p->m_ai->Update();
  }
}

void t_Player::UpdateIcons(bool showPads) {
  PlayerModel::s_numHumans = NumberOfHumanPlayers();
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) {
    PlayerModel *model = static_cast<PlayerModel *>(p->m_model);
    if (!model) continue;
    model->m_iconController = showPads ? p->m_pad : -1;
    model->m_iconOffense = p->IsOnOffense();
    model->m_iconHasBall = holder == p;
  }
}

// Counts twice: the table entry belongs to the roster slot, m_minutes to the player object,
// whoever fills it. The entry is null until SetAttributes has run.
void t_Player::UpdateMinutes() {
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) {
    if (p->m_minutesEntry) ++*p->m_minutesEntry;
    ++p->m_minutes;
  }
}

bool t_Player::IsPlayerInPosition() {
  if (IsOutsidePlayer()) return t_Court::IsOutside(this) || ZoneManager.AtCurrentOffenseZoneTarget(this);
  return t_Court::IsInside(this) || ZoneManager.AtCurrentOffenseZoneTarget(this);
}

void t_Player::CommonAIDataUpdate() {
  if (!m_active) return;
  m_atTarget = m_playerPhysic.IsAtTarget();
  if (InState(t_GameState::FreeThrow)) m_personRecord.m_singleCircle = 1;
  if (!InState(t_GameState::InPlay) && !InState(t_GameState::PreGame)) return;

  // The first limit is 65 to raise the flag and 85 to keep it, so an opponent at 70 holds it up
  // but would not raise it. This stops it flickering at the edge.
  m_faceOpponent = IsOpponentInMyFace(m_faceOpponent ? 85.0f : 65.0f, 50.0f);
  m_inPosition = IsPlayerInPosition();
  const bool offense = m_team == GameState.m_offenseTeam;
  if (offense) {
    m_myDefender = GetPlayerDefendingMe();
    BallHandlerJob *job = GetBallHandlerJob();
    job->m_shotDistanceType = m_playerPhysic.GetShotDistanceType();
    m_shotPercentage = job->GetShotPercentage();
  } else {
    // For a human defender the gap is written at the end of this function, so this test sees the
    // value of an earlier tick.
    m_noGap = GetDefenseJob()->m_gap <= 0.0f;
  }

  if (IsComputerPlayer()) {
    if (!offense) return;
    if (HoldsBall()) {
      const bool dunk = IsDunkPossible(this, false) != 0;
      const bool layup = IsLayupPossible(this, false) != 0;
      // Counts ticks in a row with a dunk or a layup possible; one tick with neither sets it back
      // to 0. Both share the count, so after three ticks of layup only, a dunk on the fourth is
      // accepted at once.
      m_insideCounter = dunk || layup ? m_insideCounter + 1 : 0;
      m_dunkPossible = dunk && m_insideCounter >= 4;
      m_layupPossible = layup && m_insideCounter >= 4;
      // Three sources in falling order of preference; the later ones are asked only when those
      // before found nobody.
      t_Player *receiver = GetBallHandlerJob()->GetBestComputerPass(false);
      if (!receiver) receiver = PassingCoach.FindBestPassReceiver(this);
      if (!receiver) receiver = Team[m_team].GetBestPasser();
      m_passReceiver = receiver;
    }
    if (PlayerModel::s_numPlayers >= 6) {
      // Width of the lane to the basket that must be free of opponents; better values narrow it.
      // With the arcade tables it is (1 - 150 / 200) * 12 + 40 = 43, less 30 for the second
      // rating, so 13. A defender in his stance makes it 37, and a human one against the ball
      // holder 45.
      float width = (1.0f - float(AdjustRating(m_ratings[3]) + m_personality[7]) / 200.0f) * 12.0f + 40.0f;
      if (AdjustRating(m_ratings[8]) >= 96) width -= 30.0f;
      if (m_myDefender &&
          m_myDefender->m_defenseSkill->ShouldPlayerBeInDefenseStance(m_myDefender == DefenseJob::m_pHelpDefender))
        width += 24.0f;
      if (HoldsBall() && m_myDefender && m_myDefender->IsHumanPlayer()) width += 8.0f;
      m_clearPath =
          GetBallHandlerJob()->GetNumberOpponentsLineOfSightColumn(t_Basket::GetPosition(), width) == 0;
      m_faceOpponentBall = IsOpponentInMyFace(m_faceOpponentBall ? 85.0f : 65.0f, 25.0f);
    }
    return;
  }

  if (HoldsBall()) {
    m_standingWithBall = !m_playerPhysic.IsMoving() && m_ballSkill->m_nonCriticalTicks >= 16;
    m_clearPath = 0;
    return;
  }
  // From here on only human defenders are left.
  if (offense) return;
  t_Player *nearest = GetClosestPlayerToPlayer(m_team ^ 1, false);
  // The tracked opponent changes only after somebody else has been nearest for 16 ticks in a row;
  // the switch comes on the next tick. Two attackers crossing therefore do not make the defender's
  // target jump. With nobody tracked yet, the nearest is taken at once.
  if (m_trackingCounter >= 16 || !m_trackedOpponent) {
    m_trackedOpponent = nearest;
    m_trackingCounter = 0;
  }
  m_trackingCounter = nearest != m_trackedOpponent ? m_trackingCounter + 1 : 0;
  // Space between the two bodies, not their centres: 60 apart with radii of 12 each leaves 36.
  // Overlapping bodies count as 0.
  float gap = t_Physic::GetPlayerDistance(this, m_trackedOpponent) - (m_radius + m_trackedOpponent->m_radius);
  if (gap < 0.0f) gap = 0.0f;
  // An opponent with a clear path to the basket is given a fixed gap of 48, however close the
  // defender stands.
  GetDefenseJob()->m_gap = m_trackedOpponent->m_clearPath ? 48.0f : gap;
}
