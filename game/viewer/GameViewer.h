// The game viewer: the whole 3-D scene of the match. It creates one child viewer for every drawable
// group, loads them in a fixed order, and in every frame calls their updates and draws in a fixed
// order, deciding from the viewer state flags, the arena's floor-first flag and its own jumbotron
// view what is drawn when.
#pragma once

#include <cstdint>

#include "game/viewer/FrameViewer.h"

class AnnouncerViewer;
class ArenaViewer;
class BallViewer;
class BystanderViewer;
class CourtViewer;
class FreethrowGfx;
class OverlayViewer;
class PhotogViewer;
class RefereeViewer;
class TeamViewer;

class GameViewer : public FrameViewer {
 public:
  static constexpr int kReferees = 3, kAnnouncers = 2, kPhotogs = 8, kBystanders = 4;

  GameViewer() = default;
  ~GameViewer() override;
  GameViewer(const GameViewer &) = delete;
  GameViewer &operator=(const GameViewer &) = delete;

  // The frame viewer's set-up, then the child viewers (those of the courtside people when the game
  // type has them), the dissolve and the easter-egg buffers.
  bool Init() override;
  // Stadium (the home team's id), arena type, crowd texture offset and attendance.
  void SetArena(int stadium, int arenaType, int crowdOffset, int attendance);
  // Prints "gv: load" and loads every child in its order.
  void LoadModels();
  // Builds the caches after loading.
  void InitDone();

  // Live play: every child's update.
  void Update() override;
  // A replay playing: every child's replay update.
  void ReplayUpdate() override;
  // The first drawing of a frame: opens the vector-unit frame, the floor when it goes first, the
  // arena's opaque pass.
  void DrawStatic();
  // The rest of the frame: people, ball, floor, the arena's alpha pass, the jumbo view or the
  // effects, the frame's end, then the overlay.
  void Draw() override;

  void PlayerWarmups(bool on);
  // Side 0 home, 1 away; positions a bit mask of court positions (-1 all). Another side does
  // nothing.
  void SubstitutePlayers(int side, int positions);
  void Rematch();
  // The jumbotron view on for that many seconds, or off.
  void EnableJumboViewer(bool on, float seconds);
  void ShowPlayersAndBall(bool show);
  void ShowReferees(bool show);
  bool ShotChartOn() const;

  ArenaViewer *m_arena = nullptr;
  CourtViewer *m_court = nullptr;
  OverlayViewer *m_overlay = nullptr;
  TeamViewer *m_home = nullptr;
  TeamViewer *m_away = nullptr;
  RefereeViewer *m_referees[kReferees] = {};
  AnnouncerViewer *m_announcers[kAnnouncers] = {};
  PhotogViewer *m_photogs[kPhotogs] = {};
  BystanderViewer *m_bystanders[kBystanders] = {};
  BallViewer *m_ball = nullptr;
  FreethrowGfx *m_freethrow = nullptr;
  int32_t m_jumboView = 0;

 private:
  void DeleteChildren();
  // Paused by a menu: paused, and not inside a user replay.
  static bool PausedByMenu();
};
