#include "tools/discmaker/ani_library.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "tools/discmaker/ani_body.h"

namespace dm {

const AniFile kAniFiles[4] = {
    {AniBigPlayers, "PLAYERS/PFPLAYER.ANI"},
    {AniGuards, "PLAYERS/PGPLAYER.ANI"},
    {AniReferee, "REFEREE/REFEREE.ANI"},
    {AniAnnouncer, "DATAGAME/ANNOUNCE.ANI"},
};

int aniBonesOf(int modelType) { return modelType == AniAnnouncer ? kAnnouncerBones : kBodyBones; }

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWalk = 100.0f, kJog = 210.0f, kRun = 257.5f, kSprint = 330.0f;
constexpr float kShuffle = 180.0f;

enum Style { Upright, Seated, Falling, Rising };
enum Arms { ArmsRelaxed, ArmsDribble, ArmsHold, ArmsShoot, ArmsRaise, ArmsReach, ArmsCheer, ArmsSweep };

// How one clip moves, and its game record.
struct Move {
    AniPlan plan;
    Style style = Upright;
    Arms arms = ArmsRelaxed;
    float crouch = 0;                // 0 upright .. 1 deep
    float dirDeg = 0;                // direction of travel of velocity clips, from the facing
    float travelX = 0, travelZ = 0;  // position clips: root displacement over the clip
    float startX = 0, startZ = 0;    // position clips: where the root stands at frame 0
    float yawDeg = 0;                // root turn over the clip
    float jump = 0;                  // inches, between the jump range's first and last frames
    float stoop = 0;                 // forward bend (radians) at mid-clip, the arms hanging straight down
    float squat = 0;                 // inches the root sinks at mid-clip, the knees folding under it
    float hop = 0;                   // inches the root rises at mid-clip, the legs tucked
    int jumpFirst = -1, jumpLast = -1;
    float height = 40.0f;            // pelvis above the floor when standing
    int keyStep = 3;                 // frames between rotation keys
    AniRecord record;
};

float Smooth(float u) {
    u = u < 0 ? 0 : u > 1 ? 1 : u;
    return u * u * (3 - 2 * u);
}

Body Pose(const Move &m, int frame) {
    const AniPlan &p = m.plan;
    const float u = (float)frame / p.length;
    const float wave = 2 * kPi * u;
    Body b;
    b.height = m.height;

    // Legs: a crouch, a gait swing whose size follows the speed, a sway when standing.
    const float stride = p.speed > 0 ? 0.15f + p.speed / 800.0f : 0.0f;
    const float c = m.crouch;
    for (Side *s : {&b.right, &b.left}) {
        s->hip = -0.5f * c;
        s->knee = 1.0f * c;
        s->ankle = -0.5f * c;
        s->shoulderRaise = 0.15f;
        s->elbow = 0.2f;
    }
    b.height -= 9.0f * c;
    if (stride > 0) {
        b.right.hip += stride * std::sin(wave);
        b.left.hip += stride * std::sin(wave + kPi);
        b.right.knee += stride * (1 - std::cos(wave)) * 0.6f;
        b.left.knee += stride * (1 + std::cos(wave)) * 0.6f;
        // Each arm swings forward as its own leg swings back.
        b.right.shoulderSwing = 0.8f * stride * std::sin(wave);
        b.left.shoulderSwing = 0.8f * stride * std::sin(wave + kPi);
        b.height += 1.2f * stride * std::cos(2 * wave);
        b.chest = 0.05f + 0.1f * stride;
    } else {
        b.chest = 0.02f * std::sin(wave);
        b.head = 0.03f * std::sin(wave);
    }

    switch (m.style) {
    case Seated:
        for (Side *s : {&b.right, &b.left}) {
            s->hip -= 1.5f;
            s->knee += 1.5f;
        }
        b.height = 22.0f;
        break;
    case Falling:
    case Rising: {
        const float e = m.style == Falling ? Smooth(u / 0.75f) : 1 - Smooth(u / 0.75f);
        b.pitch = -1.3f * e;
        b.height -= 30.0f * e;
        b.right.shoulderRaise += 0.8f * e;
        b.left.shoulderRaise += 0.8f * e;
        break;
    }
    default:
        break;
    }

    // A jump: a dip before take-off, the root up and down between the jump frames.
    if (m.jumpFirst >= 0 && m.jumpLast > m.jumpFirst) {
        const float span = (float)(m.jumpLast - m.jumpFirst);
        const float q = (frame - m.jumpFirst) / span;
        if (q > 0 && q < 1) b.height += m.jump * 4 * q * (1 - q);
        const float dip = std::exp(-std::pow((frame - m.jumpFirst + 2) / 3.0f, 2.0f));
        for (Side *s : {&b.right, &b.left}) {
            s->hip -= 0.6f * dip;
            s->knee += 1.2f * dip;
        }
        b.height -= 6.0f * dip;
    }

    switch (m.arms) {
    case ArmsDribble: {
        const int bounces = p.length >= 15 ? p.length / 15 : 1;
        b.right.shoulderSwing += 0.4f;
        b.right.elbow = 0.9f + 0.5f * std::sin(wave * bounces);
        b.right.wrist = 0.4f * std::sin(wave * bounces);
        break;
    }
    case ArmsHold:
        for (Side *s : {&b.right, &b.left}) {
            s->shoulderSwing = 0.7f;
            s->elbow = 1.2f;
        }
        break;
    case ArmsShoot: {
        const int release = m.record.lastBallFrame > 0 ? m.record.lastBallFrame : p.length / 2;
        const float up = Smooth((float)frame / release) * (1 - Smooth((frame - release) / (0.5f * p.length)));
        for (Side *s : {&b.right, &b.left}) {
            s->shoulderSwing = 0.7f + 1.9f * up;
            s->elbow = 1.2f + 0.4f * up - 1.4f * Smooth((float)(frame - release + 4) / 4);
            if (s->elbow < 0.1f) s->elbow = 0.1f;
        }
        break;
    }
    case ArmsRaise:
        b.right.shoulderRaise += 2.4f * std::sin(kPi * u);
        b.right.elbow = 0.3f;
        break;
    case ArmsReach:
        for (Side *s : {&b.right, &b.left}) {
            s->shoulderSwing = 1.4f * std::sin(kPi * u);
            s->elbow = 0.5f;
        }
        break;
    case ArmsCheer:
        for (Side *s : {&b.right, &b.left}) s->shoulderRaise += 2.5f * std::sin(kPi * u);
        break;
    case ArmsSweep: {
        // The right arm comes up bent and straightens out to full reach, then drops back.
        const float up = Smooth(u / 0.3f) * (1 - Smooth((u - 0.7f) / 0.3f));
        b.right.shoulderSwing = 1.5f * up;
        b.right.elbow = 1.3f - 1.2f * Smooth(u / 0.6f);
        break;
    }
    default:
        break;
    }

    if (m.stoop > 0) {
        const float e = std::sin(kPi * u);
        b.pitch += m.stoop * e;
        b.height -= 6.0f * m.stoop * e;
        for (Side *s : {&b.right, &b.left}) s->shoulderSwing -= m.stoop * e;
    }
    if (m.squat > 0) {
        const float e = std::sin(kPi * u);
        const float fold = m.squat * e / 12.0f;
        b.height -= m.squat * e;
        for (Side *s : {&b.right, &b.left}) {
            s->hip -= 0.5f * fold;
            s->knee += fold;
            s->ankle -= 0.5f * fold;
        }
    }
    if (m.hop > 0) {
        const float e = std::sin(kPi * u);
        b.height += m.hop * e;
        for (Side *s : {&b.right, &b.left}) {
            s->hip -= 0.3f * e;
            s->knee += 0.6f * e;
        }
    }

    b.yaw = m.yawDeg * kPi / 180 * Smooth(u);
    return b;
}

// Displacements on the keys' 1/16 in grid, so that packing them loses nothing.
float OnGrid(float v) { return std::round(v * 16.0f) / 16.0f; }

AniClip Author(const Move &m, int bones) {
    const AniPlan &p = m.plan;
    AniClip c;
    c.length = p.length;
    c.translateByte = p.translateByte;
    c.curves.resize(bones);
    for (int f = 0;; f += m.keyStep) {
        if (f > p.length) f = p.length;
        const Body body = Pose(m, f);
        if (bones == kBodyBones) {
            const auto q = bodyRotations(body);
            for (int i = 0; i < bones; i++) c.curves[i].push_back({f, q[i].x, q[i].y, q[i].z, q[i].w});
        } else {
            const auto q = announcerRotations(body);
            for (int i = 0; i < bones; i++) c.curves[i].push_back({f, q[i].x, q[i].y, q[i].z, q[i].w});
        }
        if (f == p.length) break;
    }
    const bool velocity = p.translateByte == 3 || p.translateByte == 4;
    const float dir = m.dirDeg * kPi / 180;
    const float step = (p.speed > 0 ? p.speed : 0.0f) / 30.0f;
    for (int f = 0; f <= p.length; f++) {
        const float y = Pose(m, f).height;
        if (velocity) {
            const float d = f == p.length ? 0.0f : step;  // the last key has nowhere to go
            c.posKeys.push_back({f, OnGrid(d * std::sin(dir)), y, OnGrid(d * std::cos(dir))});
        } else {
            const float s = Smooth((float)f / p.length);
            c.posKeys.push_back({f, m.startX + m.travelX * s, y, m.startZ + m.travelZ * s});
        }
    }
    return c;
}

// Hand-ball run lists, each adding up to the frame count fc.
std::vector<AniHandBall> Dribbling(int fc) {
    std::vector<AniHandBall> runs;
    for (int at = 0, i = 0; at < fc; i++) {
        const int n = std::min(i % 2 ? 7 : 8, fc - at);
        runs.push_back({i % 2 ? AniBallRight : AniBallDribbled, n});
        at += n;
    }
    return runs;
}
std::vector<AniHandBall> Holding(int fc) { return {{AniBallRight, fc}}; }
std::vector<AniHandBall> HoldingUntil(int last, int fc) {
    return {{AniBallRight, last + 1}, {AniBallDribbled, fc - last - 1}};
}
std::vector<AniHandBall> Crossover(int fc) {
    return {{AniBallDribbled, 6}, {AniBallRight, 5}, {AniBallTransfer, 4}, {AniBallLeft, fc - 15}};
}

class Catalogue {
public:
    // The same move for each id.
    void Put(std::initializer_list<int> ids, Move m) {
        for (int id : ids) {
            m.plan.id = id;
            m_moves[id] = m;
        }
    }

    // Every id below the highest: the ones not named hold a short stand.
    std::vector<Move> All() const {
        std::vector<Move> all;
        const int n = m_moves.empty() ? 0 : m_moves.rbegin()->first + 1;
        for (int id = 0; id < n; id++) {
            auto it = m_moves.find(id);
            if (it != m_moves.end()) {
                all.push_back(it->second);
            } else {
                Move m = StandMove(10, 3);
                m.plan.id = id;
                all.push_back(m);
            }
        }
        return all;
    }

    static Move StandMove(int length, int translateByte, float crouch = 0) {
        Move m;
        m.plan.length = length;
        m.plan.loop = true;
        m.plan.translateByte = translateByte;
        m.crouch = crouch;
        m.record.loop = true;
        return m;
    }

private:
    std::map<int, Move> m_moves;
};

// A clip whose arms dribble or hold the ball keeps it in hand from its first frame to its last, so
// the ball goes where the carrier goes (a looping one too).
void Carrying(Move &m, Arms arms) {
    if (arms != ArmsDribble && arms != ArmsHold) return;
    const int fc = m.plan.length + 1;
    m.record.handBall = arms == ArmsDribble ? Dribbling(fc) : Holding(fc);
    m.record.ballHandled = true;
    m.record.firstBallFrame = 0;
    m.record.lastBallFrame = m.plan.length;
}

Move Stand(int length, float crouch = 0, Arms arms = ArmsRelaxed) {
    Move m = Catalogue::StandMove(length, 3, crouch);
    m.arms = arms;
    Carrying(m, arms);
    return m;
}

Move Gait(float speed, float dirDeg = 0, Arms arms = ArmsRelaxed, float crouch = 0, int length = 30) {
    Move m = Stand(length, crouch, arms);
    m.plan.speed = speed;
    m.dirDeg = dirDeg;
    return m;
}

// A one-shot clip on position keys.
Move Once(int length, Arms arms = ArmsRelaxed, float travelX = 0, float travelZ = 0, float yawDeg = 0) {
    Move m;
    m.plan.length = length;
    m.plan.translateByte = 1;
    m.arms = arms;
    m.travelX = travelX;
    m.travelZ = travelZ;
    m.yawDeg = yawDeg;
    Carrying(m, arms);
    return m;
}

Move Jump(int length, int first, int last, float height, std::vector<AniRange> extra = {}) {
    Move m = Once(length);
    m.jump = height;
    m.jumpFirst = first;
    m.jumpLast = last;
    m.record.ranges.push_back({AniEventJump, first, last});
    for (const AniRange &r : extra) m.record.ranges.push_back(r);
    return m;
}

Move Shot(int length, int first, int release, int last, float height) {
    Move m = Jump(length, first, last, height, {{AniEventCritical, 0, last}});
    m.plan.shot = true;
    m.arms = ArmsShoot;
    m.record.firstBallFrame = 0;
    m.record.lastBallFrame = release;
    m.record.handBall = HoldingUntil(release, length + 1);
    return m;
}

Move Lock(int length, bool loop, Arms arms, float startZ = 0) {
    Move m = Once(length, arms);
    m.crouch = 0.4f;
    m.startZ = startZ;
    m.plan.loop = loop;
    m.record.loop = loop;
    return m;
}

// A clip that catches or picks up the ball at frame `at` and holds it to the end.
Move Taking(Move m, int at) {
    const int fc = m.plan.length + 1;
    m.plan.takesBall = true;
    m.plan.ballPredicted = true;
    m.record.ballHandled = true;
    m.record.firstBallFrame = at;
    m.record.lastBallFrame = m.plan.length;
    m.record.handBall = {{AniBallDribbled, at}, {AniBallRight, fc - at}};
    return m;
}

// A clip that holds the ball from the start and lets it go at frame `release`.
Move Releasing(Move m, int release) {
    m.plan.givesBall = true;
    m.plan.ballPredicted = true;
    m.record.ballHandled = true;
    m.record.firstBallFrame = 0;
    m.record.lastBallFrame = release;
    m.record.handBall = HoldingUntil(release, m.plan.length + 1);
    return m;
}

// A clip whose hands are measured against the ball over frames first..last without holding it.
Move Reaching(Move m, int first, int last) {
    m.record.ballHandled = true;
    m.record.firstBallFrame = first;
    m.record.lastBallFrame = last;
    m.record.handBall = {{AniBallRight, m.plan.length + 1}};
    return m;
}

// The rebound jumps (the hands meet the ball at the first ball frame, near the top of the jump,
// from 0 to 60 in of root travel; 181 has no jump), the blocks (the hand sweeps the ball's path
// between the ball frames; 8 and 61 take off late enough for a half turn at 18 degrees a tick)
// and the loose-ball pickups and interceptions (ball heights at the first ball frame from the
// floor to overhead, stand-ups that are never stretched and steps that are).
template <class Put>
void ReboundsBlocksPickups(Put &put) {
    struct Jumper {
        int id;
        float travel, jump;
    };
    for (const Jumper &j : {Jumper{178, 0, 22}, Jumper{176, 20, 24}, Jumper{175, 40, 24}, Jumper{180, 60, 26},
                            Jumper{182, 8, 14}}) {
        Move m = Jump(36, 8, 28, j.jump);
        m.arms = ArmsRaise;
        m.travelZ = j.travel;
        put({j.id}, Taking(m, 17));
    }
    Move reach = Once(30, ArmsRaise, 0, 12);
    put({181}, Taking(reach, 14));

    Move stand = Jump(30, 6, 24, 20, {{AniEventCritical, 0, 26}});
    stand.arms = ArmsRaise;
    put({7}, Reaching(stand, 10, 20));
    Move behind = Jump(36, 12, 30, 18, {{AniEventCritical, 0, 32}});
    behind.arms = ArmsRaise;
    behind.yawDeg = 180;
    put({8}, Reaching(behind, 16, 26));
    Move running = Jump(36, 12, 30, 22, {{AniEventCritical, 0, 32}});
    running.arms = ArmsRaise;
    running.travelZ = 36;
    put({61}, Reaching(running, 16, 26));

    // Low balls are met bent over with the arms hanging, high ones with a hand up.
    // The stand-up 105 and the running grab 191 squat at their ball frame, so that a ball lying
    // still on the floor (its centre 4.7 in up) is within their reach for both player sets; the
    // step 108 leaps for a ball bouncing at head height.
    struct Pickup {
        int id;
        int length, at;
        float crouch, stoop, travel;
        Arms arms;
        float squat = 0, hop = 0;
    };
    for (const Pickup &p : {Pickup{105, 24, 12, 1.0f, 1.2f, 18, ArmsRelaxed, 14}, Pickup{106, 20, 10, 0.9f, 1.0f, 30, ArmsRelaxed},
                            Pickup{107, 20, 10, 0.5f, 0.5f, 36, ArmsRelaxed}, Pickup{108, 20, 10, 0.0f, 0.0f, 36, ArmsRaise, 0, 20},
                            Pickup{44, 20, 10, 0.8f, 0.8f, 42, ArmsRelaxed}, Pickup{191, 18, 9, 0.9f, 1.1f, 54, ArmsRelaxed, 14},
                            Pickup{193, 18, 9, 0.3f, 0.0f, 48, ArmsReach}, Pickup{194, 18, 9, 0.0f, 0.0f, 48, ArmsRaise},
                            Pickup{195, 18, 9, 0.8f, 1.0f, 60, ArmsRelaxed}}) {
        Move m = Once(p.length, p.arms, 0, p.travel);
        m.crouch = p.crouch;
        m.stoop = p.stoop;
        m.squat = p.squat;
        m.hop = p.hop;
        put({p.id}, Taking(m, p.at));
    }
}

void PlayerCatalogue(Catalogue &c, bool guards) {
    const float pelvis = guards ? 38.0f : 42.0f;
    auto put = [&](std::initializer_list<int> ids, Move m) {
        m.height = pelvis;
        c.Put(ids, m);
    };
    // Stands and gaits (the gait clips of a style have equal lengths).
    auto group = [](Move m, int g) {
        m.plan.gaitGroup = g;
        return m;
    };
    put({286}, group(Gait(0), 1));
    put({353, 290, 291}, Stand(60));
    put({325, 264, 265, 266, 267}, Stand(40, 0.5f));
    put({173}, Stand(40, 0, ArmsHold));
    put({174}, Stand(40, 0.1f, ArmsDribble));
    put({144}, Stand(40, 0.4f, ArmsDribble));
    put({292}, Stand(40, 0.2f));
    put({356}, group(Gait(kWalk), 1));
    put({289}, group(Gait(kJog), 1));
    put({327}, group(Gait(kRun), 1));
    put({347}, group(Gait(kSprint), 1));
    put({31}, group(Gait(0, 0, ArmsDribble), 2));
    put({239}, group(Gait(kWalk, 0, ArmsDribble), 2));
    put({42}, group(Gait(kJog, 0, ArmsDribble), 2));
    put({192}, group(Gait(kRun, 0, ArmsDribble), 2));
    put({198}, group(Gait(kSprint, 0, ArmsDribble), 2));
    put({261}, group(Gait(kShuffle, 0, ArmsRelaxed, 0.6f), 3));
    put({262}, group(Gait(kShuffle, -30, ArmsRelaxed, 0.6f), 3));
    put({263}, group(Gait(kShuffle, -90, ArmsRelaxed, 0.6f), 3));
    put({260}, group(Gait(kShuffle, -150, ArmsRelaxed, 0.6f), 3));
    put({259}, group(Gait(kShuffle, 180, ArmsRelaxed, 0.6f), 3));
    put({241}, Gait(kWalk, -90, ArmsDribble, 0.3f));
    put({358}, Gait(kWalk, -90, ArmsRelaxed, 0.3f));
    put({4}, Gait(kWalk, 180, ArmsDribble, 0.3f));
    put({248}, Gait(kWalk, 180, ArmsRelaxed, 0.3f));
    put({326}, Gait(150));
    put({247}, Gait(120, 180));
    put({145}, Gait(kWalk, 0, ArmsDribble, 0.4f));
    put({143}, Gait(kWalk, 90, ArmsDribble, 0.4f));
    put({146}, Gait(kWalk, 180, ArmsDribble, 0.4f));
    put({147}, Gait(kWalk, -90, ArmsDribble, 0.4f));

    // Shots: the ball leaves the hand between the first and last jump frames.
    put({60, 18, 95, 96}, Shot(45, 10, 22, 32, 18));
    put({29, 141, 135, 136}, Shot(40, 8, 18, 28, 14));
    put({57}, Once(20, ArmsHold));

    // Braking, pivots, steps, turns and screens.
    put({253, 254}, Once(15, ArmsRelaxed, 0, 20));
    put({9}, Once(15, ArmsDribble, 0, 20));
    put({109, 110}, Once(12, ArmsHold, 0, 0, 90));
    put({293, 294}, Once(12, ArmsRelaxed, 0, 0, 90));
    put({112, 114}, Once(12, ArmsHold, 0, 0, -90));
    put({296, 298}, Once(12, ArmsRelaxed, 0, 0, -90));
    put({111, 113}, Once(18, ArmsHold, 0, 0, 180));
    put({295, 297}, Once(18, ArmsRelaxed, 0, 0, 180));
    put({257}, Once(12, ArmsRelaxed, 24, 0));
    put({256}, Once(12, ArmsRelaxed, -24, 0));
    put({231}, Once(12, ArmsHold, 0, 12, -90));
    put({355}, Once(12, ArmsRelaxed, 0, 12, -90));
    put({354, 349, 251, 250, 328}, Once(18, ArmsRelaxed, 0, 12, 180));
    put({330}, Once(20, ArmsRelaxed, 0, 12));
    put({331}, Once(20, ArmsRelaxed, 12, 0));

    // Ball-handling moves.
    put({159, 160, 158, 161, 153, 154}, Once(15, ArmsHold, 0, 6));
    Move standing = Once(20, ArmsDribble);
    standing.record.handBall = Crossover(21);
    put({157, 156, 162, 164, 163, 19, 165}, standing);
    Move walking = Once(24, ArmsDribble, 0, kWalk * 24 / 30);
    walking.record.handBall = Crossover(25);
    put({169, 170, 167, 166, 168, 242, 171, 243, 172}, walking);
    Move jogging = Once(24, ArmsDribble, 0, kJog * 24 / 30);
    jogging.record.handBall = Crossover(25);
    put({152, 150, 55, 151}, jogging);
    jogging.yawDeg = 360;  // spins
    put({149, 148}, jogging);
    put({22, 21, 25, 20, 26, 28, 27, 24, 23}, Once(20, ArmsDribble));

    // The locked post-up: ball requests, transitions, base locks and end variants.
    put({300, 299, 302, 301}, Once(20));
    put({120}, Lock(24, false, ArmsDribble));
    put({318}, Lock(24, false, ArmsRelaxed));
    put({304, 317}, Lock(24, false, ArmsRelaxed, 28));  // the defender starts at the lock offset
    put({139, 119, 121, 122}, Lock(40, true, ArmsDribble));
    put({140, 123}, Lock(40, true, ArmsHold));
    put({315, 321, 316, 303, 319, 314, 305, 306, 309, 320}, Lock(40, true, ArmsRelaxed));
    put({311, 313, 307, 308, 310, 312}, Lock(24, false, ArmsRelaxed));
    put({137, 127, 128}, Once(25, ArmsHold, 0, 30));
    put({129, 130, 131}, Once(25, ArmsDribble, 0, 30, 180));
    put({132, 133, 134}, Once(25, ArmsDribble, 0, 30));

    // Scoring, rebounding and defending.
    // The put-back catches the ball off the rim at frame 14 and puts it through at 22; the tip
    // touches it at 11 and lets it go at 13. Both carry the body forward toward the rim. The
    // put-back hangs on the rim for a moment after the release and comes down later.
    auto catchAndPutThrough = [](int length, int land, std::vector<AniRange> extra) {
        Move m = Jump(length, 8, land, 30, std::move(extra));
        m.arms = ArmsRaise;
        m.travelZ = 30;
        m.plan.ballPredicted = true;
        m.record.ballHandled = true;
        m.record.firstBallFrame = 14;
        m.record.lastBallFrame = 22;
        m.record.handBall = {{AniBallDribbled, 14}, {AniBallRight, 9}, {AniBallDribbled, length + 1 - 23}};
        return m;
    };
    const Move putBack = catchAndPutThrough(40, 28, {{AniEventCritical, 0, 30}});
    put({0}, catchAndPutThrough(46, 34, {{AniEventCritical, 0, 36}, {AniEventHang, 23, 29}}));
    // The alley-oop receivers: the put-back's catch in the air and release through the rim, from
    // farther out (5 only from the baseline side).
    for (const auto &[id, travel] : {std::pair{2, 50.0f}, std::pair{3, 80.0f}, std::pair{5, 110.0f}}) {
        Move m = putBack;
        m.travelZ = travel;
        put({id}, m);
    }
    Move tipIn = Jump(30, 6, 22, 20, {{AniEventCritical, 0, 24}});
    tipIn.arms = ArmsRaise;
    tipIn.travelZ = 12;
    tipIn.plan.ballPredicted = true;
    tipIn.record.ballHandled = true;
    tipIn.record.firstBallFrame = 11;
    tipIn.record.lastBallFrame = 13;
    tipIn.record.handBall = {{AniBallDribbled, 11}, {AniBallRight, 3}, {AniBallDribbled, 17}};
    put({229}, tipIn);
    // The steals: the reaching right hand sweeps through the ball's place between the ball frames,
    // from near the body out to full reach (the hand is where the ball would be). Three standing
    // ones that turn in, not at all and out, and one on the run.
    auto steal = [](float travelZ, float yaw) {
        Move m = Once(20, ArmsSweep, 0, travelZ, yaw);
        m.plan.sweepsBall = true;
        m.record.ranges = {{AniEventCritical, 0, 14}};
        m.record.ballHandled = true;
        m.record.firstBallFrame = 4;
        m.record.lastBallFrame = 12;
        m.record.handBall = {{AniBallDribbled, 4}, {AniBallRight, 9}, {AniBallDribbled, 8}};
        return m;
    };
    put({216}, steal(14, -30));
    put({220}, steal(14, 0));
    put({214}, steal(14, 30));
    put({215}, steal(24, 0));
    // The box-out holds its ground: no jump, so it never claims the ball in the air.
    put({252}, Once(30));
    put({177, 179}, Jump(30, 6, 24, 16));
    put({288}, Jump(20, 4, 14, 12));
    ReboundsBlocksPickups(put);
    Move push = Once(20, ArmsReach);
    push.record.ranges = {{AniEventCritical, 2, 14}};
    put({190}, push);

    // The tip-off jumps (59 is the second take): the ball's height at the tip is predicted from
    // these clips. The tip meets the ball two frames before the last ball frame, near the top of
    // the jump, with the hand holding the ball's point from then to a little after.
    // A quick take-off, so that a jump started once the toss is up still meets it.
    Move tip = Jump(30, 3, 21, 24);
    tip.arms = ArmsRaise;
    tip.plan.ballPredicted = true;
    tip.record.ballHandled = true;
    tip.record.firstBallFrame = 11;
    tip.record.lastBallFrame = 13;
    tip.record.handBall = {{AniBallDribbled, 11}, {AniBallRight, 6}, {AniBallDribbled, 14}};
    put({58, 59}, tip);
    // The catch of the tapped ball, hands up.
    put({221}, Taking(Once(20, ArmsReach), 8));

    // The standing catch of a pass from a referee, and the standing chest pass.
    put({227}, Taking(Once(20, ArmsReach), 8));
    put({206}, Releasing(Once(24, ArmsShoot), 10));
    // The longer throw-ins (overhead, long): held from the start, let go at the last ball frame.
    put({200, 207}, Releasing(Once(30, ArmsShoot), 12));

    // The passes of the pass tables, the post-up passes and the lob of a moving passer: held from
    // the start, let go at the last ball frame. 210, the normal pass that also takes over a jump
    // shot, leaves the floor. 205 doubles as the standing push (its critical window).
    put({201, 202, 203, 204, 208, 209, 211, 212, 213, 124, 125, 126}, Releasing(Once(24, ArmsShoot), 10));
    put({34, 35, 36, 37, 38, 39, 41, 43, 46, 47, 48, 49, 53, 54, 189, 1},
        Releasing(Once(20, ArmsShoot, 0, 16), 8));
    put({210}, Releasing(Jump(30, 6, 22, 8), 14));
    Move pushPass = Releasing(Once(20, ArmsReach), 10);
    pushPass.record.ranges = {{AniEventCritical, 2, 14}};
    put({205}, pushPass);
    // The catches: the hands meet the ball at the first ball frame. Standing ones stay put, walking
    // ones step on and running ones carry the catcher on at a jog.
    put({97, 98, 99, 118, 138, 222, 223, 224, 225, 226, 228}, Taking(Once(20, ArmsReach), 8));
    put({232, 233, 234, 235, 236, 237, 238, 240}, Taking(Once(20, ArmsReach, 0, 20), 8));
    put({40, 45, 50, 51, 52}, Taking(Once(20, ArmsReach, 0, 40), 8));

    // Set pieces, reactions, falls and the bench.
    put({269, 277, 329, 246, 270, 287, 360, 361, 359, 271, 276, 278, 274, 275, 272, 273}, Once(60));
    put({14}, Once(40, ArmsHold));
    Move freeThrow = Once(30, ArmsShoot);
    freeThrow.record.firstBallFrame = 0;
    freeThrow.record.lastBallFrame = 16;
    freeThrow.record.handBall = HoldingUntil(16, 31);
    put({15}, freeThrow);
    put({13}, Once(45, ArmsDribble));
    put({16}, Once(60, ArmsHold));
    put({268, 249, 282}, Once(45, ArmsRaise));
    put({255, 348}, Once(45, ArmsCheer));
    put({351, 352, 350}, Once(30, ArmsReach, 0, 30));
    Move fall = Once(40);
    fall.style = Falling;
    fall.record.ranges = {{AniEventFall, 10, 30}};
    put({280, 281, 279}, fall);
    Move rise = Once(40);
    rise.style = Rising;
    put({323, 324, 322, 284, 285, 283}, rise);
    Move bench = Once(120);
    bench.style = Seated;
    put({334, 336, 338, 340, 343, 345}, bench);
    bench.plan.length = 90;
    put({335, 337, 339, 341, 344, 346}, bench);
    bench.plan.length = 60;
    bench.arms = ArmsCheer;
    put({332, 333, 342}, bench);

    // Dunks: a run-up, the take-off, the ball put down through the rim at the last ball frame near
    // the top of the jump, some with a hang on the rim, the landing. The root travels a different
    // length in each, so that the rows' distance windows reach from near the rim to about 130 in
    // out. Each is also a take-off and a landing of the created dunks.
    struct Dunk {
        int id;
        float travel;
        bool hang;
    };
    for (const Dunk &d : {Dunk{100, 30, false}, Dunk{101, 40, false}, Dunk{183, 70, true},  Dunk{184, 50, false},
                          Dunk{196, 60, false}, Dunk{6, 80, false},    Dunk{12, 90, false},  Dunk{56, 100, false},
                          Dunk{62, 110, false}, Dunk{102, 120, false}, Dunk{104, 160, false}, Dunk{185, 170, false},
                          Dunk{197, 45, false}, Dunk{199, 55, false},  Dunk{244, 65, false}, Dunk{245, 75, false},
                          Dunk{10, 85, false},  Dunk{11, 95, true},    Dunk{32, 105, false}, Dunk{33, 115, false},
                          Dunk{103, 160, false}, Dunk{117, 60, false}, Dunk{142, 35, false}, Dunk{230, 165, false},
                          Dunk{63, 78, true},   Dunk{65, 42, false},   Dunk{66, 52, false},  Dunk{67, 62, false},
                          Dunk{68, 88, true},   Dunk{69, 98, false},   Dunk{70, 108, false}, Dunk{71, 150, false},
                          Dunk{72, 155, false}, Dunk{73, 48, false}}) {
        const int length = d.hang ? 56 : 50, release = 30;
        Move m = Jump(length, 18, d.hang ? 48 : 42, 30, {{AniEventCritical, 0, length - 4}});
        if (d.hang) m.record.ranges.push_back({AniEventHang, release + 1, release + 9});
        m.travelZ = d.travel;
        m.arms = ArmsShoot;
        put({d.id}, Releasing(m, release));
    }
    // A landing part of the created dunks only: down from the rim.
    Move landing = Jump(60, 0, 20, 12, {{AniEventCritical, 0, 24}});
    landing.record.firstBallFrame = 0;
    landing.record.lastBallFrame = 8;
    landing.record.handBall = HoldingUntil(8, 61);
    put({64}, landing);

    // Lay-ups: a step or two in, the ball let go at the last ball frame near the top of a short
    // jump. The root's travel sets how far out each is taken from (with the style's release point
    // in front of, beside or beyond the rim), so that every side of the rim and every gait has
    // lay-ups from about 20 to 110 in out.
    struct Layup {
        int id;
        float travel;
    };
    for (const Layup &l : {Layup{87, 36}, Layup{88, 98}, Layup{89, 27}, Layup{90, 58}, Layup{91, 89}, Layup{92, 43},
                           Layup{93, 74}, Layup{76, 24},  Layup{77, 90}, Layup{78, 43}, Layup{79, 39}, Layup{80, 125},
                           Layup{82, 43}, Layup{83, 105}, Layup{84, 27}, Layup{85, 43}, Layup{86, 130}, Layup{94, 136},
                           Layup{81, 182}, Layup{187, 151}, Layup{17, 89}, Layup{74, 58}, Layup{115, 167},
                           Layup{116, 198}}) {
        Move m = Jump(40, 14, 34, 20, {{AniEventCritical, 0, 36}});
        m.travelZ = l.travel;
        m.arms = ArmsShoot;
        put({l.id}, Releasing(m, 24));
    }

    // The created-dunk reserve: room for the keys a created dunk is rebuilt from.
    Move reserve = Once(255);
    reserve.keyStep = 2;  // 256 position keys and 22 x 129 rotation keys
    // The assembler rewrites the ranges but keeps the flag word, whose range count must leave room
    // for the jump and the critical window.
    reserve.record.ranges = {{AniEventJump, 0, 0}, {AniEventCritical, 0, 0}};
    reserve.record.ballHandled = true;  // a created dunk's ball path is measured like any dunk's
    put({188}, reserve);
}

void RefereeCatalogue(Catalogue &c) {
    auto group = [](Move m) {
        m.plan.gaitGroup = 1;
        return m;
    };
    c.Put({23}, group(Gait(0)));
    Move holding = Once(60, ArmsHold);  // its ball position is predicted, so it cannot loop
    holding.plan.ballPredicted = true;
    holding.record.ballHandled = true;
    holding.record.firstBallFrame = 0;
    holding.record.lastBallFrame = 60;
    c.Put({6}, holding);
    c.Put({14}, Stand(60, 0, ArmsDribble));
    c.Put({26}, group(Gait(kWalk)));
    c.Put({16}, Gait(kWalk, 0, ArmsHold));
    c.Put({19}, group(Gait(kJog)));
    c.Put({2}, Gait(kJog, 0, ArmsHold));
    c.Put({21}, group(Gait(kRun)));
    c.Put({20}, Stand(40));
    c.Put({22}, Gait(kWalk, -90));
    c.Put({11}, Once(45, ArmsHold));
    c.Put({12}, Once(45, ArmsRaise));
    Move toss = Once(40, ArmsShoot);
    toss.plan.ballPredicted = true;
    toss.record.ballHandled = true;
    toss.record.firstBallFrame = 0;
    toss.record.lastBallFrame = 20;
    toss.record.handBall = HoldingUntil(20, 41);
    c.Put({15}, toss);
    // Passes: held from the start, let go at the last ball frame. 5 is the long pass.
    c.Put({7}, Releasing(Once(30, ArmsShoot), 12));
    c.Put({5}, Releasing(Once(36, ArmsShoot), 16));
    // The catch (10, also a pickup from a stand) and the pickups: the hands meet the ball at the
    // first ball frame, low for a ball on the floor. 4, 17 and 18 step into it, so their root
    // travel can be stretched.
    Move pickup = Taking(Once(30, ArmsReach), 12);
    pickup.crouch = 0.8f;
    c.Put({3, 9, 10}, pickup);
    pickup = Taking(Once(30, ArmsReach), 16);
    pickup.crouch = 0.8f;
    pickup.travelZ = 36;
    c.Put({4, 17, 18}, pickup);
}

void AnnouncerCatalogue(Catalogue &c) {
    Move idle = Stand(90);
    idle.style = Seated;
    c.Put({0}, idle);
    idle.plan.length = 120;
    idle.arms = ArmsRaise;  // a hand to the ear piece
    c.Put({1}, idle);
    idle.plan.length = 100;
    idle.arms = ArmsReach;  // papers
    c.Put({2}, idle);
}

std::vector<Move> Moves(int modelType) {
    Catalogue c;
    if (modelType == AniBigPlayers || modelType == AniGuards) {
        PlayerCatalogue(c, modelType == AniGuards);
    } else if (modelType == AniReferee) {
        RefereeCatalogue(c);
    } else {
        AnnouncerCatalogue(c);
    }
    return c.All();
}

}  // namespace

std::vector<AniPlan> aniCatalogue(int modelType) {
    std::vector<AniPlan> plans;
    for (const Move &m : Moves(modelType)) plans.push_back(m.plan);
    return plans;
}

bool authorAniClip(int modelType, int id, AniClip &clip) {
    for (const Move &m : Moves(modelType)) {
        if (m.plan.id != id) continue;
        clip = Author(m, aniBonesOf(modelType));
        return true;
    }
    return false;
}

bool buildAniLibrary(int modelType, std::vector<uint8_t> &package, std::string &error) {
    const int bones = aniBonesOf(modelType);
    AniLibraryWriter writer(modelType, bones);
    for (Move m : Moves(modelType)) {
        m.record.loop = m.plan.loop;
        if (!writer.add(m.plan.id, Author(m, bones), m.record)) {
            error = writer.error();
            return false;
        }
    }
    if (!writer.write(package)) {
        error = writer.error();
        return false;
    }
    return true;
}

void addAniLibraries(std::vector<DiscItem> &items, const std::string &data) {
    for (const AniFile &f : kAniFiles) {
        DiscItem item{data + f.path, {}};
        std::string error;
        if (!buildAniLibrary(f.modelType, item.bytes, error)) {
            std::fprintf(stderr, "discmaker: %s: %s\n", f.path, error.c_str());
            continue;
        }
        // The bench's file: the game seats its bench players on the court sets and never reads it,
        // but the disc's file map lists it; it holds the big players' set.
        if (f.modelType == AniBigPlayers) items.push_back({data + "PLAYERS/BENCH.ANI", item.bytes});
        items.push_back(std::move(item));
    }
}

std::vector<std::string> checkAniFile(const std::string &rel, const Bytes &bytes) {
    std::vector<std::string> problems;
    for (const AniFile &f : kAniFiles) {
        const std::string path = f.path;
        if (rel.size() < path.size() || rel.compare(rel.size() - path.size(), path.size(), path) != 0) continue;
        for (const std::string &p : validateAniLibrary(f.modelType, bytes)) problems.push_back(rel + ": " + p);
    }
    return problems;
}

}  // namespace dm
