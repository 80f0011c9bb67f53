// Whether a ball handler can dunk, lay up, hook or throw an alley-oop from where he stands, against
// the defenders around him; the dunk and lay-up tests also pick the move.
#pragma once

#include "game/ai/alleyoop.h"
#include "game/ai/dunk.h"
#include "game/ai/layup.h"

class t_Player;

bool IsHookShotPossible(t_Player *player);
// The dunk drawn (non-zero) when one fits; forced past the traffic checks.
int IsDunkPossible(t_Player *player, bool force);
// The lay-up drawn (non-zero) when one fits; forced: 1.
int IsLayupPossible(t_Player *player, bool force);
bool IsAlleyOopPossible(t_Player *passer, t_Player *receiver);

// The fit tests without the move draw (the draw picks the clip only).
bool DunkFits(t_Player *player, bool force);
bool LayupFits(t_Player *player);
// The dunk categories a player's dunk-kind bits allow.
int DunkCategories(const t_Player *player);
