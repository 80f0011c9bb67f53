// The balls' viewer: which of the ten balls are shown (0 the game ball); the ball models are drawn
// through it once the ball presentation exists.
#pragma once
#include <cstdint>

#include "game/viewer/BaseViewer.h"

class BallViewer : public KinematicsViewer {
 public:
  BallViewer() { g_ballViewer = this; }
  ~BallViewer() override {
    if (g_ballViewer == this) g_ballViewer = nullptr;
  }
  BallViewer(const BallViewer &) = delete;
  BallViewer &operator=(const BallViewer &) = delete;

  void Update() override {}
  void Draw() override {}
  // Ball n (0..9) shown or not; others are ignored.
  void AddBall(int n) {
    if (n >= 0 && n < kBalls) m_shown |= 1u << n;
  }
  void RemoveBall(int n) {
    if (n >= 0 && n < kBalls) m_shown &= ~(1u << n);
  }
  bool IsShown(int n) const { return n >= 0 && n < kBalls && (m_shown >> n & 1u); }

  static constexpr int kBalls = 10;
  // The one ball viewer while the game viewer has it; null otherwise.
  static inline BallViewer *g_ballViewer = nullptr;

 private:
  uint32_t m_shown = 1;  // the game ball
};
