// The on-screen display and menu glue: once per frame, the overlays, pop-ups and menu screens get
// the match values and the controllers' buttons.
#pragma once

void UpdateOSD();
// Menu key handling for one controller: a held button acts at once, repeats 6 frames later, then
// every 4 frames five times, then every 2 frames.
void OperateMenuSystem(int pad, unsigned short newPresses, unsigned short held, int team);
// Carries out a screen's action code.
void handleAction(int code);
// A paused match leaves its open screen for the user's replay control, as the practice pause
// screen's replay entry does; nothing when the match is not paused or a display layer is up.
void OpenUserReplay();
