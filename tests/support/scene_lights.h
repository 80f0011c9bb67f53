// The four lights the picture tests' scenes are drawn under: a light from straight above, two from the
// sides a little below the horizon and a dim fourth from above.
#pragma once

#include "libraries/graphics/Light.h"

namespace testsupport {

inline void setSceneLights(IeLight (&lights)[4]) {
  static const struct {
    float level;
    Vec3 dir;
  } kLights[4] = {{1.2f, {0, -1, 0}}, {0.8f, {-0.7f, -0.2f, -1}}, {0.6f, {0.7f, 0.2f, 1}}, {0.3f, {0, -1, 0}}};
  for (int i = 0; i < 4; ++i) {
    lights[i].setColor(kLights[i].level, kLights[i].level, kLights[i].level);
    lights[i].setDirection(kLights[i].dir);
    lights[i].setSwitch(1);
    lights[i].update();
  }
}

}  // namespace testsupport
