// The photographers: the head turned after the ball within its limits, the random look and its
// rules, and two photographers of one kind sharing materials but drawn in their own colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "game/viewer/ball/BallModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/PhotogViewer.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Texture.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// The direction the goal rotation turns the head's forward axis to.
Vec3 lookOf(const Quat &q) {
  Mat3 m;
  q.extractMatrix(m);
  return Vec3(0.0f, 0.0f, 1.0f) * m;
}

TEST(PhotogViewer, HeadGoalStaysWithinItsLimits) {
  struct Case {
    const char *what;
    Vec3 target;
    float yawDeg, pitchDeg;  // of the look: yaw toward +x, pitch up
  } const cases[] = {
      {"ahead", {0, 0, 10}, 0, 0},
      {"straight behind turns fully to +x", {0, 0, -10}, 60, 0},
      {"behind on the left", {-3, 0, -10}, -60, 0},
      {"far right", {10, 0, 1}, 60, 0},
      {"high ahead is held at 35 degrees", {0, 10, 10}, 0, 35},
      {"low ahead is held at 35 degrees", {0, -10, 10}, 0, -35},
      {"ahead and a little up", {0, 2, 10}, 0, 11.31f},
      {"at the head itself", {0, 0, 0}, 60, 0},
  };
  for (const Case &c : cases) {
    const Vec3 d = lookOf(PhotogViewer::HeadGoal(c.target));
    EXPECT_NEAR(std::atan2(d.x, d.z) / kDeg, c.yawDeg, 0.2f) << c.what;
    EXPECT_NEAR(std::asin(d.y / d.length()) / kDeg, c.pitchDeg, 0.2f) << c.what;
  }
}

TEST(PhotogViewer, FacesChooseTheirBodyTexture) {
  char name[16];
  for (int face : {4, 5, 6}) {
    for (int i = 0; i < 20; ++i) {
      PhotogViewer::BodyTextureName(face, name);
      EXPECT_STREQ(name, face == 4 ? "Texp9.gst" : "Texp8.gst");
    }
  }
  for (int i = 0; i < 200; ++i) {
    PhotogViewer::BodyTextureName(i % 2 ? 0 : 9, name);
    ASSERT_EQ(std::strlen(name), 9u) << name;
    EXPECT_TRUE(name[4] >= '0' && name[4] <= '6') << name;
  }
}

class PhotogDisc : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    PhotogViewer::s_instanced = 0;
    PhotogViewer::LoadData();
  }
  void TearDown() override {
    PhotogViewer::UnloadData();
    modeltest::DiscModelTest::TearDown();
  }
};

TEST_F(PhotogDisc, LooksFollowTheRules) {
  for (unsigned seed : {1u, 7u, 99u, 12345u}) {
    std::srand(seed);
    for (int kind = 0; kind < PhotogViewer::kKinds; ++kind) {
      PhotogViewer v(&PhotogModel::s_photogModel[kind], kind);
      ASSERT_TRUE(v.Init());
      ASSERT_NE(v.m_body, nullptr) << kind;
      auto place = [](const ColorRGB &c) {
        for (int i = 0; i < PhotogViewer::kClothesColors; ++i)
          if (i != 7 && PhotogViewer::s_clothesColors[i].r == c.r && PhotogViewer::s_clothesColors[i].g == c.g &&
              PhotogViewer::s_clothesColors[i].b == c.b)
            return i;
        return -1;
      };
      EXPECT_GE(place(v.m_pantsColor), 0);
      EXPECT_LE(place(v.m_pantsColor), 6);
      // Shirt places 8 and 16 hold the same colour: the shirt is any of 8 to 15.
      EXPECT_GE(place(v.m_shirtColor), 8);
      EXPECT_LE(place(v.m_shirtColor), 16);
      EXPECT_TRUE(place(v.m_hatColor) == 8 || place(v.m_hatColor) >= 16) << place(v.m_hatColor);  // 16 is 8 again
      ASSERT_NE(v.m_hatFront, nullptr);
      ASSERT_NE(v.m_hatBack, nullptr);
      ASSERT_NE(v.m_headTop, nullptr);
      // Exactly one of the three head tops shows.
      EXPECT_EQ(int(v.m_hatFront->visible()) + int(v.m_hatBack->visible()) + int(v.m_headTop->visible()), 1);
      ASSERT_NE(v.m_faceTexture, nullptr);
      ASSERT_NE(v.m_faceTexture->bitmap(), nullptr);
      EXPECT_EQ(v.m_faceTexture->bitmap(), IeTexture::findBitmap("Face" + std::to_string(v.m_face) + ".gst"));
    }
  }
}

// A camera 20 ft in front of a photographer at the origin facing +z, looking back at him.
void faceHim() {
  IeCamera &cam = BaseViewer::s_camera;
  cam.setLocation(Vec3(0, 5, 20));
  cam.setUpVector(Vec3::UNIT_Y);
  cam.setDirection(Vec3(0, 0, -1));
  cam.setHorizontalFov(60.0f);
  cam.update();
}

TEST_F(PhotogDisc, TwoOfOneKindShareMaterialsButDrawInTheirOwnLook) {
  PhotogModel &ma = PhotogModel::s_photogModel[0], &mb = PhotogModel::s_photogModel[1];
  for (PhotogModel *m : {&ma, &mb}) {
    m->GetKinematics()->m_location = Vec3(0, 0, 0);
    m->GetKinematics()->SetOrientation(0.0f);
  }
  std::srand(3);
  PhotogViewer a(&ma, 2), b(&mb, 2);
  ASSERT_TRUE(a.Init());
  ASSERT_TRUE(b.Init());
  EXPECT_EQ(a.m_body, PhotogViewer::s_masterBody[2]);
  EXPECT_NE(b.m_body, a.m_body);
  a.visible = b.visible = 1;
  // Different looks, so that the check below means something.
  a.m_shirtColor = PhotogViewer::s_clothesColors[9];
  b.m_shirtColor = PhotogViewer::s_clothesColors[12];
  faceHim();
  IeShader *shirt = PhotogViewer::s_shirtFrontShader[2], *face = PhotogViewer::s_faceShader[2];
  ASSERT_NE(shirt, nullptr);
  ASSERT_NE(face, nullptr);
  for (PhotogViewer *v : {&a, &b, &a}) {
    v->Draw();
    EXPECT_EQ(shirt->ambientColor().g, v->m_shirtColor.g);
    EXPECT_EQ(face->texture(), v->m_faceTexture);
  }
}

TEST_F(PhotogDisc, TheHeadFollowsTheBallAndLooksAtLeastFourFeetUp) {
  PhotogModel &m = PhotogModel::s_photogModel[0];
  m.GetKinematics()->m_location = Vec3(0, 0, 0);
  m.GetKinematics()->SetOrientation(0.0f);
  PhotogViewer v(&m, 3);
  ASSERT_TRUE(v.Init());
  v.visible = 1;
  faceHim();
  v.Draw();  // places the body
  BallModel &ball = BallModel::s_ballmodel[0];
  const Vec3 kept = ball.m_state.m_location;
  // The ball on the floor far ahead: the head ends up looking a little down, at 4 ft.
  ball.m_state.m_location = Vec3(0, 0, 40 * 12);
  for (int i = 0; i < 200; ++i) v.Update();
  ASSERT_NE(v.m_look, nullptr);
  const Mat4 &head = v.m_look->worldMatrix();
  const Vec3 eye(head.m[12], head.m[13], head.m[14]);
  const Vec3 want = Vec3(0, 4, 40) - eye;
  const Vec3 d = lookOf(v.m_headRotation);
  EXPECT_NEAR(std::atan2(d.y, d.z), std::atan2(want.y, want.z), 0.01f);
  // Behind him, on his right (-x): the head turns 60 degrees that way and no further.
  ball.m_state.m_location = Vec3(-2 * 12, 4 * 12, -30 * 12);
  for (int i = 0; i < 200; ++i) v.Update();
  const Vec3 side = lookOf(v.m_headRotation);
  EXPECT_NEAR(std::atan2(side.x, side.z) / kDeg, -60.0f, 0.5f);
  ball.m_state.m_location = kept;
}

}  // namespace
