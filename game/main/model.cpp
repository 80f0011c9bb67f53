#include "game/main/model.h"

#include "game/ai/crowdai.h"
#include "game/ai/gamestate.h"
#include "game/ai/personphys.h"
#include "game/main/shelltrace.h"
#include "game/viewer/Replay.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

// The viewers are not in the game yet: the models are counted and their animations loaded, and
// the remaining steps leave the scene as it is.
void LoadGraphics() {
  PlayerModel::s_numPlayers = 10;
  PlayerModel::s_numPlayersPerTeam = 5;
  BenchPlayerModel::s_numPlayers = 14;
  BenchPlayerModel::s_numPlayersPerTeam = 7;
  RefereeModel::s_numReferees = 3;
  AnnouncerModel::s_numAnnouncers = gameHasAnnouncers() ? 2 : 0;
  PhotogModel::s_numPhotogs = gameHasPhotogs() ? 7 : 0;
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
// ball frames); the crowd's mood follows the running match.
void UpdateModels() {
  if (GameState.IsGamePaused() || Replay::g_replay.m_playing) return;
  for (int i = 0; i < RefereeModel::s_numReferees; ++i) RefereeModel::s_refereeModel[i].Update(PersonPhysic::s_frameTime);
  SHELL_STEP(CrowdMood::Update());
}
void ReplayRecord() {}
void LoadWarmups() {}
