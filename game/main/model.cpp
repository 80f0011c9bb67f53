#include "game/main/model.h"

#include "game/ai/ball.h"
#include "game/ai/crowdai.h"
#include "game/ai/gamestate.h"
#include "game/ai/personphys.h"
#include "game/main/gameinit.h"
#include "game/main/shelltrace.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/Replay.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "game/ai/gameglobals.h"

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
  uint64_t &flags = BaseViewer::s_stateFlags;
  auto put = [&flags](BaseViewer::StateFlag bit, bool on) { flags = on ? flags | bit : flags & ~uint64_t(bit); };
  const Replay &replay = Replay::g_replay;
  put(BaseViewer::StateShotChart, g_gameViewer.ShotChartOn());
  put(BaseViewer::StateReplay, replay.m_playing != 0);
  put(BaseViewer::StateUserReplay, replay.m_playing && replay.m_userStarted);
  put(BaseViewer::StateManFreeThrow, GameGlobals::g_bInManFreeThrow != 0);
  put(BaseViewer::StateEndPeriod, GameGlobals::g_eendperiod != 0);
  put(BaseViewer::StatePreGame, GameState.m_state == t_GameState::PreGame);
}

void LoadAnimations() {
  PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
  PlayerModel::LoadAnimations(PlayerModel::ModelTypeGuards, pathPGPlayerAnims);
  RefereeModel::LoadAnimations(pathRefereeAnims);
  if (gameHasAnnouncers()) AnnouncerModel::LoadAnimations(pathAnnAnims);
  BenchPlayerModel::Init();
}

void InitModels() {}
void PaintPlayers() {}
void SubstitutePlayers(int team, int positions) {}
void SetPlayerPause(bool pause) {}
// Only the referees' models play their clips yet (their tip-off and gestures run on clip ends and
// ball frames); the crowd's mood follows the running match, and the viewers are updated live or from
// the replay.
void UpdateModels() {
  SHELL_STEP(UpdateViewerFlags());
  if (Replay::g_replay.m_playing) {
    SHELL_STEP(g_gameViewer.ReplayUpdate());
    return;
  }
  if (!GameState.IsGamePaused()) {
    for (int i = 0; i < PlayerModel::s_numPlayers && i < 10; ++i) PlayerModel::s_aplayermodel[i].Update(PersonPhysic::s_frameTime);
    for (int i = 0; i < RefereeModel::s_numReferees; ++i) RefereeModel::s_refereeModel[i].Update(PersonPhysic::s_frameTime);
    // Each active ball's drawn model follows its holder's hand and takes its spin.
    for (int i = 0; i <= t_Ball::g_maxActive && i <= t_Ball::kExtraBalls; ++i) {
      t_Ball &ball = t_Ball::GetBall(i);
      if (!ball.m_active) continue;
      BallModel &model = BallModel::s_ballmodel[i < BallModel::kBalls ? i : 0];
      model.m_state.m_holderModel = ball.GetBallAnchor();
      model.SetSpin(ball.m_physic.m_spinAngle, ball.m_physic.m_spinAxis);
      model.Update(PersonPhysic::s_frameTime);
    }
    SHELL_STEP(CrowdMood::Update());
  }
  SHELL_STEP(g_gameViewer.Update());
}
void ReplayRecord() {}
void LoadWarmups() {}
