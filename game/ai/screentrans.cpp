#include "game/ai/screentrans.h"

ScreenTransition transition;
