// The demonstration-disc library: how a demonstration learns the launch parameters the disc menu
// chose, and how it hands control back with an end reason.
//
// On the PC the parameters come from the launch options of hoopdemo (host::settings(), which has
// already checked them: a bad argument printed the usage and stopped the program with status 2).
#pragma once
#include <cstdint>

// End reasons handed back to the disc menu.
enum {
  SCE_DEMO_ENDREASON_ATTRACT_INTERRUPTED = 0,
  SCE_DEMO_ENDREASON_ATTRACT_COMPLETE = 1,
  SCE_DEMO_ENDREASON_PLAYABLE_INACTIVITY_TIMEOUT = 2,
  SCE_DEMO_ENDREASON_PLAYABLE_GAMEPLAY_TIMEOUT = 3,
  SCE_DEMO_ENDREASON_PLAYABLE_COMPLETE = 4,
  SCE_DEMO_ENDREASON_PLAYABLE_QUIT = 5,
};

// Fills the eight launch parameters: language, aspect, play mode (1 attract, 0 playable), inactivity
// time-out and game-play time-out in seconds, media type (0 CD, 1 DVD), master volume scale (0..10 on
// the menu) and directory sector. Returns 0.
int sceDemoStart(int argc, char **argv, uint16_t *language, uint16_t *aspect, uint16_t *playMode,
                 uint16_t *toInactive, uint16_t *toGamePlay, uint16_t *mediaType, uint16_t *masterVolScale,
                 uint16_t *dirSector);

// Ends the demonstration with an end reason code (0..5). Prints "END_REASON <code>"; with
// --exit-with-reason the process exits at once with status 10 + code, as the console never returns
// from this call; otherwise it returns and the program ends normally.
void sceDemoEnd(int reason);

namespace demo {

// The code of the last sceDemoEnd, -1 before any.
int lastEndReason();
// Forgets it (tests).
void resetEndReason();

}  // namespace demo
