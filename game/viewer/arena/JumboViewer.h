// The jumbotron view: for a few seconds a camera of its own flies toward the arena's video board
// and the arena, the board and the crowd are drawn again from there, while the board shows the
// game picture drawn so far.
#pragma once

#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/math/Vec3.h"

class IeNode;
class IeTransform;
class Jumbotron;

class JumboViewer : public BaseViewer {
 public:
  void Update() override {}
  void Draw() override;
  // The arena root, the board (null or without its parts: a fixed target), the dome (may be null).
  void Setup(IeTransform *root, Jumbotron *board, IeNode *dome);
  // Runs the view for that many seconds (30 frames a second).
  void Start(float seconds);
  void Stop() { m_frames = 0; }
  bool Running() const { return m_frames > 0; }
  // Where the camera stands with that share s of the flight left (1 at the start, 0 at the end).
  Vec3 CameraAt(float s) const { return m_start * s + m_end * (1.0f - s); }

  IeTransform *m_root = nullptr;
  IeNode *m_dome = nullptr;
  Jumbotron *m_board = nullptr;
  Vec3 m_target{0.0f, 40.0f, 0.0f};
  Vec3 m_start;
  Vec3 m_end;
  int m_frames = 0;  // left to run
  float m_duration = 0.0f;
  IeCamera m_camera;
};
