#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/viewer/player/HeadModel.h"
#include "game/viewer/player/PlayerHead.h"
#include "tests/game/viewer/player/head_rig.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// The whole turn a rotation stands for, undoing the head's 80 % share: the direction it faces.
Vec3 FacedDirection(const Quat &q, float share) {
    const float half = std::acos(std::fmin(1.0f, std::fabs(q.w)));
    const float angle = 2.0f * half / share;
    const Vec3 v = q.vec() * (q.w < 0.0f ? -1.0f : 1.0f);
    if (v.length() < 1e-6f) return Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 axis = v.normalized(), f(0.0f, 0.0f, 1.0f);
    return f * std::cos(angle) + axis.cross(f) * std::sin(angle);
}

void ExpectNear(const Vec3 &a, const Vec3 &b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// What a transform's rotation is after rotate(e).
Mat3 EulerMatrix(const Euler &e) {
    IeTransform t;
    t.rotate(e);
    return t.rotation();
}

void ExpectSameRotation(const Mat3 &a, const Mat3 &b) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << i;
}

class PlayerHeadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::srand(5);
        rig.Bind(ph);
    }
    HeadModel &model() { return *ph.m_headModel; }

    HeadRig rig;
    PlayerHead ph;
};

// Up 50 degrees at most, down 23, 75 to a side; straight up or down looks straight ahead at the
// pitch limit. The neck joints carry 12 % and 8 % of the turn.
TEST_F(PlayerHeadTest, TurnHeadKeepsWithinHumanLimits) {
    struct Case {
        Vec3 target, faced;
    } cases[] = {
        {{0.0f, 2.0f, 1.0f}, {0.0f, 0.766f, 0.643f}},
        {{0.0f, 0.0f, -1.0f}, {0.9659f, 0.0f, 0.2588f}},
        {{-1.0f, 0.0f, -1.0f}, {-0.9659f, 0.0f, 0.2588f}},
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.766f, 0.643f}},
        {{0.0f, -1.0f, 0.0f}, {0.0f, -0.391f, 0.921f}},
        {{0.3f, 0.1f, 1.0f}, Vec3(0.3f, 0.1f, 1.0f).normalized()},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case &c : cases) {
        HeadModel head;
        head.SetHead(rig.head);
        head.TurnHead(c.target, 1.0f);
        SCOPED_TRACE(testing::Message() << c.target.x << " " << c.target.y << " " << c.target.z);
        ExpectNear(FacedDirection(head.m_headTarget, 0.8f), c.faced);
        ExpectNear(FacedDirection(Quat(rig.head->rotation()), 0.8f), c.faced);
        ExpectNear(FacedDirection(Quat(rig.neck->rotation()), 0.12f), c.faced);
        ExpectNear(FacedDirection(Quat(rig.upperNeck->rotation()), 0.08f), c.faced);
    }
}

// A blink closes the lids over six frames to 42 degrees and opens them over six, the right lids
// 5 degrees behind through the closing and the first two opening frames.
TEST_F(PlayerHeadTest, ABlinkClosesAndOpensOverSixFramesEach) {
    model().m_blinkCountdown = 1;
    float angles[12];
    for (int f = 0; f < 12; ++f) {
        model().BlinkEyes();
        angles[f] = model().m_blinkAngle;
        const float right = model().m_blinkStep < 3 ? angles[f] - 0.0872665f : angles[f];
        ExpectSameRotation(rig.Node("LeftEyeLid1")->rotation(), EulerMatrix(Euler(angles[f], 0.0f, -0.23f)));
        ExpectSameRotation(rig.Node("LeftEyeLid2")->rotation(), EulerMatrix(Euler(angles[f] / 2, 0.0f, -0.23f)));
        ExpectSameRotation(rig.Node("RightEyeLid1")->rotation(), EulerMatrix(Euler(right, 0.0f, -0.23f)));
        EXPECT_EQ(model().m_blinkStep < 3, f < 8) << f;
    }
    EXPECT_NEAR(angles[5], 0.733f, 1e-3f);
    for (int f = 0; f < 5; ++f) EXPECT_LT(angles[f], angles[f + 1]);
    for (int f = 6; f < 12; ++f) EXPECT_LT(angles[f], angles[f - 1]);
    EXPECT_NEAR(angles[11], 0.10471976f, 1e-4f);
    EXPECT_GE(model().m_blinkCountdown, 60);
    EXPECT_LE(model().m_blinkCountdown, 180);
}

// Eyes looking down lower the lids past 12 degrees: the blink waits 60 to 180 frames.
TEST_F(PlayerHeadTest, NoBlinkWhileTheGazeLowersTheLids) {
    model().LookDirection(Vec3(0.0f, -0.5f, 1.0f));
    model().m_blinkCountdown = 1;
    model().BlinkEyes();
    EXPECT_EQ(model().m_blinkStep, 0);
    EXPECT_GE(model().m_blinkCountdown, 60);
    EXPECT_LE(model().m_blinkCountdown, 180);
}

// Expression 2 morphs to key frame 1 in 0.2 s, holds it 30 frames and morphs back.
TEST_F(PlayerHeadTest, AnExpressionMorphsHoldsAndReturns) {
    ph.ShowFacialExpression(FaceExpression::Id(2), 1.0f, 1.0f);
    EXPECT_EQ(ph.m_current.morphTarget, 1);
    float shown[50];
    bool morphing[50];
    for (int f = 1; f < 50; ++f) {
        ph.Update(kDt, nullptr);
        shown[f] = rig.ShownKey();
        morphing[f] = ph.Morphing(false);
    }
    EXPECT_LT(shown[6], 0.99f);
    for (int f = 7; f <= 39; ++f) EXPECT_NEAR(shown[f], 1.0f, 1e-3f) << f;
    EXPECT_LT(shown[41], 0.99f);
    EXPECT_NEAR(shown[45], 0.0f, 1e-3f);
    EXPECT_TRUE(morphing[44]);
    EXPECT_FALSE(morphing[47]);
}

// Ids 0 and 1 draw their key frames: 13 or 14, and 25 seven times in ten, else 28.
TEST_F(PlayerHeadTest, ExpressionsZeroAndOneDrawTheirKeyFrames) {
    int seen = 0;
    for (int k = 0; k < 200; ++k) {
        for (int id : {0, 1}) {
            ph.ShowFacialExpression(FaceExpression::Id(id), 1.0f, 0.0f);
            seen |= 1 << ph.m_current.morphTarget;
        }
    }
    EXPECT_EQ(seen, (1 << 13) | (1 << 14) | (1 << 25) | (1 << 28));
}

// Following the body animation or idling, the head takes no steering.
TEST_F(PlayerHeadTest, OnlyADrivenHeadTakesSteering) {
    for (PlayerHead::HeadMode mode : {PlayerHead::HeadAnimation, PlayerHead::HeadIdle}) {
        PlayerHead head;
        head.SetControlMode(mode);
        head.LookAtPoint(Vec3(5.0f, 6.0f, 7.0f), 0.5f);
        head.TurnHead(Vec3(1.0f, 0.0f, 0.0f), 0.5f);
        head.NodHead();
        head.ShakeHead();
        head.MoveEyes(Vec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(head.m_headGesture, 3) << mode;
        EXPECT_EQ(head.m_headTarget, Vec3(0.0f, 0.0f, 1.0f)) << mode;
        EXPECT_EQ(head.m_eyeDirection, Vec3(0.0f, 0.0f, 1.0f)) << mode;
    }
    ph.SetControlMode(PlayerHead::HeadDriven);
    ph.TurnHead(Vec3(1.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_EQ(ph.m_headGesture, 0);
    EXPECT_FLOAT_EQ(ph.m_blend, 0.5f);
    ph.NodHead();
    EXPECT_EQ(ph.m_headGesture, 1);
}

// Back to the body animation: the blend starts at 0 and reaches 1 after 15 frames.
TEST_F(PlayerHeadTest, BlendingBackTakesFifteenFrames) {
    ph.SetControlMode(PlayerHead::HeadDriven);
    ph.SetControlMode(PlayerHead::HeadAnimation);
    EXPECT_EQ(ph.m_blend, 0.0f);
    for (int f = 0; f < 14; ++f) ph.Update(kDt, nullptr);
    EXPECT_LT(ph.m_blend, 1.0f);
    ph.Update(kDt, nullptr);
    EXPECT_FLOAT_EQ(ph.m_blend, 1.0f);
}

// A random twitch waits at 0 while a morph runs and starts once the face is idle.
TEST_F(PlayerHeadTest, TheTwitchWaitsForAnIdleFace) {
    model().MorphFace(0, 5, 0.2f, 1.0f);
    model().m_twitchCountdown = 1;
    model().RandomTwitch();
    EXPECT_EQ(model().m_twitchCountdown, 0);
    EXPECT_EQ(model().m_morphTarget, 5);
    while (model().Morphing(false)) model().AnimateFace();
    model().RandomTwitch();
    EXPECT_GE(model().m_morphTarget, 15);
    EXPECT_LE(model().m_morphTarget, 20);
    EXPECT_GE(model().m_twitchCountdown, 60);
}

// The replay record keeps every live field and gives them back.
TEST_F(PlayerHeadTest, TheReplayRecordRoundTrips) {
    ph.SetControlMode(PlayerHead::HeadDriven);
    ph.TurnHead(Vec3(1.0f, 2.0f, 3.0f), 0.25f);
    ph.MoveEyes(Vec3(0.0f, 0.5f, 1.0f));
    ph.m_twitchBlocked = 1;
    ph.m_popEyes = 7;
    ph.ShowFacialExpression(FaceExpression::Id(5), 1.0f, 2.0f);
    for (int f = 0; f < 3; ++f) ph.Update(kDt, nullptr);
    PlayerHead::ReplayState saved;
    ph.GetReplayState(saved);
    EXPECT_EQ(saved.controlMode, PlayerHead::HeadDriven);
    EXPECT_EQ(saved.morphTarget, 4);
    EXPECT_NEAR(saved.morphTime, 3 * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(saved.expressionDuration, 2.0f);

    PlayerHead other;
    other.SetReplayState(saved);
    PlayerHead::ReplayState back;
    other.GetReplayState(back);
    EXPECT_EQ(back.controlMode, saved.controlMode);
    EXPECT_EQ(back.headGesture, saved.headGesture);
    EXPECT_EQ(back.twitchBlocked, 1);
    EXPECT_EQ(back.twitchAllowed, 1);
    EXPECT_EQ(back.popEyes, 4);  // counted down by the three frames
    EXPECT_FLOAT_EQ(back.blend, 0.25f);
    EXPECT_EQ(back.headTarget, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(back.eyeDirection, Vec3(0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(back.expressionDuration, 2.0f);
    // The other head has no face running: the morph fields read 0.
    EXPECT_EQ(back.morphTarget, 0);
    EXPECT_EQ(back.morphTime, 0.0f);
}

// Without a facial animation the face, eyes and lids are left alone.
TEST_F(PlayerHeadTest, WithoutAFacialAnimationTheFaceStaysStill) {
    HeadModel head;
    head.SetHead(rig.head);
    head.Reset();
    head.m_blinkCountdown = 1;
    head.BlinkEyes();
    head.LookDirection(Vec3(0.0f, -1.0f, 1.0f));
    head.MorphFace(0, 3, 0.2f, 1.0f);
    head.ReplayFace(0.1f, 0.2f, 0, 3);
    head.AnimateFace();
    EXPECT_EQ(head.m_blinkStep, 0);
    EXPECT_EQ(head.m_morphTarget, 0);
    EXPECT_FALSE(head.Morphing(true));
    ExpectSameRotation(rig.Node("LeftEyeLid1")->rotation(), Mat3());
}

}  // namespace
