// The building around the court: the arena model chosen by arena number and type, split into named
// groups that are drawn at different moments of the frame (dome, distant buildings, the root with
// walls and stands, overheads, roof parts, translucent parts), the baskets at both ends with their
// glass, the crowd in the stands, the courtside boards, the video board and the lights' flares.
#pragma once

#include <memory>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"

class AddBoards;
class FlareMgr;
class JumboViewer;
class Jumbotron;
class LensFlare;
class IeCamera;
class IeModel;
class IeNode;
class IeTexture;
class IeTransform;

class ArenaViewer : public BaseViewer {
 public:
  enum ArenaType : int32_t { ArenaNormal = 0 };

  // The data files an arena loads: the model and its texture pack (rows of the data-file table),
  // the basket package row and the basket type.
  struct Files {
    int court = 0;       // arena model index: model row 86 + court
    int texture = 0;     // texture pack row 122 + texture
    int basket = 0;      // basket package row (its texture pack is 36 rows on)
    int basketType = 0;  // basket style
    bool ordinary = true;
    bool floorFirst = false;
    bool walls = false;  // arena type 4 sets up its four walls
    int modelRow() const { return 86 + court; }
    int textureRow() const { return 122 + texture; }
  };
  static Files ChooseFiles(int arena, ArenaType type);

  // The one instance becomes s_av.
  ArenaViewer();
  ~ArenaViewer() override;

  // Loads the arena model and its groups; false when the model cannot be read (nothing is drawn).
  bool Init() override;
  // The baskets' motions and clocks, unless the game is paused or a replay runs.
  void Update() override;
  // The opaque pass.
  void Draw() override;
  // The alpha pass.
  void DrawAlpha();
  // The arena's own floor shadows ("SHADOWS"), in the court's shadow pass.
  void DrawShadows();
  // The dome and the distant buildings seen from that camera (the depth buffer cleared after the
  // buildings).
  void DrawFarGroups(IeCamera &camera);

  // Arena number and type; the arena's light direction follows.
  static void SetStadium(int arena, ArenaType type);
  // Crowd texture offset (added to the arena's crowd texture base) and attendance in percent.
  static void SetCrowd(int offset, int attendance);
  static void SetCrowdMood(int mood) { s_crowdMood = mood; }
  // The backboard support structure of basket 0 (-x end) or 1 shown or hidden.
  static void ShowBackboardSupports(bool show, int basket);
  // The video board and its screen meshes on or off.
  static void EnableJumbo(bool on);

  int32_t m_basketType = 3;
  IeTexture *m_courtLinesTx = nullptr;  // "courtlines.gst": its palette gives the court colours
  IeTexture *m_reflectTx = nullptr;     // "reflect.gst" of the effects pack: the backboard glass
  IeTransform *m_root = nullptr;        // the arena model, turned a quarter turn
  IeNode *m_dome = nullptr;
  IeNode *m_buildings = nullptr;
  IeNode *m_overheads = nullptr;
  IeTransform *m_overheadsMirror = nullptr;
  IeNode *m_alphaGroup = nullptr;
  IeNode *m_reflAlpha = nullptr;
  IeNode *m_roofStuff = nullptr;
  IeNode *m_shadows = nullptr;  // the arena's own floor shadows, when it has them
  int32_t m_bFloorFirst = 0;  // arena type 3: the floor is drawn first
  Vec3 m_lightDir{0.0f, -1.0f, 0.0f};
  int32_t m_arena = 0;
  int32_t m_court = 0;
  ArenaType m_arenaType = ArenaNormal;
  JumboViewer *m_jumboViewer = nullptr;
  Jumbotron *m_jumbotron = nullptr;  // the video board
  std::unique_ptr<AddBoards> m_boards;  // the courtside advertisements
  static constexpr int kMaxFlares = 4, kMaxGlares = 20;
  int32_t m_numFlares = 0;  // flares and glares made
  std::unique_ptr<FlareMgr> m_flareMgr;
  LensFlare *m_flares[kMaxFlares + kMaxGlares] = {};  // the flares first, then the glares (the manager's)
  // One more glare, not managed: the screen transition takes it as its flare.
  LensFlare *m_transFlare = nullptr;

  static inline uint8_t s_byCrowd = 1;  // the crowd is updated and drawn while set
  static inline int s_crowdNum = 0;
  static inline int s_attendance = 100;
  static inline int s_crowdMood = 0;
  static inline ArenaViewer *s_av = nullptr;
  static inline bool s_supportsShown[2] = {true, true};
  static inline bool s_jenb = true;
  bool m_saveJenb = true;  // the board's switch while the shot chart hides it

 private:
  void SetLightDir();
  bool LoadStadium();
  void SetupEffects();
  // The lights of "FLARES" (series flares) or "GLARES" (glares), up to `limit`.
  void MakeFlares(const char *group, int limit, bool glares);
  void LoadBaskets();
  void SetupChairs();
  void LoadCrowd();
  void SetupOverheads();
  void DrawFar(IeNode *group, bool depthWrites, IeCamera &camera);
  void SetupJumbo();

  std::unique_ptr<IeModel> m_model;
};
