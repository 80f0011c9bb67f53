// The camera editor: a developer's camera that steps through the rows of the camera table, looks
// through each row's camera or flies freely round it, and changes the row's values live from the
// controller; arrow icons mark where each row's camera stands and what it looks at. Edits change a
// copy of the row applied to the live camera; nothing goes back to the table. The running game
// builds no editor.
#pragma once

#include <cstdint>

#include "game/viewer/camera/CameraView.h"

class IeTransform;
class PointerMesh;

// The arrows, one a camera row: each stands at a camera and points at its look-at point (feet).
class CamIconMgr {
 public:
  static constexpr int kIcons = 32;
  static constexpr float kPointerSize = 5.0f;

  CamIconMgr() = default;
  ~CamIconMgr() { Release(); }
  CamIconMgr(const CamIconMgr &) = delete;
  CamIconMgr &operator=(const CamIconMgr &) = delete;

  // The next icon, not selected; nothing once all are placed.
  void AddIcon(const Vec3 &pos, const Vec3 &target);
  // Icon i at pos, turned from +y to point at target; with select it becomes the selected one.
  void SetIcon(int i, const Vec3 &pos, const Vec3 &target, bool select);
  IeTransform *Icon(int i) const { return i >= 0 && i < kIcons ? m_icons[i] : nullptr; }
  // The arrows are made at their first use and go here (or at the end).
  void Release();

  PointerMesh *m_pointer = nullptr;
  IeTransform *m_icons[kIcons] = {};
  int32_t m_numIcons = 0;
  int32_t m_selected = -1;
  int32_t m_visible = 0;  // set while an editor runs

 private:
  void Build();
};
extern CamIconMgr g_CamIconMgr;

class editCam : public CameraView {
 public:
  enum ceMode : int32_t { FREE = 0, SEL = 1, EDIT = 2 };
  static constexpr int kAttributes = 20;

  // Offers the camera table's rows; starts from the manual replay camera's placement.
  editCam();
  ~editCam() override = default;

  // Reset.
  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  void Reset();
  void Finish();
  // Copies row i and gives the director's camera that shows it, the row selected on it; null when
  // the director has none for it.
  CameraView *GetSelCam(int i, t_CamDef *copy);
  void ChooseCam(int i);
  void InitIcons();
  // The row copy onto the selected camera (its springs stay), its icon moved.
  void EditCamera();
  // One frame's step of the chosen attribute: dir +1 or -1.
  void EditField(int dir);
  void Operate();
  void SetModes();

  // Where a view's camera stands, inches: a polar view's position is about its look-at point.
  static Vec3 CameraPoint(const CameraView &view);

  int32_t m_enabled = 0;
  int32_t m_locked = 0;
  int32_t m_selEdit = 0;
  ceMode m_ceMode = FREE;
  int32_t m_numCams = 0;
  int32_t m_attribute = 0;
  int32_t m_numAttributes = kAttributes;
  int32_t m_component = 0;
  int32_t m_numComponents = 3;
  uint32_t m_held = 0, m_pressed = 0;
  CameraView *m_selCam = nullptr;
  t_CamDef m_camDef = {};

  static inline int32_t bIconsInit = 0;

 private:
  // The icon of row i at its camera, selected or not.
  void PlaceIcon(int i, bool select);
};
