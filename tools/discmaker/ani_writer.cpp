/*
 * Turns authored animation clips and their game records into checked, packed bytes and bundles
 * them into one two-item package. The encoders report a broken rule as a text and success as an
 * empty string, and the library writer keeps that text as its error. Adding an id encodes both
 * halves into a temporary entry and stores it only when both pass, so a refused id leaves nothing
 * half packed. Writing comes last: it walks the entries in id order, joins the records end to end
 * and gives the clips a table of offsets.
 */
#include "tools/discmaker/ani_writer.h"

#include "tools/discmaker/disc_writer.h"
#include "tools/discmaker/package_writer.h"

#include <cmath>

namespace dm {

namespace {

void Put16(Bytes &out, int v) { put16(out, (uint16_t)v); }

// Overwrites four bytes in place, low byte first; the caller must already have appended them.
void Set32(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) out[at + i] = (uint8_t)(v >> (8 * i));
}

// value * scale truncated toward zero; false when it does not fit 16 bits.
bool Fixed(float value, float scale, int &out) {
    // The range is tested before the cast, because converting an out-of-range double to int is
    // undefined. At scale 16, 1.99 gives 31.84 and is stored as 31.
    const double v = std::trunc((double)value * scale);
    if (!std::isfinite(v) || v < -32768.0 || v > 32767.0) return false;
    out = (int)v;
    return true;
}

std::string Describe(const char *what, int index) { return std::string(what) + " " + std::to_string(index); }

// Keys must run strictly upward from frame 0 to the clip's length. rotationStreamOrder depends on
// this: it reads the first two keys of a curve unasked and takes a shared last frame as the end.
std::string CheckFrames(const std::vector<int> &frames, int length, const char *what, int index) {
    if (frames.size() < 2) return Describe(what, index) + " has fewer than two keys";
    if (frames.front() != 0) return Describe(what, index) + " does not start at frame 0";
    if (frames.back() != length) return Describe(what, index) + " does not end at the clip's last frame";
    for (size_t i = 1; i < frames.size(); i++)
        if (frames[i] <= frames[i - 1]) return Describe(what, index) + " has frames out of order";
    return {};
}

// The horizontal travel of the keys as they will be packed.
float MeasuredDistance(const AniClip &clip) {
    if (clip.posKeys.empty()) return 0.0f;
    // Rounds as Fixed does at scale 16, so the distance matches the stored keys: 1.99 counts as
    // 1.9375.
    auto packed = [](float v) { return std::trunc(v * 16.0) / 16.0; };
    double x = 0.0, z = 0.0;
    // These two modes hold velocities, so the keys are summed; in the others the travel is last
    // position minus first. Either way it is the net travel, and a clip that returns to its start
    // measures 0.
    if (clip.translateByte == 3 || clip.translateByte == 4) {
        for (const AniPosKey &k : clip.posKeys) {
            x += packed(k.x);
            z += packed(k.z);
        }
    } else {
        x = packed(clip.posKeys.back().x) - packed(clip.posKeys.front().x);
        z = packed(clip.posKeys.back().z) - packed(clip.posKeys.front().z);
    }
    return (float)std::sqrt(x * x + z * z);
}

}  // namespace

// Emits two keys of each curve, then keeps feeding the curve whose latest key is earliest, the
// lower index winning a tie. With frames 0, 10, 20 in curve 0 and 0, 5, 20 in curve 1, the four
// opening keys are followed by curve 1's last key, then curve 0's. Curve numbers count only the
// non-empty curves, so they are not bone numbers.
std::vector<std::pair<int, int>> rotationStreamOrder(const std::vector<std::vector<AniRotKey>> &curves) {
    std::vector<const std::vector<AniRotKey> *> used;
    for (const auto &c : curves)
        if (!c.empty()) used.push_back(&c);
    const int K = (int)used.size();
    std::vector<std::pair<int, int>> order;
    std::vector<size_t> next(K, 2);
    std::vector<int> latest(K);
    for (int c = 0; c < K; c++) {
        order.push_back({c, 0});
        order.push_back({c, 1});
        latest[c] = (*used[c])[1].frame;
    }
    for (;;) {
        int owner = -1;
        for (int c = 0; c < K; c++)
            if (owner < 0 || latest[c] < latest[owner]) owner = c;
        // Curves share their last frame, so when the one furthest behind has no key left, the
        // others have none either. Curves with different ends would lose keys here.
        if (owner < 0 || next[owner] >= used[owner]->size()) break;  // every curve has ended
        order.push_back({owner, (int)next[owner]});
        latest[owner] = (*used[owner])[next[owner]++].frame;
    }
    return order;
}

std::string encodeClip(const AniClip &clip, int bones, std::vector<uint8_t> &out) {
    const int L = clip.length;
    if (L <= 0 || L > 32767) return "length out of range";
    if (clip.translateByte < 1 || clip.translateByte > 5) return "translate byte out of range";
    // Extra curves are accepted only when empty, which keeps the curve numbering below in step
    // with rotationStreamOrder.
    if ((int)clip.curves.size() > bones) {
        for (size_t b = bones; b < clip.curves.size(); b++)
            if (!clip.curves[b].empty()) return Describe("curve of bone", (int)b) + " is past the skeleton";
    }
    uint64_t mask = 0;
    int K = 0;
    size_t R = 0;
    for (size_t b = 0; b < clip.curves.size() && (int)b < bones; b++) {
        const auto &curve = clip.curves[b];
        if (curve.empty()) continue;
        std::vector<int> frames;
        for (const AniRotKey &k : curve) {
            frames.push_back(k.frame);
            const float len = std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z + k.w * k.w);
            if (std::fabs(len - 1.0f) > 1e-3f) return Describe("curve of bone", (int)b) + " has a rotation that is not unit length";
        }
        if (std::string e = CheckFrames(frames, L, "curve of bone", (int)b); !e.empty()) return e;
        // Bit b marks a curve for bone b, so a bone index has to stay below 64.
        mask |= uint64_t(1) << b;
        K++;
        R += curve.size();
    }
    const bool root = mask & 1;
    const size_t P = clip.posKeys.size();
    if (root && P == 0) return "a root curve needs position keys";
    if (P) {
        std::vector<int> frames;
        for (const AniPosKey &k : clip.posKeys) frames.push_back(k.frame);
        if (std::string e = CheckFrames(frames, L, "position keys of clip", 0); !e.empty()) return e;
    }
    if (P > 32767 || R > 32767) return "too many keys";

    int distance;
    if (!Fixed(clip.distance < 0.0f ? MeasuredDistance(clip) : clip.distance, 16.0f, distance))
        return "root travel distance out of range";

    // The header takes 20 bytes, a position key 8 and a rotation key 10: two position and four
    // rotation keys make 76. A range failure further down returns with the output partly filled,
    // so use it only on success.
    out.clear();
    for (int i = 0; i < 8; i++) out.push_back((uint8_t)(mask >> (8 * i)));
    out.push_back((uint8_t)K);
    out.push_back((uint8_t)clip.translateByte);
    Put16(out, 0);
    Put16(out, L);
    Put16(out, distance);
    Put16(out, (int)P);
    Put16(out, (int)R);
    for (const AniPosKey &k : clip.posKeys) {
        int x, y, z;
        if (!Fixed(k.x, 16.0f, x) || !Fixed(k.y, 16.0f, y) || !Fixed(k.z, 16.0f, z))
            return Describe("position key at frame", k.frame) + " out of range";
        Put16(out, k.frame);
        Put16(out, x);
        Put16(out, y);
        Put16(out, z);
    }
    // Same filter and order as in rotationStreamOrder, since its curve numbers index this list.
    std::vector<const std::vector<AniRotKey> *> used;
    for (size_t b = 0; b < clip.curves.size() && (int)b < bones; b++)
        if (!clip.curves[b].empty()) used.push_back(&clip.curves[b]);
    for (const auto &[c, i] : rotationStreamOrder(clip.curves)) {
        const AniRotKey &k = (*used[c])[i];
        int v[4];
        // This also stops a NaN component, for which the unit-length comparison above is false.
        if (!Fixed(k.x, 4096.0f, v[0]) || !Fixed(k.y, 4096.0f, v[1]) || !Fixed(k.z, 4096.0f, v[2]) ||
            !Fixed(k.w, 4096.0f, v[3]))
            return Describe("rotation key at frame", k.frame) + " out of range";
        Put16(out, k.frame);
        for (int j = 0; j < 4; j++) Put16(out, v[j]);
    }
    return {};
}

// Takes the smallest count, from the real number of ranges up, whose bits match both flags. One
// range with neither flag gives 2; no ranges with both flags gives 5; three ranges with neither
// flag give -1.
int recordRangeCount(const AniRecord &record) {
    // Past 4 only the looping, ball-handled counts 5 and 7: readers take at most four ranges, and
    // the padding ranges have no type.
    for (int c = (int)record.ranges.size(); c <= 7; c++)
        if ((c & 1) == (record.loop ? 1 : 0) && ((c >> 2) & 1) == (record.ballHandled ? 1 : 0) &&
            (c <= 4 || (record.loop && record.ballHandled)))
            return c;
    return -1;
}

std::string encodeRecord(int id, const AniRecord &record, int clipLength, std::vector<uint8_t> &out) {
    // Frames 0 and clipLength both count, hence one more than the length.
    const int frameCount = clipLength + 1;
    const int count = recordRangeCount(record);
    if (record.ranges.size() > 4) return "more than four event ranges";
    if (count < 0)
        return "no range count fits the loop and ball flags";
    for (const AniRange &r : record.ranges) {
        if (r.type < 0 || r.type > 7 || r.type == 5 || r.type == 6) return "event range of unknown type";
        if (r.first < 0 || r.first > r.last || r.last > clipLength) return "event range outside the clip";
    }
    // Only -1 in both fields means no ball; -1 in just one of them is refused below.
    const bool noBall = record.firstBallFrame == -1 && record.lastBallFrame == -1;
    if (!noBall && (record.firstBallFrame < 0 || record.firstBallFrame > record.lastBallFrame ||
                    record.lastBallFrame > clipLength))
        return "ball frames outside the clip";

    std::vector<AniHandBall> runs;
    for (const AniHandBall &h : record.handBall) {
        if (h.kind < 0 || h.kind > 3) return "hand-ball event of unknown kind";
        if (h.length <= 0) return "hand-ball event without frames";
        // A run's length has one byte, so longer runs are split: 600 frames become 255, 255 and
        // 90.
        for (int left = h.length; left > 0; left -= 255) runs.push_back({h.kind, left > 255 ? 255 : left});
    }
    if (record.handBall.empty())
        for (int left = frameCount; left > 0; left -= 255) runs.push_back({AniBallDribbled, left > 255 ? 255 : left});
    if (runs.size() > 10) return "more than ten hand-ball events";
    int sum = 0;
    for (const AniHandBall &h : runs) sum += h.length;
    if (sum != frameCount) return "hand-ball lengths do not add up to the frame count";

    uint16_t types = 0;
    // Four bits a range, the first lowest: types 1 then 2 give 0x21. Padding ranges keep type 0.
    for (size_t i = 0; i < record.ranges.size(); i++) types |= (uint16_t)(record.ranges[i].type << (4 * i));
    out.clear();
    Put16(out, id);
    Put16(out, 0);
    Put16(out, count);
    Put16(out, types);
    Put16(out, frameCount);
    // Four range slots and ten run slots are written whatever is used, which keeps the record at
    // 50 bytes.
    for (int i = 0; i < 4; i++) {
        const bool used = i < (int)record.ranges.size();
        Put16(out, used ? record.ranges[i].first : 0);
        Put16(out, used ? record.ranges[i].last : 0);
    }
    Put16(out, record.firstBallFrame);
    Put16(out, record.lastBallFrame);
    for (int i = 0; i < 10; i++) {
        const bool used = i < (int)runs.size();
        // Kind in the high byte, length in the low one: kind 2 for 40 frames is 0x0228.
        Put16(out, used ? (runs[i].kind << 8 | runs[i].length) : 0);
    }
    return {};
}

bool AniLibraryWriter::add(int id, const AniClip &clip, const AniRecord &record) {
    if (id < 0 || id > 32767) {
        m_error = Describe("animation id", id) + " out of range";
        return false;
    }
    Entry entry;
    std::string e = encodeClip(clip, m_bones, entry.clip);
    if (e.empty()) e = encodeRecord(id, record, clip.length, entry.record);
    if (!e.empty()) {
        m_error = Describe("animation", id) + ": " + e;
        return false;
    }
    // Ids may come in any order; skipped ones stay as absent slots until added, and write refuses
    // those that remain.
    if ((int)m_entries.size() <= id) m_entries.resize(id + 1);
    if (m_entries[id].present) {
        m_error = Describe("animation", id) + " added twice";
        return false;
    }
    entry.present = true;
    m_entries[id] = std::move(entry);
    return true;
}

bool AniLibraryWriter::write(std::vector<uint8_t> &package) {
    const int n = (int)m_entries.size();
    std::vector<uint8_t> records, clips;
    Put16(clips, m_modelType);
    Put16(clips, n);
    // Eight header bytes, then one zeroed offset per id, filled in as the clips are appended.
    put32(clips, 0);
    for (int i = 0; i < n; i++) put32(clips, 0);
    for (int i = 0; i < n; i++) {
        const Entry &e = m_entries[i];
        if (!e.present) {
            m_error = Describe("animation", i) + " is missing";
            return false;
        }
        // Records get no offset table, so their place follows from id order and fixed size alone.
        records.insert(records.end(), e.record.begin(), e.record.end());
        // Must run before the insert, while the size is still this clip's start. Offsets count
        // from the start of the clip item: with three ids the first is 8 + 12 = 20.
        Set32(clips, 8 + 4 * i, (uint32_t)clips.size());
        clips.insert(clips.end(), e.clip.begin(), e.clip.end());
    }
    if (!writePackage({{"SEMANTICS", records}, {"CLIPS", clips}}, package)) {
        m_error = "package not written";
        return false;
    }
    return true;
}

}  // namespace dm
