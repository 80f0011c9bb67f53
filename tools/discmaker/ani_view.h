#pragma once
// A look at an authored clip: the body drawn as a stick figure, front and side by side, one
// picture a frame, so that a person can check any clip's motion by eye.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/discmaker/ani_writer.h"

namespace dm {

constexpr int kViewWidth = 512, kViewHeight = 256;

// World positions (inches) of every joint of a clip at one frame, from the rest skeleton of the
// model set (22 joints for players and referees, 9 for announcers).
std::vector<std::array<float, 3>> clipJointPositions(const AniClip &clip, int bones, int frame);

// Where a clip's views sit in its pictures: one scale and one floor line for the whole clip, each
// view centred on the clip's extent across it, so that a jump, a dunk or a fall is seen whole and
// the floor stays put from frame to frame.
struct ClipFraming {
    float scale = 1;             // pixels an inch
    float centre[2] = {0, 0};    // inches across the front view (x) and the side view (z)
    int floorY = 0;              // picture row of the floor
    // The pixel of a world position in view 0 (front, left half) or 1 (side, right half).
    std::pair<int, int> screen(const std::array<float, 3> &p, int view) const;
};
ClipFraming frameClip(const AniClip &clip, int bones);

// The picture of one frame: RGB, kViewWidth x kViewHeight; the front view on the left, the side
// view on the right, the floor below the figure.
std::vector<uint8_t> drawClipFrame(const AniClip &clip, int bones, int frame);
std::vector<uint8_t> drawClipFrame(const AniClip &clip, int bones, int frame, const ClipFraming &framing);

// Writes DIR/clip_<type>_<id>_<frame>.png for every frame of an animation id, making DIR when it is
// missing; false with a reason.
bool viewClip(int modelType, int id, const std::string &dir, std::string &error);

}  // namespace dm
