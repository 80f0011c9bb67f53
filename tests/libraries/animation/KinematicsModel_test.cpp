// The model database per model type and the models that play from it.
#include "libraries/animation/KinematicsModel.h"

#include <gtest/gtest.h>

#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"
#include "tests/libraries/animation/kin_fixture.h"

namespace {

using namespace kintest;

// Exercises a table of clip and record libraries, indexed by model type and shared by every model,
// together with the models that play from it. A library has to be registered under a type before a
// model can switch to that type, and the switch also needs matching bone counts. After the switch,
// playing a clip only queues a request; the next update starts it, and later updates advance it by
// a scaled time step. Lookups with a bad type or index return null or zero, so callers need no
// range check of their own.
class ModelDatabaseTest : public ModelTest {};

TEST_F(ModelDatabaseTest, TypesRegisterByTheirLibrariesAndModelsSwitchOnlyToTheirSkeletonSize) {
    Database announcers({Still(30, 40, 9)}, {}, KinematicsModel::TypeAnnouncers, &m_announcerBones);
    ASSERT_EQ(announcers.Registered(), 1);
    // Registering type 4 must leave the lower types empty, since each type has its own entry.
    for (int type = 0; type < 4; type++) EXPECT_EQ(KinematicsModel::GetModelDatabase(type), nullptr) << type;
    EXPECT_EQ(KinematicsModel::GetAnimationClip(2, 0), nullptr);
    // One clip was registered, so 0 is the only valid index; -1, 1 and the unknown type 9 all give
    // null.
    EXPECT_NE(KinematicsModel::GetAnimationClip(4, 0), nullptr);
    EXPECT_EQ(KinematicsModel::GetAnimationClip(4, -1), nullptr);
    EXPECT_EQ(KinematicsModel::GetAnimationClip(4, 1), nullptr);
    EXPECT_EQ(KinematicsModel::GetAnimationClip(9, 0), nullptr);

    KinematicsModel player(&m_playerBones);
    // Type 2 is refused here only because nothing is registered for it yet; the same call succeeds
    // once the guards exist. A refused switch leaves the type at 0.
    EXPECT_EQ(player.SetModelType(2), 0);
    EXPECT_EQ(player.SetModelType(4), 0);  // nine bones
    EXPECT_EQ(player.SetModelType(-1), 0);
    EXPECT_EQ(player.GetModelType(), 0);
    EXPECT_EQ(player.GetSemantics(0), nullptr);

    Database guards({Still(30)}, {}, KinematicsModel::TypeGuards, &m_playerBones);
    // A second bone object of the same size lets the pointer check below show that a switch adopts
    // the database's bone info in place of the one given to the constructor.
    PlayerBones refereeBones;
    Database referees({Still(30)}, {}, KinematicsModel::TypeReferees, &refereeBones);
    EXPECT_EQ(player.SetModelType(2), 1);
    EXPECT_EQ(player.SetModelType(3), 1);  // the referee skeleton has 22 bones too
    EXPECT_EQ(player.GetBoneInfo(), &refereeBones);
    EXPECT_EQ(player.GetKinematics()->GetClipLibrary(), KinematicsModel::GetModelDatabase(3)->m_clipLibrary);

    KinematicsModel announcer(&m_announcerBones);
    EXPECT_EQ(announcer.SetModelType(3), 0);
    EXPECT_EQ(announcer.SetModelType(4), 1);
}

TEST_F(ModelDatabaseTest, AnUnreadableOrForeignLibraryIsNotRegistered) {
    WrittenPackage bigPlayers = Write({Still(30)}, {}, 22, KinematicsModel::TypeBigPlayers);
    uint32_t clipBytes, recordBytes;
    char *clips = bigPlayers.File(1, &clipBytes);
    char *records = bigPlayers.File(0, &recordBytes);
    // The package was written for type 1, so offering the same bytes as type 2 fails. The next two
    // calls use the right type but a clip size of 6 bytes, then no clip data.
    EXPECT_EQ(KinematicsModel::SetModelDatabase(2, &m_playerBones, clips, records, clipBytes, recordBytes), 0);
    EXPECT_EQ(KinematicsModel::SetModelDatabase(1, &m_playerBones, clips, records, 6, recordBytes), 0);
    EXPECT_EQ(KinematicsModel::SetModelDatabase(1, &m_playerBones, nullptr, records, 0, recordBytes), 0);
    EXPECT_EQ(KinematicsModel::GetModelDatabase(1), nullptr);
    EXPECT_EQ(KinematicsModel::GetModelDatabase(2), nullptr);

    // Records are read only within the file they came in.
    ASSERT_EQ(KinematicsModel::SetModelDatabase(1, &m_playerBones, clips, records, clipBytes, 40), 1);
    // Registration succeeds with the record file cut to 40 bytes, but record 0 does not fit within
    // that size and reads as null. Registering again with the full size replaces the entry and
    // makes it readable.
    EXPECT_EQ(KinematicsModel::GetSemantics(1, 0), nullptr);
    ASSERT_EQ(KinematicsModel::SetModelDatabase(1, &m_playerBones, clips, records, clipBytes, recordBytes), 1);
    EXPECT_NE(KinematicsModel::GetSemantics(1, 0), nullptr);
    EXPECT_EQ(KinematicsModel::GetSemantics(1, 1), nullptr);
    EXPECT_EQ(KinematicsModel::GetSemantics(1, -1), nullptr);
}

TEST_F(ModelDatabaseTest, PlayAnimationBlendsForTheRecordsBlendInOrAThirdOfASecond) {
    Database db({Still(30), Still(30)}, {AniRecord{}, BlendIn(6)}, 1, &m_playerBones);
    KinematicsModel model(&m_playerBones);
    ASSERT_EQ(model.SetModelType(1), 1);
    Kinematics &k = *model.GetKinematics();
    model.PlayAnimation(0, 0, true);
    EXPECT_TRUE(k.IsPending());
    // The first record sets no blend-in and gets the default of 0.3 seconds; the second asks for 6
    // frames, and 6 / 30 = 0.2.
    EXPECT_FLOAT_EQ(k.m_pendingAction.m_blend, 0.3f);
    model.PlayAnimation(1, AnimAction::FlagMirrored, true);
    EXPECT_FLOAT_EQ(k.m_pendingAction.m_blend, 0.2f);
    EXPECT_EQ(k.m_pendingAction.m_flags, AnimAction::FlagMirrored);
    model.PlayAnimation(2, 0, true);  // no such record: the request before it stands
    EXPECT_EQ(k.m_pendingAction.m_clip, 1);
    model.Update(kTick);
    EXPECT_EQ(k.m_playState, Kinematics::Playing);
    // The update above started the clip without advancing it, so the time is still 0; the call
    // returns that, not the new 0.5.
    EXPECT_FLOAT_EQ(model.SetAnimTime(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(model.GetAnimTime(), 0.5f);
}

// The model's time step is the frame's times its own rate, the body's rate and the global one.
TEST_F(ModelDatabaseTest, RateFactorsScaleTheAnimation) {
    // The root moves 210 units a second, so one tick at full rate covers 210 / 30 = 7. The factors
    // multiply: 2 * 1 * 0.5 = 1 gives 7 again.
    Database db({Velocity(210, 30)}, {Looping()}, 1, &m_playerBones);
    struct Case {
        float own, skeleton, global;
        int enabled;
        float step;
    } cases[] = {
        {1, 1, 1, 1, 7}, {1, 1, 0.5f, 1, 3.5f}, {2, 1, 0.5f, 1, 7}, {1, 1 / 1.1f, 1, 1, 7 / 1.1f}, {1, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        KinematicsModel model(&m_playerBones);
        ASSERT_EQ(model.SetModelType(1), 1);
        model.m_frameRateScale = c.own;
        model.m_skeletonRateScale = c.skeleton;
        model.m_enabled = c.enabled;
        // The global rate is static and outlives each model; the last cases put it back to 1.
        KinematicsModel::s_frameRateScaleGlobal = c.global;
        model.PlayAnimation(0, 0, false);
        model.Update(kTick);
        // Measured after the first update, which only starts the clip, so the difference is
        // exactly one step.
        const float z = model.GetKinematics()->m_location.z;
        model.Update(kTick);
        EXPECT_NEAR(model.GetKinematics()->m_location.z - z, c.step, 1e-3f) << c.own << " " << c.global;
    }
}

TEST_F(ModelDatabaseTest, RootTranslationOfAnyClipScaledByTheBody) {
    Database db({Turn(30, 0.0f, 30.0f)}, {}, 1, &m_playerBones);
    KinematicsModel model(&m_playerBones);
    ASSERT_EQ(model.SetModelType(1), 1);
    // Frame 15 in fixed point with 12 fraction bits, halfway through a clip that travels 30 along
    // z, hence 15. A z scale of 2 doubles it.
    const int half = 15 << 12;
    EXPECT_NEAR(model.GetRootTranslation(0, 0, half).z, 15.0f, 1e-3f);
    model.GetKinematics()->SetModelScale(Vec3(1, 1, 2));
    EXPECT_NEAR(model.GetRootTranslation(0, 0, half).z, 30.0f, 1e-3f);
    EXPECT_EQ(model.GetRootTranslation(1, 0, half), Vec3::ZERO);
    EXPECT_EQ(model.GetRootTranslation(-3, 0, half), Vec3::ZERO);

    // A model built without bones still has usable bone info with a single root, and with no
    // database its root translation is zero.
    KinematicsModel ball;
    EXPECT_EQ(ball.GetBoneInfo()->GetNumBones(), 1);
    EXPECT_STREQ(ball.GetBoneInfo()->GetBoneName(0), "root");
    EXPECT_EQ(ball.GetRootTranslation(0, 0, half), Vec3::ZERO);
}

}  // namespace
