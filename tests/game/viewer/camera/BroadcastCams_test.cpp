// The director's cameras one at a time: the game camera's look-at point and zoom, the close shots'
// distances, the set pieces' framings and the scripts' timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/inbound.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/camera/GameCam.h"
#include "game/viewer/camera/PlayerCam.h"
#include "game/viewer/camera/ScriptCam.h"
#include "game/viewer/camera/SetPieceCam.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/players_fixture.h"

namespace {

using Opt = LowmemGameOptions;

// Drives the cameras directly, without the director choosing between them. The usual order is
// Select to load a preset, UpdateTarget to find the look-at point, then GetCamPos for the eye,
// zoom and field of view; a camera reports its end by setting a bit in CameraMgr.m_events. Ball,
// options, free-throw and dissolve state are global, so SetUp and TearDown both reset what the
// tests touch.
class BroadcastCams : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    // The options hold one byte per preset, nine in a row for each setting. The bytes are offset
    // by 32, so 32 means no change and 28 means -4.
    for (int p = 0; p < 9; ++p) {
      Options->m_option[Opt::CameraZoom + p] = 32;
      Options->m_option[Opt::CameraTilt + p] = 32;
      Options->m_option[Opt::CameraCloseUp + p] = 0;
    }
    Options->m_option[Opt::CameraPreset] = 0;
    CameraMgr.Init();
    g_disolve.Stop(false);
    soundFX = SoundFX();
    t_Ball::g_gameBall.m_ai.m_refereeHolder = nullptr;
    t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldNone;
  }
  void TearDown() override {
    for (t_Player &p : Player) p.m_personRecord.m_ball = nullptr;
    t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    t_Ball::g_gameBall.m_ai.m_refereeHolder = nullptr;
    FreeThrowManager.Init();
    GameGlobals::g_bInManFreeThrow = 0;
    GameState.m_pause = 0;
    g_disolve.Stop(false);
    CameraMgr.m_heroShot = 0;
    CameraMgr.Init();
    soundFX = SoundFX();
    CrowdAI::g_bEnableCrowdReaction = 1;
    PlayersTest::TearDown();
  }

  // The offence attacks the +x basket (or the -x one).
  static void attack(bool plusX) {
    // The teams are 0 and 1, so flipping the low bit of both exchanges offence and defence and
    // turns the direction of attack round.
    if ((t_Basket::GetDirection() > 0) != plusX) {
      GameState.m_offenseTeam ^= 1;
      GameState.m_defenseTeam ^= 1;
    }
    ASSERT_EQ(t_Basket::GetDirection() > 0, plusX);
  }

  // Selects the camera until the draw gives the wanted instance (the generator's low bits repeat,
  // so each try starts from another state).
  template <class Cam, class Pick>
  static bool selectUntil(Cam &cam, Pick picked) {
    // The multiplication wraps at 32 bits and spreads neighbouring seeds far apart. On success the
    // camera stays as the matching Select left it; false means none of the 399 tries matched, so
    // callers assert the result.
    for (uint32_t seed = 1; seed < 400; ++seed) {
      Random.SetState(seed * 2654435761u);
      cam.Select(0);
      if (picked()) return true;
    }
    return false;
  }

  // Sets the physics position and the model's location together, so a camera finds the player in
  // the same place whichever of the two it reads.
  static void place(t_Player &p, const Vec3 &at) {
    p.m_playerPhysic.m_position = at;
    p.m_model->GetKinematics()->m_location = at;
  }
};

TEST_F(BroadcastCams, TheGameCameraLooksAtTheBallOrAboveItsHolder) {
  gameCam &cam = *CameraMgr.m_gameCam;
  cam.Select(0);
  struct Case {
    const char *what;
    bool held;
    Vec3 at;
    float y;
  } cases[] = {
      {"a low ball in flight", false, {100, 30, 20}, 72.0f},
      {"a high ball in flight", false, {100, 120, 20}, 120.0f},
      {"a held ball on the floor", true, {100, 0, 20}, 78.0f},
      {"a held ball in a jump", true, {100, 70, 20}, 94.0f},
  };
  // In flight, a ball at 30 is looked at as if at 72, while one at 120 keeps its own height. With
  // a holder, 0 gives 78 and 70 gives 94, which is 24 above him and not 78 above.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    t_Ball::g_gameBall.m_physic.m_position = c.at;
    if (c.held) {
      place(Player[3], c.at);
      GiveBall(Player[3]);
    } else {
      t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    }
    Vec3 t;
    cam.UpdateTarget(t);
    EXPECT_FLOAT_EQ(t.y, c.y);
    EXPECT_FLOAT_EQ(t.x, 100.0f);
    EXPECT_EQ(gameCam::s_lastTarget, t);
  }
  // A referee holding the ball counts as a holder.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  // The player holder has to be cleared first, so that the referee is the one found. He stands at
  // height 0 and gets the same 78 as a player on the floor.
  t_Ball::g_gameBall.m_ai.m_refereeHolder = &RefereeMgr::Referee[1];
  RefereeMgr::Referee[1].m_refPhysic.m_position = Vec3(-40, 0, 300);
  Vec3 t;
  cam.UpdateTarget(t);
  EXPECT_EQ(t, Vec3(-40, 78, 300));
}

TEST_F(BroadcastCams, TheGameCameraZoomFollowsTheSettingsAndTheCloseUp) {
  gameCam &cam = *CameraMgr.m_gameCam;
  cam.Select(gameCam::Press);
  attack(true);
  // A ball handler in the key.
  place(Player[0], Vec3(480, 0, 0));
  GiveBall(Player[0]);
  Vec3 t, pos;
  float zoom, fov;
  // Repeats both steps of a frame, because the options and the handler's place change between the
  // checks and the zoom has to be worked out afresh from them.
  auto zoomNow = [&] {
    cam.UpdateTarget(t);
    cam.GetCamPos(pos, zoom, fov);
    return zoom;
  };
  // The expected values are built from the loaded row's own numbers, so retuning the preset's
  // zooms does not break the test. One step of the zoom setting is worth 1/32 of the row's range.
  const float row = cam.m_zoom, range = cam.m_zoomRange, closeUp = cam.m_closeUpZoom;
  EXPECT_FLOAT_EQ(zoomNow(), row);
  Options->m_option[Opt::CameraZoom] = 33;
  EXPECT_FLOAT_EQ(zoomNow(), row + range / 32.0f);
  Options->m_option[Opt::CameraZoom] = 28;  // zoom setting -4
  Options->m_option[Opt::CameraCloseUp] = 1;
  EXPECT_FLOAT_EQ(zoomNow(), row + closeUp * 35.0f / 64.0f - 4.0f * range / 32.0f);
  // In the outer close-up area only half of it.
  place(Player[0], Vec3(300, 0, 120));
  EXPECT_FLOAT_EQ(zoomNow(), row + closeUp * 35.0f / 64.0f / 2.0f - 4.0f * range / 32.0f);
  // During a free throw the row's zoom stands.
  GameState.m_state = t_GameState::FreeThrow;
  // The zoom setting of -4 and the close-up are both still on here, so getting the plain row zoom
  // shows that a free throw ignores the two of them.
  EXPECT_FLOAT_EQ(zoomNow(), row);
  GameState.m_state = t_GameState::InPlay;
  EXPECT_FLOAT_EQ(fov, cam.m_fov);
}

TEST_F(BroadcastCams, TheBroadcastPresetZoomsInOnPlayOnTheFarSide) {
  gameCam &cam = *CameraMgr.m_gameCam;
  cam.Select(gameCam::Broadcast);
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  Vec3 t, pos;
  float zoom, fov;
  for (float z : {-100.0f, 0.0f, 160.0f}) {
    t_Ball::g_gameBall.m_physic.m_position = Vec3(0, 100, z);
    cam.UpdateTarget(t);
    cam.GetCamPos(pos, zoom, fov);
    // One inch of zoom comes off for every 8 of positive z: at z = 160 it is 20 less, while at
    // -100 the max gives 0 and the row's zoom stands.
    EXPECT_FLOAT_EQ(zoom, cam.m_zoom - std::max(z, 0.0f) * 0.125f) << z;
  }
}

TEST_F(BroadcastCams, TheGameCameraTiltIsClampedByPreset) {
  gameCam &cam = *CameraMgr.m_gameCam;
  struct Case {
    int preset;
    int tiltByte;
    float want;  // pitch of polar rows, height of cartesian ones
  } cases[] = {
      {gameCam::Upcourt, 32 - 20, 5.0f},  // 15 - 14 would be 1
      {gameCam::Upcourt, 32 + 10, 22.0f},
      {gameCam::Shooter, 32 + 40, 40.0f},
      {gameCam::Press, 32 + 2, 268.0f},
      {gameCam::Press, 32 - 40, 54.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.preset);
    cam.Select(c.preset);
    // The cast stores 32 - 40 = -8 as 248, and the last case expects that to act as a low tilt
    // (54) rather than a high one. In the Upcourt rows each step is worth 0.7 of a degree: 15 + 10
    // * 0.7 = 22.
    Options->m_option[Opt::CameraTilt + c.preset] = uint8_t(c.tiltByte);
    Vec3 t, pos;
    float zoom, fov;
    cam.UpdateTarget(t);
    cam.GetCamPos(pos, zoom, fov);
    // The position's components depend on the row's mode: in mode 1 it is a point and y is the
    // height, otherwise it holds angles and x is the pitch.
    EXPECT_NEAR(cam.m_mode == 1 ? pos.y : pos.x, c.want, 1e-4f);
  }
}

TEST_F(BroadcastCams, TheShooterPresetLooksFromBehindThePlayTowardsTheBasket) {
  gameCam &cam = *CameraMgr.m_gameCam;
  cam.Select(gameCam::Shooter);
  Vec3 t, pos;
  float zoom, fov;
  // At mid-court towards the -x basket: reference B (-540, 50, 0), the heading mirrored.
  attack(false);
  t_Ball::g_gameBall.m_physic.m_position = Vec3(0, 100, 100);
  cam.UpdateTarget(t);
  cam.GetCamPos(pos, zoom, fov);
  // The heading is in degrees. Negating the x difference mirrors it for the -x basket: atan2(-100,
  // 540) is about -10.5, plus 90 gives about 79.5.
  const double toRef = std::atan2(0.0 - 100.0, -(-540.0 - 0.0)) * 180.0 / M_PI + 90.0;
  EXPECT_NEAR(pos.y, toRef, 1e-3);
  // Near a corner the reference point moves towards mid-court.
  t_Ball::g_gameBall.m_physic.m_position = Vec3(-500, 100, 250);
  cam.UpdateTarget(t);
  cam.GetCamPos(pos, zoom, fov);
  // The ball is 64 and 50 inches short of the corner at (-564, 250 + 50), about 81 away. Within
  // 240 the reference slides by up to 180: k is about 0.66, so x moves from -540 to about -421.
  const double k = 1.0 - std::sqrt(64.0 * 64.0 + 50.0 * 50.0) / 240.0;
  const double rx = -540.0 + 180.0 * k;
  EXPECT_NEAR(pos.y, std::atan2(0.0 - 250.0, -(rx + 500.0)) * 180.0 / M_PI + 90.0, 1e-3);
}

TEST_F(BroadcastCams, AHeroShotStandsInProportionToThePlayersHeight) {
  heroCam &cam = *CameraMgr.m_heroCam;
  t_Player &p = Player[2];
  p.m_record->m_height = 78;
  place(p, Vec3(200, 0, 50));
  cam.SetTarget(&p);
  CameraMgr.m_heroShot = 1;
  struct Case {
    int shotType;
    int instance;
    float distance;
  } cases[] = {
      {heroCam::FoulTable, -1, 156.0f},  // focus kind 1: twice his height, on any preset
      {heroCam::DunkCelebration, UnderBasket, 93.6f},
      {heroCam::DunkCelebration, UnderBasketMd, 78.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.distance);
    cam.m_shotType = c.shotType;
    // An instance of -1 accepts whatever preset the first draw gives, as that shot's distance does
    // not depend on it. The other two depend on the preset: 1.2 and 1.0 times the height of 78.
    ASSERT_TRUE(selectUntil(cam, [&] { return c.instance < 0 || cam.m_instance == c.instance; }));
    Vec3 pos;
    float zoom, fov;
    for (int frame = 0; frame < 2; ++frame) {
      // The target goes through UpdateTarget and back in through SetTarget before GetCamPos,
      // because the distance below is measured from the camera's stored target.
      Vec3 t = cam.m_target;
      cam.UpdateTarget(t);
      cam.SetTarget(t);
      cam.GetCamPos(pos, zoom, fov);
      // GetCamPos returns a point and a zoom that carries the eye from it towards the target, so
      // the eye's real distance is d - zoom.
      const float d = (cam.m_target - pos).length();
      // The first frame puts the eye 30 inches from him; the zoom spring moves it out.
      EXPECT_NEAR(d - zoom, frame == 0 ? 30.0f : c.distance, 1e-3f) << frame;
      EXPECT_FLOAT_EQ(fov, 55.0f);
    }
  }
}

TEST_F(BroadcastCams, ASubstitutionShotStandsTwiceThePlayersHeightAndEndsWithTheHeroShot) {
  subCam &cam = *CameraMgr.m_subCam;
  t_Player &p = Player[7];
  p.m_record->m_height = 78;
  place(p, Vec3(-100, 0, 280));
  cam.SetTarget(&p);
  CameraMgr.m_heroShot = 1;
  cam.Select(0);
  EXPECT_EQ(cam.m_instance, IsoTight);
  EXPECT_EQ(cam.m_focusKind, playerCam::FocusHero);
  // Cleared after Select, so that any event seen later comes from GetCamPos.
  CameraMgr.ClearEvents();
  Vec3 pos;
  float zoom, fov;
  // Two frames are enough to reach the final distance of 2 * 78 = 156; the first has a zoom of
  // half the way to the target.
  for (int frame = 0; frame < 2; ++frame) {
    Vec3 t = cam.m_target;
    cam.UpdateTarget(t);
    cam.SetTarget(t);
    cam.GetCamPos(pos, zoom, fov);
    const float d = (cam.m_target - pos).length();
    // Halfway on the first frame, then twice his height.
    EXPECT_NEAR(d - zoom, frame == 0 ? d / 2.0f : 156.0f, 1e-3f) << frame;
  }
  EXPECT_EQ(CameraMgr.m_events, 0u);
  // This shot has no frame count of its own here: it reports its end on the next GetCamPos after
  // the hero shot is switched off.
  CameraMgr.m_heroShot = 0;
  cam.GetCamPos(pos, zoom, fov);
  EXPECT_TRUE((CameraMgr.m_events >> CamEvSubstitutionDone) & 1);
}

TEST_F(BroadcastCams, AHeroShotMirrorsItsPresetForThePlusXBasketAndEndsAfter75Frames) {
  heroCam &cam = *CameraMgr.m_heroCam;
  cam.SetTarget(&Player[1]);
  cam.m_shotType = heroCam::HeroTable;
  CameraMgr.m_heroShot = 1;
  for (bool plusX : {true, false}) {
    attack(plusX);
    ASSERT_TRUE(selectUntil(cam, [&] { return cam.m_instance == UnderBasketMd; }));
    // The eye's x takes the opposite sign to the basket attacked: -600 when the play goes to +x,
    // and 600 when it goes to -x.
    EXPECT_FLOAT_EQ(cam.m_pos.x, plusX ? -600.0f : 600.0f);
  }
  cam.Select(0);
  Vec3 pos;
  float zoom, fov;
  CameraMgr.ClearEvents();
  // The first kShotFrames - 1 calls must stay silent. From the next call on the event is posted
  // again on each of the three calls checked, although it is cleared in between, so a reader that
  // misses one still gets the next.
  for (int frame = 1; frame < heroCam::kShotFrames; ++frame) {
    cam.GetCamPos(pos, zoom, fov);
    ASSERT_EQ(CameraMgr.m_events, 0u) << frame;
  }
  for (int frame = 0; frame < 3; ++frame) {
    cam.GetCamPos(pos, zoom, fov);
    EXPECT_TRUE((CameraMgr.m_events >> CamEvHeroDone) & 1);
    CameraMgr.ClearEvents();
  }
  // With the hero shot switched off it ends at once.
  cam.Select(0);
  CameraMgr.m_heroShot = 0;
  cam.GetCamPos(pos, zoom, fov);
  EXPECT_TRUE((CameraMgr.m_events >> CamEvHeroDone) & 1);
}

TEST_F(BroadcastCams, TheAboveNetHeroShotKeepsItsLookAtPointInAWedge) {
  heroCam &cam = *CameraMgr.m_heroCam;
  t_Player &p = Player[0];
  cam.SetTarget(&p);
  cam.m_shotType = heroCam::HeroTable;
  attack(false);
  ASSERT_TRUE(selectUntil(cam, [&] { return cam.m_instance == AboveNetMd; }));
  ASSERT_EQ(heroCam::s_basketSel, 0);
  place(p, Vec3(464, 0, 150));
  Vec3 raw, t;
  // The base class version is called by name to get the look-at point before the wedge limits it.
  cam.playerCam::UpdateTarget(raw);
  cam.UpdateTarget(t);
  // The wedge narrows towards x = 564: at x = 464 the limit on z is (564 - 464) * 0.4 = 40, so a
  // player at z = 150 is looked at well inside his own position. The x is left as it was.
  const float lim = (564.0f - raw.x) * 0.4f;
  EXPECT_NEAR(lim, 40.0f, 2.0f);  // the body's focus point stands near his position
  EXPECT_FLOAT_EQ(t.z, std::min(raw.z, lim));
  EXPECT_FLOAT_EQ(t.x, raw.x);
}

TEST_F(BroadcastCams, AHumanFreeThrowIsSeenFromAFixedPlace) {
  freethrowCam &cam = *CameraMgr.m_freethrowCam;
  t_Player &shooter = Player[1];
  shooter.m_record->m_height = 80;
  place(shooter, Vec3(-400, 0, 0));
  // The shooter and the human flag are set before Reset and Select, because the view is chosen
  // there.
  FreeThrowManager.m_shooter = &shooter;
  FreeThrowManager.m_human = 1;
  FreeThrowManager.m_shotsAwarded = 2;
  attack(false);
  cam.Reset(false, true);
  cam.Select(0);
  EXPECT_EQ(freethrowCam::s_index, freethrowCam::kHumanView);
  Vec3 t, pos;
  float zoom, fov;
  cam.UpdateTarget(t);
  // The point is 8 inches past the shooter towards the basket he faces: -400 becomes -408. Its
  // height changes from 84 to 86 once the opening place has been used.
  EXPECT_EQ(t, Vec3(-408, 84, 0));
  cam.GetCamPos(pos, zoom, fov);
  // The z is compared with itself, so the check covers x and y alone.
  EXPECT_EQ(pos, Vec3(20, 15, pos.z));
  EXPECT_FLOAT_EQ(zoom, 300.0f);
  EXPECT_FLOAT_EQ(fov, 55.0f);
  // Then the "HumanFreethrow" row, looking at his height.
  cam.UpdateTarget(t);
  EXPECT_EQ(t, Vec3(-408, 86, 0));
  cam.GetCamPos(pos, zoom, fov);
  EXPECT_FLOAT_EQ(zoom, cam.m_zoom);
  EXPECT_FLOAT_EQ(pos.y, -cam.m_pos.y);  // the heading mirrored for the -x basket
  // Once a computer takes the shooter the view changes and the manual flag goes.
  GameGlobals::g_bInManFreeThrow = 1;
  FreeThrowManager.m_human = 0;
  // UpdateTarget by itself notices the change of shooter control, picks another view and clears
  // the flag; no new Select is needed.
  cam.UpdateTarget(t);
  EXPECT_EQ(GameGlobals::g_bInManFreeThrow, 0);
  EXPECT_NE(freethrowCam::s_index, freethrowCam::kHumanView);
}

TEST_F(BroadcastCams, AComputerFreeThrowViewDriftsWhileTheGameRuns) {
  freethrowCam &cam = *CameraMgr.m_freethrowCam;
  t_Player &shooter = Player[6];
  place(shooter, Vec3(400, 0, 0));
  FreeThrowManager.m_shooter = &shooter;
  FreeThrowManager.m_human = 0;
  FreeThrowManager.m_shotsAwarded = 2;
  attack(true);
  struct Case {
    int view;
    Vec3 posMove;
    float zoomMove;
  } cases[] = {
      {HiSlashMd, {0, 0, 0}, 10.0f},
      {LoSlashMd, {0, 0, 0}, 10.0f},
      {UnderBasketMd, {0, 0, -10}, 10.0f},
      {AboveNetMd, {-10, 0, 0}, 0.0f},
      {VLoAngSlash, {0, 0, 0}, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.view);
    cam.Reset(false, true);
    // Select keeps the view already drawn, so the predicate resets the camera after each miss to
    // let the next try draw another one.
    ASSERT_TRUE(selectUntil(cam, [&] {
      if (freethrowCam::s_index == c.view) return true;
      cam.Reset(false, true);
      return false;
    }));
    Vec3 t, pos0, pos;
    float zoom0, zoom, fov;
    cam.UpdateTarget(t);
    cam.GetCamPos(pos0, zoom0, fov);
    // With the call after it this makes 100 calls since the first reading, so a total drift of 10
    // is 0.1 a call.
    for (int frame = 1; frame < 100; ++frame) cam.GetCamPos(pos, zoom, fov);
    cam.GetCamPos(pos, zoom, fov);
    EXPECT_NEAR(zoom - zoom0, c.zoomMove, 1e-3f);
    EXPECT_NEAR((pos - pos0 - c.posMove).length(), 0.0f, 1e-3f);
    // Paused, the drift stands.
    GameState.m_pause = 1;
    // Read again after pausing, so that the comparison is between paused frames and leaves out the
    // drift so far.
    cam.GetCamPos(pos0, zoom0, fov);
    cam.GetCamPos(pos, zoom, fov);
    cam.GetCamPos(pos, zoom, fov);
    EXPECT_EQ(pos, pos0);
    EXPECT_FLOAT_EQ(zoom, zoom0);
    GameState.m_pause = 0;
  }
  // "VLoAngSlash" keeps its view for the next attempt.
  cam.Reset(false, false);
  // The last case left the camera on this view. A false second argument to Reset keeps it, where
  // true in the loop above allowed a new draw.
  cam.Select(0);
  EXPECT_EQ(freethrowCam::s_index, VLoAngSlash);
  EXPECT_TRUE(freethrowCam::IsFacingShooter());
}

TEST_F(BroadcastCams, ThePullBackStandsUnderTheAttackedBasket) {
  pullbackCam &cam = *CameraMgr.m_pullbackCam;
  ASSERT_TRUE(selectUntil(cam, [&] { return cam.m_instance == AboveNet; }));
  for (bool plusX : {true, false}) {
    attack(plusX);
    // The incoming point is arbitrary and must be fully overwritten. The eye stands at 516 on the
    // attacked side and looks back across mid-court to 300 on the other.
    Vec3 t(123, 0, 45), pos;
    float zoom, fov;
    cam.UpdateTarget(t);
    cam.GetCamPos(pos, zoom, fov);
    EXPECT_EQ(t, Vec3(plusX ? -300.0f : 300.0f, 40, 0));
    EXPECT_FLOAT_EQ(pos.x, plusX ? 516.0f : -516.0f);
    EXPECT_FLOAT_EQ(zoom, 400.0f);
  }
}

TEST_F(BroadcastCams, TheInboundCameraHoldsStillWhileThePassIsInTheAir) {
  inboundCam &cam = *CameraMgr.m_inboundCam;
  attack(true);
  cam.Select(0);
  EXPECT_EQ(cam.m_instance, 1);
  place(Player[4], Vec3(100, 0, 310));
  GiveBall(Player[4]);
  Vec3 t, held, pos;
  float zoom, fov;
  cam.UpdateTarget(held);
  // Led 120 inches past him towards the +x basket, clamped into the row's box.
  const float a = std::atan(-310.0f / 399.0f);
  // The lead runs from the passer at (100, 310) towards (499, 0), which is 399 and 310 away. Its
  // 120 inches come to about 95 in x and -74 in z, so the point is near (195, 50, 236) before
  // clamping.
  EXPECT_EQ(held, cam.ClampSite(Vec3(100 + std::cos(a) * 120, 50, 310 + std::sin(a) * 120)));
  // Without a holder the camera keeps its last look-at point and posts nothing, so the ball in
  // flight does not end the shot.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  CameraMgr.ClearEvents();
  cam.UpdateTarget(t);
  EXPECT_EQ(t, held);
  cam.GetCamPos(pos, zoom, fov);
  EXPECT_EQ(CameraMgr.m_events, 0u);
  EXPECT_FLOAT_EQ(pos.y, 165.0f);
  // The catch ends it.
  place(Player[2], Vec3(250, 0, 0));
  // The holder is now a different player from the passer, and this is what makes GetCamPos post
  // the end.
  GiveBall(Player[2]);
  cam.UpdateTarget(t);
  cam.GetCamPos(pos, zoom, fov);
  EXPECT_TRUE((CameraMgr.m_events >> CamEvInboundDone) & 1);
}

TEST_F(BroadcastCams, ThePreGameScriptRunsItsShotsForTheirFramesThenAsksForTheTipoff) {
  pregameCam &cam = *CameraMgr.m_pregameCam;
  cam.Select(0);
  CameraMgr.ClearEvents();
  std::vector<int> framesOfRow(15, 0);
  int firstPost = 0;
  unsigned buzzerAt13 = 0;
  for (int frame = 1; frame <= 730; ++frame) {
    cam.Update(false, false);
    // The shift binds tighter than the mask, so this tests the single event bit. Frames that post
    // it are skipped and not counted to a row, which keeps row 13's count equal to its scripted
    // length.
    if (CameraMgr.m_events >> CamEvTipoffIntro & 1) {
      if (!firstPost) firstPost = frame;
      EXPECT_EQ(cam.m_shot, 13);
      CameraMgr.ClearEvents();
      continue;
    }
    ++framesOfRow[cam.m_shot];
    if (cam.m_shot == 13 && !buzzerAt13) {
      // The count is taken on the first frame of row 13 and compared again at the end, so a buzzer
      // sounded on each frame of the row would fail.
      buzzerAt13 = soundFX.m_triggered[SfxBuzzer];
      EXPECT_EQ(g_disolve.m_mode, Disolve::DisolveDarken);
      EXPECT_FLOAT_EQ(g_disolve.m_duration, 1.1f);
    }
    if (frame == 2) {
      // "logoCU" hands over through its 4-second dissolve.
      EXPECT_EQ(cam.m_shot, 1);
      EXPECT_FLOAT_EQ(g_disolve.m_duration, 4.0f);
    }
  }
  // The expected lengths come from the script table itself. The rows fill the first 724 frames,
  // and the request for the tip-off follows on frame 725.
  for (int r = 0; r < 14; ++r) EXPECT_EQ(framesOfRow[r], pregameCam::sSeqInfo[r].Frames()) << r;
  EXPECT_EQ(firstPost, 725);
  EXPECT_EQ(buzzerAt13, 1u);
  EXPECT_EQ(soundFX.m_triggered[SfxBuzzer], 1u);
}

TEST_F(BroadcastCams, TheScriptTimerStandsWhileTheGameIsPaused) {
  tipoffCam &cam = *CameraMgr.m_tipoffCam;
  cam.Select(0);
  cam.Update(false, false);
  // One update has run before the pause, so the count compared is that of a script already under
  // way.
  const int count = cam.m_timer.GetCount();
  GameState.m_pause = 1;
  for (int i = 0; i < 10; ++i) cam.Update(false, false);
  EXPECT_EQ(cam.m_timer.GetCount(), count);
  EXPECT_EQ(cam.m_shot, 0);
}

TEST_F(BroadcastCams, ThePeriodScriptAimsAtWhereABoardWouldHangAndLoops) {
  periodCam &cam = *CameraMgr.m_periodCam;
  cam.Select(0);
  EXPECT_EQ(cam.m_rows[6].m_cam, Vec3(-35, 43, -10));
  EXPECT_FLOAT_EQ(cam.m_rows[6].m_look.y, 45.0f);
  EXPECT_EQ(cam.m_rows[7].m_cam, Vec3(-30, 45, 10));
  int wrapped = 0, last = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    cam.Update(false, false);
    // The shot index falls only when the script starts over, so a drop counts as one loop. This
    // script has to go on without asking for the game camera or the tip-off.
    if (cam.m_shot < last) ++wrapped;
    last = cam.m_shot;
  }
  EXPECT_GE(wrapped, 1);
  EXPECT_EQ(CameraMgr.m_events >> CamEvGameCut & 1, 0u);
  EXPECT_EQ(CameraMgr.m_events >> CamEvTipoffIntro & 1, 0u);
}

TEST_F(BroadcastCams, TheTipoffScriptIsInInchesAndFramesItsFirstShot) {
  tipoffCam &cam = *CameraMgr.m_tipoffCam;
  EXPECT_FLOAT_EQ(cam.m_rows[0].m_cam.z, 60.0f);
  EXPECT_FLOAT_EQ(cam.m_rows[2].m_camDrift.z, 120.0f);
  EXPECT_FLOAT_EQ(cam.m_rows[3].m_cam.z, 50.0f);
  cam.Select(0);
  Vec3 t, pos;
  float zoom, fov;
  // The script has just been selected, so its progress is 0 and these are the first row's starting
  // values without drift.
  cam.UpdateTarget(t);
  cam.GetCamPos(pos, zoom, fov);
  EXPECT_NEAR((t - Vec3(-30, 72, 21.6f)).length(), 0.0f, 1e-4f);
  EXPECT_EQ(pos, Vec3(0, 130, 60));
  EXPECT_FLOAT_EQ(fov, 55.0f);
  EXPECT_FLOAT_EQ(zoom, 0.0f);
  // Halfway through, the drifts have moved half their amounts.
  cam.m_progress = 0.5f;
  cam.UpdateTarget(t);
  cam.GetCamPos(pos, zoom, fov);
  // Half the drift has been added: the eye's x went from 0 to -20, so the full amount is -40, and
  // the look-at height fell from 72 to 66, half of 12.
  EXPECT_EQ(pos, Vec3(-20, 130, 60));
  EXPECT_NEAR(t.y, 66.0f, 1e-4f);
}

}  // namespace
