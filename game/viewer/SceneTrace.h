// Where the match's people and things land in the picture: after every frame's drawing the game
// viewer records the camera and the screen positions of the ten court players' chests, the game
// ball and the two rims; when the display writes a capture, the record of the picture it shows
// goes to the trace as one line:
//
//   scene FRAME camera EX EY EZ DX DY DZ fov F h0 X Y D .. h4 .. a0 .. a4 .. ball .. rim0 .. rim1 ..
//     jerseys RRGGBB RRGGBB
//
// (eye in feet, the unit look direction, the horizontal field of view in degrees; h0..h4 the home
// players by court position, a0..a4 the away players; X Y in pixels from the top left, D the depth in
// feet; "off" for a point the picture does not show: outside it, behind the camera, or not drawn;
// last the home and away jerseys' cloth colour, the middle of the front of each side's jersey image, in hex).
#pragma once

#include <cstdint>
#include <string>

#include "libraries/math/Vec3.h"

class GameViewer;

class SceneTrace {
 public:
  static constexpr int kPoints = 13;  // h0..h4, a0..a4, ball, rim0, rim1
  static constexpr int kBall = 10, kRim = 11;

  struct Point {
    bool onScreen = false;
    float x = 0.0f, y = 0.0f, depth = 0.0f;
  };
  struct Scene {
    bool valid = false;
    Vec3 eye, dir;
    float fov = 0.0f;
    Point points[kPoints];
    uint32_t jersey[2] = {};  // home, away: 0xRRGGBB
  };

  // The frame the game viewer has just drawn, into the record of the buffer it went to.
  static void Record(const GameViewer &viewer);
  // What the display shows now: the record of the buffer not being drawn.
  static const Scene &Shown();
  // The capture listener: the shown record's line, when tracing.
  static void Captured(uint64_t frame, const std::string &file);
  static std::string Line(uint64_t frame, const Scene &scene);
  static const char *PointName(int i);
  // Forgets both records (a new display).
  static void Reset();

  // Where a point (feet) lands in the picture of the scene camera.
  static Point Project(const Vec3 &feet);

 private:
  static Scene s_scene[2];  // by the display's frame-counter parity at drawing
};
