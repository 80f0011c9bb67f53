// The viewers of one team's roster. So far it answers which player record stands at a court
// position; the player viewers, uniforms and heads come with the players' presentation.
#pragma once

#include <vector>

#include "game/viewer/BaseViewer.h"

struct GamePlayerData;
class PlayerViewer;

class TeamViewer : public BaseViewer {
 public:
  enum Side : int32_t { Home = 0, Away = 1 };

  // (side, count, front-end flag); count 0 takes the roster count of the side's team record.
  TeamViewer(Side side, int count, bool frontEnd) : m_side(side), m_count(count), m_frontEnd(frontEnd) {}

  void Update() override {}
  void Draw() override {}

  void LoadHeads(bool away) {}
  void LoadUniform() {}
  void LoadTattoos(bool away) {}
  void LoadWarmups() {}
  void RestoreGameUniform() {}
  // Re-binds the viewers of the court positions in the mask (-1 all).
  void SubstitutePlayers(int positions) {}
  // Binds the side's court models to their players: each gets his head animator.
  void PaintPlayers();
  // The warm-up tops and pants on (true) or off every roster player of the side.
  void PaintWarmups(bool on) { m_warmups = on; }
  // The record of the roster player the side's line-up puts at position p (0..4 the court, 5 and
  // up the bench); null for a position or line-up entry outside the roster.
  const GamePlayerData *PlayerDataByPosition(int p) const;

  Side m_side;
  int32_t m_count;
  bool m_frontEnd;
  bool m_warmups = false;
  std::vector<PlayerViewer *> m_players;  // in roster order
};
