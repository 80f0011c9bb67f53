// The ten players of the match (index = team x 5 + court position).
#pragma once

#include "game/ai/person.h"

class t_Player : public Person {
 public:
  // Per match: every player set up from the game-setup block; the flag chooses the arcade rating
  // tables.
  static void InitPlayers(bool arcadeRatings) {}
  // The two per-tick passes over all players.
  static void ProcessPlayers(bool firstPass) {}
  // Registers every player with collision detection.
  static void AddToCollision() {}
};

constexpr int kPlayers = 10;
extern t_Player Player[kPlayers];
