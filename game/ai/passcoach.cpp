#include "game/ai/passcoach.h"

#include "game/ai/player.h"

t_PassingCoach PassingCoach;

// The throw itself comes with the passing skill; the event fires once.
void fe_PassBallReleaseFrame(t_Player *player) { player->m_events.m_frameEvent = nullptr; }
