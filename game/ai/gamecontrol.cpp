#include "game/ai/gamecontrol.h"

#include "game/ai/padmgr.h"
#include "game/ai/player.h"

GameControlHandler g_gameControlHandler;

float GameControlHandler::s_spinDir = 0.0f, GameControlHandler::s_lastDir = 0.0f;
int GameControlHandler::s_spinFrames = 0, GameControlHandler::s_jukeFrames = 0;

void GameControlHandler::Setup() { Controller.SetHandler(this); }

bool GameControlHandler::PreUpdate(t_Player *player) { return true; }

bool GameControlHandler::Update(t_Player *player, int pad) { return true; }
