// The viewer of one courtside photographer: a posed body placed by his model, dressed at random in
// clothes colours, a face, a body texture and a hat, whose head follows the game ball. Four poses
// (kinds); the first viewer of a kind draws the loaded pose, later ones clones of it. The
// materials of a kind are shared, so each photographer sets his own look just before he is drawn.
#pragma once

#include <cstdint>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Color.h"
#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

class FileBuf;
class IeJoint;
class IeNode;
class IeShader;
class IeTexture;
class IeTransform;
class Package;
class PhotogModel;

class PhotogViewer : public KinematicsViewer {
 public:
  static constexpr int kKinds = 4;
  static constexpr int kFaces = 10;
  static constexpr float kNearCull = 3.5f;  // feet in front of the camera below which he is not drawn
  static constexpr float kLowestTarget = 4.0f;  // feet: a ball lower than this is looked at this high
  enum HatType { NoHat = 0, HatFront = 1, HatBack = 2 };

  // (model, kind: 0 and 1 the two cameras, 2 and 3 the two stills)
  PhotogViewer(PhotogModel *model, int kind);
  ~PhotogViewer() override;
  bool Init() override;
  void Update() override;
  void Draw() override;

  // The photographers' shared texture package, opened and closed around their loading.
  static void LoadData();
  static void UnloadData();
  // The shared package while it is open, else null.
  static Package *GetPhotogData();
  // Loads the four poses once.
  static void LoadModels();

  // The random look: clothes colours, hat, face and body texture.
  void SetOptions();
  void SetHatType(HatType type);
  // Turns the head toward a point in the head's frame (+z ahead, +y up) by the fraction rate.
  void turnHead(const Vec3 &target, float rate);
  // The goal rotation of a head looking at target (in the head's frame).
  static Quat HeadGoal(const Vec3 &target);
  // The body texture that goes with a face.
  static void BodyTextureName(int face, char (&name)[16]);

  PhotogModel *m_model;
  IeTransform *m_body = nullptr;
  IeTexture *m_faceTexture = nullptr;
  IeTexture *m_bodyTexture = nullptr;
  int32_t m_kind;
  IeJoint *m_look = nullptr;
  Quat m_headRotation;
  IeNode *m_hatFront = nullptr, *m_hatBack = nullptr, *m_headTop = nullptr;
  ColorRGB m_pantsColor, m_shirtColor, m_hatColor;
  int32_t m_face = 0;  // the face number drawn

  static constexpr int kClothesColors = 20;
  static const ColorRGB s_clothesColors[kClothesColors];
  static IeTransform *s_masterBody[kKinds];
  static uint32_t s_instanced;
  static IeShader *s_faceShader[kKinds], *s_pantShader[kKinds], *s_shirtFrontShader[kKinds], *s_shirtBackShader[kKinds],
      *s_hatShader[kKinds], *s_armShader[kKinds];
  static FileBuf *s_textureFiles;  // the texture package while it is open
};
