#include "game/main/model.h"

#include "game/ai/ball.h"
#include "game/ai/benchai.h"
#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/main/gameinit.h"
#include "game/main/shelltrace.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/Replay.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/TeamViewer.h"
#include "game/viewer/player/Uniform.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"

namespace {

constexpr int kStandClip = 286;
constexpr int kRefereeStandClip = 23;
constexpr int kAnnouncerIdleClip = 0;
constexpr int kRequestBlend = 9;  // frames

// Where the people off the court stand: x and z in inches (y kept), heading in radians.
struct Placement {
  float x, z, heading;
};
constexpr float kKeep = 1e30f;  // this coordinate stays where the model is
const Placement kRefereeSpots[2] = {{-300.0f, 300.0f, kKeep}, {kKeep, 300.0f, kKeep}};  // referees 1 and 2
// The table announcers' height is set too.
const float kAnnouncerSpots[2][3] = {{-31.0f, 10.0f, -447.0f}, {27.0f, 8.0f, -447.0f}};
const Placement kPhotogSpots[7] = {
    {-640.0f, 40.0f, 1.77f},  {640.0f, -40.0f, -1.37f}, {650.0f, -100.0f, -1.17f}, {645.0f, 80.0f, -1.87f},
    {-652.0f, 150.0f, 2.0f}, {-650.0f, -90.0f, 1.8f},  {-665.0f, 380.0f, 2.0f},
};

void place(KinematicsModel &model, const Placement &spot) {
  Kinematics *k = model.GetKinematics();
  Vec3 at = k->m_location;
  if (spot.x != kKeep) at.x = spot.x;
  if (spot.z != kKeep) at.z = spot.z;
  k->m_location = at;
  k->SetModelLocation(at);
  if (spot.heading != kKeep) k->SetOrientation(spot.heading);
}

// Requests a clip (right hand) over the standard blend, queued, and sets the model going.
void startModel(HumanModel &model, int clip) {
  SequenceInfo seq{clip, SequenceInfo::Right};
  model.PlayAnimation(seq, kRequestBlend, 0, true);
  model.GetKinematics()->Resume();
  model.m_enabled = 1;
}

int courtPlayers() { return PlayerModel::s_numPlayers < 10 ? PlayerModel::s_numPlayers : 10; }
int benchPlayers() { return BenchPlayerModel::s_numPlayers < 14 ? BenchPlayerModel::s_numPlayers : 14; }
int referees() { return RefereeModel::s_numReferees < 3 ? RefereeModel::s_numReferees : 3; }
int announcers() {
  if (!gameHasAnnouncers()) return 0;
  return AnnouncerModel::s_numAnnouncers < 2 ? AnnouncerModel::s_numAnnouncers : 2;
}

void setFlag(BaseViewer::StateFlag bit, bool on) {
  uint64_t &flags = BaseViewer::s_stateFlags;
  flags = on ? flags | bit : flags & ~uint64_t(bit);
}

// Each court player's body action and clip in the trace when they change: the gaits he walks or
// jogs in, the stops and stands.
int32_t s_tracedAction[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

void traceCourtPlayer(int i) {
  const t_Player &p = Player[i];
  const int32_t key = int32_t(p.m_action.m_type) << 16 | (p.m_action.m_animation & 0xffff);
  if (key == s_tracedAction[i]) return;
  s_tracedAction[i] = key;
  const Vec3 &at = p.m_playerPhysic.m_position;
  host::trace("player %d action %d clip %d at %.1f %.1f step %.2f", i, int(p.m_action.m_type), p.m_action.m_animation,
              at.x, at.z, p.m_playerPhysic.m_step);
}

void paintWarmups(bool on) {
  if (g_gameViewer.m_home) g_gameViewer.m_home->PaintWarmups(on);
  if (g_gameViewer.m_away) g_gameViewer.m_away->PaintWarmups(on);
}

}  // namespace

// The models are counted, the arena chosen and every viewer's models loaded; the models are not yet
// placed, painted or moved.
void LoadGraphics() {
  PlayerModel::s_numPlayers = 10;
  PlayerModel::s_numPlayersPerTeam = 5;
  BenchPlayerModel::s_numPlayers = 14;
  BenchPlayerModel::s_numPlayersPerTeam = 7;
  RefereeModel::s_numReferees = 3;
  AnnouncerModel::s_numAnnouncers = gameHasAnnouncers() ? 2 : 0;
  PhotogModel::s_numPhotogs = gameHasPhotogs() ? 7 : 0;
  // The game-setup block holds no arena-type word yet: the ordinary arena.
  SHELL_STEP(g_gameViewer.SetArena(overlay->m_teamId[0], 0, randInt(0, 1), randInt(92, 100)));
  SHELL_STEP(g_gameViewer.LoadModels());
}

void UpdateViewerFlags() {
  const Replay &replay = Replay::g_replay;
  setFlag(BaseViewer::StateShotChart, g_gameViewer.ShotChartOn());
  setFlag(BaseViewer::StateReplay, replay.m_playing != 0);
  setFlag(BaseViewer::StateUserReplay, replay.m_playing && replay.m_userReplay);
  setFlag(BaseViewer::StateManFreeThrow, GameGlobals::g_bInManFreeThrow != 0);
  setFlag(BaseViewer::StateEndPeriod, GameGlobals::g_eendperiod != 0);
  setFlag(BaseViewer::StatePreGame, GameState.m_state == t_GameState::PreGame);
}

void LoadAnimations() {
  PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
  PlayerModel::LoadAnimations(PlayerModel::ModelTypeGuards, pathPGPlayerAnims);
  RefereeModel::LoadAnimations(pathRefereeAnims);
  if (gameHasAnnouncers()) AnnouncerModel::LoadAnimations(pathAnnAnims);
  BenchPlayerModel::Init();
}

void InitModels() {
  // The update rate of every Kinematics is the display's 30 a second already.
  KinematicsModel::s_frameRateScaleGlobal = 1.0f;
  for (int i = 0; i < courtPlayers(); ++i) startModel(PlayerModel::s_aplayermodel[i], kStandClip);

  // Bench model i of each side sits on his side's bench as the roster's player i + 5. The seats'
  // front-row preference is for bench indexes 0..4, so these roster indexes never get it.
  BenchPlayerModel::ResetSeats();
  for (int i = 0; i < benchPlayers(); ++i) {
    BenchPlayerModel &model = BenchPlayerModel::s_benchPlayer[i];
    if (i < 7)
      model.AssignSeat(0, i + 5);
    else
      model.AssignSeat(1, i - 7 + 5);
    model.GetKinematics()->Resume();
    model.m_enabled = 1;
    model.PlayFluffAnimations();
  }

  for (int k = 0; k < referees(); ++k) startModel(RefereeModel::s_refereeModel[k], kRefereeStandClip);
  for (int k = 1; k < referees(); ++k) place(RefereeModel::s_refereeModel[k], kRefereeSpots[k - 1]);

  for (int k = 0; k < announcers(); ++k) {
    AnnouncerModel &model = AnnouncerModel::s_announcerModel[k];
    startModel(model, kAnnouncerIdleClip);
    Kinematics *kin = model.GetKinematics();
    const Vec3 at(kAnnouncerSpots[k][0], kAnnouncerSpots[k][1], kAnnouncerSpots[k][2]);
    kin->m_location = at;
    kin->SetModelLocation(at);
  }

  if (gameHasPhotogs())
    for (int k = 0; k < PhotogModel::s_numPhotogs && k < 7; ++k) place(PhotogModel::s_photogModel[k], kPhotogSpots[k]);

  BallModel::s_ballmodel[0].m_enabled = 1;
}

void PaintPlayers() {
  if (g_gameViewer.m_home) g_gameViewer.m_home->PaintPlayers();
  if (g_gameViewer.m_away) g_gameViewer.m_away->PaintPlayers();
}

void SubstitutePlayers(int team, int positions) {
  g_gameViewer.SubstitutePlayers(team, positions);
  // The recorded frames show the players who left the court.
  Replay::g_replay.Reset();
}

void SetPlayerPause(bool pause) {
  auto apply = [pause](KinematicsModel &model) {
    if (pause)
      model.GetKinematics()->Pause();
    else
      model.GetKinematics()->Resume();
  };
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer)
    if (p->m_model) apply(*p->m_model);
  for (int k = 0; k < referees(); ++k) apply(RefereeModel::s_refereeModel[k]);
  for (int k = 0; k < announcers(); ++k) apply(AnnouncerModel::s_announcerModel[k]);
  apply(BallModel::s_ballmodel[0]);
  setFlag(BaseViewer::StatePaused, pause);
}

void AdvanceModels(float dt) {
  for (int i = 0; i < courtPlayers(); ++i) {
    PlayerModel::s_aplayermodel[i].Update(dt);
    if (host::traceEnabled()) traceCourtPlayer(i);
  }
  // Half of the bench a frame, each over two frames' time.
  const int parity = int(FrameViewer::s_frame & 1);
  for (int i = parity; i < benchPlayers(); i += 2) BenchPlayerModel::s_benchPlayer[i].Update(2.0f * dt);
  for (int k = 0; k < referees(); ++k) RefereeModel::s_refereeModel[k].Update(dt);
  for (int k = 0; k < announcers(); ++k) AnnouncerModel::s_announcerModel[k].Update(dt);
  // Each active ball's drawn model follows its holder's hand and takes its spin.
  for (int i = 0; i <= t_Ball::g_maxActive && i <= t_Ball::kExtraBalls; ++i) {
    t_Ball &ball = t_Ball::GetBall(i);
    if (!ball.m_active) continue;
    BallModel &model = BallModel::s_ballmodel[i < BallModel::kBalls ? i : 0];
    model.m_holderModel = ball.GetBallAnchor();
    model.SetSpin(ball.m_physic.m_spinAngle, ball.m_physic.m_spinAxis);
    model.Update(dt);
  }
}

// Paused, only the viewers run (menus and overlays stay live); in a replay the recorded frame drives
// every model.
void UpdateModels() {
  SHELL_STEP(UpdateViewerFlags());
  if (Replay::g_replay.m_playing) {
    SHELL_STEP(Replay::g_replay.PlayFrame(-1.0f));
    SHELL_STEP(g_gameViewer.ReplayUpdate());
    return;
  }
  if (GameState.IsGamePaused()) {
    SHELL_STEP(g_gameViewer.Update());
    return;
  }
  SHELL_STEP(benchAI.Update());
  SHELL_STEP(CrowdMood::Update());
  SHELL_STEP(ArenaViewer::SetCrowdMood(CrowdAI::GetMoodLevel()));
  AdvanceModels(BaseViewer::s_deltaTime);
  SHELL_STEP(g_gameViewer.Update());
}

void ReplayRecord() { Replay::g_replay.RecordFrame(); }

void LoadWarmups() {
  Replay::g_replay.m_warmups = 1;
  Uniform::s_scratch = Replay::g_replay.m_buffer;
  Uniform::s_scratchSize = size_t(Replay::g_replay.m_capacity) * Replay::kBytesPerFrame;
  g_gameViewer.PlayerWarmups(true);
  paintWarmups(true);
}

void RemoveWarmups() {
  g_gameViewer.PlayerWarmups(false);
  paintWarmups(false);
  Replay::g_replay.m_warmups = 0;
}
