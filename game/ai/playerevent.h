// The frame-event and end callbacks that end or continue a player's own body actions: catches,
// landings, pivots, falls and get-ups, fakes and dribble moves, screens, pushes and celebrations.
// The action starters install them in the player's event watcher; they run in the first player
// pass, before the player's physics of the same tick.
#pragma once

class t_Player;

void fe_DefaultEndFrame(t_Player *player);
void fe_PickEndFrame(t_Player *player);
void fe_CaughtBallFrame(t_Player *player);
void fe_LandFrame(t_Player *player);
void fe_EndPivotFrame(t_Player *player);
void fe_IntentionalFoulEndFrame(t_Player *player);
void fe_StumbleEndFrame(t_Player *player);
void fe_FallSoundFrame(t_Player *player);
void fe_FallEndFrameFrontRight(t_Player *player);
void fe_FallEndFrameSideLeft(t_Player *player);
void fe_FallEndFrameBackRight(t_Player *player);
void fe_FallEndFrameSideRight(t_Player *player);
void fe_GetupEndFrame(t_Player *player);
void fe_FakeDribbleEndFrame(t_Player *player);
void fe_CrossoverDribbleEndFrame(t_Player *player);
void fe_SpecialDribbleEndFrame(t_Player *player);
void fe_FreestyleDribbleEndFrame(t_Player *player);
void fe_SpecialEndFrame(t_Player *player);
void fe_SpecialCelebrationEndFrame(t_Player *player);
void fe_CelebrationEndFrame(t_Player *player);

// The ending most clips share: the action cleared, the animation that matches the way the physics
// moves him, facing where the clip left him, collision mode 1.
void StandardReturn(t_Player *player);
// The physics' scale and the model's translation scale back to full length.
void ResetScale(t_Player *player);
