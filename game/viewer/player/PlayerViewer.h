// The viewer of one rostered player: his body (one of two families by height, three levels of
// detail over one skeleton, taken from a pool of copies of the family's master), his look (uniform,
// skin, shoes, accessories, head), and each frame his culling, texture streaming and draw.
//
// Up to 24 viewers share one set of body materials and one texture slot per player (side x 12 +
// roster index) in each shared texture; a player's slots are selected just before he is drawn.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"
#include "libraries/utilities/filepath.h"

class HumanModel;
class IeCacheUnit;
class IeJoint;
class IeLODSwitch;
class IeLight;
class IeModel;
class IeNode;
class IeShader;
class IeShadowNode;
class IeSkin;
class IeSkinnedSkeleton;
class IeSkeleton;
class IeTexture;
class IeTextureSwitch;
class IeBitmap;
class PlayerHead;
struct HeadGfx;
class Shadow;
class Uniform;
struct CreatedPlayerPhysical;
struct GamePlayerData;
class SkinStamp;

class PlayerViewer : public HumanViewer {
 public:
  enum SkeletonType : int32_t { SkeletonGuard = 0, SkeletonForward = 1, SkeletonNone = 2 };
  enum ModelRez : int32_t { RezHi = 0, RezGame = 1, RezBench = 2, RezShadow = 3 };
  enum BodyType : int32_t { BodyNorm = 0, BodyLean = 1, BodyFat = 2 };
  enum SkinTone : int32_t { SkinTones = 5 };
  enum EyeColor : int32_t { EyeColors = 5 };
  enum ShoeType : int32_t { ShoeTypes = 14 };
  enum JerseyStyle : int32_t { JerseyStandard = 0, JerseySecondCut = 1, JerseyNone = 2 };
  enum ShortsLength : int32_t { ShortsSecond = 1, ShortsStandard = 2, ShortsNone = 3 };
  enum ArmBand : int32_t { BandLtLo = 1, BandLtMid, BandLtHi, BandRtLo, BandRtMid, BandRtHi };
  enum ElbowPad : int32_t { ElbowLeftPad = 1, ElbowLeftSleeve, ElbowRightPad, ElbowRightSleeve };
  enum KneePad : int32_t { KneeLeftPad = 1, KneeLeftWrap, KneeRightPad, KneeRightWrap };
  enum BandColor : int32_t { BandWhite = 0, BandRed, BandBlack, BandBlue, BandGreen, BandYellow, BandTeam };
  enum PadColor : int32_t { PadWhite = 0, PadBlack = 1, PadTeam = 2 };

  // The three level nodes of a body a viewer gave back to its family's pool.
  struct PlayerBody {
    IeSkinnedSkeleton *hi, *game, *bench;
  };

  // The shared textures (see s_playerSkins).
  enum SkinTexture : int32_t {
    TexJersey = 0, TexSkinLeft, TexSkinRight, TexShorts, TexJerseyBitmap, TexNumbers, TexLetters, TexSkinTone,
    TexTattooLeft, TexTattooRight, TexShoe, TexFace, TexCount
  };

  PlayerViewer() = default;
  // Viewers live for the whole run; nothing is released.
  ~PlayerViewer() override = default;
  PlayerViewer(const PlayerViewer &) = default;
  PlayerViewer &operator=(const PlayerViewer &) = default;

  // ---- Bodies ----
  // The shared data, once: both body families, the shared materials, the per-player textures.
  static void LoadModels();
  static bool LoadPlayerBody(const FilePath &path, IeModel &loader, SkeletonType type);
  // "PF"/"PG", the level, the body word (hi and game only), the suffix (may be null), ".ies".
  static void GetModelFilename(char *out, SkeletonType type, ModelRez rez, BodyType body, const char *suffix);
  // The forward body above 77 in.
  static SkeletonType WhichSkeletonType(int height);
  // y by height; x and z by weight, the closest to 1 of the three body types' candidates.
  static void CalcScale(int height, int weight, Vec3 &out);
  // 1 when the viewer has no model yet.
  int SetHeightAndWeight(int height, int weight);
  void SetSkeletonType(SkeletonType type);
  void SetBodyType(BodyType type);

  // ---- Look ----
  void Init(int side, int rosterIndex, int height, int weight, bool frontEnd);
  void Paint(const GamePlayerData *g);
  void PaintBody(const GamePlayerData *g);
  void PaintEyes(const GamePlayerData *g);
  void PaintSkin(const GamePlayerData *g);
  void PaintAccessories(const GamePlayerData *g);
  void SetUniform(Uniform &u);
  void ShowWarmups(bool on, const GamePlayerData *g);
  void SetJerseyStyle(JerseyStyle style);
  void SetShortsLength(ShortsLength length);
  // The named skin on the three levels (part + "Shape", "GShape", "BShape", or the name itself).
  void SetBodyPartVisible(const char *part, bool visible, bool exact);
  void AddArmBand(ArmBand band, bool on);
  void AddElbowPad(ElbowPad pad, bool on);
  void AddKneePad(KneePad pad, bool on);
  Vec3 GetBandColor(BandColor c) const;
  void SetArmBandColor(BandColor c) { m_armBandColor = GetBandColor(c); }
  void SetElbowPadColor(PadColor c);
  void SetKneePadColor(PadColor c);
  void SetSkinTone(int tone);
  void SetEyeColor(int eye) { m_eyeColor = eye; }
  void SetShoeType(int shoe) { m_shoeType = shoe; }
  void SetHeadTexture(int slot) { m_headTextureSlot = int16_t(slot); }
  // Hangs the player's head (high detail, game detail, holder with the body's low head) under the
  // body's "HeadLOD" switch and gives the head animator the head and its facial gestures.
  void AttachHead(HeadGfx *head);
  // Applied while drawing: the accessory materials take this player's colours; his eye colour.
  void ChangeBandColors();
  void ChangeEyeColor();

  static void LoadSkinTextures(const FilePath &path);
  static void LoadSkinTexture(int tone);
  static void ReplaceSkins();
  static void InitSkinsCache();
  static bool TattooTexturesLoaded();
  // The player's two tattoos from the tattoo file's table (by his player id), or given: each goes
  // to its skin stamp and into his slot of the tattoo switches.
  void SetTattoos(const GamePlayerData *g);
  void SetTattoos(short left, short right);
  // A created player's two tattoos, built from the parts his physical record names.
  void SetCPTattoos(const CreatedPlayerPhysical *p);

  // ---- Frame ----
  void AssignPosition(HumanModel *model, int position);
  void Cull();
  void CalcViewDistance();
  bool Culled() const;
  void Update() override;
  void CacheTextures();
  void Draw() override;
  static void CullReset();
  void SetLodBias(float b);
  static Shadow *CreateShadow(int index, IeShadowNode *node);
  static void SetLightDir(const Vec3 &dir);
  void RenderShadowTexture() override;
  void DrawShadow() override;

  // Fields, in order.
  IeLODSwitch *m_bodyRoot = nullptr;
  IeSkinnedSkeleton *m_hi = nullptr, *m_game = nullptr, *m_bench = nullptr;
  IeNode *m_cullNode = nullptr;
  PlayerHead *m_head = nullptr;
  Shadow *m_shadow = nullptr;
  IeShadowNode *m_shadowNode = nullptr;
  Uniform *m_uniform = nullptr;
  SkinStamp *m_skinStamp[2] = {};  // left, right: made by Init, one reference each
  uint8_t m_playerSlot = 0;
  uint8_t m_side = 0, m_rosterIndex = 0, m_position = 0;
  int32_t m_onBench = 0;  // court position 5 or more and no front-end flag
  int32_t m_frontEnd = 0;
  float m_viewDepth = 0.0f;  // feet
  int32_t m_skeletonType = SkeletonNone;
  int32_t m_skinTone = 0, m_eyeColor = 0, m_shoeType = 0;
  int16_t m_jerseyDecalSlot = 0, m_uniformSlot = 0, m_headTextureSlot = 0;
  Vec3 m_armBandColor, m_elbowPadColor, m_kneePadColor;
  Vec3 m_modelScale{1.0f, 1.0f, 1.0f};
  PlayerViewer *m_nextToDraw = nullptr;
  IeSkeleton *m_skeleton = nullptr;  // the viewer's own, shared by its three levels
  std::vector<IeJoint *> m_boneJoints;  // the joint of each of the model's bones

  // ---- Shared state ----
  static constexpr int kSlots = 24;
  static constexpr float kReferenceHeight[2] = {74.0f, 82.0f};
  static constexpr float kReferenceWeight[2][3] = {{170, 185, 215}, {220, 235, 250}};

  struct MasterBody {
    IeSkinnedSkeleton *hi, *game, *bench;
    IeShadowNode *shadow;
  };
  static MasterBody s_masterBodies[2];
  static std::deque<PlayerBody> s_availableBodies[2];
  static IeNode *s_lowRezHead[2];
  static int32_t s_dataloaded;
  static IeShader *s_jerseyShader, *s_shortsShader, *s_skinLtShader, *s_skinRtShader, *s_shoeShader,
      *s_headShader, *s_armBandShader, *s_elbowPadShader, *s_kneePadShader;
  static IeTexture *s_playerSkins[TexCount];
  static IeBitmap *s_eyeBitmap;
  static uint64_t s_highCutJersey;

  static uint32_t s_cullstate, s_cullreflect, s_forceMipZero;
  static int32_t s_playersToDraw;
  static PlayerViewer *s_lastPlayer;
  static int32_t s_optimizeDecal, s_cacheReady, s_uniformCached;
  static IeCacheUnit *s_playerTexCache;
  static Shadow *s_shadow[10];
  static IeLight *s_shadowLight;
  static Vec3 s_lightDir;

 private:
  IeSkinnedSkeleton *level(int rez) const { return rez == RezHi ? m_hi : rez == RezGame ? m_game : m_bench; }
  // The model's pose onto the viewer's skeleton and its place onto the body root; the model itself
  // is not handed the skeleton (see AssignPosition).
  void PoseBody();
  // PoseBody in two halves, around the model's update: the pose onto the joints (so that the head
  // animator turns the posed head), then the body's place.
  void PoseJoints();
  void PlaceBody();
  // Without pictures nothing of the body is read but its head: the body's place, its level (which
  // the head's level follows) and the joints down to the head are brought up to date, and no other
  // node. False (nothing done) for a body without a head on its skeleton.
  bool PlaceHead();
  // The skeleton's joint of each of the model's bones, by name; false when one is missing.
  bool BindBones();
  // The three nodes as the body root's children and bound to the viewer's skeleton.
  void BindLevels(IeSkinnedSkeleton *hi, IeSkinnedSkeleton *game, IeSkinnedSkeleton *bench);
};

// The material shows the texture (none: untextured), in the body's neutral colours.
void ReplaceTexture(IeShader *material, IeTexture *texture);
