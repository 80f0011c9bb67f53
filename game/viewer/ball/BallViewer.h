// The balls' viewer: draws each shown ball (0 the game ball, 1 to 9 the warm-up's balls) from its
// ball model with a sphere mesh chosen by the camera's distance, together with its mirror image in
// the floor.
#pragma once
#include <cstdint>

#include "game/viewer/BaseViewer.h"

class IeLODSwitch;

class BallViewer : public KinematicsViewer {
 public:
  static constexpr int kBalls = 10;

  BallViewer() { g_ballViewer = this; }
  ~BallViewer() override {
    if (g_ballViewer == this) g_ballViewer = nullptr;
  }
  BallViewer(const BallViewer &) = delete;
  BallViewer &operator=(const BallViewer &) = delete;

  // The four game-ball meshes from the ball texture pack, in a level-of-detail switch.
  bool Init() override;
  void Update() override {}
  void Draw() override;
  // Places the switch for ball i (the game ball's model for 10 and up).
  void UpdateBall(int i);

  // Ball n (0..9) shown or not; others are ignored.
  void AddBall(int n) {
    if (n >= 0 && n < kBalls) m_activeMask |= 1 << n;
  }
  void RemoveBall(int n) {
    if (n >= 0 && n < kBalls) m_activeMask &= ~(1 << n);
  }
  bool IsShown(int n) const { return n >= 0 && n < kBalls && (m_activeMask >> n & 1); }

  // A ball nearer the camera than this (feet) is not drawn, only its reflection.
  static constexpr float kNearCut = 2.5f;

  // The one ball viewer while the game viewer has it; null otherwise.
  static inline BallViewer *g_ballViewer = nullptr;

  int32_t m_activeMask = 1;  // bit i: ball i is drawn
  IeLODSwitch *m_lod = nullptr;
};
