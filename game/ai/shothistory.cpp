#include "game/ai/shothistory.h"

t_ShotHistory ShotHistory;
