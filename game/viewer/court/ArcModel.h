// The free-throw shot arc: a parabola in its own frame (feet; the path runs along +z from the
// release end at z = 0 toward the basket, y up) from the release height through an apex to an end
// point, and the launch speed and elevation the ball is given from it. The bubbles that show it
// come with the free-throw display.
#pragma once

#include "libraries/math/Vec3.h"

class ArcModel {
 public:
  enum ArcType { ArcBubbles = 0, ArcBeam = 1, ArcRibbon = 2 };
  enum DrawMode { DrawHidden = 0, DrawPower = 1, DrawTimed = 2, DrawFix = 3, DrawResult = 4, DrawCycle = 5 };
  static constexpr int kPathPoints = 30;
  static constexpr float kGravity = 32.125f;  // feet per second squared

  ArcModel(ArcType type, int, float);

  void setHeights(float release, float apex, float end);
  void setDistance(float d);
  void setCutoff(float c) { m_cutoff = c; }
  void setPerfect(bool perfect);
  void setPower(float p1, float p2, float factor) {
    m_power1 = p1;
    m_power2 = p2;
    m_powerFactor = factor;
  }
  void setDrawMode(DrawMode mode, int counter);
  void reset() {
    m_drawMode = DrawCycle;
    m_dirty = 1;
    m_counter = 0;
  }
  // Speed (feet per second) and elevation (degrees) of the launch.
  void getTrajectory(float &speed, float &elevation) const;

  void calcPath();
  void setTrajectory();
  void buildArc() {
    calcPath();
    m_dirty = 0;
  }

  ArcType m_type;
  DrawMode m_drawMode = DrawCycle;
  Vec3 m_path[kPathPoints];
  Vec3 m_start, m_end;
  int m_counter = 0;
  int m_powerScale = 105;
  int m_dirty = 0;
  int m_perfect = 0;
  float m_powerFactor = 0.0f, m_power1 = 0.0f, m_power2 = 0.0f;
  float m_cutoff = 0.5f;
  float m_apex = 0.0f;
  float m_distance = 13.75f;
  float m_slope = 0.0f;
  float m_apexDistance = 0.0f;
  float m_timeToApex = 0.0f, m_horizontalSpeed = 0.0f, m_verticalSpeed = 0.0f;
};
