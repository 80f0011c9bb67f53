// The glue between the game objects and the character models: loading, placing and advancing every
// animated model.
#pragma once

void LoadGraphics();
void LoadAnimations();
// Called at start-up and on every restart.
void InitModels();
void PaintPlayers();
// Positions is a bit mask of court positions; -1 all.
void SubstitutePlayers(int team, int positions);
void SetPlayerPause(bool pause);
// Copies the match's replay, free-throw, period-end, pre-game and shot-chart state into the viewer
// state flags.
void UpdateViewerFlags();
// The frame's model step.
void UpdateModels();
// Its animated models: the court players, half of the bench (by the frame's parity, over twice the
// time), the referees, the table announcers and every active ball, by a frame's time step.
void AdvanceModels(float dt);
// Records the frame for the replay, once per frame after drawing.
void ReplayRecord();
// The warm-up uniforms on (replay recording pauses while they are worn) and off again.
void LoadWarmups();
void RemoveWarmups();
