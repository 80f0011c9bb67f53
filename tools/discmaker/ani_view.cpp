/*
 * Draws an authored clip as stick figures, one PNG per frame, so that its motion can be judged by
 * eye. viewClip authors the clip, measures it once with frameClip and passes that framing to each
 * drawClipFrame, which keeps scale and floor steady from picture to picture. Joint places come
 * from clipJointPositions, which samples the curves and carries the rotations down a fixed rest
 * skeleton. Each picture shows two views side by side, x across on the left and z across on the
 * right.
 */
#include "tools/discmaker/ani_view.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/discmaker/ani_body.h"
#include "tools/discmaker/ani_library.h"

namespace dm {

namespace {

using V3 = std::array<float, 3>;

// In both tables a parent stands before its children, and clipJointPositions relies on that to
// work in one pass. In the body the leg offsets of 2, 17, 18 and 3 in add up to the root's height
// of 40, which puts the feet at 0.
struct RestJoint {
    int parent;
    V3 offset;  // inches from the parent, rest orientations all identity
    int side;   // 0 spine, 1 left, 2 right (for colour)
};

// The body stands on the floor with the root 40 in up, facing +z, its left side towards +x.
const RestJoint kBodyRest[kBodyBones] = {
    {-1, {0, 0, 0}, 0},   {0, {0, 3, 0}, 0},     {1, {0, 5, 0}, 0},     {2, {0, 7, 0}, 0},
    {3, {0, 8, 0}, 0},    {4, {0, 4, 0}, 0},
    {3, {2, 6, 0}, 1},    {6, {5, 0, 0}, 1},     {7, {0, -12, 0}, 1},   {8, {0, -11, 0}, 1},
    {3, {-2, 6, 0}, 2},   {10, {-5, 0, 0}, 2},   {11, {0, -12, 0}, 2},  {12, {0, -11, 0}, 2},
    {0, {4, -2, 0}, 1},   {14, {0, -17, 0}, 1},  {15, {0, -18, 0}, 1},  {16, {0, -3, 5}, 1},
    {0, {-4, -2, 0}, 2},  {18, {0, -17, 0}, 2},  {19, {0, -18, 0}, 2},  {20, {0, -3, 5}, 2},
};
const RestJoint kAnnouncerRest[kAnnouncerBones] = {
    {-1, {0, 0, 0}, 0}, {0, {0, 15, 0}, 0},  {1, {0, 12, 0}, 0},
    {1, {7, 6, 0}, 1},  {3, {0, -12, 0}, 1}, {4, {0, -11, 0}, 1},
    {1, {-7, 6, 0}, 2}, {6, {0, -12, 0}, 2}, {7, {0, -11, 0}, 2},
};

// A count other than the announcer's gets the body table, so bones must not exceed kBodyBones.
const RestJoint *restOf(int bones) { return bones == kAnnouncerBones ? kAnnouncerRest : kBodyRest; }

// The product turns by b first and then by a, so a parent's rotation goes on the left.
Quatf mul(const Quatf &a, const Quatf &b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

V3 rotate(const Quatf &q, const V3 &v) {
    const Quatf p{v[0], v[1], v[2], 0};
    // The conjugate stands in for the inverse, which holds only for a unit quaternion; sampleCurve
    // normalises its blends for this reason.
    const Quatf r = mul(mul(q, p), Quatf{-q.x, -q.y, -q.z, q.w});
    return {r.x, r.y, r.z};
}

// A curve's rotation at a frame: the keys either side, normalised linear blend on the short arc.
Quatf sampleCurve(const std::vector<AniRotKey> &keys, int frame) {
    if (keys.empty()) return {};
    // Finds the last key at or before the frame. Before the first key and after the last one that
    // key is held unblended.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
    const AniRotKey &a = keys[i];
    if (i + 1 >= keys.size() || frame <= a.frame) return {a.x, a.y, a.z, a.w};
    const AniRotKey &b = keys[i + 1];
    // With keys at frames 4 and 10, frame 7 gives 0.5. The test above leaves only frames between
    // two keys, so the divisor is positive.
    const float t = float(frame - a.frame) / float(b.frame - a.frame);
    // q and -q are the same rotation. Without the flip, a pair with opposite signs would blend the
    // long way round.
    const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
    Quatf q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
            a.w + (sign * b.w - a.w) * t};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The root's position at a frame: position keys as they stand, velocity keys summed.
V3 rootAt(const AniClip &clip, int frame) {
    if (clip.posKeys.empty()) return {0, 40, 0};
    const bool velocity = clip.translateByte == 3 || clip.translateByte == 4;
    V3 p{0, 0, 0};
    for (const AniPosKey &k : clip.posKeys) {
        // Relies on the keys being in frame order, as the loop ends at the first one past the
        // frame.
        if (k.frame > frame) break;
        // A velocity key moves the root from its own frame to the next, so the current frame's key
        // is not yet added. Keys of 2 in at frames 0, 1 and 2 put the root at 4 on frame 2, and at
        // the origin on frame 0.
        if (velocity && k.frame < frame) {
            p[0] += k.x;
            // Places are taken from the latest key without blending. Mode 5 leaves x and z at 0,
            // so only its height shows.
            p[2] += k.z;
        } else if (!velocity && clip.translateByte != 5) {
            p[0] = k.x;
            p[2] = k.z;
        }
        // The height is a place in each mode, even where x and z are velocities.
        p[1] = k.y;
    }
    return p;
}

struct Canvas {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(kViewWidth) * kViewHeight * 3, 24);
    void dot(int x, int y, const uint8_t c[3]) {
        // Points off the picture are dropped here, so line may be given ends outside it.
        if (x < 0 || y < 0 || x >= kViewWidth || y >= kViewHeight) return;
        uint8_t *p = &rgb[(size_t(y) * kViewWidth + size_t(x)) * 3];
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
    }
    void line(int x0, int y0, int x1, int y1, const uint8_t c[3]) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        // The step limit makes the loop end even for a very distant end point; such a line is cut
        // short.
        for (int guard = 0; guard < 4 * (kViewWidth + kViewHeight); ++guard) {
            dot(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            // Taken before either step, so that both tests see the same error. From (0,0) to (4,2)
            // the points are (1,1), (2,1), (3,2) and (4,2).
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
};

}  // namespace

std::vector<V3> clipJointPositions(const AniClip &clip, int bones, int frame) {
    const RestJoint *rest = restOf(bones);
    const size_t n = size_t(bones);
    std::vector<V3> pos(n);
    std::vector<Quatf> world(n);
    const V3 root = rootAt(clip, frame);
    for (int i = 0; i < bones; ++i) {
        const Quatf local = i < int(clip.curves.size()) ? sampleCurve(clip.curves[size_t(i)], frame) : Quatf{};
        const int parent = rest[i].parent;
        if (parent < 0) {
            world[size_t(i)] = local;
            pos[size_t(i)] = root;
            continue;
        }
        world[size_t(i)] = mul(world[size_t(parent)], local);
        // The offset turns with the parent's rotation, not the joint's own, so a joint's curve
        // moves only the joints below it.
        const V3 d = rotate(world[size_t(parent)], rest[i].offset);
        pos[size_t(i)] = {pos[size_t(parent)][0] + d[0], pos[size_t(parent)][1] + d[1], pos[size_t(parent)][2] + d[2]};
    }
    return pos;
}

ClipFraming frameClip(const AniClip &clip, int bones) {
    // The extent of every joint over every frame: feet (or a body on the floor) to raised hands, and
    // across each view from one end of the travel to the other.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f}, bottom = 0, top = 1;
    for (int f = 0; f <= clip.length; ++f) {
        for (const V3 &p : clipJointPositions(clip, bones, f)) {
            for (int view = 0; view < 2; ++view) {
                const float across = view == 0 ? p[0] : p[2];
                lo[view] = std::min(lo[view], across), hi[view] = std::max(hi[view], across);
            }
            // With bottom starting at 0 and top at 1, the floor is part of the picture and the
            // height is at least 1, so the scale never divides by 0.
            bottom = std::min(bottom, p[1]), top = std::max(top, p[1]);
        }
    }
    constexpr int kMargin = 8;
    constexpr float kLargest = 2.2f;  // pixels an inch when the clip leaves room
    const float halfWidth = float(kViewWidth / 2 - 2 * kMargin), height = float(kViewHeight - 2 * kMargin);
    ClipFraming fr;
    fr.scale = std::min(kLargest, height / (top - bottom));
    for (int view = 0; view < 2; ++view) {
        // Both views share the smaller scale, so the figure has one size in both. A view without
        // extent sets no limit.
        if (hi[view] > lo[view]) fr.scale = std::min(fr.scale, halfWidth / (hi[view] - lo[view]));
        fr.centre[view] = hi[view] >= lo[view] ? (lo[view] + hi[view]) / 2 : 0;
    }
    // bottom is 0 or less, so joints below the floor push the floor line up: -5 in at 2 pixels an
    // inch raises it 10 pixels.
    fr.floorY = kViewHeight - kMargin + int(std::lround(bottom * fr.scale));
    return fr;
}

std::pair<int, int> ClipFraming::screen(const std::array<float, 3> &p, int view) const {
    const int half = kViewWidth / 2;
    const float across = (view == 0 ? p[0] : p[2]) - centre[view];
    // Each view is centred in its own half: with halves of 320 pixels, view 1 is centred on 480.
    // Picture rows count downwards, so height is subtracted from the floor.
    return {view * half + half / 2 + int(std::lround(across * scale)), floorY - int(std::lround(p[1] * scale))};
}

std::vector<uint8_t> drawClipFrame(const AniClip &clip, int bones, int frame) {
    return drawClipFrame(clip, bones, frame, frameClip(clip, bones));
}

std::vector<uint8_t> drawClipFrame(const AniClip &clip, int bones, int frame, const ClipFraming &fr) {
    static const uint8_t kFloor[3] = {90, 90, 90}, kSpine[3] = {235, 235, 235}, kLeft[3] = {80, 150, 255},
                         kRight[3] = {255, 90, 80}, kRoot[3] = {255, 220, 40};
    const RestJoint *rest = restOf(bones);
    const std::vector<V3> pos = clipJointPositions(clip, bones, frame);
    Canvas c;
    const int half = kViewWidth / 2;
    c.line(0, fr.floorY, kViewWidth - 1, fr.floorY, kFloor);
    c.line(half, 0, half, kViewHeight - 1, kFloor);
    for (int view = 0; view < 2; ++view) {
        for (int i = 1; i < bones; ++i) {
            const auto [x0, y0] = fr.screen(pos[size_t(rest[i].parent)], view);
            const auto [x1, y1] = fr.screen(pos[size_t(i)], view);
            c.line(x0, y0, x1, y1, rest[i].side == 1 ? kLeft : rest[i].side == 2 ? kRight : kSpine);
        }
        // The root's cross is drawn last so that the limbs do not cover it.
        const auto [rx, ry] = fr.screen(pos[0], view);
        for (int d = -2; d <= 2; ++d) c.dot(rx + d, ry, kRoot), c.dot(rx, ry + d, kRoot);
    }
    // A member of a local is not moved on return by itself, so the move saves copying the picture.
    return std::move(c.rgb);
}

namespace {

// One RGB picture as a PNG file.
bool writePng(const std::string &path, const std::vector<uint8_t> &rgb) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with a value other than 0. The block is then
    // skipped, ok stays false and the clean-up below still runs.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, kViewWidth, kViewHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kViewHeight; ++y) png_write_row(png, &rgb[size_t(y) * kViewWidth * 3]);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose comes first in the test, so the file is closed after a failure too. Its result counts
    // because buffered data may fail to reach the disk only then.
    return std::fclose(out) == 0 && ok;
}

}  // namespace

bool viewClip(int modelType, int id, const std::string &dir, std::string &error) {
    AniClip clip;
    if (!authorAniClip(modelType, id, clip)) {
        error = "model set " + std::to_string(modelType) + " has no animation " + std::to_string(id);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder is tested itself, because create_directories also returns false when it already
    // exists.
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot make the folder " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    const int bones = aniBonesOf(modelType);
    const ClipFraming framing = frameClip(clip, bones);
    // Includes the last frame, so a clip of length 10 gives 11 pictures. A failed write ends the
    // run and leaves the earlier pictures in place.
    for (int f = 0; f <= clip.length; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "/clip_%d_%d_%03d.png", modelType, id, f);
        if (!writePng(dir + name, drawClipFrame(clip, bones, f, framing))) {
            error = "cannot write " + dir + name;
            return false;
        }
    }
    return true;
}

}  // namespace dm
