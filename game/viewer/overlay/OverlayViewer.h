// The viewer that puts everything 2-D and the screen effects over the 3-D picture: the players'
// name tags and pass arrows, the replay and free-throw bars, the vignette, the logo transition and,
// through the OSD manager, the on-screen display's pop-ups, layers and menus.
#pragma once

#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/NameTag.h"
#include "game/viewer/overlay/ReplayOvly.h"
#include "game/viewer/overlay/ScreenWipe.h"

struct Vec2;

class OverlayViewer : public BaseViewer {
 public:
  static constexpr int kTags = 10;
  static constexpr int kScreenWidth = 640, kScreenHeight = 448;

  // The one instance becomes s_ov.
  OverlayViewer();
  ~OverlayViewer() override;

  // LoadModels: the bars, the transition, the tags and arrows (once), the vignette, the display.
  bool Init() override;
  void LoadModels();
  // Live play: vignette and replay bar off, the free-throw bar, the OSD manager's update.
  void Update() override;
  // A replay: the vignette (not in a user replay), the replay bar of a paused user replay.
  void ReplayUpdate() override;
  // The transition, tags, arrows and bars as the viewer state allows, then the on-screen display.
  void Draw() override;
  // The very last drawing of the frame: the vignette.
  void DrawLast();

  // Reads "DEFENSE.DPB" whole into a buffer kept for the program's life and hands it to the
  // display; a file that is not a playbook is refused with a message, and the match runs without
  // play names. Loads the display first.
  static void SetupOSD();
  // True when the menu system's top screen is the shot chart.
  static bool ShotChartOn();
  // The icon manager's entry points for tag and arrow i; each does nothing before the overlay
  // viewer and its tags or arrows exist.
  static void UpdateNametag(bool pinned, int i, const Vec2 &screen, float heat, float meter1, float meter2);
  static void SubNametag(int i, const char *name, int number);
  static void DisableNametag(int i);
  static void UpdatePassArrow(int i, const Vec2 &screen, const Vec2 &dir, unsigned colour, bool button);
  static void DisablePassArrow(int i);
  // The free-throw manager's counter: the current shot (from 0) and the shots awarded.
  static void SetFreeThrowCount(int shot, int total);
  // SELECT during a human free throw: the bar between full help and minimised.
  static void ToggleFreeThrowBar();
  // Tag i, or null.
  static const NameTag *Nametag(int i);
  // Whether tags, and arrows, are shown under the current viewer state.
  static bool TagsShown(uint64_t flags);
  static bool ArrowsShown(uint64_t flags);

  Vignette *m_vignette = nullptr;
  ScreenTrans *m_screenTrans = nullptr;
  NameTag *m_nameTags = nullptr;
  Arrow *m_arrows = nullptr;
  ReplayOvly *m_ftBar = nullptr;
  ReplayOvly *m_replayBar = nullptr;
  const char *m_replayLabel = "";  // written by the manual replay camera
  int m_ftShot = 0;                // the current free throw, from 0
  int m_ftTotal = 0;               // free throws awarded
  int m_ftBarState = 0;            // 0 full help, 1 minimised

  static inline OverlayViewer *s_ov = nullptr;
  static inline int s_ftFirstDraw = 0;

 private:
  void UpdateFreethrowOvly();
  void UpdateReplayOvly();
};
