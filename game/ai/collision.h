// Contact tests between the people on the court.
#pragma once

class CollisionDetection {
 public:
  void TestCollision() {}
};
extern CollisionDetection g_collisionDetection;
