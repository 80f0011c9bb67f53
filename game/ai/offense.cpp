#include "game/ai/offense.h"

OffenseManager *GetOffenseManager() {
  static OffenseManager s_manager;
  return &s_manager;
}
