// The jointed-body model over a 22-joint test skeleton with the player skeleton's joint names:
// binding by name, the pose on the joints and the body's placement, foot locks, joint and ball
// positions, and the ball prediction checked against the live skeleton.
#include "libraries/animation/HumanModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "libraries/animation/AnimPose.h"
#include "libraries/animation/IKLimb.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/animation/kin_fixture.h"

namespace {

using namespace kintest;

// Holds a skeleton that is not attached under it and updates it with itself, as a skinned body
// does: the joints' world matrices are then relative to the body's own origin.
class HeldSkeleton : public IeNodeSet {
public:
    explicit HeldSkeleton(IeSkeleton *skeleton) : m_skeleton(skeleton) {}
    void update() override {
        IeNodeSet::update();
        m_skeleton->update();
    }

private:
    IeSkeleton *m_skeleton;
};

// A standing body in feet: the parent of each joint and its rest translation. A few joints
// carry orientations and rotate axes, so that every block of a joint's local matrix counts.
struct JointSpec {
    int parent;
    Vec3 at;
};
const JointSpec kPlayerLayout[22] = {
    {-1, {0, 0, 0}},          {0, {0, 0.25f, 0}},        {1, {0, 0.35f, 0.02f}},   {2, {0, 0.45f, 0}},
    {3, {0, 0.5f, 0}},        {4, {0, 0.35f, 0.05f}},    {3, {-0.15f, 0.4f, 0.05f}}, {6, {-0.45f, 0, 0}},
    {7, {0, -0.95f, 0}},      {8, {0, -0.85f, 0.05f}},   {3, {0.15f, 0.4f, 0.05f}},  {10, {0.45f, 0, 0}},
    {11, {0, -0.95f, 0}},     {12, {0, -0.85f, 0.05f}},  {0, {-0.35f, -0.15f, 0}},   {14, {0, -1.45f, 0.02f}},
    {15, {0, -1.35f, -0.05f}}, {16, {0, -0.25f, 0.55f}}, {0, {0.35f, -0.15f, 0}},    {18, {0, -1.45f, 0.02f}},
    {19, {0, -1.35f, -0.05f}}, {20, {0, -0.25f, 0.55f}},
};

struct Figure {
    std::vector<std::unique_ptr<IeNode>> nodes;
    IeTransform *root;
    IeSkeleton *skeleton;
    std::vector<IeJoint *> joints;

    // The player skeleton; `renamed` joint is given another name.
    explicit Figure(const char *renamed = nullptr, int count = 22, const char *const *names = kPlayerJoints,
                      const JointSpec *layout = kPlayerLayout) {
        root = Own(new IeTransform);
        skeleton = Own(new IeSkeleton);
        root->attachChild(Own(new HeldSkeleton(skeleton)));
        for (int j = 0; j < count; j++) {
            IeJoint *joint = Own(new IeJoint(j));
            const bool rename = renamed && std::strcmp(names[j], renamed) == 0;
            joint->setName(rename ? std::string("Other") + names[j] : names[j]);
            joint->setTranslation(layout[j].at);
            if (layout[j].parent < 0)
                skeleton->addRootJoint(joint);
            else {
                joints[layout[j].parent]->attachChild(joint);
                skeleton->addJoint(joint);
            }
            joints.push_back(joint);
        }
        if (count == 22) {
            joints[7]->orient(Vec3(0.1f, 0, -0.25f), 0);
            joints[11]->orient(Vec3(0.1f, 0, 0.25f), 0);
            joints[8]->rotateAxis(Vec3(0.15f, 0, 0));
            joints[12]->rotateAxis(Vec3(0.15f, 0, 0));
            joints[20]->orient(Vec3(0, 0.05f, 0), 0);
        }
        skeleton->update();
    }
    template <class T>
    T *Own(T *node) {
        nodes.emplace_back(node);
        return node;
    }
};

// Counts its calls and checks that it runs with the pose on the joints and the body not yet
// placed.
struct CountingInvariant : HumanInvariant {
    int calls = 0;
    float dt = 0;
    Vec3 rootAtCall;
    Mat3 headAtCall;
    void Update(float step, HumanModel *model) override {
        calls++;
        dt = step;
        rootAtCall = model->GetRoot()->translation();
        headAtCall = model->GetJoint(5)->rotation();
    }
};

AniRecord RightHanded(int frames, bool loop = false) {
    AniRecord r;
    r.loop = loop;
    r.handBall = {{dm::AniBallRight, frames + 1}};
    return r;
}

class HumanModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_db = std::make_unique<Database>(
            std::vector<AniClip>{Wave(30, 0.5f, 24.0f), Wave(30, 1.7f, 0.0f), Turn(30, 0.7f)},
            std::vector<AniRecord>{RightHanded(30, true), RightHanded(30), AniRecord{}}, 1, &m_playerBones);
        ASSERT_EQ(m_db->Registered(), 1);
        model = std::make_unique<HumanModel>(&m_playerBones);
        ASSERT_EQ(model->SetModelType(1), 1);
    }
    void TearDown() override {
        model.reset();
        m_db.reset();
        HumanModel::UseUnitScalePrediction(false);
        ModelTest::TearDown();
    }
    void Frame() {
        model->Update(kTick);
        model->UpdateCharacter(kTick);
    }
    void Play(int animation, SequenceInfo::Hand hand = SequenceInfo::Right) {
        SequenceInfo request{animation, hand};
        model->PlayAnimation(request, 0, 0, false);
    }
    Kinematics &K() { return *model->GetKinematics(); }

    std::unique_ptr<Database> m_db;
    std::unique_ptr<HumanModel> model;
};

TEST_F(HumanModelTest, DrivesASkeletonFoundByJointNames) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    for (int bone = 0; bone < 22; bone++) EXPECT_EQ(model->GetJoint(bone), body.joints[bone]) << bone;
    EXPECT_EQ(model->GetHandBone(BoneInfo::HandLeft), 9);
    EXPECT_EQ(model->GetHandBone(BoneInfo::HandRight), 13);
    EXPECT_EQ(model->GetJoint(22), nullptr);
    EXPECT_EQ(model->GetJoint(-1), nullptr);

    // A body missing any one name is refused, and the model stays on the body it had.
    for (const char *missing : {"RightToes", "Root1", "LeftHand"}) {
        Figure other(missing);
        EXPECT_FALSE(model->DriveCharacter(other.root, other.skeleton)) << missing;
        EXPECT_EQ(model->GetSkeleton(), body.skeleton);
        EXPECT_EQ(model->GetRoot(), body.root);
        EXPECT_EQ(model->GetJoint(21), body.joints[21]);
    }
    EXPECT_FALSE(model->DriveCharacter(body.root, nullptr));
}

TEST_F(HumanModelTest, ThePoseGoesOntoTheJointsBeforeTheInvariantAndTheBodyIsPlacedAfter) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    CountingInvariant head;
    model->AddInvariant(&head);
    K().SetOrientation(0.4f);
    K().m_location = K().m_modelLocation = Vec3(120, 0, -36);
    Play(0);
    Frame();
    Frame();
    EXPECT_EQ(head.calls, 2);
    EXPECT_FLOAT_EQ(head.dt, kTick);
    EXPECT_NE(head.rootAtCall, K().GetLocationInFeet());  // placed after the invariant ran
    for (int bone : {0, 5, 13, 21}) {
        Mat3 expected;
        K().GetPose().Rotation(bone).extractMatrix(expected);
        for (int i = 0; i < 9; i++) EXPECT_NEAR(body.joints[bone]->rotation()[i], expected[i], 1e-6f) << bone;
    }
    for (int i = 0; i < 9; i++) EXPECT_NEAR(head.headAtCall[i], body.joints[5]->rotation()[i], 1e-6f);
    EXPECT_EQ(body.root->translation(), K().GetLocationInFeet());
    const Mat4 placed(K().GetLocationInFeet(), K().m_orientation, 1.0f);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(body.root->worldMatrix()[i], placed[i], 1e-5f);

    // A joint's world position is its place on the body carried by the body's placement.
    Vec3 hand;
    model->GetJointWorldLocation(13, hand);
    const Vec3 expected = (body.joints[13]->worldMatrix().translation() * placed) * 12.0f;
    EXPECT_NEAR((hand - expected).length(), 0.0f, 1e-3f);
    EXPECT_NEAR(model->GetHipOrientation(), 0.4f + K().GetYOrientation(0), 1e-6f);
}

TEST_F(HumanModelTest, ScalingTheSkeletonScalesTheBodyAndSlowsItsAnimation) {
    Figure body;
    model->ScaleBone(3, Vec3(2, 2, 2));  // no skeleton yet: nothing
    EXPECT_EQ(model->GetBoneScale(3), Vec3::ONES);
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    model->ScaleSkeleton(Vec3(1.1f, 1.1f, 1.1f));
    EXPECT_FLOAT_EQ(model->m_skeletonRateScale, 1.0f / 1.1f);
    EXPECT_EQ(K().m_modelScale, Vec3(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(model->GetBoneScale(0), Vec3(1.1f, 1.1f, 1.1f));
    model->ScaleBone(13, Vec3(1.3f, 1.3f, 1.3f));
    EXPECT_EQ(model->GetBoneScale(13), Vec3(1.3f, 1.3f, 1.3f));
    EXPECT_EQ(body.joints[13]->scale(), Vec3(1.3f, 1.3f, 1.3f));

    Play(0);
    Frame();
    Frame();
    EXPECT_NEAR(K().GetAction().GetTime(), kTick / 1.1f, 1e-6f);
}

// A one-shot whose root turns ends with the turn in the heading; no joint of the body jumps at
// the hand-over (a jump would be the whole turn, a foot or more at the hands).
TEST_F(HumanModelTest, AnEndingTurnLeavesEveryJointWhereItWas) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    Play(2);
    std::vector<Vec3> last(22), now(22);
    int frames = 0;
    do {
        last = now;
        Frame();
        for (int bone = 0; bone < 22; bone++) model->GetJointWorldLocation(bone, now[bone]);
        frames++;
    } while (K().m_playState == Kinematics::Playing && frames < 40);
    EXPECT_EQ(frames, 31);
    EXPECT_NEAR(K().m_orientation.y, 0.7f, 2e-3f);
    EXPECT_LT(QuatDistance(K().GetPose().Rotation(0), Quat()), 1e-3f);
    for (int bone = 0; bone < 22; bone++) EXPECT_LT((now[bone] - last[bone]).length(), 0.6f) << bone;
    Frame();
    for (int bone = 0; bone < 22; bone++) {
        Vec3 settled;
        model->GetJointWorldLocation(bone, settled);
        EXPECT_NEAR((settled - now[bone]).length(), 0.0f, 1e-4f) << bone;
    }
}

// A pinned toe keeps its world x and z while the animation carries the root forward; its height
// is the animation's. Unpinned, the body travels with the clip again.
TEST_F(HumanModelTest, ALockedToeStaysPutWhileATravellingClipPlays) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    K().SetOrientation(0.6f);
    Play(0);
    for (int i = 0; i < 4; i++) Frame();
    model->LockFoot(BoneInfo::HandRight, HumanModel::FootToes);
    EXPECT_TRUE(model->FootLocked(BoneInfo::HandRight));
    EXPECT_FALSE(model->FootLocked(BoneInfo::HandLeft));
    EXPECT_EQ(model->GetLockedFoot(), 21);
    const Vec3 pinned = model->GetLockedPosition();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 24; i++) {
        Frame();
        Vec3 toe;
        model->GetJointWorldLocation(21, toe);
        EXPECT_NEAR(toe.x, pinned.x, 1e-3f) << i;
        EXPECT_NEAR(toe.z, pinned.z, 1e-3f) << i;
        lowest = std::min(lowest, toe.y);
        highest = std::max(highest, toe.y);
        // The drawn root is the corrected body.
        EXPECT_NEAR(body.root->worldMatrix().translation().x * 12.0f, K().m_location.x, 1e-3f);
    }
    EXPECT_GT(highest - lowest, 0.1f);

    model->UnlockFoot();
    EXPECT_FALSE(model->FootLocked(BoneInfo::HandRight));
    Vec3 before;
    model->GetJointWorldLocation(21, before);
    for (int i = 0; i < 5; i++) Frame();
    Vec3 after;
    model->GetJointWorldLocation(21, after);
    EXPECT_GT((after - before).length(), 1.0f);
}

TEST_F(HumanModelTest, OnlyAHeelOrToesPivotLocksAndReplaysAreNotCorrected) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    Play(0);
    Frame();
    model->LockFoot(BoneInfo::HandLeft, (HumanModel::FootPivot)0);
    EXPECT_EQ(model->GetLockedFoot(), 0);
    model->LockFoot(BoneInfo::HandLeft, HumanModel::FootHeel);
    EXPECT_EQ(model->GetLockedFoot(), 16);
    EXPECT_TRUE(model->FootLocked(BoneInfo::HandLeft));

    K().SetReplay(true);
    const Vec3 where = K().m_location;
    Frame();
    EXPECT_EQ(K().m_location, where);
}

// The ball prediction evaluates the clip straight onto the joints' local matrices, without the
// root's travel; placed at the body's location it is exactly where the live skeleton holds the
// ball at that frame, scaled body or not.
TEST_F(HumanModelTest, PredictedBallAgreesWithTheLiveSkeleton) {
    struct Case {
        float scale;
        int animation;
    } cases[] = {{1.0f, 0}, {1.0f, 1}, {1.1f, 0}, {0.9f, 1}};
    for (const Case &c : cases) {
        Figure body;
        HumanModel m(&m_playerBones);
        ASSERT_EQ(m.SetModelType(1), 1);
        ASSERT_TRUE(m.DriveCharacter(body.root, body.skeleton));
        m.ScaleSkeleton(Vec3(c.scale, c.scale, c.scale));
        SequenceInfo request{c.animation, SequenceInfo::Right};
        m.PlayAnimation(request, 0, 0, false);
        m.Update(kTick);
        for (int frame : {0, 10, 20}) {
            m.SetAnimTime(frame / 30.0f);
            m.Update(0.0f);
            m.UpdateCharacter(0.0f);
            for (HumanModel::BallHandType type : {HumanModel::BallHandHold, HumanModel::BallHandBall}) {
                const Vec3 live = m.GetBallInHandWorldLocation(false, false, type);
                const Vec3 predicted = m.PredictBallLocation(c.animation, frame, type) + m.GetKinematics()->m_location;
                EXPECT_NEAR((live - predicted).length(), 0.0f, 1e-3f)
                    << "scale " << c.scale << " clip " << c.animation << " frame " << frame << " type " << type;
            }
        }
    }
}

TEST_F(HumanModelTest, UnitScalePredictionIgnoresTheBodysScale) {
    Figure plain, tall;
    HumanModel small(&m_playerBones), big(&m_playerBones);
    ASSERT_EQ(small.SetModelType(1), 1);
    ASSERT_EQ(big.SetModelType(1), 1);
    ASSERT_TRUE(small.DriveCharacter(plain.root, plain.skeleton));
    ASSERT_TRUE(big.DriveCharacter(tall.root, tall.skeleton));
    big.ScaleSkeleton(Vec3(1.2f, 1.2f, 1.2f));
    const Vec3 scaled = big.PredictBallLocation(1, 10, HumanModel::BallHandBall);
    EXPECT_GT((scaled - small.PredictBallLocation(1, 10, HumanModel::BallHandBall)).length(), 1.0f);
    HumanModel::UseUnitScalePrediction(true);
    EXPECT_NEAR((big.PredictBallLocation(1, 10, HumanModel::BallHandBall) -
                 small.PredictBallLocation(1, 10, HumanModel::BallHandBall))
                    .length(),
                0.0f, 1e-4f);
    // Unscaled, the two ways of building a joint's matrix agree.
    HumanModel::UseUnitScalePrediction(false);
    const Vec3 full = small.PredictBallLocation(1, 10, HumanModel::BallHandBall);
    HumanModel::UseUnitScalePrediction(true);
    EXPECT_NEAR((small.PredictBallLocation(1, 10, HumanModel::BallHandBall) - full).length(), 0.0f, 1e-4f);
}

// A left-hand request plays the right-hand clip mirrored, and a ball held "in the left hand" of
// a mirrored action sits at the right hand.
TEST_F(HumanModelTest, LeftHandRequestsPlayMirroredAndSwapTheBallHand) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    Play(0, SequenceInfo::Left);
    EXPECT_TRUE(K().m_pendingAction.m_flags & AnimAction::FlagMirrored);
    Frame();
    EXPECT_TRUE(K().GetMirror(Kinematics::Current)->IsEnabled());
    struct Case {
        bool left, mirrored;
        int bone;
        BoneInfo::Hand hand;
    } cases[] = {
        {false, false, 13, BoneInfo::HandRight},
        {true, false, 9, BoneInfo::HandLeft},
        {true, true, 13, BoneInfo::HandRight},
        {false, true, 9, BoneInfo::HandLeft},
    };
    for (const Case &c : cases) {
        Vec3 expected;
        model->GetJointWorldLocation(c.bone, m_playerBones.GetHandOffset(c.hand, 1), expected);
        EXPECT_EQ(model->GetBallInHandWorldLocation(c.left, c.mirrored, HumanModel::BallHandBall), expected);
    }
    SequenceInfo missing{99, SequenceInfo::Right};
    model->PlayAnimation(missing, 3, 0, true);  // refused: nothing is pending
    EXPECT_FALSE(K().IsPending());
}

// Announcers' hand chains are five bones long: the hand matrix stops at the hand.
TEST_F(HumanModelTest, AShortHandChainEndsAtItsHand) {
    class ShortChains : public AnnouncerBones {
    public:
        const int *GetBonesToHand(Hand hand) const override {
            static const int right[5] = {0, 1, 6, 7, 8};
            static const int left[5] = {0, 1, 3, 4, 5};
            return hand == HandLeft ? left : right;
        }
    } bones;
    static const char *const names[9] = {"Root1", "UpperTorso", "Head", "LeftShoulder", "LeftElbow",
                                         "LeftHand", "RightShoulder", "RightElbow", "RightHand"};
    static const JointSpec layout[9] = {{-1, {0, 0, 0}},        {0, {0, 1, 0}},      {1, {0, 0.8f, 0}},
                                        {1, {-0.6f, 0.4f, 0}}, {3, {0, -0.9f, 0}}, {4, {0, -0.8f, 0}},
                                        {1, {0.6f, 0.4f, 0}},  {6, {0, -0.9f, 0}}, {7, {0, -0.8f, 0}}};
    Database announcers({Still(30, 40, 9)}, {}, 4, &bones);
    HumanModel announcer(&bones);
    ASSERT_EQ(announcer.SetModelType(4), 1);
    Figure body(nullptr, 9, names, layout);
    ASSERT_TRUE(announcer.DriveCharacter(body.root, body.skeleton));
    Mat4 m;
    announcer.ComputeHandMatrix(announcer.GetKinematics()->GetClipLibrary()->GetAnimationClip(0), 0.0f,
                                BoneInfo::HandRight, m);
    EXPECT_NEAR(m.translation().x, 0.6f, 1e-5f);
    EXPECT_NEAR(m.translation().y, 1.0f + 0.4f - 0.9f - 0.8f, 1e-5f);
}

// ---- two-bone limbs -------------------------------------------------------------------------------

// An upper bone, a lower bone and an end, hanging from a base joint, with a target to reach.
struct Limb {
    std::vector<std::unique_ptr<IeNode>> nodes;
    IeJoint *base, *clavicle, *upper, *lower, *end;
    IeTransform *target;
    Limb() {
        base = Own(new IeJoint(0));
        clavicle = Own(new IeJoint(1));
        upper = Own(new IeJoint(2));
        lower = Own(new IeJoint(3));
        end = Own(new IeJoint(4));
        target = Own(new IeTransform);
        base->setTranslation(Vec3(0, 5, 0));
        clavicle->setTranslation(Vec3(0.2f, 0, 0));
        upper->setTranslation(Vec3(0.4f, 0, 0));
        lower->setTranslation(Vec3(0, -1, 0));
        end->setTranslation(Vec3(0, -1, 0));
        lower->rotate(Euler(0.3f, 0, 0));  // a little bent
        base->attachChild(clavicle);
        clavicle->attachChild(upper);
        upper->attachChild(lower);
        lower->attachChild(end);
        base->update();
    }
    template <class T>
    T *Own(T *node) {
        nodes.emplace_back(node);
        return node;
    }
    Vec3 Shoulder() const { return upper->worldMatrix().translation(); }
    Vec3 Reached() const { return end->worldMatrix().translation(); }
    void Aim(const Vec3 &fromShoulder) {
        target->setTranslation(Shoulder() + fromShoulder);
        target->update();
    }
};

TEST(IKLimb, ReachesATargetWithinTheElbowsRange) {
    // Both bones are a foot long: the elbow's 30 to 170 degrees span 2 sin 15 to 2 sin 85 feet.
    const float nearest = 2.0f * std::sin(15.0f * kPi / 180.0f), farthest = 2.0f * std::sin(85.0f * kPi / 180.0f);
    struct Case {
        IKLimb::BendAxis axis;
        Vec3 aim;
    } cases[] = {
        {IKLimb::BendPosX, {0.5f, -1.2f, 0.6f}},
        {IKLimb::BendNegX, {-0.3f, -0.4f, 1.1f}},
        {IKLimb::BendPosX, {0, -1.999f, 0}},       // nearly straight: the elbow stops at 170 degrees
        {IKLimb::BendPosX, {0.05f, 0.05f, 0.0f}},  // folded: it stops at 30 degrees
        {IKLimb::BendNegZ, {0.9f, -0.2f, -0.5f}},
        {IKLimb::BendPosY, {0.8f, -0.6f, 0.7f}},   // an arm: the clavicle turns first
    };
    for (const Case &c : cases) {
        Limb limb;
        IKLimb ik(limb.target, limb.upper, limb.lower, c.axis);
        EXPECT_EQ(ik.m_bendAxis, Mat3::XRotate + (int)c.axis % 3);
        EXPECT_EQ(ik.m_bendSign, c.axis >= IKLimb::BendNegX ? 1 : 0);
        EXPECT_NEAR(ik.m_upperLengthSq, 1.0f, 1e-6f);
        limb.Aim(c.aim);
        const Vec3 before = limb.Reached();
        ik.Solve(kTick);  // off: nothing moves
        EXPECT_EQ(limb.Reached(), before);

        ik.m_mode = IKLimb::ModeOn;
        ik.Solve(kTick);
        const Vec3 to = limb.Reached() - limb.Shoulder();
        const float wanted = clamp((ik.GetGoal() - limb.Shoulder()).length(), nearest, farthest);
        EXPECT_NEAR(to.length(), wanted, 2e-3f) << c.aim.x << " " << c.aim.y;
        // Aimed at the goal: the end lies on the line from the shoulder to it.
        EXPECT_NEAR(to.normalized().dot((ik.GetGoal() - limb.Shoulder()).normalized()), 1.0f, 1e-4f);
        EXPECT_NEAR((ik.GetGoal() - limb.target->worldMatrix().translation()).length(), 0.0f, 1e-5f);
    }
}

TEST(IKLimb, BlendsInOverItsDuration) {
    Limb limb;
    IKLimb ik(limb.target, limb.upper, limb.lower, IKLimb::BendPosX);
    limb.Aim(Vec3(0.5f, -1.2f, 0.6f));
    const Vec3 rest = limb.Reached();
    ik.m_mode = IKLimb::ModeBlendIn;
    ik.m_blendDuration = 0.1f;
    ik.Solve(kTick);  // weight 0: the goal is where the end already is
    EXPECT_NEAR((ik.GetGoal() - rest).length(), 0.0f, 1e-5f);
    EXPECT_EQ(ik.m_mode, IKLimb::ModeBlendIn);
    ik.Solve(kTick);
    ik.Solve(kTick);
    ik.Solve(kTick);
    EXPECT_EQ(ik.m_mode, IKLimb::ModeOn);
    ik.Solve(kTick);
    EXPECT_NEAR((limb.Reached() - limb.target->worldMatrix().translation()).length(), 0.0f, 2e-3f);
}

TEST(IKReach, ClampsTheGoalIntoTheEnvelope) {
    Limb limb;
    IKRefFrame frame(limb.upper, Vec3::ZERO);
    IKReach reach;
    reach.m_enabled = 1;
    reach.m_azimuthMin = -0.5f;
    reach.m_azimuthMax = 0.5f;
    reach.m_elevationMin = -1.0f;
    reach.m_elevationMax = 0.3f;
    reach.m_distanceMin = 0.5f;
    reach.m_distanceMax = 1.5f;
    const Vec3 shoulder = limb.Shoulder();
    struct Case {
        float az, el, d;
        bool inside;
        float az2, el2, d2;
    } cases[] = {
        {0.2f, 0.1f, 1.0f, true, 0.2f, 0.1f, 1.0f},
        {-0.9f, 0.1f, 1.0f, false, -0.5f, 0.1f, 1.0f},
        {0.9f, 0.1f, 1.0f, false, 0.5f, 0.1f, 1.0f},
        {3.0f, 0.1f, 1.0f, false, 0.5f, 0.1f, 1.0f},
        {0.0f, 0.8f, 2.5f, false, 0.0f, 0.3f, 1.5f},
        {0.0f, -0.2f, 0.1f, false, 0.0f, -0.2f, 0.5f},
    };
    for (const Case &c : cases) {
        Vec3 local, p;
        reach.ToCartesian(local, c.az, c.el, c.d);
        frame.TransformOut(p, local);
        EXPECT_NEAR((p - (shoulder + local)).length(), 0.0f, 1e-5f);
        EXPECT_EQ(reach.Constrain(p, frame), c.inside) << c.az;
        Vec3 back;
        frame.TransformIn(back, p);
        float az, el, d;
        reach.ToSpherical(back, az, el, d);
        EXPECT_NEAR(az, c.az2, 1e-4f) << c.az;
        EXPECT_NEAR(el, c.el2, 1e-4f) << c.az;
        EXPECT_NEAR(d, c.d2, 1e-4f) << c.az;
    }
    // High up the envelope opens round the back.
    Vec3 local, p;
    reach.m_elevationMax = 1.5f;
    reach.ToCartesian(local, -2.5f, 1.2f, 1.0f);
    frame.TransformOut(p, local);
    EXPECT_TRUE(reach.Constrain(p, frame));
}

// A limb whose flag is set is solved after the pose is applied, on the model's skeleton.
TEST_F(HumanModelTest, FlaggedLimbsAreSolvedAfterThePose) {
    Figure body;
    ASSERT_TRUE(model->DriveCharacter(body.root, body.skeleton));
    IeTransform target;
    IKLimb arm(&target, body.joints[11], body.joints[12], IKLimb::BendPosX);
    arm.m_mode = IKLimb::ModeOn;
    model->m_ikLimb[1] = &arm;
    Play(0);
    Frame();
    target.setTranslation(body.joints[11]->worldMatrix().translation() + Vec3(0.6f, -1.1f, 0.7f));
    target.update();
    Frame();  // flag not set: the hand is where the animation puts it
    EXPECT_GT((body.joints[13]->worldMatrix().translation() - target.worldMatrix().translation()).length(), 0.1f);
    model->m_ikFlags = 2;
    Frame();
    EXPECT_NEAR((body.joints[13]->worldMatrix().translation() - target.worldMatrix().translation()).length(), 0.0f,
                2e-3f);
}

}  // namespace
