// The tool's own reading of an animation package, holding it to the format's rules and to the
// catalogue. It shares nothing with the system's readers.
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "tools/discmaker/ani_library.h"

namespace dm {

namespace {

// A window on part of a byte buffer, with offsets counted from the window's start. Only Has checks
// bounds; the readers index straight into the buffer, so a caller must ask Has first or have the
// range covered by an earlier test. The view keeps a reference, so the vector must outlive it.
class ByteView {
public:
    ByteView(const std::vector<uint8_t> &b, size_t base, size_t size) : m_b(b), m_base(base), m_size(size) {}
    // Tested against both the window's declared size and the buffer's real one, because the sizes
    // come from the package itself and may claim more than is there.
    bool Has(size_t off, size_t n) const { return off + n <= m_size && m_base + off + n <= m_b.size(); }
    // Low byte first, then the cast gives the sign: bytes FF FF make 65535, which becomes -1, the
    // value the ball frames use for none.
    int I16(size_t off) const { return (int16_t)(m_b[m_base + off] | m_b[m_base + off + 1] << 8); }
    unsigned U16(size_t off) const { return (unsigned)(m_b[m_base + off] | m_b[m_base + off + 1] << 8); }
    // Copied rather than read through a pointer, since the files are held only to 2-byte alignment
    // and a 4-byte value may sit across that.
    uint32_t U32(size_t off) const {
        uint32_t v;
        std::memcpy(&v, &m_b[m_base + off], 4);
        return v;
    }
    uint64_t U64(size_t off) const {
        uint64_t v;
        std::memcpy(&v, &m_b[m_base + off], 8);
        return v;
    }
    size_t Size() const { return m_size; }

private:
    const std::vector<uint8_t> &m_b;
    size_t m_base, m_size;
};

// Filled by CheckClip and read by the record and action checks. The values are complete only when
// CheckClip returned true, as its early returns leave the later fields at zero.
struct ClipFacts {
    int length = 0, translateByte = 0, numPos = 0;
    float distance = 0, travel = 0;  // header distance and the key-measured horizontal travel
    float rootYawDeg = 0;            // the root's turn from the first to the last frame
    // Left at 0 for a velocity clip, so the lock transition test in CheckActionClips also reports
    // a defender's clip that uses velocity keys.
    float startX = 0, startZ = 0;    // the root's place at frame 0 (a position clip)
};

// The heading (degrees) that a rotation key turns the root's forward axis (+z) to.
float KeyHeadingDeg(const ByteView &lib, size_t key) {
    // A key is five 16-bit values: the frame, then x, y, z, w with 4096 standing for 1. For x = z
    // = 0 and y = w = 0.7071, fx is 1 and fz is 0, which gives 90 degrees: a positive heading
    // turns from +z towards +x.
    const double x = lib.I16(key + 2) / 4096.0, y = lib.I16(key + 4) / 4096.0, z = lib.I16(key + 6) / 4096.0,
                 w = lib.I16(key + 8) / 4096.0;
    // The rotated +z axis: the third column of the rotation matrix.
    const double fx = 2 * (x * z + w * y), fz = 1 - 2 * (x * x + y * y);
    return (float)(std::atan2(fx, fz) * 180.0 / 3.14159265358979);
}

std::string Where(int id, const std::string &what) { return "animation " + std::to_string(id) + ": " + what; }

// One clip record: every rule the players rely on.
bool CheckClip(const ByteView &lib, size_t off, int id, int bones, ClipFacts &facts, std::vector<std::string> &out) {
    // The 20-byte header holds the bone mask at 0, the curve count at 8, the translate byte at 9,
    // the length at 12, the distance at 14 and the two key counts at 16 and 18. It must fit before
    // any of them is read.
    if (off % 2 || !lib.Has(off, 20)) {
        out.push_back(Where(id, "clip record outside the library or odd"));
        return false;
    }
    const uint64_t mask = lib.U64(off);
    const int K = (int8_t)(lib.U16(off + 8) & 0xff);
    const int byte = lib.U16(off + 8) >> 8;
    const int L = lib.I16(off + 12), P = lib.I16(off + 16), R = lib.I16(off + 18);
    facts.length = L;
    facts.translateByte = byte;
    facts.numPos = P;
    facts.distance = lib.I16(off + 14) / 16.0f;
    // Remembers how many faults earlier clips left in the shared list, so that the result speaks
    // for this clip alone.
    const size_t before = out.size();
    // A shift by 64 is undefined, hence the separate case. For 22 bones the mask is 0x3FFFFF.
    const uint64_t all = bones >= 64 ? ~uint64_t(0) : (uint64_t(1) << bones) - 1;
    if (mask != all) out.push_back(Where(id, "bone mask does not cover exactly the skeleton's bones"));
    if (K != std::popcount(mask)) out.push_back(Where(id, "curve count differs from the mask"));
    if (byte < 1 || byte > 5) out.push_back(Where(id, "translate byte out of range"));
    if (L <= 0) out.push_back(Where(id, "length not positive"));
    // The stream opens with two rotation keys per curve, and a path needs a first and a last
    // position key. A position key takes 8 bytes and a rotation key 10, so 2 and 44 keys need 456
    // bytes after the header.
    if (P < 2 || R < 2 * K || !lib.Has(off + 20, 8u * P + 10u * R)) {
        out.push_back(Where(id, "key counts do not fit the record"));
        return false;
    }
    // The key loops below size and index by these header values, so a header fault ends the check
    // here. Past this point K equals the number of mask bits and cannot be negative.
    if (out.size() != before) return false;

    const size_t pos = off + 20, rot = pos + 8u * P;
    double tx = 0, tz = 0;
    for (int i = 0; i < P; i++) {
        const int f = lib.I16(pos + 8u * i);
        if ((i == 0 && f != 0) || (i > 0 && f <= lib.I16(pos + 8u * (i - 1))) || (i == P - 1 && f != L))
            out.push_back(Where(id, "position keys do not run from frame 0 to the end in order"));
        // Modes 3 and 4 store a movement per key, so the travel is the sum of the keys. In the
        // other modes the keys are places, and the travel is the last less the first.
        if (byte == 3 || byte == 4) {
            tx += lib.I16(pos + 8u * i + 2) / 16.0;
            tz += lib.I16(pos + 8u * i + 6) / 16.0;
        }
    }
    // Nothing follows the last frame, so movement stored in its key would be counted in the sum
    // above without being part of the clip.
    if (byte == 3 || byte == 4) {
        if (lib.I16(pos + 8u * (P - 1) + 2) || lib.I16(pos + 8u * (P - 1) + 6))
            out.push_back(Where(id, "the last velocity key moves"));
    } else {
        facts.startX = lib.I16(pos + 2) / 16.0f;
        facts.startZ = lib.I16(pos + 6) / 16.0f;
        tx = (lib.I16(pos + 8u * (P - 1) + 2) - lib.I16(pos + 2)) / 16.0;
        tz = (lib.I16(pos + 8u * (P - 1) + 6) - lib.I16(pos + 6)) / 16.0;
    }
    // Straight-line distance from start to end, not the length of the path: a root that walks out
    // and back has a travel of 0. Height is left out.
    facts.travel = (float)std::sqrt(tx * tx + tz * tz);

    // The rotation stream: first two keys per curve, then always the curve whose latest key is
    // lowest (lowest index on ties).
    std::vector<int> latest(K);
    // Accepts a norm within 0.01 of 1, which leaves room for the rounding of the four components
    // to steps of 1/4096.
    auto unit = [&](size_t k) {
        double n = 0;
        for (int j = 0; j < 4; j++) n += std::pow(lib.I16(rot + 10 * k + 2 + 2 * j) / 4096.0, 2);
        return std::fabs(std::sqrt(n) - 1.0) < 0.01;
    };
    // Starts at the root's second key, since the first 2 * K keys are stored in pairs by curve.
    // The stream loop moves it on whenever curve 0 receives a key.
    size_t rootLast = rot + 10;  // curve 0 is the root's (the mask covers every bone)
    // Curve c has its opening pair at byte 20 * c of the rotation keys, with the second key's
    // frame 10 bytes further on.
    for (int c = 0; c < K; c++) {
        if (lib.I16(rot + 20u * c) != 0) out.push_back(Where(id, "a curve does not start at frame 0"));
        latest[c] = lib.I16(rot + 20u * c + 10);
        if (latest[c] <= 0 || latest[c] > L) out.push_back(Where(id, "a curve's second key is out of order"));
    }
    for (int k = 0; k < R; k++) {
        if (!unit(k)) {
            out.push_back(Where(id, "a rotation key is not unit length"));
            break;
        }
    }
    // Later keys carry no curve number, so the owner must be worked out just as a player would.
    // With two curves last keyed at frames 4 and 6, the next key belongs to curve 0; if it is for
    // frame 10, the one after belongs to curve 1.
    for (int k = 2 * K; k < R; k++) {
        int owner = 0;
        for (int c = 1; c < K; c++)
            if (latest[c] < latest[owner]) owner = c;
        const int f = lib.I16(rot + 10u * k);
        // If the lowest latest key is already at the end, all curves are complete and this key is
        // one too many. A wrong frame would make the owners of the following keys meaningless, so
        // the check stops.
        if (latest[owner] >= L || f <= latest[owner] || f > L) {
            out.push_back(Where(id, "rotation keys out of stream order"));
            return false;
        }
        latest[owner] = f;
        if (owner == 0) rootLast = rot + 10u * k;
    }
    float yaw = KeyHeadingDeg(lib, rootLast) - KeyHeadingDeg(lib, rot);
    // Brings the difference of two headings back to the short way round: from 170 to -170 is -340,
    // which becomes 20.
    if (yaw > 180.0f) yaw -= 360.0f;
    if (yaw < -180.0f) yaw += 360.0f;
    facts.rootYawDeg = yaw;
    // A stream may be in order and still stop early, leaving a curve with no key to hold its pose
    // up to the last frame.
    for (int c = 0; c < K; c++)
        if (latest[c] != L) {
            out.push_back(Where(id, "a curve does not end at the clip's end"));
            break;
        }
    return out.size() == before;
}

void CheckRecord(const ByteView &rec, int id, const ClipFacts &clip, const AniPlan *plan, std::vector<std::string> &out) {
    // Records are 50 bytes each and found by id alone. The caller has made sure that this one lies
    // inside the record file, so the reads below do not ask Has.
    const size_t off = 50u * id;
    const unsigned flags = rec.U16(off + 4);
    // The low four bits do double duty as range count and flags: bit 0 says the clip loops and bit
    // 2 that the ball is handled. A count of 4 therefore means handled and not looping, and 5
    // means both.
    const int count = flags & 0xf;
    const int fc = rec.U16(off + 8);
    if (rec.I16(off) != id) out.push_back(Where(id, "record does not name its own clip"));
    if (flags & ~0xfu) out.push_back(Where(id, "flag word has bits beyond the range count"));
    // Counts 5 and 7 only say "loops and handles the ball"; four ranges are stored.
    if (count > 4 && (count & 5) != 5) out.push_back(Where(id, "more than four event ranges"));
    // Frames run from 0 to the length inclusive, so a clip of length 30 has 31 frames.
    if (fc != clip.length + 1) out.push_back(Where(id, "frame count is not the clip length + 1"));
    for (int i = 0; i < count && i < 4; i++) {
        // Four types are packed in one word, the first range in the lowest bits: 0x0021 gives type
        // 1 to range 0 and type 2 to range 1.
        const int type = rec.U16(off + 6) >> (4 * i) & 0xf;
        const int first = rec.I16(off + 10 + 4 * i), last = rec.I16(off + 12 + 4 * i);
        if (type == 5 || type == 6 || type > 7) out.push_back(Where(id, "event range of unknown type"));
        if (first < 0 || first > last || last > clip.length) out.push_back(Where(id, "event range outside the clip"));
    }
    // Both fields at -1 mean that the clip has no ball frames. A single -1 fails, as the first
    // frame is then below 0 or above the last.
    const int firstBall = rec.I16(off + 26), lastBall = rec.I16(off + 28);
    if (!(firstBall == -1 && lastBall == -1) && (firstBall < 0 || firstBall > lastBall || lastBall > clip.length))
        out.push_back(Where(id, "ball frames outside the clip"));
    int sum = 0, runs = 0;
    // Ten words, each with a length in frames in the low byte and a kind in the high byte. A zero
    // word is an unused slot.
    for (int i = 0; i < 10; i++) {
        const unsigned e = rec.U16(off + 30 + 2 * i);
        if (!e) continue;
        // runs is the slot after the last one used. With slots 0 and 2 filled, slot 2 is met while
        // runs is 1, so slot 1 was skipped.
        if (i > runs) out.push_back(Where(id, "a gap in the hand-ball events"));
        if ((e >> 8) > 3) out.push_back(Where(id, "hand-ball event of unknown kind"));
        sum += e & 0xff;
        runs = i + 1;
    }
    if (sum != fc) out.push_back(Where(id, "hand-ball lengths do not add up to the frame count"));

    // An id beyond the catalogue has no plan and is held to the format's rules only.
    if (!plan) return;
    if ((count & 1) != (plan->loop ? 1 : 0))
        out.push_back(Where(id, plan->loop ? "loops, so its range count must be odd" : "does not loop, so its range count must be even"));
    if (plan->ballPredicted && !(count & 4)) out.push_back(Where(id, "its ball is predicted, so it needs the ball-handled count"));
    if (clip.length != plan->length) out.push_back(Where(id, "length differs from the catalogue"));
    if (clip.translateByte != plan->translateByte) out.push_back(Where(id, "translate byte differs from the catalogue"));
    // Clips play at 30 frames a second, so 70 in over 10 frames is 210 in/s. A planned speed of 0
    // is a gait too and is tested; only a negative one skips this.
    if (plan->speed >= 0) {
        const float duration = clip.length / 30.0f;
        if (std::fabs(clip.distance / duration - plan->speed) > 1.0f)
            out.push_back(Where(id, "gait speed is more than 1 in/s from the plan"));
        if (std::fabs(clip.travel / duration - plan->speed) > 1.0f)
            out.push_back(Where(id, "gait travel is more than 1 in/s from its header speed"));
    }
    const bool handled = (count & 4) != 0;
    // A catch may take the ball in a single frame, so first and last may be equal here, while the
    // sweep below needs two different frames.
    if (plan->takesBall && !(handled && firstBall > 0 && lastBall >= firstBall))
        out.push_back(Where(id, "takes the ball, so it needs the ball-handled flag and a first ball frame after frame 0"));
    if (plan->sweepsBall && !(handled && firstBall >= 0 && firstBall < lastBall))
        out.push_back(Where(id, "sweeps the ball's place, so it needs the ball-handled flag and a first ball frame before the last"));
    if (plan->givesBall && !(handled && firstBall == 0 && lastBall > 0 && lastBall < clip.length))
        out.push_back(Where(id, "lets the ball go, so it needs the ball-handled flag and a last ball frame inside the clip"));
    if (plan->shot) {
        // The first range of the jump type decides. Without one both stay at -1 and the test
        // fails, so a shot with no jump is reported as well.
        int fjf = -1, ljf = -1;
        for (int i = 0; i < count && i < 4; i++)
            if ((rec.U16(off + 6) >> (4 * i) & 0xf) == AniEventJump) {
                fjf = rec.I16(off + 10 + 4 * i);
                ljf = rec.I16(off + 12 + 4 * i);
                break;
            }
        if (!(fjf >= 0 && fjf < lastBall && lastBall < ljf))
            out.push_back(Where(id, "a shot releases the ball between its first and last jump frames"));
    }
}

// What the players' action starters rely on, whatever the catalogue says: the loco styles' clips in
// velocity mode, looping, one length per style; gait speeds in their bands; the turn and start
// clips and the pivots turning the root by the angle the starters scale from, their header
// distance the root's travel (the computer's close-to-target test reads it).
struct ClipNeed {
    // An id may stand in several needs, and each need is checked on its own.
    std::vector<int> ids;
    int translateByte;  // 0: any
    int loop;           // -1 any, 0 no, 1 yes
    float yawDeg;       // the root's turn over the clip; NaN any
    int style;          // clips blended together: one length (0 none)
};

void CheckActionClips(const std::vector<const ClipFacts *> &facts, const ByteView &rec, std::vector<std::string> &out) {
    const float any = std::nanf("");
    // The rows give ids, translate byte, loop, turn and style. A new row for blended clips needs a
    // style other than 0, or their lengths are not compared.
    const ClipNeed needs[] = {
        {{286, 356, 289, 327, 347}, 3, 1, any, 1},
        {{31, 239, 42, 192, 198}, 3, 1, any, 2},
        {{261, 262, 263, 260, 259}, 3, 1, any, 3},
        {{231, 355}, 1, 0, -90.0f, 0},
        {{354, 349, 251, 250, 328}, 1, 0, 180.0f, 0},
        {{109, 110, 293, 294}, 1, 0, 90.0f, 0},
        {{112, 114, 296, 298}, 1, 0, -90.0f, 0},
        {{111, 113, 295, 297}, 1, 0, 180.0f, 0},
        // The locked post-up: base locks loop (139, 123 and 140 also serve as end variants);
        // transitions and the other end variants end in the lock's transition callback.
        {{139, 119, 121, 122, 140, 123, 315, 321, 316, 303, 319, 314, 305, 306, 309, 320}, 0, 1, any, 0},
        {{120, 318, 304, 317, 311, 313, 307, 308, 310, 312}, 0, 0, any, 0},
    };
    // Gives null both for an id outside the library and for a clip that failed CheckClip, so such
    // a clip is listed with its own faults and again as missing.
    auto at = [&](int id) { return id >= 0 && id < (int)facts.size() ? facts[id] : nullptr; };
    for (const ClipNeed &need : needs) {
        int length = -1;
        for (int id : need.ids) {
            const ClipFacts *f = at(id);
            if (!f) {
                out.push_back(Where(id, "missing; the action starters play it"));
                continue;
            }
            const bool loops = rec.Has(50u * id + 6, 2) && (rec.U16(50u * id + 4) & 1);
            if (need.translateByte && f->translateByte != need.translateByte)
                out.push_back(Where(id, "translate byte is not the one the action starters rely on"));
            if (need.loop >= 0 && loops != (need.loop == 1))
                out.push_back(Where(id, need.loop ? "must loop for the action starters" : "must not loop for the action starters"));
            if (!std::isnan(need.yawDeg)) {
                // The difference is wrapped so that a half turn matches either way round: a
                // measured -180 against 180 gives -360, then 0.
                float d = f->rootYawDeg - need.yawDeg;
                if (d > 180.0f) d -= 360.0f;
                if (d < -180.0f) d += 360.0f;
                if (std::fabs(d) > 1.0f) out.push_back(Where(id, "the root does not turn by the angle the starters scale from"));
                if (std::fabs(f->distance - f->travel) > 1.0f)
                    out.push_back(Where(id, "header distance differs from the root's travel"));
            }
            if (need.style) {
                // Each clip is compared with the one before it, so lengths 20, 24, 20 give two
                // messages: one for the 24 and one for the 20 after it.
                if (length >= 0 && f->length != length)
                    out.push_back(Where(id, "differs in length from the other clips of its loco style"));
                length = f->length;
            }
        }
    }
    // A defender's way into the lock starts where the pair was authored: the lock reads his clip's
    // frame-0 root as the offset from the attacker.
    for (int id : {304, 317})
        if (const ClipFacts *f = at(id); f && std::hypot(f->startX, f->startZ) < 1.0f)
            out.push_back(Where(id, "a defender's lock transition must start at the lock offset from the attacker"));
    // The gaits' speeds: the stand still, walk 100, jog 210, the run within 215..300, the sprint faster.
    const int gaits[2][5] = {{286, 356, 289, 327, 347}, {31, 239, 42, 192, 198}};
    for (const auto &g : gaits) {
        float speed[5];
        bool all = true;
        for (int i = 0; i < 5; i++) {
            const ClipFacts *f = at(g[i]);
            if (!f || f->length <= 0) {
                all = false;
                break;
            }
            speed[i] = f->distance / (f->length / 30.0f);
        }
        // A gap in the gaits was already reported by the needs above, and the comparison below
        // reads all five speeds.
        if (!all) continue;
        if (speed[0] > 1.0f || std::fabs(speed[1] - 100.0f) > 1.0f || std::fabs(speed[2] - 210.0f) > 1.0f ||
            speed[3] < 215.0f || speed[3] > 300.0f || speed[4] <= speed[3])
            out.push_back(Where(g[0], "its loco style's speeds are not stand, 100, 210, 215..300 and faster"));
    }
    for (int id : {261, 262, 263, 260, 259})
        if (const ClipFacts *f = at(id); f && f->distance <= 0.0f)
            out.push_back(Where(id, "a shuffle clip must move"));

    // The rim-fitted moves: the dunk and lay-up tables measure each clip's ball and root at its last
    // ball frame and divide by the root's travel there; the dunk's hang is optional, but each set
    // needs a dunk with one and a dunk without.
    const int fitted[] = {100, 101, 183, 184, 196, 6,  12, 56, 62, 102, 104, 185, 197, 199, 244, 245, 10, 11,
                          32,  33,  103, 117, 142, 230, 63, 65, 66, 67,  68,  69,  70,  71,  72,  73,  // dunks
                          93,  87,  88,  89,  90,  91, 92, 74, 76, 77,  78,  79,  80,  82,  83,  84,  85, 86,
                          94,  81,  187, 17,  115, 116};  // lay-ups
    // The first 34 entries of the list are the dunks. A dunk added or removed there must change
    // this number too, or the hang count takes in a lay-up or drops a dunk.
    constexpr int kDunks = 34;
    int hanging = 0, notHanging = 0;
    for (int k = 0; k < (int)std::size(fitted); k++) {
        const int id = fitted[k];
        const ClipFacts *f = at(id);
        const size_t off = 50u * id;
        if (!f || !rec.Has(off, 50)) {
            out.push_back(Where(id, "missing; the dunk and lay-up tables measure it"));
            continue;
        }
        const unsigned flags = rec.U16(off + 4);
        const int count = flags & 0xf, lastBall = rec.I16(off + 28);
        int fjf = -1, ljf = -1;
        bool hang = false;
        for (int i = 0; i < count && i < 4; i++) {
            const int type = rec.U16(off + 6) >> (4 * i) & 0xf;
            if (type == AniEventJump) fjf = rec.I16(off + 10 + 4 * i), ljf = rec.I16(off + 12 + 4 * i);
            // A hang counts only if it ends at frame 1 or later, so a range of 0 to 0 marks a dunk
            // without one.
            if (type == AniEventHang && rec.I16(off + 12 + 4 * i) >= 1) hang = true;
        }
        if (!(count & 4)) out.push_back(Where(id, "a dunk or lay-up needs the ball-handled flag"));
        if (!(fjf >= 0 && fjf < lastBall && lastBall < ljf))
            out.push_back(Where(id, "a dunk or lay-up lets the ball go between its first and last jump frames"));
        if (f->travel <= 0.0f) out.push_back(Where(id, "a dunk or lay-up must carry the root toward the rim"));
        // Missing dunks never get here, so the two totals cover only clips that were found and
        // passed CheckClip.
        if (k < kDunks) (hang ? hanging : notHanging)++;
    }
    if (!hanging || !notHanging) out.push_back("the dunks need one clip that hangs on the rim and one that does not");
}

}  // namespace

// Checks from the outside in, each layer proving the ranges the next one reads: package table, the
// two files, each clip with its record, then the rules across clips. An empty result means that no
// rule is broken.
std::vector<std::string> validateAniLibrary(int modelType, const std::vector<uint8_t> &package) {
    std::vector<std::string> out;
    const ByteView whole(package, 0, package.size());
    // The table is a count of 2 followed by two 44-byte entries, 88 bytes in all. In each entry
    // the file's offset is at 4 and its size at 8; the event records come first and the clip
    // library second.
    if (!whole.Has(0, 4) || whole.U32(0) != 2 || !whole.Has(4, 88)) return {"not a package of two files"};
    const uint32_t recOff = whole.U32(8), recSize = whole.U32(12);
    const uint32_t libOff = whole.U32(4 + 44 + 4), libSize = whole.U32(4 + 44 + 8);
    if (!whole.Has(recOff, recSize) || !whole.Has(libOff, libSize)) return {"a file runs past the package"};
    if (libOff % 2 || recOff % 2) out.push_back("a file is not 2-byte aligned");
    const ByteView rec(package, recOff, recSize), lib(package, libOff, libSize);
    if (!lib.Has(0, 8)) return {"clip library cut short"};
    const int type = lib.I16(0), n = lib.I16(2);
    if (type != modelType) out.push_back("clip library is of model type " + std::to_string(type));
    // An 8-byte header is followed by one 4-byte offset per clip, counted from the start of the
    // library.
    if (n <= 0 || !lib.Has(8, 4u * n)) return {"clip count does not fit the library"};
    if (recSize != 50u * n) out.push_back("records and clips differ in number");

    const std::vector<AniPlan> plans = aniCatalogue(modelType);
    if ((int)plans.size() > n) out.push_back("the catalogue names ids beyond the library's " + std::to_string(n));
    const int bones = aniBonesOf(modelType);
    // Indexed by gait group, where 0 means that no clip of the group has been seen yet. Only
    // groups 1 to 15 are compared.
    std::vector<int> groupLength(16, 0);
    // Sized once before the loop, because checked keeps pointers into it and growing the vector
    // would leave them dangling.
    std::vector<ClipFacts> all(n);
    std::vector<const ClipFacts *> checked(n, nullptr);
    // Also bounded by the record file, since a mismatch in number is reported above without ending
    // the check.
    for (int id = 0; id < n && 50u * (id + 1) <= recSize; id++) {
        ClipFacts &facts = all[id];
        // A clip with faults gets no record check, which would compare against a length that may
        // be wrong, and its entry in checked stays null.
        if (!CheckClip(lib, lib.U32(8 + 4 * id), id, bones, facts, out)) continue;
        checked[id] = &facts;
        const AniPlan *plan = id < (int)plans.size() ? &plans[id] : nullptr;
        CheckRecord(rec, id, facts, plan, out);
        if (plan && plan->gaitGroup > 0 && plan->gaitGroup < 16) {
            int &len = groupLength[plan->gaitGroup];
            if (len && len != facts.length) out.push_back(Where(id, "differs in length from the other clips it is blended with"));
            len = facts.length;
        }
    }
    if (modelType == AniBigPlayers || modelType == AniGuards) CheckActionClips(checked, rec, out);
    return out;
}

}  // namespace dm
