// The viewers of one side's roster: a player viewer per rostered player (at most 12), the side's
// uniform, and the choice of the uniform files it wears; it binds each player viewer to the court
// or bench model of his position and rebinds them at substitutions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/player/HeadLoader.h"
#include "game/viewer/player/PlayerViewer.h"
#include "game/viewer/player/Uniform.h"

struct GamePlayerData;

class TeamViewer : public BaseViewer {
 public:
  enum Side : int32_t { Home = 0, Away = 1 };

  // (side, count, front-end flag); count 0 takes the roster count of the side's team record, and
  // more than 12 becomes 12.
  TeamViewer(Side side, int count, bool frontEnd);
  // The models its players drove drive no body any more.
  ~TeamViewer() override;

  bool Init() override;
  // Culls every player viewer.
  void Update() override;
  // Updates and draws every player viewer.
  void Draw() override;

  // Builds the side's heads (opening the head files when they are not open); release closes them.
  void LoadHeads(bool release);
  void LoadUniform();
  void LoadZRLUniform(int club);
  void LoadQVTMUniform(int team);
  void LoadSummerUniform(int club);
  void LoadAllStarUniform(int club, int rosterIndex);
  void PaintUniforms();
  void SetPlayerUniforms();
  // The tattoo file (read once), the tattoos of every roster player; release: the file goes afterwards.
  void LoadTattoos(bool release);
  void LoadWarmups();
  void RestoreGameUniform();
  // Binds every roster player to his model and paints him.
  void PaintPlayers();
  // The warm-up tops and pants on (true) or off every roster player of the side.
  void PaintWarmups(bool on);
  // Rebinds the players of the court positions and bench seats in the mask.
  void SubstitutePlayers(int positions);
  // The record of roster entry i of the side; null outside the roster.
  const GamePlayerData *PlayerData(int i) const;
  // The record of the roster player the side's line-up puts at position p (0..4 the court, 5 and
  // up the bench); null for a position or line-up entry outside the roster.
  const GamePlayerData *PlayerDataByPosition(int p) const;
  bool HasCreatedPlayers() const;

  // The data-file row of the game uniform a side wears: a league club's home, away or alternate
  // files in a league arena, its summer files elsewhere; a development-league team's; an all-star
  // player's own club's home or away files.
  static int UniformRow(int side, int club, int arenaType, bool alternate);
  // The data-file row of the side's warm-ups.
  static int WarmupRow(int side, int club);
  // The side's team colour: the team record's colour bytes and alpha 128.
  static std::array<uint8_t, 4> GetTeamColor(int side);
  // The setup's arena-type word (0 a league arena), as the shell gave it to the arena viewer.
  static int ArenaTypeWord();

  Side m_side;
  int32_t m_count;
  std::vector<PlayerViewer> m_players;  // in roster order
  Uniform m_uniform;
  HeadLoader m_headLoader;
  bool m_frontEnd;
  bool m_warmups = false;

  static int32_t s_alternateHome, s_alternateAway;
};
