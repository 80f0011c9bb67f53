// The logo screen transition: a 3-D logo flown across the screen in front of the picture, with a
// lens flare following it, as the wipe into and out of instant replays. Each restart takes the next
// of four flight paths in turn.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class FilePath;
class IeCamera;
class IeMesh;
class IeRenderVU;
class IeTransform;
class LensFlare;
class ReflShader;

class ScreenTrans {
 public:
  static constexpr int kShapes = 4;
  static constexpr int kPaths = 4;
  static const float paths[kPaths][9];
  static const Vec3 s_shapeColors[kShapes];

  explicit ScreenTrans(int shaderType = 0);
  virtual ~ScreenTrans();
  ScreenTrans(const ScreenTrans &) = delete;
  ScreenTrans &operator=(const ScreenTrans &) = delete;

  // Loads the logo model under the root and colours its four shapes; false, with a message, when
  // the file does not load (the transition then draws nothing but still runs its frames).
  bool LoadModel(const FilePath &path, int objType);
  // Starts the next flight path for the given number of frames (half of them at 30 frames a
  // second, every step doubled).
  void restart(int frames);
  // Once a drawn frame while enabled: the logo and its flare, through the transition's own camera.
  void draw(IeRenderVU *vu);
  void draw();

  // One step of the flight: the logo's place, turn and size, the flare.
  void update();
  // Where the flight puts the logo at path parameter t.
  Vec3 position() const;

  IeTransform *m_root = nullptr;
  ReflShader *m_reflShader = nullptr;
  IeMesh *m_shapes[kShapes] = {};
  IeCamera *m_camera = nullptr;
  LensFlare *m_flare = nullptr;  // the arena viewer's transition flare; null without an arena viewer
  Vec3 m_flarePos;
  int32_t m_frame = 0;
  int32_t m_frames = 0;
  int32_t m_reflective = 0;
  float m_a = 0.0f, m_b = 0.0f, m_c = 0.0f;  // the flight parabola y = a t^2 + b t + c
  float m_t = 0.0f;
  float m_angle = 0.0f;  // radians = m_angle * pi / 90
  float m_size = 0.0f;   // scale = m_size * 3.5
  float m_tStep = 0.0f, m_angleStep = 0.0f, m_sizeStep = 0.0f;
  float m_flareAlpha = 0.0f;
  int32_t m_loaded = 0;  // the model's shapes are under the root

  static inline ScreenTrans *g_st = nullptr;
  static inline int32_t s_mode = 0;     // the next flight path
  static inline int32_t s_enabled = 0;  // the transition runs

 private:
  void setupCamera();
  void modifyShader(int k, IeMesh *mesh);
};
