// A soft round shadow on the floor: a square quad with a blurred-disc texture that darkens what
// lies beneath it, placed under a ball straight down when the ball is low and otherwise projected
// from a light above the court. Feet; the floor is y = 0.
#pragma once

#include "libraries/graphics/Transform.h"
#include "libraries/math/Vec3.h"

class IeShader;
class IeTexture;
class QuadMesh;

class BallShadow : public IeTransform {
 public:
  // Size sets the half-width (0.9 x size), alpha the strength (0.2 x alpha). The first shadow built
  // takes "ball.gst" from the texture pack in force; every later one shares it.
  BallShadow(float size, float alpha);
  ~BallShadow() override;
  BallShadow(const BallShadow &) = delete;
  BallShadow &operator=(const BallShadow &) = delete;

  // The projection light from the arena light's direction (normalised in place).
  static void SetLightDir(Vec3 &dir);
  // Under a ball centre given in feet.
  void setPos(const Vec3 &p);

  QuadMesh *m_mesh = nullptr;
  IeShader *m_shader = nullptr;
  IeTexture *m_texture = nullptr;
  float m_alpha = 0.0f;

  static inline Vec3 s_lpos{0.0f, 100.0f, 0.0f};
};

// A darkening material: destination - source x constant alpha, on a clamped, filtered texture
// (null when there is no texture).
IeShader *makeShadowShader(IeTexture *texture, float alpha);
