// The stand-in animation libraries: the tool's check passes on each, the system's readers load
// every clip, and the check notices a library that breaks a rule.
#include "tools/discmaker/ani_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimMirror.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/AnimPrimitive.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/support/temp_disc.h"

namespace {

using namespace dm;

// Carries on after a failed build, because a function that returns a value cannot use the ASSERT
// macros. The error text goes to the log and the caller gets whatever bytes were written.
std::vector<uint8_t> Built(int type) {
    std::vector<uint8_t> package;
    std::string error;
    EXPECT_TRUE(buildAniLibrary(type, package, error)) << error;
    return package;
}

// Copies the bytes out because the offset need not be aligned for a uint32_t. The offset counts
// from the start of the package and is not checked, so four bytes must remain from there on.
uint32_t Word(const std::vector<uint8_t> &b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// No problems give an empty string, so a comparison with "" passes on a sound library and
// otherwise prints every problem in the failure.
std::string Joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &x : v) s += x + "\n";
    return s;
}

// The parameter is the model type. Its tests run under the EverySet prefix, which keeps them a
// separate suite from the plain TESTs of the same name below.
class AniLibraries : public ::testing::TestWithParam<int> {};

TEST_P(AniLibraries, PassTheirCheckAndLoad) {
    const int type = GetParam();
    std::vector<uint8_t> package = Built(type);
    EXPECT_EQ(Joined(validateAniLibrary(type, package)), "");

    // The package has 4 bytes and then 44-byte entries, each with an offset at +4 and a size at
    // +8. The clip library is entry 1, so its offset is the word at 52 and its size the word at
    // 56.
    ClipLibrary lib(&package[Word(package, 4 + 44 + 4)], Word(package, 4 + 44 + 8));
    ASSERT_TRUE(lib.IsValid());
    EXPECT_EQ(lib.GetModelType(), type);
    const int n = lib.GetNumClips();
    EXPECT_EQ(n, (int)aniCatalogue(type).size());
    // The comparison with the catalogue would still hold if the catalogue itself lost clips; this
    // bound keeps ids 0 to 361 present.
    if (type <= AniGuards) {
        EXPECT_GE(n, 362);
    }
    for (short id = 0; id < n; id++) EXPECT_NE(lib.GetAnimationClip(id), nullptr) << id;
}

INSTANTIATE_TEST_SUITE_P(EverySet, AniLibraries, ::testing::Values(AniBigPlayers, AniGuards, AniReferee, AniAnnouncer));

// The built disc holds the four libraries where the system looks for them, and they load.
TEST(AniLibraries, OnTheBuiltDisc) {
    testdisc::DiscInUse disc(HOOP_TEST_DISC);
    struct File {
        const char *name, *folder;
        int type;
    };
    for (const File &f : {File{"PFPLAYER.ANI", "PLAYERS\\", AniBigPlayers}, File{"PGPLAYER.ANI", "PLAYERS\\", AniGuards},
                          File{"REFEREE.ANI", "REFEREE\\", AniReferee}, File{"ANNOUNCE.ANI", "DATAGAME\\", AniAnnouncer}}) {
        FileBuf buf(FilePath(f.name, f.folder));
        ASSERT_TRUE(buf.Opened()) << f.name;
        // The package is read in place, so p is good only while buf lives, which is one turn of
        // the loop.
        const Package *p = reinterpret_cast<const Package *>(buf.m_data);
        char *blob;
        unsigned int size;
        p->GetFile(1, blob, size);
        ClipLibrary lib(blob, size);
        EXPECT_EQ(lib.GetModelType(), f.type) << f.name;
        EXPECT_EQ(lib.GetNumClips(), (int)aniCatalogue(f.type).size()) << f.name;
        const AnimSemantics *records = reinterpret_cast<const AnimSemantics *>(p->GetFile(0));
        ASSERT_NE(records, nullptr);
        // Records are 50 bytes apart, so record 2 starts at byte 100; a struct of another size
        // would read its clip id from the wrong place.
        EXPECT_EQ(records[2].m_clip, 2);
    }
}

// The bodies are mirror-symmetric: a symmetric clip played mirrored is the same pose, so the
// left-hand twins the system makes of right-hand clips stand where the right-hand ones do.
TEST(AniLibraries, StandsAreMirrorSymmetric) {
    std::vector<uint8_t> package = Built(AniBigPlayers);
    ClipLibrary lib(&package[Word(package, 4 + 44 + 4)], Word(package, 4 + 44 + 8));
    // The active stack is a static that outlives this test, so it is put back at the end for the
    // tests that follow.
    AnimPoseStack *saved = AnimPoseStack::s_activeStack;
    AnimPrimitive plain(22);
    plain.SetClip(lib.GetAnimationClip(286), 22);
    AnimMirror mirror(&plain);
    // Each bone of a pair is four from its partner: 6 to 9 go with 10 to 13, and 14 to 17 with 18
    // to 21. Bones 0 to 5 are in no pair. The count passed below must match this array.
    const BonePair pairs[] = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {14, 18}, {15, 19}, {16, 20}, {17, 21}};
    mirror.SetBoneMirrorPairs(8, pairs);
    AnimPose *a = AnimPose::Create(22), *b = AnimPose::Create(22);
    for (float t : {0.0f, 0.4f, 0.9f}) {
        // One mirror object gives both poses, so switching it is the only difference between a and
        // b.
        mirror.Disable();
        mirror.Evaluate(t, *a);
        mirror.Enable();
        mirror.Evaluate(t, *b);
        for (int i = 0; i < 22; i++) {
            const Quat &p = a->Rotation(i), &q = b->Rotation(i);
            // The components are compared directly, so q and -q would fail although they are the
            // same rotation. For a small error, 2e-3 in a component is about 0.004 radians, or a
            // quarter of a degree.
            EXPECT_NEAR(p.x, q.x, 2e-3f) << i;
            EXPECT_NEAR(p.y, q.y, 2e-3f) << i;
            EXPECT_NEAR(p.z, q.z, 2e-3f) << i;
            EXPECT_NEAR(p.w, q.w, 2e-3f) << i;
        }
    }
    AnimPose::Destroy(a);
    AnimPose::Destroy(b);
    AnimPoseStack::s_activeStack = saved;
}

TEST(AniLibraries, GameRecordsFollowTheCatalogue) {
    std::vector<uint8_t> package = Built(AniBigPlayers);
    const AnimSemantics *records = reinterpret_cast<const AnimSemantics *>(&package[Word(package, 4 + 4)]);
    ClipLibrary lib(&package[Word(package, 4 + 44 + 4)], Word(package, 4 + 44 + 8));
    EXPECT_NEAR(lib.GetAnimationClip(289)->GetSpeed(), 210.0f, 1.0f);
    // The root's travel over one unit of time must agree with the speed stated by the clip, not
    // just with the plan.
    EXPECT_NEAR(lib.GetAnimationClip(289)->CalcTranslation(0.0f, 1.0f).z, 210.0f, 1.0f);
    EXPECT_TRUE(records[286].IsLooping());
    EXPECT_EQ(records[58].GetNumEventRanges(), 4);
    EXPECT_TRUE(records[58].IsBallHandled());
    EXPECT_FALSE(records[280].IsLooping());
    EXPECT_EQ(records[280].GetEventFrameFirst(AnimSemantics::EventFall), 10);
    const AnimSemantics &shot = records[60];
    int first, last;
    // Must stop the test on failure, as first and last have no value until this call fills them.
    ASSERT_TRUE(shot.GetBallFrames(first, last));
    // The last ball frame has to fall strictly inside the jump, with the ball still in the right
    // hand on that frame.
    EXPECT_LT(shot.GetEventFrameFirst(AnimSemantics::EventJump), last);
    EXPECT_GT(shot.GetEventFrameLast(AnimSemantics::EventJump), last);
    EXPECT_EQ(shot.GetHandBallEvent(last), AnimSemantics::BallRightHand);
    // 256 is the first count that does not fit in one byte, so a key count cut to a byte would
    // show here.
    EXPECT_EQ(lib.GetAnimationClip(188)->GetNumPosKeys(), 256);
    EXPECT_GE(lib.GetAnimationClip(188)->GetNumRotKeys(), 2200);

    std::vector<uint8_t> ref = Built(AniReferee);
    const AnimSemantics *refRecords = reinterpret_cast<const AnimSemantics *>(&ref[Word(ref, 4 + 4)]);
    EXPECT_EQ(refRecords[15].GetNumEventRanges(), 4);
    EXPECT_EQ(refRecords[15].m_lastBallFrame, 20);
}

// Each spoiled copy of a sound library is caught.
TEST(AniLibraries, CheckCatchesBrokenRules) {
    const std::vector<uint8_t> good = Built(AniBigPlayers);
    const uint32_t rec = Word(good, 4 + 4), lib = Word(good, 4 + 44 + 4);
    // Clip offsets are a table of 4-byte words at +8 in the library, counted from the library's
    // start. For clip 286 the word is at lib + 8 + 1144.
    auto clip = [&](int id) { return lib + Word(good, lib + 8 + 4 * id); };
    struct Case {
        const char *expect;  // part of the problem reported
        size_t at;
        std::vector<uint8_t> bytes;
    };
    // Clips have a 20-byte header, then 8-byte position keys, then 10-byte rotation keys. In clip
    // 100 the bad key is at 20 + 8 * 51 + 10 * 44 = 868, the rotation key of index 44 after 51
    // position keys. Two-byte values have the low byte first, so {45, 0} is 45. In the pivot's key
    // 0x0b50 is 2896, equal in the second and fourth components, which makes the 90-degree turn.
    const std::vector<Case> cases = {
        {"286: loops, so its range count must be odd", rec + 50 * 286 + 4, {2, 0}},
        {"58: its ball is predicted", rec + 50 * 58 + 4, {2, 0}},
        {"60: frame count is not the clip length + 1", rec + 50 * 60 + 8, {45, 0}},
        {"60: hand-ball lengths do not add up", rec + 50 * 60 + 30, {1, 2}},
        {"7: record does not name its own clip", rec + 50 * 7, {8, 0}},
        {"289: gait speed is more than 1 in/s from the plan", clip(289) + 14, {0, 0x10}},
        {"100: curve count differs", clip(100) + 8, {21}},
        {"100: bone mask does not cover", clip(100) + 1, {0x0f}},
        {"100: rotation keys out of stream order", clip(100) + 20 + 8 * 51 + 10 * 44, {0x7f, 0x00}},
        {"model type 2", lib, {2, 0}},
        // What the action starters rely on.
        {"286: translate byte is not the one the action starters rely on", clip(286) + 9, {1}},
        {"354: header distance differs from the root's travel", clip(354) + 14, {0, 0x02}},
        {"286: its loco style's speeds are not", clip(327) + 14, {0, 0x01}},
        // What the locked post-up relies on.
        {"140: must loop for the action starters", rec + 50 * 140 + 4, {2, 0}},
        {"304: a defender's lock transition must start at the lock offset", clip(304) + 22, {0, 0, 0, 0, 0, 0}},
        // What the dunk and lay-up tables measure.
        {"100: a dunk or lay-up needs the ball-handled flag", rec + 50 * 100 + 4, {2, 0}},
        {"87: a dunk or lay-up lets the ball go between its first and last jump frames", rec + 50 * 87 + 28, {38, 0}},
        // The pivot's first root key already turned 90 degrees: the clip turns no more.
        {"294: the root does not turn by the angle", clip(294) + 20 + 8 * 13 + 2, {0, 0, 0x50, 0x0b, 0, 0, 0x50, 0x0b}},
    };
    for (const Case &k : cases) {
        // A fresh copy for each case keeps the damage to one patch. The patch overwrites bytes
        // without moving any, so the offsets worked out from the good package still hold.
        std::vector<uint8_t> bad = good;
        std::memcpy(&bad[k.at], k.bytes.data(), k.bytes.size());
        // One patch may break several rules, so the expected text only has to appear somewhere
        // among the problems.
        EXPECT_NE(Joined(validateAniLibrary(AniBigPlayers, bad)).find(k.expect), std::string::npos) << k.expect;
    }
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    EXPECT_FALSE(validateAniLibrary(AniBigPlayers, cut).empty());
}

}  // namespace
