#pragma once
// A look at an authored clip: the body drawn as a stick figure, front and side by side, one
// picture a frame, so that a person can check any clip's motion by eye.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/discmaker/ani_writer.h"

namespace dm {

constexpr int kViewWidth = 512, kViewHeight = 256;

// World positions (inches) of every joint of a clip at one frame, from the rest skeleton of the
// model set (22 joints for players and referees, 9 for announcers).
std::vector<std::array<float, 3>> clipJointPositions(const AniClip &clip, int bones, int frame);

// The picture of one frame: RGB, kViewWidth x kViewHeight; the front view on the left, the side
// view on the right, the floor at the bottom.
std::vector<uint8_t> drawClipFrame(const AniClip &clip, int bones, int frame);

// Writes DIR/clip_<type>_<id>_<frame>.png for every frame of an animation id; false with a reason.
bool viewClip(int modelType, int id, const std::string &dir, std::string &error);

}  // namespace dm
