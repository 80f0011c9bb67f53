// Puts a player where a test wants him: his physics (position, target, every direction) and his
// model's kinematics, facing `heading` degrees.
#pragma once

#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "libraries/animation/Kinematics.h"

inline void PlacePlayer(t_Player &p, const Vec3 &at, float heading) {
  t_PlayerPhysic &ph = p.m_playerPhysic;
  ph.m_position = ph.m_target = at;
  ph.SetAllDirection(heading);
  ph.SetModelPosition();
  Kinematics *k = p.m_model->GetKinematics();
  k->m_location = at;
  k->SetOrientation(heading / 57.29578f);
}
