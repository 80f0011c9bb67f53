/*
 * Defines the photographers' shared models and reads a location from their kinematics.
 */
#include "game/viewer/extras/PhotogModel.h"

#include "libraries/animation/Kinematics.h"

PhotogModel PhotogModel::s_photogModel[8];
int PhotogModel::s_numPhotogs = 0;

void PhotogModel::GetLocation(Vec3 &out) const { out = GetKinematics()->GetLocationInFeet(); }
