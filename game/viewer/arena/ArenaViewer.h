// The building around the court. So far it keeps what the game viewer hands it and what other
// viewers read of it; the arena model, its passes and the things it owns come with the arena.
#pragma once

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"

class JumboViewer;

class ArenaViewer : public BaseViewer {
 public:
  enum ArenaType : int32_t { ArenaNormal = 0 };

  // The one instance becomes s_av.
  ArenaViewer();
  ~ArenaViewer() override;

  void Update() override {}
  // The opaque pass.
  void Draw() override {}
  // The alpha pass.
  void DrawAlpha() {}

  // Arena number and type; the arena's light direction follows.
  static void SetStadium(int arena, ArenaType type);
  // Crowd texture offset and attendance in percent.
  static void SetCrowd(int offset, int attendance);
  static void SetCrowdMood(int mood) { s_crowdMood = mood; }
  // The backboard support structure of basket 0 (-x end) or 1 shown or hidden.
  static void ShowBackboardSupports(bool show, int basket) {
    if (basket == 0 || basket == 1) s_supportsShown[basket] = show;
  }
  // The video board and its screen meshes on or off.
  static void EnableJumbo(bool on) { s_jenb = on; }

  int32_t m_arena = 0;
  ArenaType m_arenaType = ArenaNormal;
  int32_t m_bFloorFirst = 0;  // arena type 3: the floor is drawn first
  Vec3 m_lightDir{0.0f, -1.0f, 0.0f};
  JumboViewer *m_jumboViewer = nullptr;

  static inline int s_crowdNum = 0;
  static inline int s_attendance = 100;
  static inline int s_crowdMood = 0;
  static inline ArenaViewer *s_av = nullptr;
  static inline bool s_supportsShown[2] = {true, true};
  static inline bool s_jenb = true;
};
