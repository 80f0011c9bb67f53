// The on-screen display and menu glue: once per frame, the overlays, pop-ups and menu screens get
// the match values and the controllers' buttons.
#pragma once

void UpdateOSD();
