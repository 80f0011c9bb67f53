// Body animation per frame: ten player bodies of the stand-in big-player set, each a human model
// on a 22-joint skeleton, running their gaits (model update, pose onto the joints, placement),
// with a segue into a new gait every half second; and the ball prediction the action code asks
// many frames ahead. The heap counter shows that a frame allocates nothing. Also the skills' and
// coaches' questions of where a clip carries a player and the ball (asked many times a tick).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ai/animphys.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/Motion.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/heap.h"
#include "tools/discmaker/ani_library.h"

namespace {

// Times the posing of animated bodies and the questions asked about a clip's ball and travel, all
// on one small joint hierarchy. Bones hands the tables below to the animation library and Body
// builds scene nodes from the same tables, so a joint index means the same in both. Set registers
// the clip library before a model is given type 1. JoggingPlayer lends such a model to the global
// Player[0] for the last two benchmarks and puts the old pointers back afterwards.
const char *const kJoints[22] = {"Root1",         "Waist",         "LowerTorso",   "UpperTorso",   "Neck",
                                 "Head",          "LeftClav",      "LeftShoulder", "LeftElbow",    "LeftHand",
                                 "RightClav",     "RightShoulder", "RightElbow",   "RightHand",    "LeftUpperLeg",
                                 "LeftLowerLeg",  "LeftHeel",      "LeftToes",     "RightUpperLeg", "RightLowerLeg",
                                 "RightHeel",     "RightToes"};
// A parent's index is lower than its child's, and Body depends on it: it looks the parent up in a
// list it is still filling. -1 marks the root; joint 10, RightClav, hangs from 3, UpperTorso.
const int kParent[22] = {-1, 0, 1, 2, 3, 4, 3, 6, 7, 8, 3, 10, 11, 12, 0, 14, 15, 16, 0, 18, 19, 20};
// Left joint first, then right: {6, 10} is LeftClav with RightClav. Joints 0 to 5 have no partner.
const BonePair kPairs[8] = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {14, 18}, {15, 19}, {16, 20}, {17, 21}};

class Bones : public BoneInfo {
public:
    int GetNumBones() const override { return 22; }
    const char *GetBoneName(int bone) const override { return kJoints[bone]; }
    int GetNumBoneMirrorPairs() const override { return 8; }
    const BonePair *GetBoneMirrorPairs() const override { return kPairs; }
    // Root-to-hand chain of eight joints, each the parent of the next: the left one goes 0, 1, 2,
    // 3 and then 6 to 9. The arrays are static, so the pointer stays valid after the call.
    const int *GetBonesToHand(Hand hand) const override {
        static const int right[8] = {0, 1, 2, 3, 10, 11, 12, 13}, left[8] = {0, 1, 2, 3, 6, 7, 8, 9};
        return hand == HandLeft ? left : right;
    }
    Vec3 GetHandOffset(Hand hand, int) const override { return Vec3(hand == HandLeft ? 0.4f : -0.4f, -0.12f, 0); }
};

// A held skeleton: updated with the body, its joints relative to the body's origin.
class Held : public IeNodeSet {
public:
    explicit Held(IeSkeleton *s) : m_skeleton(s) {}
    // The skeleton is not attached as a child of this node, so it has to be updated by hand, after
    // the node itself.
    void update() override {
        IeNodeSet::update();
        m_skeleton->update();
    }

private:
    IeSkeleton *m_skeleton;
};

// The vector owns every node of the body; root and skeleton only borrow from it.
struct Body {
    std::vector<std::unique_ptr<IeNode>> nodes;
    IeTransform *root;
    IeSkeleton *skeleton;
    Body() {
        root = Own(new IeTransform);
        skeleton = Own(new IeSkeleton);
        root->attachChild(Own(new Held(skeleton)));
        std::vector<IeJoint *> joints;
        for (int j = 0; j < 22; j++) {
            IeJoint *joint = Own(new IeJoint(j));
            joint->setName(kJoints[j]);
            // Joints 0 to 13 have x 0, 14 to 17 have -0.3 and 18 to 21 have 0.3; all but the root
            // lie half a unit down in y.
            joint->setTranslation(Vec3(j < 14 ? 0.0f : (j < 18 ? -0.3f : 0.3f), j == 0 ? 0.0f : -0.5f, 0.05f));
            if (kParent[j] < 0)
                skeleton->addRootJoint(joint);
            else {
                // A joint is linked twice: to its parent for the hierarchy, and to the skeleton's
                // own list.
                joints[kParent[j]]->attachChild(joint);
                skeleton->addJoint(joint);
            }
            joints.push_back(joint);
        }
    }
    // Takes ownership and returns the same pointer with its concrete type, so a node can be
    // created, stored and used in one expression.
    template <class T>
    T *Own(T *n) {
        nodes.emplace_back(n);
        return n;
    }
};

// The big-player library registered as type 1, and the scratch-pose stack.
struct Set {
    // Declared before buf, so the bytes are released after the FileBuf built on them.
    std::vector<uint8_t> bytes;
    std::unique_ptr<FileBuf> buf;
    Bones bones;
    AnimPoseStack *saved;
    Set() {
        std::string error;
        dm::buildAniLibrary(dm::AniBigPlayers, bytes, error);
        buf = std::make_unique<FileBuf>(reinterpret_cast<char *>(bytes.data()), (unsigned)bytes.size());
        const ::Package *package = reinterpret_cast<const ::Package *>(buf->m_data);
        char *clips, *records;
        unsigned clipBytes, recordBytes;
        package->GetFile(1, clips, clipBytes);
        package->GetFile(0, records, recordBytes);
        // Entry 1 of the package is passed as the clips and entry 0 as the records, with the sizes
        // in the same order as the pointers.
        KinematicsModel::SetModelDatabase(1, &bones, clips, records, clipBytes, recordBytes);
        saved = AnimPoseStack::s_activeStack;
        AnimPoseStack::s_activeStack = AnimPoseStack::Create(22, 16, nullptr);
    }
    // The stack made here is destroyed while s_activeStack still points to it; restoring the saved
    // pointer first would lose it and destroy the wrong one.
    ~Set() {
        AnimPoseStack::Destroy(AnimPoseStack::s_activeStack);
        AnimPoseStack::s_activeStack = saved;
        KinematicsModel::ClearModelDatabase();
    }
};

void BM_TenBodiesAFrame(benchmark::State &state) {
    // Declared first and so destroyed last, after the models and gaits that work on its database.
    Set set;
    LocoMotionStyle gaits(KinematicsModel::GetModelDatabase(1));
    gaits.SetStandAnimation(286);
    gaits.SetWalkAnimation(356);
    gaits.SetJogAnimation(289);
    gaits.SetRunAnimation(327);
    gaits.SetSprintAnimation(347);
    constexpr int kBodies = 10;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<HumanModel>> models;
    std::vector<std::unique_ptr<LocoMotion>> gait;
    for (int i = 0; i < kBodies; i++) {
        bodies.push_back(std::make_unique<Body>());
        models.push_back(std::make_unique<HumanModel>(&set.bones));
        gait.push_back(std::make_unique<LocoMotion>());
        models[i]->SetModelType(1);
        models[i]->DriveCharacter(bodies[i]->root, bodies[i]->skeleton);
        gait[i]->SetStyle(&gaits);
        // Starting speeds run from 0 to 360 in steps of 40, so the bodies differ from the first
        // frame.
        gait[i]->SetSpeed(40.0f * (float)i);
        models[i]->PlayAnimation(AnimMotion(gait[i].get(), 0, 0.0f, 0.0f), false);
    }
    const float dt = 1.0f / 30;
    int frame = 0;
    // Taken after the setup, so only growth during the frames counts. The count is of live blocks
    // at the end of a frame; a block taken and given back within it does not show.
    const size_t blocksBefore = ee::eeHeapStats().liveBlocks;
    size_t grown = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBodies; i++) {
            // Fifteen frames of 1/30 s make the half second, and the offset i staggers the bodies.
            // Body 3 plays clip 58 at frame 3, returns to its gait at frame 10 and plays clip 109
            // at frame 18.
            if (frame % 15 == i) {
                // Every half second one body segues into a one-shot clip and back into its gait.
                models[i]->PlayAnimation((short)(frame % 30 == i ? 58 : 109), 0, true);
                // Targets fall from 330 for body 0 to 60 for body 9, the reverse of the starting
                // order.
                gait[i]->ApproachSpeed(330.0f - 30.0f * (float)i, 300.0f);
            } else if (frame % 15 == (i + 7) % 15) {
                models[i]->PlayAnimation(AnimMotion(gait[i].get(), 0, 0.2f, 0.0f), true);
            }
            // The model advances first; the other way round, the joints would show the previous
            // frame's pose.
            models[i]->Update(dt);
            models[i]->UpdateCharacter(dt);
        }
        frame++;
        const size_t now = ee::eeHeapStats().liveBlocks;
        // Compared by adding, because now - blocksBefore would wrap round in unsigned arithmetic
        // if the count had dropped below the baseline.
        if (now > blocksBefore + grown) grown = now - blocksBefore;
    }
    state.counters["bodies/s"] = benchmark::Counter((double)state.iterations() * kBodies, benchmark::Counter::kIsRate);
    state.counters["heap blocks grown"] = (double)grown;
}
BENCHMARK(BM_TenBodiesAFrame);

void BM_PredictBallLocation(benchmark::State &state) {
    Set set;
    Body body;
    HumanModel model(&set.bones);
    model.SetModelType(1);
    model.DriveCharacter(body.root, body.skeleton);
    int frame = 0;
    for (auto _ : state) {
        // The model is not updated between calls, so only the frame argument changes, from 0 to 44
        // and round again.
        benchmark::DoNotOptimize(model.PredictBallLocation(60, frame, HumanModel::BallHandBall));
        frame = (frame + 1) % 45;
    }
    state.counters["predictions/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PredictBallLocation);

// A player on a driven body of the set, jogging through his loco motion.
struct JoggingPlayer {
    Body body;
    // Must stay declared before the two saved pointers, whose initialisers read through it.
    t_Player &player = Player[0];
    HumanModel *savedModel;
    GamePlayerData *savedRecord;
    GamePlayerData record{};
    explicit JoggingPlayer(Set &set) : savedModel(player.m_model), savedRecord(player.m_record) {
        static HumanModel model(&set.bones);
        record.m_height = 80;  // the big players' set
        player.m_record = &record;
        model.SetModelType(1);
        model.DriveCharacter(body.root, body.skeleton);
        player.m_model = &model;
        player.m_action.Init(&player);
        player.m_action.SetActionJog(0);
        // Five steps, about a sixth of a second, put the jog under way before the first question.
        for (int i = 0; i < 5; i++) model.Update(1.0f / 30);
    }
    ~JoggingPlayer() {
        // The model is static and outlives this object, so its animation is stopped while the
        // player still points to it. The record is a member and goes away, hence the pointer swap.
        player.m_model->StopAnimation();
        player.m_model = savedModel;
        player.m_record = savedRecord;
    }
};

void BM_GetFullBallTrans(benchmark::State &state) {
    Set set;
    JoggingPlayer p(set);
    int frame = 0;
    for (auto _ : state) {
        // The tip-off jump is ball-handled: a root travel and a ball prediction each call.
        benchmark::DoNotOptimize(t_AnimPhysic::GetFullBallTrans(&p.player, 58, t_Frame(t_AnimFrame(frame)),
                                                                SequenceInfo::Left, 35.0f, true));
        frame = (frame + 1) % 40;
    }
    state.counters["queries/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetFullBallTrans);

void BM_GetProjectedPosition(benchmark::State &state) {
    Set set;
    JoggingPlayer p(set);
    int ticks = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t_AnimPhysic::GetProjectedPosition(&p.player, t_GameFrame(ticks)));
        // Runs from 1 to 60 and back to 1, so zero ticks is never asked.
        ticks = ticks % 60 + 1;
    }
    state.counters["queries/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetProjectedPosition);

}  // namespace
