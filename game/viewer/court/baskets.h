// The two drawn baskets at the ends of the court: for each the backboard with its support
// structure and clocks, the rim and the net, one scene-graph tree loaded from the arena's basket
// package (basket 1's tree a copy of basket 0's, sharing its geometry and its one net mesh). The
// backboard shakes after a dunk, the rim bends and swings back, the net swings as the ball drops
// through, the clock faces show the match clocks, and every frame the motions go into a small
// record that the instant replay keeps. The trees live in the arena model's frame, in feet;
// GetRimVector takes and returns inches.
#pragma once
#include <cstdint>

#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/DrawState.h"
#include "libraries/math/Vec3.h"

class FilePath;
class GlassRefl;
class IeAlphaSorter;
class IeBasicAnimEngine;
class IeBitmap;
class IeBlendAnim;
class IeBlendMesh;
class IeJoint;
class IeModel;
class IeRenderVU;
class IeShader;
class IeTexture;
class IeTextureSwitch;

// The root of one basket: it draws the basket's mirror image in the floor, either through the
// renderer's own reflection of reflective meshes or, close to the basket or with the basket itself
// off screen, as a mirrored copy of the whole tree.
class BasketTransform : public IeDrawState {
 public:
  BasketTransform() = default;
  IeNode *clone() const override;
  void updateBounds() override;
  void setState(IeRenderVU *renderer) override;
  void restoreState(IeRenderVU *renderer) override;

  IeBoundingBox m_bounds;        // world bounds of the subtree
  IeBoundingBox m_mirrorBounds;  // the bounds of its mirror image in the floor
  int32_t m_mirrorVisible = 0;
  int32_t m_mirrorPushed = 0;
  int32_t m_savedReflect = 0;  // the renderer's reflections-allowed flag as setState found it
};

class Baskets {
 public:
  enum RimAnimationType { RimNone = 0, RimHit = 1, RimDunk = 2, RimDunkHang = 3 };
  enum NetAnimationType { NetNone = 0, NetSideways = 1, NetDunk = 2, NetSlow = 3 };
  static constexpr int kBaskets = 2;

  // One basket's nodes and the state of its motions. Filled by LoadModels. (Nested: the match's
  // own basket object is the global of that name.)
  class Basket {
   public:
    void Draw(IeRenderVU *renderer);
    void ShowBackboardSupports(int show) { m_showSupports = show ? 1 : 0; }
    // The net joint and the rim straightened, the net animation halted, the shake paused, all at 0.
    void Reset();
    // Each reports whether its motion has ended.
    bool AnimateBackboard(int pause);
    bool BendRim(int hanging);
    bool AnimateNet();
    void StartBackboardAnimation();

    IeJoint *m_rimJoint = nullptr;
    BasketTransform *m_root = nullptr;
    IeTransform *m_clockSupport = nullptr;
    IeJoint *m_netJoint = nullptr;
    IeJoint *m_boardJoint = nullptr;
    IeBlendAnim *m_netAnim = nullptr;    // shared by both baskets
    IeBlendMesh *m_netMesh = nullptr;    // shared by both baskets
    IeBasicAnimEngine *m_boardAnim = nullptr;  // null without a shake in the board model
    float m_rimTime = 0.0f;       // seconds since the bend started
    float m_rimPhase = 0.0f;      // radians, 0 to 2 pi
    float m_rimAmplitude = 0.0f;  // radians
    float m_netTime = 0.0f;
    float m_boardTime = 0.0f;
    int32_t m_showSupports = 1;
    float m_netRate = 1.0f;
    float m_netAngle = 0.0f;  // the net's swing direction about the vertical, a multiple of 2 pi / 13
    GlassRefl *m_glass = nullptr;
  };


  // What a replay keeps of the baskets every frame.
  struct ReplayState {
    int16_t boardBasket = -1;
    int16_t rimBasket = -1;
    int16_t netBasket = -1;
    int16_t netType = 0;
    int16_t rimType = 0;
    float netAngle = 0.0f;
    float rimAngle = 0.0f;
    float netTime = 0.0f;
    float boardTime = 0.0f;
  };

  Baskets();

  // Both baskets from the basket package and its texture pack (rows of the data-file table).
  // False, leaving nothing drawn, when the package lacks the board, "joint1" or the net.
  bool LoadModels(const FilePath &models, const FilePath &textures, int basketType);
  void Draw();
  // The glass of both backboards, in the arena's alpha pass.
  void DrawReflection();

  // The live step, once a frame; nothing while replay or paused is set.
  void Update(bool replay, bool paused);
  // One replay frame, posed from m_replay.
  void ReplayUpdate();
  void RestoreAnimState();
  void GetReplayState(ReplayState &out) const { out = m_replay; }
  void SetReplayState(const ReplayState &in) { m_replay = in; }

  // The backboard shake of a dunk on basket 0 or 1.
  void AnimateBackboard(int basket);
  // Refused while a rim bend runs.
  void SetRimAnimation(RimAnimationType type, int basket);
  // Refused while a net animation runs; the net turns to the nearest of 13 directions.
  void SetNetAnimation(NetAnimationType type, int basket, float angle);
  // The world position (inches) of a point given relative to rim i's pivot, world-aligned, through
  // the rim's current (possibly bent) transform.
  Vec3 GetRimVector(int basket, const Vec3 &offset) const;

  // The clocks.
  void SetupShotClock(IeModel *model);
  void SetupGameClock(IeModel *model);
  void UpdateClocks();
  void UpdateShotClock();
  void UpdateGameClock();
  // Game-clock digits 0 to 3, then the separator.
  void GetClockTx(IeTexture **out) const;
  void GetGreenBitmaps(IeBitmap **out) const;
  void GetRedBitmaps(IeBitmap **out) const;

  // The load-time shader edit of every mesh below the node.
  void editShaders(IeTransform *node);

  bool loaded() const { return m_basket[0].m_root != nullptr; }

  // The rims' pivots at the boards when no rim is bent (inches).
  static const Vec3 s_rimPivot[kBaskets];

  ReplayState m_replay;
  IeModel *m_boardModel = nullptr;
  IeAlphaSorter *m_alphaSorter = nullptr;
  Basket m_basket[kBaskets];
  float m_rimAmplitude[4];  // degrees, by rim animation type
  int32_t m_boardBasket = -1;
  int32_t m_rimBasket = -1;
  int32_t m_rimType = RimNone;
  int32_t m_netBasket = -1;
  int32_t m_netType = NetNone;
  float m_netRate = 1.0f;
  int32_t m_restorePending = 0;
  int8_t m_lastShot = -1, m_shotLit = 1, m_lastMinutes = -1, m_lastSeconds = -1, m_lastTenths = -1;
  IeTextureSwitch *m_shotTx[2] = {};
  IeTextureSwitch *m_gameTx[4] = {};
  IeTextureSwitch *m_pointTx = nullptr;
  int32_t m_replayRunning = 0;
  int32_t m_basketType = 0;
  IeBitmap *m_greenDigits[11] = {};
  IeBitmap *m_redDigits[11] = {};
};
extern Baskets g_baskets;

// The load-time edit of one shader: darkened to half, and a decal when its name is one of the
// pads' or the baseline's. Each shader is edited once however often it is reached.
void editShader(IeShader *shader);
