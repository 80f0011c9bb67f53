// The camera a person steers through a user replay: what its look-at point follows as cross, R2 and
// the left stick choose, the label it names, the minimum heights and floor limits, and the
// backboards that push it out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/ai/padmgr.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/camera/ManReplayCam.h"
#include "game/viewer/icons/iconmgr.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// The steered camera keeps much of its state in statics, and the pads, sounds, dissolve and ball
// are globals. A fresh m_cam is therefore not a fresh start, and the fixture resets these both
// before and after each test.
class ManReplayCamTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    resetStatics();
    Controller.m_startPressedPort = 0;
    pad() = ulPad();
    soundFX = SoundFX();
    g_disolve.Stop(false);
    m_savedBall = BallModel::s_ballmodel[0].m_state.m_location;
    // The players stand far apart, well away from the middle of the court.
    for (int i = 0; i < kPlayers; ++i) place(i, Vec3(-500.0f + 100.0f * float(i), 0.0f, 300.0f));
    // Selecting comes after the reset because it already names the first label. Clearing s_target
    // afterwards would lose the "BALL CAM" that the first test reads before running a frame.
    m_cam.Select(0);
  }
  void TearDown() override {
    pad() = ulPad();
    Controller.m_startPressedPort = -1;
    g_iconMgr.m_replayFocus = -1;
    g_disolve.Stop(false);
    soundFX = SoundFX();
    BallModel::s_ballmodel[0].m_state.m_location = m_savedBall;
    resetStatics();
    PlayersTest::TearDown();
  }
  // Look-at point, cartesian and polar camera positions, lowest height and label all outlive a
  // camera object, so a test that skipped this would start from the previous test's picture.
  static void resetStatics() {
    manReplayCam::s_prevPos = manReplayCam::sCartPos = manReplayCam::sPolrPos = Vec3::ZERO;
    manReplayCam::oldymin = 0.0f;
    manReplayCam::s_init = 0;
    std::memset(manReplayCam::s_target, 0, sizeof manReplayCam::s_target);
  }
  static ulPad &pad() { return ulpadMgr.m_pad[0]; }
  static void place(int i, const Vec3 &at) { Player[i].m_model->GetKinematics()->m_location = at; }

  // One frame's look-at step with these buttons newly pressed and held.
  Vec3 frame(unsigned newPress, unsigned held = 0) {
    pad().m_newPress = (unsigned short)newPress;
    // A newly pressed button also counts as held. Only the buttons are cleared after the step: a
    // stick set by a test stays pushed over later frames until the test lets it go.
    pad().m_held = (unsigned short)(held | newPress);
    Vec3 t;
    m_cam.UpdateTarget(t);
    pad().m_newPress = pad().m_held = 0;
    return t;
  }
  std::string label() const { return manReplayCam::s_target; }

  manReplayCam m_cam;
  Vec3 m_savedBall;
};

TEST_F(ManReplayCamTest, CrossStepsBallNetAndTheTenPlayersAndR2StepsBack) {
  std::strcpy(Player[9].m_record->m_nameText, "Nine");
  std::strcpy(Player[0].m_record->m_nameText, "Zero");
  EXPECT_EQ(m_cam.m_mode, manReplayCam::BallCam);
  EXPECT_EQ(label(), "BALL CAM");
  // The rows form one chain, each starting from the mode the row before it left. Together they
  // cross both ends of the cycle ball, net, players 0 to 9, ball.
  const struct {
    const char *what;
    unsigned held;
    int mode;
    const char *label;
  } steps[] = {
      {"back from the ball goes to the last player", PAD_R2, 9, "Nine"},
      {"on from the last player comes to the ball", 0, manReplayCam::BallCam, "BALL CAM"},
      {"on from the ball", 0, manReplayCam::NetCam, "NET CAM"},
      {"on from the net", 0, 0, "Zero"},
      {"back from the first player", PAD_R2, manReplayCam::NetCam, "NET CAM"},
  };
  unsigned sounds = 0;
  for (const auto &s : steps) {
    SCOPED_TRACE(s.what);
    frame(PAD_CROSS, s.held);
    EXPECT_EQ(m_cam.m_mode, s.mode);
    EXPECT_EQ(label(), s.label);
    EXPECT_EQ(g_iconMgr.m_replayFocus, s.mode);
    // SetUp replaced soundFX, so the count starts at zero and must grow by exactly one with each
    // step.
    EXPECT_EQ(soundFX.m_triggered[SfxMenuValue], ++sounds);
  }
}

TEST_F(ManReplayCamTest, TheStickPastHalfRoamsUntilCrossFollowsTheNearestPlayer) {
  std::strcpy(Player[4].m_record->m_nameText, "Four");
  pad().m_leftMag = 0.4f;
  frame(0);
  EXPECT_EQ(label(), "BALL CAM") << "below half the stick only moves a roaming point";
  pad().m_leftMag = 0.6f;
  pad().m_leftDir = 0.0f;
  frame(0);
  EXPECT_EQ(m_cam.m_mode, manReplayCam::Roaming);
  EXPECT_EQ(label(), "ROAMING");
  pad().m_leftMag = 0.0f;
  frame(0);
  EXPECT_EQ(label(), "ROAMING") << "letting go keeps roaming";

  // Player 4 stands at (-100, 0, 300); the roaming point is taken to 250 inches of him.
  manReplayCam::s_prevPos = Vec3(-100.0f, 48.0f, 50.0f);
  // Players 3 and 5 are in reach too, at about 269 inches on the floor (100 across, 250 along), so
  // this shows that the nearest one wins and not the first in range.
  frame(PAD_CROSS);
  EXPECT_EQ(m_cam.m_mode, 4);
  EXPECT_EQ(label(), "Four");

  // Nobody within about 316 inches: player 0.
  pad().m_leftMag = 0.6f;
  // Cross left the camera following player 4. The stick has to pass half again to return to
  // roaming, otherwise the next cross would just step on to player 5.
  frame(0);
  pad().m_leftMag = 0.0f;
  // The closest player is now 600 inches off in z alone. Player 0 is the fallback and not the
  // nearest: he stands 500 across and 600 along from this point.
  manReplayCam::s_prevPos = Vec3(0.0f, 48.0f, -300.0f);
  frame(PAD_CROSS);
  EXPECT_EQ(m_cam.m_mode, 0);
}

TEST_F(ManReplayCamTest, RoamingMovesTheLookAtPointEightInchesAtFullStick) {
  pad().m_leftMag = 1.0f;
  pad().m_leftDir = 30.0f;
  manReplayCam::s_prevPos = Vec3(0.0f, 48.0f, 0.0f);
  const Vec3 a = frame(0), b = frame(0);
  // Only the length of the step in the floor plane is compared, so the test does not depend on
  // which way the stick's direction points in the world.
  EXPECT_NEAR(std::hypot(b.x - a.x, b.z - a.z), 8.0f, 1e-3f);
  EXPECT_FLOAT_EQ(b.y, a.y);
  // With R2 held, up lifts the point instead of moving it.
  const Vec3 c = frame(0, PAD_R2 | PAD_UP);
  EXPECT_FLOAT_EQ(c.x, b.x);
  EXPECT_FLOAT_EQ(c.z, b.z);
  EXPECT_FLOAT_EQ(c.y, b.y + 12.0f);
}

TEST_F(ManReplayCamTest, ALookAtPointDrivenDownStopsAtTheFloorOrAboveTheLowestCamera) {
  pad().m_leftMag = 0.6f;
  frame(0);
  pad().m_leftMag = 0.0f;
  manReplayCam::s_prevPos = Vec3(0.0f, 20.0f, 0.0f);
  // A lowest camera height of 60 leaves only the floor limit of 1 in force. With 16 further down,
  // the point is instead held 6 inches above that height, at 22.
  manReplayCam::oldymin = 60.0f;
  Vec3 t;
  for (int i = 0; i < 5; ++i) t = frame(0, PAD_L3 | PAD_DOWN);
  EXPECT_FLOAT_EQ(t.y, 1.0f);
  manReplayCam::oldymin = 16.0f;
  t = frame(0, PAD_L3 | PAD_DOWN);
  EXPECT_FLOAT_EQ(t.y, 22.0f);
  // Off the court's edges the point is held in.
  manReplayCam::s_prevPos = Vec3(900.0f, 2000.0f, -900.0f);
  t = frame(0);
  EXPECT_EQ(t, Vec3(564.0f, 1024.0f, -336.0f));
}

TEST_F(ManReplayCamTest, ThePlayerAimRisesTowardHisHeadAsTheCameraClosesIn) {
  frame(PAD_CROSS);
  frame(PAD_CROSS);  // player 0
  ASSERT_EQ(m_cam.m_mode, 0);
  manReplayCam::oldymin = 60.0f;  // no lowest camera height to keep the aim above
  const float h = float(Player[0].Height());
  const struct {
    float distance, y;
  } cases[] = {{400.0f, 0.0f}, {300.0f, 0.0f}, {150.0f, h * 0.25f}, {0.0f, h}};
  // The expected heights fit h x (1 - distance / 300) squared, and zero from 300 on: at 150 that
  // is h x 0.25. The floor limit of 1 then replaces the zeros.
  for (const auto &c : cases) {
    m_cam.m_pos.z = c.distance;
    EXPECT_NEAR(frame(0).y, std::max(c.y, 1.0f), 1e-3f) << c.distance;
  }
}

TEST_F(ManReplayCamTest, ALowBallIsAimedAtFourFeetFromAfarAndAsItIsFromClose) {
  BallModel::s_ballmodel[0].m_state.m_location = Vec3(100.0f, 12.0f, 0.0f);
  const struct {
    float away, y;
  } cases[] = {{0.0f, 12.0f}, {78.0f, 30.0f}, {156.0f, 48.0f}, {400.0f, 48.0f}};
  // The aim goes evenly from the ball's own height to 48 over 156 inches: at 78, halfway, it is 12
  // + 36 / 2 = 30. The distance is taken from sCartPos, so moving that alone is enough.
  for (const auto &c : cases) {
    manReplayCam::sCartPos = Vec3(100.0f + c.away, 12.0f, 0.0f);
    EXPECT_NEAR(frame(0).y, c.y, 1e-3f) << c.away;
  }
  // The net cam looks at the basket on the ball's side.
  frame(PAD_CROSS);
  BallModel::s_ballmodel[0].m_state.m_location = Vec3(-10.0f, 12.0f, 0.0f);
  // The ball is just 10 inches past the middle, which already selects the basket at negative x.
  EXPECT_EQ(frame(0), Vec3(-498.0f, 120.0f, 0.0f));
}

TEST_F(ManReplayCamTest, TheLowestCameraHeightFollowsTheElevation) {
  const struct {
    float elevation, ymin;
  } cases[] = {{0.0f, 60.0f}, {-85.0f, 16.2f}, {85.0f, 136.7f}};
  for (const auto &c : cases) {
    manReplayCam::s_prevPos = Vec3(0.0f, 48.0f, 0.0f);
    // Both polar positions get the same value, so the result does not depend on whether the
    // current or the previous one is used.
    manReplayCam::sPolrPos = Vec3(c.elevation, 0.0f, 300.0f);
    m_cam.m_pos = Vec3(c.elevation, 0.0f, 300.0f);
    Vec3 p;
    float zoom, fov;
    m_cam.GetCamPos(p, zoom, fov);
    EXPECT_NEAR(m_cam.m_minHeight, c.ymin, 0.1f) << c.elevation;
    EXPECT_GE(m_cam.m_minHeight, 12.0f);
    EXPECT_EQ(zoom, 0.0f);
    EXPECT_EQ(fov, 65.0f);
  }
}

TEST_F(ManReplayCamTest, TheRightStickAndTwoButtonsMoveTheCameraOnItsSphere) {
  manReplayCam::s_prevPos = Vec3(0.0f, 48.0f, 0.0f);
  // Positions are elevation, direction and distance. Half stick turns the view by 2 degrees a
  // frame. The button rows keep the stick at direction 0, so they show the elevation change of 2
  // along with the 4 inches in or out.
  const struct {
    float dir;
    unsigned held;
    Vec3 change;
  } cases[] = {{0.0f, 0, {2, 0, 0}},   {180.0f, 0, {-2, 0, 0}}, {90.0f, 0, {0, -2, 0}},
               {270.0f, 0, {0, 2, 0}}, {0.0f, PAD_CIRCLE, {2, 0, -4}}, {0.0f, PAD_SQUARE, {2, 0, 4}}};
  for (const auto &c : cases) {
    const Vec3 start(20.0f, 30.0f, 300.0f);
    m_cam.m_pos = manReplayCam::sPolrPos = start;
    pad().m_rightMag = 0.5f;
    pad().m_rightDir = c.dir;
    pad().m_held = (unsigned short)c.held;
    Vec3 p;
    float zoom, fov;
    m_cam.GetCamPos(p, zoom, fov);
    EXPECT_EQ(m_cam.m_pos, start + c.change) << c.dir << " " << c.held;
  }
  // The distance and elevation are held in their ranges.
  pad() = ulPad();
  m_cam.m_pos = Vec3(120.0f, 0.0f, 5.0f);
  Vec3 p;
  float zoom, fov;
  m_cam.GetCamPos(p, zoom, fov);
  EXPECT_EQ(m_cam.m_pos, Vec3(85.0f, 0.0f, 40.0f));
}

TEST_F(ManReplayCamTest, ACameraInABackboardGoesToTheNearestFaceAndIsAveraged) {
  // The look-at point beside the +x board; 40 inches on toward +x puts the camera 30 inches
  // inside the board's box from its back face.
  const Vec3 look(530.0f, 170.0f, 0.0f);
  const struct {
    const char *what;
    float stick;
    float distance;  // of the corrected camera from the (moved) look-at point
  } cases[] = {{"standing", 0.0f, 70.0f}, {"roaming toward +x: the aim 8 inches on", 0.6f, 62.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    manReplayCam::s_prevPos = look;
    m_cam.m_pos = manReplayCam::sPolrPos = Vec3(0.0f, 90.0f, 40.0f);
    pad().m_leftMag = c.stick;
    // Taking the camera's heading off 90 degrees makes the stick push along world +x whichever way
    // the view faces.
    pad().m_leftDir = t_Physic::ClampDirection(90.0f - CameraView::GetDir());
    Vec3 p;
    float zoom, fov;
    m_cam.GetCamPos(p, zoom, fov);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 90.0f, 1e-3f);
    // The corrected distance is averaged with the 40 in sPolrPos. Standing, the back face at x =
    // 600 is 70 from the look-at point, giving 55; roaming moves that point to 538, so 62 gives
    // 51.
    EXPECT_NEAR(p.z, (c.distance + 40.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(manReplayCam::sCartPos.x, 570.0f, 1e-3f) << "the camera before its correction";
    EXPECT_EQ(m_cam.m_pos, Vec3(0.0f, 90.0f, 40.0f)) << "the view keeps the uncorrected position";
  }
}

// A hit moves the camera along one axis only, onto the chosen face, and leaves the target as it
// was. The inside test is strict, so a camera already put on a face is not pushed again.
TEST_F(ManReplayCamTest, BackboardCollisionPicksTheFirstNearestFaceAndMissesOnTheEdge) {
  const Vec3 lo(460, 100, -70), hi(600, 240, 70);
  const struct {
    Vec3 cam, want;
    bool hit;
  } cases[] = {
      {{590, 170, 0}, {600, 170, 0}, true},  // nearest the back face
      {{500, 105, 0}, {500, 100, 0}, true},  // the bottom
      {{530, 170, 65}, {530, 170, 70}, true},
      {{530, 170, 0}, {460, 170, 0}, true},  // 70 from every face: the first, x min
      {{600, 170, 0}, {600, 170, 0}, false},   // on a face is outside
      {{300, 170, 0}, {300, 170, 0}, false},
  };
  for (const auto &c : cases) {
    Vec3 cam = c.cam, target(0, 0, 0);
    EXPECT_EQ(manReplayCam::BackboardCollision(cam, target, lo, hi), c.hit) << c.cam.x << " " << c.cam.y;
    EXPECT_EQ(cam, c.want);
    EXPECT_EQ(target, Vec3(0, 0, 0));
  }
}

TEST_F(ManReplayCamTest, ALongNameIsCutToTheRecordsField) {
  // The field is filled to its last byte with no terminating zero, so the label comes out right
  // only if the copy stops at the field's size and ends the string itself.
  std::memset(Player[3].m_record->m_nameText, 'N', sizeof Player[3].m_record->m_nameText);
  m_cam.SetLabel(3);
  EXPECT_EQ(label(), std::string(sizeof Player[3].m_record->m_nameText, 'N'));
}

}  // namespace
