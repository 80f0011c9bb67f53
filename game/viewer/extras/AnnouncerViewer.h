// The viewer of one table announcer: his own body (one of two), posed from his character model,
// seated at the scorer's table in a jacket whose colour differs from the other's.
#pragma once

#include <cstdint>
#include <vector>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Color.h"

class AnnouncerModel;
class IeJoint;
class IeShader;
class IeSkinnedSkeleton;

class AnnouncerViewer : public HumanViewer {
 public:
  enum AnnouncerType { Alpha = 0, Bravo = 1 };
  static constexpr int kBodies = 2;
  static constexpr int kJackets = 4;
  static constexpr float kNearCull = 3.5f;

  AnnouncerViewer(AnnouncerModel *model, int type);
  bool Init() override;
  void Update() override {}
  void Draw() override;
  void SetAnnouncer(int type);
  // Loads both bodies once and dresses them in two different jackets. False without bodies.
  static bool LoadModels();
  // Two different jacket places from the shared generator.
  static void PickJackets(int &a, int &b);
  // Both loaded bodies in two new jackets.
  static void DressJackets();

  AnnouncerModel *m_model;
  IeSkinnedSkeleton *m_body = nullptr;
  int32_t m_bodyIndex = 0;
  int32_t m_type = 0;
  std::vector<IeJoint *> m_boneJoints;  // the body's joint of each of the model's bones

  static const ColorRGB s_jacketColors[kJackets];
  static const float s_seatHeight[kBodies];  // inches
  static IeSkinnedSkeleton *s_masterBody[kBodies];
  static int32_t s_jacket[kBodies];  // each body's jacket place
  static IeShader *s_jacketShader[kBodies];
};
