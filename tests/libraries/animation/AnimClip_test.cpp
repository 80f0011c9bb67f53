/*
 * Clips go through the fixture's writer into one packed blob, are opened through ClipLibrary, and
 * are then checked for key lookup, rotation and position at a time, and root travel over an
 * interval. The library hands out clips that lie inside the package's own bytes, so a package has
 * to outlive the library and the clips taken from it. The corruption cases rely on the same layout
 * and patch bytes before opening the library. Times are in seconds at 30 frames a second, while
 * keys carry frame numbers.
 */
#include "libraries/animation/AnimClip.h"

#include <gtest/gtest.h>

#include "libraries/animation/AnimPrimitive.h"
#include "tests/libraries/animation/anim_fixture.h"

namespace {

using namespace animtest;

// A minimal clip the writer accepts: the root and the single curve both have keys at frame 0 and
// at the last frame, because a track that starts late or stops short is refused.
AniClip Stand(int length = 10) {
    AniClip c;
    c.length = length;
    c.posKeys = {{0, 0, 40, 0}, {length, 0, 40, 0}};
    c.curves = {{YawKey(0, 0), YawKey(length, 0)}};
    return c;
}

TEST(ClipLibrary, WrittenPackageLoadsAndBadIdsGiveNull) {
    WrittenPackage p = Write({Stand(10), UnevenClip(), Stand(20)}, {}, 22, 2);
    ClipLibrary lib = p.Library();
    ASSERT_TRUE(lib.IsValid());
    EXPECT_EQ(lib.GetModelType(), 2);
    EXPECT_EQ(lib.GetNumClips(), 3);
    // Ids run from 0 to 2 here, so these are one below, one above and the largest a short can
    // hold.
    for (short id : {-1, 3, 32767}) EXPECT_EQ(lib.GetAnimationClip(id), nullptr) << id;
    const AnimClip *c = lib.GetAnimationClip(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetBoneMask(), 0x7u);
    EXPECT_EQ(c->GetNumCurves(), 3);
    EXPECT_EQ(c->GetNumPosKeys(), 3);
    EXPECT_EQ(c->GetNumRotKeys(), 15);
    EXPECT_FLOAT_EQ(c->GetDuration(), 1.0f);
    EXPECT_EQ(lib.GetAnimationClip(2)->GetLength(), 20);

    // File 0: record n names clip n, and its frame count is the clip length + 1.
    AnimSemantics *records = p.Records();
    EXPECT_EQ(records[1].m_clip, 1);
    EXPECT_EQ(records[2].GetFrameCount(), 21);

    // The blob is never rewritten: a second library over it sees the same clips.
    const std::vector<uint8_t> before = p.bytes;
    ClipLibrary again = p.Library();
    EXPECT_EQ(p.bytes, before);
    // Equal addresses, not just equal contents: both libraries point into the same bytes and
    // neither keeps its own copy of a clip.
    for (short id = 0; id < 3; id++) EXPECT_EQ(again.GetAnimationClip(id), lib.GetAnimationClip(id));
}

TEST(ClipLibrary, CorruptClipsAreRefusedAndTheRestStillLoad) {
    struct Case {
        const char *what;
        size_t at;  // byte offset inside clip 1's record
        std::vector<uint8_t> bytes;
    };
    // Clip 1 has a 20-byte header, three position keys of 8 bytes and then rotation keys of 10
    // bytes, each key starting with its frame. So 20 + 8 is the frame of the second position key,
    // 20 + 24 that of the first rotation key, and 20 + 24 + 60 that of the seventh, the first one
    // after the two opening keys of the three curves. These offsets change with the record layout
    // and with the number of keys in UnevenClip.
    const std::vector<Case> cases = {
        {"curve count differs from the mask", 8, {2}},
        {"length zero", 12, {0, 0}},
        {"rotation-key count runs past the library", 18, {0xff, 0x7f}},
        {"position keys out of order", 20 + 8, {0, 0}},
        {"curve not starting at frame 0", 20 + 24, {1, 0}},
        {"stream key out of order", 20 + 24 + 10 * 6, {2, 0}},
    };
    for (const Case &k : cases) {
        // A new package for each case, because the damage is written into its bytes and would
        // otherwise add up from one case to the next.
        WrittenPackage p = Write({Stand(10), UnevenClip(), Stand(20)});
        uint32_t size;
        char *blob = p.File(1, &size);
        uint32_t offset;
        // The blob opens with 8 bytes of header and then one 4-byte offset per clip, so clip 1's
        // offset is at 8 + 4. It counts from the start of the blob.
        std::memcpy(&offset, blob + 8 + 4, 4);
        std::memcpy(blob + offset + k.at, k.bytes.data(), k.bytes.size());
        ClipLibrary lib(blob, size);
        EXPECT_EQ(lib.GetAnimationClip(1), nullptr) << k.what;
        // The neighbours on both sides must survive: a bad clip costs its own id and leaves the
        // others loadable.
        EXPECT_NE(lib.GetAnimationClip(0), nullptr) << k.what;
        EXPECT_NE(lib.GetAnimationClip(2), nullptr) << k.what;
    }

    WrittenPackage p = Write({Stand(10), Stand(12)});
    uint32_t size;
    char *blob = p.File(1, &size);
    // Read as a little-endian offset this is 65535, far beyond a blob of two small clips.
    std::memcpy(blob + 8 + 4, "\xff\xff\x00\x00", 4);  // clip 1 outside the blob
    EXPECT_EQ(ClipLibrary(blob, size).GetAnimationClip(1), nullptr);
    EXPECT_FALSE(ClipLibrary(blob, 6).IsValid());        // header cut short
    // Twelve bytes hold the header and one offset, but the header still says two clips, which need
    // 16. The library then reports no clips instead of serving the one whose offset is there.
    EXPECT_EQ(ClipLibrary(blob, 12).GetNumClips(), 0);   // count does not fit
    EXPECT_EQ(ClipLibrary(blob, 12).GetAnimationClip(0), nullptr);
}

TEST(AnimClip, KeySearchAndKeyAccess) {
    WrittenPackage p = Write({UnevenClip()});
    ClipLibrary lib = p.Library();
    const AnimClip &c = *lib.GetAnimationClip(0);

    EXPECT_EQ(c.BoneCurveIndex(0), 0);
    EXPECT_EQ(c.BoneCurveIndex(2), 2);
    // The mask is 0x7, so bone 3 has no curve and gets -1; the key search answers -1 in the same
    // way for bone 5.
    EXPECT_EQ(c.BoneCurveIndex(3), -1);
    EXPECT_EQ(c.FindKeyFrameRot(0.5f, 5), -1);

    int a, b;
    c.FindKeyFramePos(-1.0f, a, b);
    // Before the first key the lower index is -1, which a caller has to test before using it as an
    // index.
    EXPECT_EQ(a, -1);
    c.FindKeyFramePos(10.0f / 30, a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    c.FindKeyFramePos(1.0f, a, b);
    // At the clip's end both indices are the last key, so nothing past the array is read.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    // On a curve's second key the key is both ends; later keys come from the stream walk.
    c.FindKeyFrameRot(15.0f / 30, 1, a, b);
    // The stream starts with two keys for each curve in turn, so curve 1 owns keys 2 and 3 and its
    // second key is 3.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    RotKeyFrame ka, kb;
    c.FindKeyFrameRot(21.0f / 30, 0, a, b);
    c.GetRotationKeyFrame(a, ka);
    c.GetRotationKeyFrame(b, kb);
    EXPECT_EQ(AnimFrameTime::ToFrame(ka.time), 20);
    EXPECT_EQ(AnimFrameTime::ToFrame(kb.time), 30);

    // The all-curves search agrees with the one-curve search at every frame.
    for (int f = 0; f <= 30; f++) {
        int as[3], bs[3];
        c.FindKeyFrameRot(f / 30.0f, as, bs);
        for (int bone = 0; bone < 3; bone++) {
            c.FindKeyFrameRot(f / 30.0f, bone, a, b);
            RotKeyFrame x, y;
            c.GetRotationKeyFrame(as[bone], x);
            c.GetRotationKeyFrame(a, y);
            // Only the lower key of each pair is compared, and by its time, not its index.
            EXPECT_EQ(x.time, y.time) << "frame " << f << " bone " << bone;
        }
    }

    EXPECT_EQ(FindLowestTime(nullptr, 0), 0);
    short frames[] = {9, 4, 4, 7};
    // The lowest value, 4, stands at indices 1 and 2; a tie goes to the first. An empty array
    // gives 0, so the caller must know the count is not zero before using the result.
    EXPECT_EQ(FindLowestTime(frames, 4), 1);

    // Setters write in place; an index outside the array is ignored.
    PosKeyFrame key{10.0f / 30, Vec3(1.5f, 2.25f, -3.0f)};
    AnimClip &w = *lib.GetAnimationClip(0);
    w.SetTranslationKeyFrame(1, key);
    w.SetTranslationKeyFrame(3, key);
    PosKeyFrame back;
    w.GetTranslationKeyFrame(1, back);
    // Exact equality is fair because these coordinates are multiples of a quarter and survive the
    // packing into an 8-byte key.
    EXPECT_EQ(back.position, key.position);
    EXPECT_FLOAT_EQ(back.time, key.time);
    EXPECT_EQ(w.GetNumPosKeys(), 3);
}

TEST(AnimClip, RotationsAtKeysAndBetween) {
    WrittenPackage p = Write({UnevenClip()});
    ClipLibrary lib = p.Library();
    const AnimClip &c = *lib.GetAnimationClip(0);
    Quat q;
    c.Evaluate(7.0f / 30, 0, q);
    EXPECT_LT(QuatDistance(q, YawQuat(0.6f)), 1e-3f);
    c.Evaluate(7.5f / 30, 0, q);  // within the frame of the curve's second key: that key alone
    EXPECT_LT(QuatDistance(q, YawQuat(0.6f)), 1e-3f);
    c.Evaluate(14.0f / 30, 0, q);  // halfway from frame 8 to frame 20
    // The turn at frame 20 is -0.4 and the one at frame 8 is 0.7, and their mean is 0.15.
    EXPECT_LT(QuatDistance(q, YawQuat(0.15f)), 2e-3f);
    c.Evaluate(5.0f, 0, q);  // past the end: the last key
    EXPECT_LT(QuatDistance(q, YawQuat(0.2f)), 1e-3f);

    Vec3 v;
    c.Evaluate(5.0f / 30, v);
    EXPECT_NEAR(v.z, 15.0f, 1e-4f);
    EXPECT_NEAR(v.y, 41.0f, 1e-4f);
    c.Evaluate(2.0f, v);
    EXPECT_EQ(v, Vec3(4, 40, 90));
}

// A clip whose mask has gaps: the all-bones evaluation writes every entry it is asked for.
TEST(AnimClip, GappyMaskLeavesNoRotationUnwritten) {
    AniClip gappy;
    gappy.length = 10;
    gappy.posKeys = {{0, 0, 0, 0}, {10, 0, 0, 0}};
    // Bones 1 to 4 get empty curves, which the writer leaves out of the mask, so curve 1 belongs
    // to bone 5 and curve index and bone index differ.
    gappy.curves.resize(6);
    gappy.curves[0] = {YawKey(0, 0.2f), YawKey(10, 0.2f)};
    gappy.curves[5] = {YawKey(0, 1.0f), YawKey(10, 1.0f)};
    WrittenPackage p = Write({gappy});
    ClipLibrary lib = p.Library();
    const AnimClip &c = *lib.GetAnimationClip(0);
    EXPECT_EQ(c.GetNumCurves(), 2);

    // NaN marks entries that nobody wrote. Identity would not do, since it is also the right
    // answer for the bones without a curve.
    const Quat poison(NAN, NAN, NAN, NAN);
    Quat out[22];
    std::fill(std::begin(out), std::end(out), poison);
    c.Evaluate(0.1f, out, 22);
    for (int i = 0; i < 22; i++) {
        const Quat expect = i == 0 ? YawQuat(0.2f) : i == 5 ? YawQuat(1.0f) : Quat();
        EXPECT_LT(QuatDistance(out[i], expect), 1e-3f) << "bone " << i;
    }

    std::fill(std::begin(out), std::end(out), poison);
    c.Evaluate(0.1f, out);  // up to the highest bone with a curve
    EXPECT_LT(QuatDistance(out[5], YawQuat(1.0f)), 1e-3f);
    EXPECT_EQ(out[3], Quat());
    // Without a count the call stops at bone 5, so entry 6 must still hold the NaN.
    EXPECT_TRUE(std::isnan(out[6].w));
}

// One interval of root travel. The translate byte decides how the keys are read: as positions, as
// inches per frame, or as offsets on top of a constant speed.
struct TravelCase {
    const char *name;
    int translateByte;
    std::vector<AniPosKey> keys;
    float t0, t1;
    Vec3 expect;
};

// Root travel for each translate byte, both time orders.
TEST(AnimClip, CalcTranslationByTranslateByte) {
    const std::vector<AniPosKey> positions = {{0, 0, 40, 0}, {10, 10, 44, 100}, {30, 10, 40, 300}};
    // 7 in a frame for 20 frames, then 14 in a frame.
    std::vector<AniPosKey> velocity;
    // The whole clip travels 20 * 7 + 10 * 14 = 280. Frame 30 carries 0 because no interval
    // follows it. From frame 19.5 to 21 the travel is half of 7 plus one whole 14.
    for (int f = 0; f <= 30; f++) velocity.push_back({f, 0, 40, f == 30 ? 0.0f : f < 20 ? 7.0f : 14.0f});
    const std::vector<AniPosKey> speed = {{0, 0, 40, 0}, {15, 3, 40, 0}, {30, 0, 40, 0}};
    // In the expected vectors x and z are travel but y is a height: from frame 5 to frame 20 the
    // root stays at 42 and the result says 42, not 0. Byte 5 gives zero on all three axes.
    const std::vector<TravelCase> cases = {
        {"positions whole", 1, positions, 0, 1, {10, 40, 300}},
        {"positions part", 2, positions, 5.0f / 30, 20.0f / 30, {5, 42, 150}},
        {"velocity whole", 3, velocity, 0, 1, {0, 40, 280}},
        {"velocity same interval", 3, velocity, 2.25f / 30, 2.75f / 30, {0, 40, 3.5f}},
        {"velocity across", 3, velocity, 19.5f / 30, 21.0f / 30, {0, 40, 3.5f + 14}},
        {"velocity same time", 3, velocity, 0.5f, 0.5f, {0, 40, 0}},
        // Evaluate(hi), z replaced by speed travel (120 in/s for 0.5 s), plus key displacements (none).
        {"speed", 4, speed, 0, 0.5f, {3, 40, 60}},
        {"height only", 5, positions, 0, 1, {0, 0, 0}},
    };
    for (const TravelCase &k : cases) {
        AniClip clip = Stand(30);
        clip.translateByte = k.translateByte;
        clip.posKeys = k.keys;
        // Over a 30-frame clip, which lasts one second, a distance of 120 is a speed of 120 inches
        // a second. The speed case needs it.
        clip.distance = 120.0f;
        WrittenPackage p = Write({clip});
        ClipLibrary lib = p.Library();
        const AnimClip &c = *lib.GetAnimationClip(0);
        const Vec3 expect = k.expect;
        // Swapped times must give the same vector, not its negative.
        for (bool swap : {false, true}) {
            const Vec3 v = swap ? c.CalcTranslation(k.t1, k.t0) : c.CalcTranslation(k.t0, k.t1);
            EXPECT_NEAR(v.x, expect.x, 1e-3f) << k.name << (swap ? " swapped" : "");
            EXPECT_NEAR(v.y, expect.y, 1e-3f) << k.name << (swap ? " swapped" : "");
            EXPECT_NEAR(v.z, expect.z, 1e-3f) << k.name << (swap ? " swapped" : "");
        }
    }

    AniClip clip = Stand(30);
    clip.translateByte = 3;
    clip.posKeys = velocity;
    WrittenPackage p = Write({clip});
    ClipLibrary lib = p.Library();
    const AnimClip &c = *lib.GetAnimationClip(0);
    // Integer arguments pick another overload, where 30 * 4096 spans the 30-frame clip and has to
    // give the same 280 as the version in seconds.
    const Vec3 fixed = c.CalcTranslation(0, 30 * 4096);
    EXPECT_NEAR(fixed.z, 280.0f, 1e-3f);
    EXPECT_NEAR(c.GetDistance(), 280.0f, 0.1f);  // measured by the writer
    EXPECT_NEAR(c.GetSpeed(), 280.0f, 0.1f);
}

}  // namespace
