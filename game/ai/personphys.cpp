#include "game/ai/personphys.h"

#include "game/ai/physic.h"

bool PersonPhysic::IsAtPoint(float x, float z) const {
  return !m_active || t_Physic::CalcDistance(m_position.x, m_position.z, x, z) < m_stopRadius;
}

float PersonPhysic::CalcDirection(const Vec3 &point) const { return t_Physic::CalcDirection(m_position, point); }
float PersonPhysic::CalcDistance(const Vec3 &point) const { return t_Physic::CalcDistance(m_position, point); }
