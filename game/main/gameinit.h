// The one-time loading and the per-match reset of the game, and the program run built on them:
// start-up, the 30 Hz frame loop with its restart and quit requests, and the shut-down.
#pragma once
#include <cstdint>
#include <optional>

class LoadScreen;
class GameViewer;

extern LoadScreen loadScreen;
extern GameViewer g_gameViewer;

// The controller and multitap modules, then the sound modules.
void LoadModules();
void UpdateLoadingBar(int percent);
// Everything loaded or built once per program run.
void InitializeGame();
// The per-match reset: true from InitializeGame, false for a restart.
void ReInitGame(bool firstTime);
// Per-frame hook for hidden extras.
void UpdateGameEggs();

// An injured starter gives his place to the first healthy bench player of his position, or else to
// the first healthy bench player of any position; team 0, then team 1, slots 0 to 4.
void FixStartingLineups();

// The program run in its parts.
// Start-up, from the launch parameters to the collision registration: the loading screen is gone and
// the match is ready, paused.
void StartGame(int argc, char **argv);
// One frame of the loop.
void RunFrame();
// The requests, looked at before the first frame and after every frame: a restart is served (and
// drops a quit raised with it); false when the loop is to end.
bool ServeRequests();
// The loop: until the quit request, or after frameLimit frames. Returns the frames run.
uint64_t RunFrameLoop(std::optional<uint64_t> frameLimit);
// The shut-down, ending with the demonstration's end reason.
void ShutdownGame();

// The whole run; returns 0.
int GameMain(int argc, char **argv);
