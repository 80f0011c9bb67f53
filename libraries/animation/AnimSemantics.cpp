/*
 * Answers questions about one packed animation record without changing it. Typed frame ranges are
 * found through FindEventFrames, whose slot number, or -1, the first and last frame getters build
 * on. Hand-ball queries turn a frame into a run-list slot with GetHandBallIndex; the next and
 * previous searches then circle the other slots from there with WalkAfter.
 */
#include "libraries/animation/AnimSemantics.h"

namespace {

constexpr int kHandBallEvents = 10;

inline int EventLength(uint16_t e) { return e & 0xff; }
inline int EventKind(uint16_t e) { return e >> 8; }
inline bool OneHand(int kind) {
    return kind == AnimSemantics::BallLeftHand || kind == AnimSemantics::BallRightHand;
}

}  // namespace

// The count shares its bits with the flags; more than the four stored ranges is never read.
int AnimSemantics::GetNumEventRanges() const {
    const int n = m_flags & FlagRangeCountMask;
    return n > 4 ? 4 : n;
}

int AnimSemantics::FindEventFrames(EventType type) const {
    const int n = GetNumEventRanges();
    // Slot i's type is nibble i: 0x0072 puts type 2 in slot 0 and type 7 in slot 1. If a type is
    // repeated, the lowest slot wins.
    for (int i = 0; i < n; i++)
        if ((m_eventTypes >> (4 * i) & 0xf) == (unsigned)type) return i;
    return -1;
}

int AnimSemantics::GetEventFrameFirst(EventType type) const {
    const int i = FindEventFrames(type);
    return i < 0 ? -1 : m_ranges[i].first;
}

int AnimSemantics::GetEventFrameLast(EventType type) const {
    const int i = FindEventFrames(type);
    return i < 0 ? -1 : m_ranges[i].last;
}

bool AnimSemantics::GetBallFrames(int &first, int &last) const {
    first = m_firstBallFrame;
    last = m_lastBallFrame;
    // Both outputs are written even when the answer is false.
    return first != -1;
}

int AnimSemantics::GetHandBallIndex(int frame, int &end) const {
    int sum = 0;
    for (int i = 0; i < kHandBallEvents; i++) {
        sum += EventLength(m_handBall[i]);
        // An event covers its start but not its end: with lengths 10, 20 and 15, frame 10 is
        // already in slot 1, and end becomes 30.
        if (sum > frame) {
            end = sum;
            return i;
        }
    }
    end = 0;
    return 0;
}

int AnimSemantics::GetHandBallEvent(int frame) const {
    int end;
    return EventKind(m_handBall[GetHandBallIndex(frame, end)]);
}

// Calls visit(kind, start, length) for the events after the covering one, cyclically: past the
// frame count (or past the last slot) the running frame sum restarts at 0 with the first event.
// Stops after one cycle, or when visit returns true.
template <class Visit>
static void WalkAfter(const uint16_t *events, int frameCount, int covering, int end, Visit visit) {
    int i = covering + 1, pos = end;
    for (int step = 0; step < kHandBallEvents; step++) {
        // With those lengths and 45 frames, a walk from slot 1 visits slot 2 at 30, then wraps to
        // slot 0 at 0.
        if (i >= kHandBallEvents || pos >= frameCount) {
            i = 0;
            pos = 0;
        }
        if (i == covering) return;
        if (visit(EventKind(events[i]), pos, EventLength(events[i]))) return;
        pos += EventLength(events[i]);
        i++;
    }
}

int AnimSemantics::GetNextHandBallEvent(int frame, int &start) const {
    int end;
    const int covering = GetHandBallIndex(frame, end);
    int found = -1;
    WalkAfter(m_handBall, m_frameCount, covering, end, [&](int kind, int at, int) {
        if (!OneHand(kind)) return false;
        found = kind;
        start = at;
        return true;
    });
    if (found >= 0) return found;
    start = end - EventLength(m_handBall[covering]);
    return EventKind(m_handBall[covering]);
}

int AnimSemantics::GetPrevHandBallEvent(int frame, int &start) const {
    int end;
    const int covering = GetHandBallIndex(frame, end);
    int found = EventKind(m_handBall[covering]);
    start = m_frameCount;
    WalkAfter(m_handBall, m_frameCount, covering, end, [&](int kind, int at, int length) {
        // The walk is never stopped early, so the last one-handed event kept is the nearest before
        // the covering one.
        if (OneHand(kind)) found = kind;
        start = at + length;
        return false;
    });
    return found;
}
