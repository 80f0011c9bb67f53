/*
 * Moves a light's position and direction into world space on update, and passes its colour and
 * intensity to a renderer slot.
 */
#include "libraries/graphics/Light.h"

#include "libraries/graphics/RenderVU.h"

void IeLight::update() {
  // The base update runs first because both lines below read the world matrix.
  IeTransform::update();
  if (m_type == Point || m_type == Spot) m_worldPosition = m_position * m_worldMatrix;
  if (m_type == Directional || m_type == Spot) m_worldDirection = transformVector(m_direction, m_worldMatrix);
}

void IeLight::useLight(IeRenderVU *renderer, int slot) const {
  if (m_type == Ambient)
    renderer->setAmbientLight(slot, m_color, m_intensity);
  else if (m_type == Directional)
    renderer->setDirectionalLight(slot, m_color, m_worldDirection, m_intensity);
}
