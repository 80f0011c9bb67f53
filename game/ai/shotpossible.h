// Whether a ball handler can dunk, lay up, hook or throw an alley-oop from where he stands, against
// the defenders around him; the dunk and lay-up tests also pick the move.
#pragma once

#include "game/ai/alleyoop.h"

class t_Player;

// The dunk, lay-up and alley-oop move tables and reaches. Until the scoring moves come these are
// temporary answers: a fixed reach and a stand-in move 1.
struct t_DunkSkill {
  static float GetMaxDunkDistance(const t_Player *player);
  // A dunk of the categories (bit mask) for the player; 0 no move.
  static int GetRandomNormalDunk(t_Player *player, int categories);
};
struct t_LayupSkill {
  static int GetRandomLayup(t_Player *player, bool flag);
};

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
