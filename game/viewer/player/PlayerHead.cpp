#include "game/viewer/player/PlayerHead.h"

void PlayerHead::Update(float, HumanModel *) {}
