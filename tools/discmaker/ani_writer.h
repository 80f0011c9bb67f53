#pragma once
// Writer of animation packages (".ANI"): file 0 the 50-byte game records, file 1 the clip
// library. Clips are given as plain key lists per bone; the writer checks every rule the players
// rely on, merges the rotation curves into the key stream and packs the keys.

#include <cstdint>
#include <string>
#include <vector>

namespace dm {

struct AniPosKey {
    int frame;
    float x, y, z;  // inches
};

struct AniRotKey {
    int frame;
    float x, y, z, w;  // unit quaternion
};

struct AniClip {
    int length = 0;         // frames; the clip lasts length / 30 s
    int translateByte = 1;  // 1, 2 positions; 3 velocity keys; 4 velocity on top of speed; 5 height only
    float distance = -1.0f; // root travel in inches; negative: measured from the position keys
    std::vector<AniPosKey> posKeys;              // root, frames 0 .. length (required with a root curve)
    std::vector<std::vector<AniRotKey>> curves;  // by bone; an empty list: the bone has no curve
};

// Event range types of a game record.
enum AniEventType { AniEventNone = 0, AniEventBlendIn = 1, AniEventJump = 2, AniEventHang = 3, AniEventFall = 4, AniEventCritical = 7 };
// Hand-ball kinds.
enum AniBallKind { AniBallDribbled = 0, AniBallLeft = 1, AniBallRight = 2, AniBallTransfer = 3 };

struct AniRange {
    int type;
    int first, last;
};

struct AniHandBall {
    int kind;
    int length;  // frames
};

// The game record of one animation id. The record's range count doubles as the loop flag
// (bit 0) and the ball-handled flag (bit 2): the writer pads the ranges with empty ones so that
// the count says what `loop` and `ballHandled` ask, and refuses what no count can say.
struct AniRecord {
    bool loop = false;
    bool ballHandled = false;  // the ball's position is predicted from this animation
    std::vector<AniRange> ranges;
    int firstBallFrame = -1, lastBallFrame = -1;
    std::vector<AniHandBall> handBall;  // empty: the whole animation as one dribble run
};

// Packed forms. Each returns an empty string on success, else what rule was broken.
std::string encodeClip(const AniClip &clip, int bones, std::vector<uint8_t> &out);
std::string encodeRecord(int id, const AniRecord &record, int clipLength, std::vector<uint8_t> &out);
// The stream order of rotation keys: for each output key, {curve, key index within the curve}.
std::vector<std::pair<int, int>> rotationStreamOrder(const std::vector<std::vector<AniRotKey>> &curves);
// The range count a record gets (see AniRecord); -1 when none fits.
int recordRangeCount(const AniRecord &record);

class AniLibraryWriter {
public:
    AniLibraryWriter(int modelType, int bones) : m_modelType(modelType), m_bones(bones) {}

    // Checks and packs one animation id; false with error() set when a rule is broken.
    bool add(int id, const AniClip &clip, const AniRecord &record);
    // The package bytes; every id below the highest added one must be present.
    bool write(std::vector<uint8_t> &package);
    const std::string &error() const { return m_error; }
    int bones() const { return m_bones; }

private:
    struct Entry {
        bool present = false;
        std::vector<uint8_t> clip;
        std::vector<uint8_t> record;
    };
    int m_modelType;
    int m_bones;
    std::vector<Entry> m_entries;
    std::string m_error;
};

}  // namespace dm
