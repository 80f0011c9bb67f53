#pragma once

#include "libraries/graphics/Transform.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

// One light, fed into a renderer light slot with useLight. It draws nothing.
class IeLight : public IeTransform {
 public:
  // Only ambient and directional lights reach the renderer.
  enum Type : int32_t { Ambient = 0, Directional = 1, Point = 2, Spot = 3 };

  // A white light of intensity 1 shining straight down.
  IeLight() = default;
  explicit IeLight(Type type) : m_type(type) {}

  void setColor(float r, float g, float b) { m_color = {r, g, b}; }
  // Normalised; a length of 1e-6 or less stores (0, 0, 0).
  void setDirection(const Vec3 &d) { m_direction = d.normalizedOrZero(); }
  void setDirection(float x, float y, float z) { setDirection(Vec3(x, y, z)); }
  void setSwitch(int on) { m_switch = on; }

  // The transform's update, then the world position (point and spot lights)
  // and the world direction (directional and spot lights, not renormalised).
  void update() override;
  void draw(IeRenderVU *renderer) override {}
  // Ambient: colour and intensity into the slot; directional: also the
  // world direction of the last update. Other kinds leave the slot alone.
  void useLight(IeRenderVU *renderer, int slot) const;

  Type type() const { return m_type; }
  const ColorRGB &color() const { return m_color; }
  float intensity() const { return m_intensity; }
  int switchWord() const { return m_switch; }
  const Vec3 &position() const { return m_position; }
  const Vec3 &direction() const { return m_direction; }
  const Vec3 &worldPosition() const { return m_worldPosition; }
  const Vec3 &worldDirection() const { return m_worldDirection; }

 private:
  Type m_type = Directional;
  ColorRGB m_color = ColorRGB::WHITE;
  float m_intensity = 1.0f;
  int32_t m_switch = 1;
  Vec3 m_position;
  Vec3 m_direction{0, -1, 0};
  Vec3 m_worldPosition;
  Vec3 m_worldDirection;
};
