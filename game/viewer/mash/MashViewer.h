// The viewer of the markup screens: loads screens from the screen package, shows one screen tree at
// a time, advances it, hands it the keys and draws it in a fixed 640 x 448 2-D view (x to the right,
// y downward, in pixels of the picture).
#pragma once

#include "game/viewer/BaseViewer.h"

class IeRenderGS;
class MashGroup;
class Package;

class MashViewer : public BaseViewer {
 public:
  MashViewer() = default;
  ~MashViewer() override = default;

  // Reads the two menu fonts ("med_font.gst", "small_font.gst") from the current texture package.
  bool Init() override;
  // The displayed screen's animations step one frame.
  void Update() override;
  void Draw() override;

  // Builds the screen stored under that name in the screen package: its root group (not yet
  // displayed), or null without a package, without such a file or without a screen in it.
  virtual MashGroup *Load(const char *name);
  // The group on display (null shows nothing); a group is opened when it becomes the displayed one.
  // The group shown before is not closed here.
  virtual void Display(MashGroup *group);
  virtual void HandleKeyPress(int button, int controller);
  virtual void SetScreenPack(const Package *package) { m_screenPack = package; }

  MashGroup *displayed() const { return m_group; }

 protected:
  // The shared direct renderer set up for the 2-D view (alpha blending, no depth writes, clamped
  // bilinear textures, modulated, identity model).
  static IeRenderGS &setUp2D();

  MashGroup *m_group = nullptr;
  const Package *m_screenPack = nullptr;
};
