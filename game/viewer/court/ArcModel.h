// The free-throw shot arc: a parabola in its own frame (feet; the path runs along +z from the
// release end at z = 0 toward the basket, y up) from the release height through an apex to an end
// point, the launch speed and elevation the ball is given from it, and its picture: two rows of
// camera-facing bubbles converging on the rim, a bright marker on each row for a power value and a
// ring when a marker sits on the perfect spot, coloured by how far the power is from perfect.
#pragma once

#include "libraries/graphics/Transform.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

class IeRenderVU;
class IeShader;
class IeSkeleton;
class IeSkin;
class IeSkinnedSkeleton;
class IeTexture;
class QuadMesh;
struct IeSkinVertexWeight;
struct Vec2;

class ArcModel : public IeTransform {
 public:
  enum ArcType { ArcBubbles = 0, ArcBeam = 1, ArcRibbon = 2 };
  enum DrawMode { DrawHidden = 0, DrawPower = 1, DrawTimed = 2, DrawFix = 3, DrawResult = 4, DrawCycle = 5 };
  static constexpr int kPathPoints = 30;
  static constexpr int kPerfectIndex = 4;     // the bubble of the perfect power
  static constexpr int kResultFrames = 21;    // the markers fade for this many drawn frames
  static constexpr float kGravity = 32.125f;  // feet per second squared

  // The sprites take "ftBall.gst" and "ftRing.gst" from the texture source in force, the beam
  // (type 1) and the ribbon (type 2) "cgrad.gst": a tube or a flat band skinned to a chain of 30
  // joints that follows the path.
  ArcModel(ArcType type, int, float);
  ~ArcModel() override;
  ArcModel(const ArcModel &) = delete;
  ArcModel &operator=(const ArcModel &) = delete;

  void setHeights(float release, float apex, float end);
  void setDistance(float d);
  void setCutoff(float c) { m_cutoff = c; }
  void setPerfect(bool perfect);
  void setPower(float p1, float p2, float factor) {
    m_power1 = p1;
    m_power2 = p2;
    m_powerFactor = factor;
  }
  // The camera's view direction: the bubbles turn to face it.
  void reOrient(const Vec3 &view);
  void setDrawMode(DrawMode mode, int counter);
  void reset() {
    m_drawMode = DrawCycle;
    m_dirty = 1;
    m_counter = 0;
  }
  // Speed (feet per second) and elevation (degrees) of the launch.
  void getTrajectory(float &speed, float &elevation) const;

  // Draws according to the draw mode and advances its counters; nothing while hidden.
  void draw(IeRenderVU *renderer) override;

  // A release height equal to the end height has no parabola: the path and the launch are kept
  // and the arc hides.
  void calcPath();
  void setTrajectory();
  void buildArc() {
    calcPath();
    if (m_track) buildTrack();
    m_dirty = 0;
  }
  // Poses the joint chain along the path: joint 0 at point 0, each next joint one segment further
  // along its parent's z axis and turned about x by the change of the path's slope.
  void buildTrack();
  // 0 at the release end, 1 at the basket end, for row true (marker 1) or false (marker 2).
  float getBallPos(bool row) const;
  int getBallIndex(float p) const;
  ColorRGB getBallColor(float p) const;
  // Where sprite i of a row stands, and its size at scale 1.
  Vec3 spritePosition(int i, bool row) const;
  static float spriteSize(int i, float scale);

  ArcType m_type;
  QuadMesh *m_ballQuad = nullptr, *m_ringQuad = nullptr;
  IeTransform *m_ballSprite = nullptr, *m_ringSprite = nullptr;
  IeShader *m_ballShader = nullptr, *m_ringShader = nullptr;
  IeShader *m_ribbonShader = nullptr;
  IeSkeleton *m_track = nullptr;
  IeSkinnedSkeleton *m_skinnedTrack = nullptr;
  IeSkin *m_trackSkin = nullptr;
  DrawMode m_drawMode = DrawCycle;
  Vec3 m_path[kPathPoints];
  Vec3 m_start, m_end;
  int m_counter = 0;
  int m_powerScale = 105;
  int m_marker1 = 0, m_marker2 = 0;
  int m_dirty = 0;
  int m_perfect = 0;
  float m_powerFactor = 0.0f, m_power1 = 0.0f, m_power2 = 0.0f;
  float m_cutoff = 0.5f;
  float m_apex = 0.0f;
  float m_distance = 13.75f;
  float m_slope = 0.0f;
  float m_apexDistance = 0.0f;
  float m_timeToApex = 0.0f, m_horizontalSpeed = 0.0f, m_verticalSpeed = 0.0f;
  float m_yaw = 0.0f;  // radians about y

 private:
  void makeSprites();
  void makeTrack();
  void bindTrack();
  void makeBeam(float halfWidth);
  void makeRibbon();
  void makeRibShader();
  // A skin on the track from strips of ribStrip, its poly group one triangle strip a strip.
  void skinTrack(int strips, int perStrip, const Vec3 *positions, const Vec3 *normals, const Vec2 *uvs,
                 const IeSkinVertexWeight *weights);
  static void ribStrip(int count, Vec3 *positions, Vec3 *normals, Vec2 *uvs, IeSkinVertexWeight *weights,
                       const Vec3 &direction, float halfWidth, float offset);
  void drawBubbles(IeRenderVU *r);
  void drawFeedback(IeRenderVU *r, bool row);
  void drawSprite(IeRenderVU *r, IeTransform *sprite, int i, bool row, float scale);
  void setBubShader(const ColorRGB &c, bool bright, float strength) { changeShader(m_ballShader, c, bright, strength); }
  void setRingShader(const ColorRGB &c, bool bright, float strength) { changeShader(m_ringShader, c, bright, strength); }
  static void changeShader(IeShader *shader, const ColorRGB &c, bool bright, float strength);
};
