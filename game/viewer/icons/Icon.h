// A floor icon: a textured disc on the floor under a player (feet, 0.05 above the floor) in a
// controller's colour, with an inner picture and, for some types, a spinning outer layer. The
// textures come from the icon pack that is the texture source when the first icon is made.
#pragma once

#include "libraries/graphics/Transform.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

class IeRenderVU;
class IeShader;
class IeTexture;
class QuadMesh;

class Icon : public IeTransform {
 public:
  // 0-4 the pass buttons by position, 5 own player, 6 own player with the ball, 7 own defender,
  // 8 spinner, 9 the replay cursor, 10 its outer ring alone, 11 circle with an orbiting triangle.
  enum IconType {
    IconX = 0,
    IconCircle,
    IconR2,
    IconSquare,
    IconTriangle,
    IconOffense,
    IconOffenseBall,
    IconDefense,
    IconSpinner,
    IconReplay,
    IconReplayOuter,
    IconOrbit,
  };
  // 0 additive, anything else an ordinary alpha blend.
  enum blendType { BlendAdd = 0, BlendAlpha = 1 };
  static constexpr int kTextures = 11;

  Icon(const ColorRGBA &color, IconType type, float size, blendType blend);
  ~Icon() override;
  Icon(const Icon &) = delete;
  Icon &operator=(const Icon &) = delete;

  void setType(IconType type);
  void setColor(const ColorRGBA &color);
  // Degrees a second, turned into radians a frame at the display's frame rate.
  void setSpinRates(float inner, float outer);
  void setScales(float inner, float outer) {
    m_innerScale = inner;
    m_outerScale = outer;
  }
  void setDirection(float degrees);
  // Nothing without a renderer or while disabled; the layers turn by their spin after drawing.
  void draw(IeRenderVU *renderer) override;
  void updateRot();
  void initType(IconType type);

  static void initTextures();
  // Forgets the loaded textures (the next icon loads them again).
  static void releaseTextures();

  IeTransform *m_inner = nullptr, *m_outer = nullptr;
  QuadMesh *m_innerQuad = nullptr, *m_outerQuad = nullptr;
  IeShader *m_innerShader = nullptr, *m_outerShader = nullptr;
  IeTexture *m_innerTexture = nullptr, *m_outerTexture = nullptr;
  ColorRGBA m_color;
  IconType m_type = IconX;
  float m_innerAngle = 0.0f, m_outerAngle = 0.0f;  // radians
  float m_innerSpin = 0.0f, m_outerSpin = 0.0f;    // radians a frame
  Vec3 m_offset;
  float m_innerScale = 0.8f, m_outerScale = 1.0f;
  float m_orbit = 0.0f;
  int m_enabled = 1;
  int m_layers = 1;

  // X, Circle, R2, Square, Triangle, OffStar, OffStar, DefStar, Spinner, Replay, ReplayOuter.
  static inline IeTexture *g_typeTx[kTextures] = {};
  static inline bool g_txInit = false;
};
