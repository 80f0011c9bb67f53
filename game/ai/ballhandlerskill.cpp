// The ball handler's moves other than shots and passes: the alley-oop start, the pivot, fakes and
// special dribbles, the freestyle dribble, ball protection, the ease-away from a leaning defender,
// the sideline curb and the play call.
#include <cmath>

#include "game/ai/player.h"
#include "game/ai/skill.h"

int BallPlayerSkill::AlleyOop(t_Player *) { return 0; }
