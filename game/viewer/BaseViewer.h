// The root of every viewer, the two intermediate bases of the viewers of animated models, and the
// render objects all viewers share: the two renderers, the scene camera, the four scene lights, the
// display, the frame rate and the viewer state flags.
#pragma once
#include <cstdint>

#include "libraries/graphics/Display.h"
#include "libraries/graphics/Light.h"

class HumanModel;
class IeCamera;
class IeRenderGS;
class IeRenderVU;
class KinematicsModel;

class IeShadowNode;
class Shadow;

class BaseViewer {
 public:
  // Bits of s_stateFlags. Other subsystems write them; the viewers, icons, overlay and cameras read
  // them.
  enum StateFlag : uint64_t {
    StatePaused = 1,
    StateReplay = 2,
    StateUserReplay = 4,
    StateEndPeriod = 8,
    StateManFreeThrow = 16,
    StateShotChart = 32,
    StateHeroShot = 64,
    StatePreGame = 128,
    StateCameraCut = 256,
  };

  BaseViewer() = default;
  virtual ~BaseViewer() = default;

  // Shows the viewer (visible = 1); true. Overrides call it first.
  virtual bool Init() {
    visible = 1;
    return true;
  }
  // The per-frame update of live play.
  virtual void Update() = 0;
  // The per-frame update while a replay plays: by default the viewer's own Update.
  virtual void ReplayUpdate() { Update(); }
  // Draws the viewer's objects through s_rendVU (or s_rendGS).
  virtual void Draw() = 0;

  // 0 after construction. The viewers of people and the ball viewer draw nothing while it is 0.
  int32_t visible = 0;

  // Built at static construction in this order, destroyed in the reverse one.
  static IeRenderGS s_rendGS;  // the direct renderer: menus, markup screens, overlay, on-screen display
  static IeRenderVU s_rendVU;  // every 3-D viewer draws through it
  static IeCamera s_camera;    // the one scene camera, in feet
  static IeLight s_light[4];   // the scene's light slots, set up by the frame viewer
  static IeDisplay s_display;  // the television output
  static int s_frameRate;      // display frames a second
  static float s_deltaTime;    // seconds a frame
  static uint64_t s_stateFlags;
};

// A viewer of one animated model.
class KinematicsViewer : public BaseViewer {
 public:
  // Shadow hooks of the viewers that cast a shadow; nothing here.
  virtual void DrawShadow() {}
  virtual void RenderShadowTexture() {}

  KinematicsModel *m_kinematicsModel = nullptr;
};

// A viewer of a character model.
class HumanViewer : public KinematicsViewer {
 public:
  // The model in both model pointers.
  void SetModel(HumanModel *model);

  HumanModel *m_humanModel = nullptr;

 protected:
  // A body's shadow caster moved to where the model stands and turned as it faces, and the
  // shadow's picture drawn again from it (nothing without a shadow, its node or a model).
  void RenderBodyShadow(Shadow *shadow, IeShadowNode *node);
};
