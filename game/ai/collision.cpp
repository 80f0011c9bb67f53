#include "game/ai/collision.h"

CollisionDetection g_collisionDetection;
