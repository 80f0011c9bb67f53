// The players' frame-event callbacks: what happens at a registered frame or at the end of a clip.
#pragma once

class t_Player;

// The end of a dunk's or a special action's celebration.
void fe_SpecialCelebrationEndFrame(t_Player *player);
