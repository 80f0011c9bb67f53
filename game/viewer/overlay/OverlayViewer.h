// The viewer that puts the 2-D work and the screen effects over the 3-D picture. So far it builds
// the on-screen display's playbook and the ten name tags' labels; the tags' drawing, the pass
// arrows, the bars, the vignette and the logo transition come with the overlay.
#pragma once

#include <string>

#include "game/viewer/BaseViewer.h"

struct Vec2;

// The label of court player i's name tag (side i / 5, line-up slot i % 5).
struct NameTag {
  std::string name;
  int number = 0;
  int slot = 0;
  void substitute(const char *newName, int newNumber);
};

class OverlayViewer : public BaseViewer {
 public:
  static constexpr int kTags = 10;

  // The one instance becomes s_ov.
  OverlayViewer();
  ~OverlayViewer() override;

  // The name tags (once), then the on-screen display.
  bool Init() override;
  void Update() override {}
  void ReplayUpdate() override {}
  // The on-screen display's menus.
  void Draw() override;
  // The very last drawing of the frame: the vignette.
  void DrawLast() {}

  // Reads "DEFENSE.DPB" whole into a buffer kept for the program's life and hands it to the
  // display; a file that is not a playbook is refused with a message, and the match runs without
  // play names.
  static void SetupOSD();
  // True when the menu system's top screen is the shot chart.
  static bool ShotChartOn();
  // Tag i's name and shirt number; nothing before the overlay viewer and its tags exist.
  static void SubNametag(int i, const char *name, int number);
  // Tag i's label, or null.
  static const NameTag *Nametag(int i);

  NameTag *m_nameTags = nullptr;

  static inline OverlayViewer *s_ov = nullptr;
};
