#pragma once
// The per-animation game record (file 0 of an animation package, 50 bytes per animation id):
// which clip to play, its frame count, up to four typed frame ranges, the frames in which the
// ball is handled and a run list of what the hands do with the ball. Used in place.

#include <cstdint>

struct AnimSemantics {
    enum EventType {
        EventBlendIn = 1,   // first frame / 30 is the blend-in time of an action built from the record
        EventJump = 2,      // the body leaves and rejoins the floor
        EventHang = 3,      // on the rim
        EventFall = 4,
        EventCritical = 7,  // the action may not be interrupted between first and last frame
    };

    // Hand-ball event kinds (high byte of an event; the low byte is its length in frames).
    enum HandBallKind {
        BallDribbled = 0,
        BallLeftHand = 1,
        BallRightHand = 2,
        BallHandToHand = 3,
    };

    // Low nibble of the flag word: the number of event ranges in use. The same bits are read as
    // the loop flag (bit 0) and the ball-handled flag (bit 2).
    enum Flags { FlagLoop = 0x1, FlagBallHandled = 0x4, FlagRangeCountMask = 0xf };

    struct Range {
        int16_t first;
        int16_t last;
    };

    int16_t m_clip;
    int16_t m_unused;
    uint16_t m_flags;
    uint16_t m_eventTypes;  // range i's type in bits 4i .. 4i + 3
    uint16_t m_frameCount;
    Range m_ranges[4];
    int16_t m_firstBallFrame;
    int16_t m_lastBallFrame;
    uint16_t m_handBall[10];

    int GetNumEventRanges() const;
    bool IsLooping() const { return m_flags & FlagLoop; }
    bool IsBallHandled() const { return m_flags & FlagBallHandled; }
    int GetFrameCount() const { return m_frameCount; }

    int FindEventFrames(EventType type) const;
    bool HasEventFrames(EventType type) const { return FindEventFrames(type) != -1; }
    int GetEventFrameFirst(EventType type) const;
    int GetEventFrameLast(EventType type) const;
    bool GetBallFrames(int &first, int &last) const;

    int GetHandBallIndex(int frame, int &end) const;
    int GetHandBallEvent(int frame) const;
    int GetNextHandBallEvent(int frame, int &start) const;
    int GetPrevHandBallEvent(int frame, int &start) const;
};

static_assert(sizeof(AnimSemantics) == 50 && alignof(AnimSemantics) == 2, "semantics record is 50 bytes");
