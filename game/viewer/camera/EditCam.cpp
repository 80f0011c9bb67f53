/*
 * Lets a developer step through the camera table's rows with the pad, look at or through each
 * row's camera, and change the row's values live. UpdateTarget does the frame's main work: it
 * reads the buttons through Operate, sets the coordinate modes through SetModes and picks the
 * look-at point; GetCamPos then gives an eye position that fits those modes. The editor mode and
 * the lock flag decide whether both defer to the selected camera or orbit on their own. The icon
 * manager keeps one arrow a row, placed in feet where the cameras use inches.
 */
#include "game/viewer/camera/EditCam.h"

#include <algorithm>
#include <cmath>

#include "game/ai/cammgr.h"
#include "game/ai/padmgr.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/camera/CameraPhysic.h"
#include "game/viewer/camera/ManReplayCam.h"
#include "libraries/graphics/PointerMesh.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/ee/kernel.h"

CamIconMgr g_CamIconMgr;

// ---- The camera icons ----

void CamIconMgr::Build() {
  if (m_pointer) return;
  m_pointer = new PointerMesh(kPointerSize, ColorRGB(0.2f, 0.7f, 0.3f), ColorRGB(0.8f, 0.2f, 0.1f));
  IeTransform *prototype = new IeTransform;
  prototype->attachChild(m_pointer);
  for (IeTransform *&icon : m_icons) icon = static_cast<IeTransform *>(prototype->clone());
  // The clones carry their own instances of the pointer. The original is detached before the
  // prototype goes, because m_pointer is kept until Release.
  prototype->detachChild(m_pointer);
  delete prototype;
}

void CamIconMgr::Release() {
  for (IeTransform *&icon : m_icons) {
    if (!icon) continue;
    // Each holds one instance of the pointer mesh.
    delete icon->detachChildAt(0);
    delete icon;
    icon = nullptr;
  }
  delete m_pointer;
  m_pointer = nullptr;
  m_numIcons = 0;
  m_selected = -1;
}

void CamIconMgr::AddIcon(const Vec3 &pos, const Vec3 &target) {
  if (m_numIcons >= kIcons) return;
  SetIcon(m_numIcons, pos, target, false);
  ++m_numIcons;
}

void CamIconMgr::SetIcon(int i, const Vec3 &pos, const Vec3 &target, bool select) {
  if (i < 0 || i >= kIcons) return;
  Build();
  if (select) m_selected = i;
  const Vec3 up(0.0f, 1.0f, 0.0f);
  const Vec3 d = (target - pos).normalizedOrZero();
  // The arrow turns from +y by the angle between +y and d, about their cross product: for d = +x
  // the dot is 0, the angle 90 degrees and the axis -z. The clamp keeps rounding from taking the
  // dot outside the range acos accepts.
  const float angle = std::acos(std::clamp(d.dot(up), -1.0f, 1.0f));
  Vec3 axis = up.cross(d);
  // Straight up or down the cross product is zero, so a level axis is made from +x instead; d = -y
  // gives -z and a half turn.
  if (axis == Vec3::ZERO) axis = Vec3(1.0f, 0.0f, 0.0f).cross(d);
  axis = axis.normalizedOrZero();
  IeTransform *icon = m_icons[i];
  icon->setTranslation(pos);
  icon->rotate(angle, axis);
  icon->update();
}

// ---- The editor ----

namespace {

// The pad that paused the game, or null.
const ulPad *editorPad() {
  const int port = Controller.m_startPressedPort;
  return port >= 0 && port < soPadMgr::kPorts ? &ulpadMgr.m_pad[port] : nullptr;
}

// The vector a vector attribute edits: attributes 0..8 are the row's nine vectors in order.
Vec3 *vectorOf(t_CamDef &d, int attribute) {
  // The order must match the attribute numbers, since EditField and Operate both treat 0..8 as
  // vectors.
  Vec3 *const v[9] = {&d.m_pos,     &d.m_refA,    &d.m_refB,      &d.m_siteMin,   &d.m_siteMax,
                      &d.m_deadMin, &d.m_deadMax, &d.m_camScalar, &d.m_siteScalar};
  return attribute >= 0 && attribute < 9 ? v[attribute] : nullptr;
}

}  // namespace

editCam::editCam() {
  // The 30 table rows fit in the 32 icon slots, so row i can use icon i.
  m_numCams = CameraView::kTableRows;
  AddInstance(manReplayCam::manDef);
  SetCam(manReplayCam::manDef, false);
}

void editCam::Select(int) { Reset(); }

Vec3 editCam::CameraPoint(const CameraView &view) {
  return view.m_mode == 2 ? CameraPhysic::PolarToCartesian(view.m_pos, view.m_target) : view.m_pos;
}

void editCam::PlaceIcon(int i, bool select) {
  if (!m_selCam) return;
  g_CamIconMgr.SetIcon(i, CameraPoint(*m_selCam) / 12.0f, m_selCam->m_target / 12.0f, select);
}

void editCam::Reset() {
  scePrintf("edcam Reset\n");
  ulPad &first = ulpadMgr.m_pad[0];
  first.m_newPress = first.m_held = first.m_released = 0;
  InitIcons();
  if (m_instance >= 0) PlaceIcon(m_instance, false);
  CameraView::Select(0);
  m_ceMode = FREE;
  m_locked = 0;
  m_enabled = 1;
  scePrintf("cameditor has %d cameras\n", m_numCams);
  g_CamIconMgr.m_visible = 1;
  // No row is chosen yet, so the first Cross gives (-1 + 1) % 30 = row 0.
  m_instance = -1;
}

void editCam::Finish() {
  m_enabled = 0;
  g_CamIconMgr.m_visible = 0;
}

// This is more than a lookup: it selects the row on the director's camera, so rows that share a
// camera, as the type 1 rows share the game camera, replace each other's selection. Read what is
// needed from the camera before the next call. The copy is filled even when the row has no camera,
// and InitIcons relies on that.
CameraView *editCam::GetSelCam(int i, t_CamDef *copy) {
  const t_CamDef *row = CameraMgr.GetCamDef(i);
  if (!row) return nullptr;
  *copy = *row;
  CameraView *cam = nullptr;
  if (row->m_type == 1 || row->m_type == 6) {
    cam = CameraMgr.GetCamera(row->m_type == 1 ? CamMgr::CamGame : CamMgr::CamNone);
    if (cam) cam->Select(row->m_index);
    return cam;
  }
  // Other rows go by their index as a director mode; most such modes have no camera object, and
  // then the row has no camera to show.
  cam = CameraMgr.GetCamera(row->m_index);
  if (!cam) return nullptr;
  scePrintf("getting cam type %d \n", row->m_index);
  cam->Select(0);
  return cam;
}

void editCam::ChooseCam(int i) {
  // Set before the checks, so that the next Cross moves past a row without a camera instead of
  // trying it again.
  m_instance = i;
  if (!m_enabled) return;
  t_CamDef copy;
  CameraView *cam = GetSelCam(i, &copy);
  // A row the director has no camera for keeps the camera shown and its row.
  if (!cam) return;
  m_selCam = cam;
  m_camDef = copy;
  PlaceIcon(i, true);
  scePrintf("camed: chose %s\n", m_camDef.m_name);
}

void editCam::InitIcons() {
  // The flag is static, so the icons are added once and not again at each Reset.
  if (bIconsInit) return;
  bIconsInit = 1;
  for (int i = 0; i < m_numCams; ++i) {
    t_CamDef copy;
    CameraView *cam = GetSelCam(i, &copy);
    // A row without a camera keeps its slot, so that icon i stays row i's.
    const Vec3 pos = cam ? CameraPoint(*cam) : copy.m_pos, target = cam ? cam->m_target : copy.m_refA;
    g_CamIconMgr.AddIcon(pos / 12.0f, target / 12.0f);
    scePrintf("init icon %d :", i);
    scePrintf("%s  at %f %f %f\n", copy.m_name ? copy.m_name : "", pos.x, pos.y, pos.z);
  }
}

void editCam::EditCamera() {
  if (!m_selCam) return;
  m_selCam->SetCam(m_camDef, false);
  PlaceIcon(m_instance, true);
}

void editCam::EditField(int dir) {
  const int a = m_attribute;
  // Runs on each frame that R1 or R2 is held, so a position moves an inch in 4 frames. Attributes
  // 7 and 8 are multipliers and need the finer step.
  if (Vec3 *v = vectorOf(m_camDef, a)) {
    (*v)[m_component] += float(dir) * (a < 7 ? 0.25f : 0.001f);
    return;
  }
  switch (a) {
    case 9:
      m_camDef.m_zoom += float(dir) * 0.25f;
      break;
    case 10:
      m_camDef.m_fov += float(dir) * 0.25f;
      break;
    case 11:
      m_camDef.m_zoomRange += float(dir) * 0.25f;
      break;
    case 12:
      m_camDef.m_unread += float(dir) * 0.001f;
      break;
    case 13:
      m_camDef.m_closeUpZoom += float(dir) * 0.25f;
      break;
    case 14:
      m_camDef.m_hideSupports = m_camDef.m_hideSupports ? 0 : 1;
      break;
    case 15:
      m_camDef.m_otherBasket = m_camDef.m_otherBasket ? 0 : 1;
      break;
    case 16:
      m_camDef.m_mirror = m_camDef.m_mirror ? 0 : 1;
      break;
    case 17:
    case 18:
    case 19:
      m_camDef.m_axisMode[a - 17] = 2 - m_camDef.m_axisMode[a - 17];
      break;
    default:
      break;
  }
}

void editCam::Operate() {
  if (!m_enabled) {
    scePrintf("edcam: not enabled!!!\n");
    m_ceMode = FREE;
    return;
  }
  const ulPad *pad = editorPad();
  if (!pad) return;
  // Held buttons drive the repeated value changes; new presses drive the choices that move one
  // step at a time.
  m_held = pad->m_held;
  m_pressed = pad->m_newPress;
  bool changed = false;
  if (m_pressed & PAD_TRIANGLE) {
    Finish();
    changed = true;
  }
  if (m_pressed & PAD_CROSS) {
    ChooseCam(m_numCams > 0 ? (m_instance + 1) % m_numCams : 0);
    // Cross is handled before Start, so both pressed in one frame take FREE through SEL to EDIT.
    if (m_ceMode == FREE) m_ceMode = SEL;
    changed = true;
  }
  if ((m_pressed & PAD_START) && m_ceMode != FREE) {
    m_ceMode = m_ceMode == EDIT ? SEL : EDIT;
    m_selEdit = m_ceMode == EDIT;
    scePrintf(m_ceMode == EDIT ? "mode EDIT\n" : "mode SEL\n");
    changed = true;
  }
  if (m_pressed & PAD_SELECT) {
    m_locked = m_locked ? 0 : 1;
    scePrintf(m_locked ? "locked\n" : "unlocked\n");
    changed = true;
  }
  if (m_ceMode == EDIT) {
    if (m_pressed & (PAD_UP | PAD_DOWN)) {
      const int step = (m_pressed & PAD_UP) ? -1 : 1;
      // Adding the count keeps the remainder from going negative: Up from attribute 0 gives (0 - 1
      // + 20) % 20 = 19.
      m_attribute = (m_attribute + step + m_numAttributes) % m_numAttributes;
      m_numComponents = m_attribute < 9 ? 3 : 1;
      // Going from a vector's component 2 to a single value such as the zoom puts the component
      // back to 0.
      if (m_component >= m_numComponents) m_component = 0;
      changed = true;
    }
    if (m_pressed & (PAD_LEFT | PAD_RIGHT)) {
      const int step = (m_pressed & PAD_LEFT) ? -1 : 1;
      m_component = (m_component + step + m_numComponents) % m_numComponents;
      changed = true;
    }
    if (m_held & (PAD_R1 | PAD_R2)) {
      EditField((m_held & PAD_R1) ? 1 : -1);
      EditCamera();
      changed = true;
    }
  }
  if (changed) soundFX.TriggerSoundFX(SfxMenuValue);
}

// Free flight and unlocked viewing use absolute polar coordinates; only a locked view takes the
// row's own modes. A view knows just modes 1 and 2, so a row's mode 3 becomes 2 here.
void editCam::SetModes() {
  int mode = 2;
  int axes[3] = {2, 2, 2};
  if (m_locked && m_ceMode != FREE) {
    for (int i = 0; i < 3; ++i) axes[i] = m_camDef.m_axisMode[i];
    mode = m_camDef.m_mode == 3 ? 2 : m_camDef.m_mode;
  }
  m_relative = 0;
  for (int i = 0; i < 3; ++i) {
    m_axisMode[i] = axes[i];
    if (axes[i] == 1) m_relative = 1;
  }
  // The shared springs change coordinate kind together with the view, because they have to read
  // the position from GetCamPos in the same kind.
  if (mode != CameraView::m_mode) {
    CameraView::m_mode = mode;
    s_targPhys.m_cartesian = mode == 1;
  }
}

void editCam::UpdateTarget(Vec3 &t) {
  // Operate goes first, so that a button pressed this frame already decides the modes and the
  // point below.
  Operate();
  SetModes();
  t = m_target;
  if (m_ceMode != FREE && m_selCam) {
    if (m_locked) {
      m_selCam->UpdateTarget(t);
      scePrintf("edcam : pos %f %f %f\n", t.x, t.y, t.z);
    } else {
      // Unlocked, the editor looks at the selected camera itself; locked, it takes the point that
      // camera looks at.
      t = CameraPoint(*m_selCam);
    }
  }
  const ulPad *pad = editorPad();
  const bool stick = pad && pad->m_leftMag > 0.5f;
  // Leaving SEL lets the next test move the point in the same frame, so free flight sets off from
  // the point just chosen. EDIT ignores the stick.
  if (m_ceMode == SEL && stick) {
    m_ceMode = FREE;
    scePrintf("mode FREE\n");
  }
  if (m_ceMode == FREE && stick) {
    // The step is 8 inches a frame however far the stick is pushed past 0.5, and the height stays.
    const Vec3 step = Rotate2DVector(Vec3(0.0f, 0.0f, 8.0f), CameraMgr.GetRelDir(pad->m_leftDir));
    t.x += step.x;
    t.z += step.z;
  }
}

void editCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  if (m_locked && m_ceMode != FREE && m_selCam) {
    m_selCam->GetCamPos(pos, zoom, fov);
    scePrintf("edcam: lock pos %f %f %f\n", pos.x, pos.y, pos.z);
    return;
  }
  const ulPad *pad = editorPad();
  // Input is a step from where the target springs now stand, not from the row's position.
  Vec3 p = s_targPhys.m_polar;
  if (pad && pad->m_rightMag > 0.25f) {
    const float s = pad->m_rightMag;
    switch (GetQuadrant(pad->m_rightDir)) {
      case 0:
        p.x += s;
        break;
      case 1:
        p.y -= 4.0f * s;
        break;
      case 2:
        p.x -= s;
        break;
      default:
        p.y += 4.0f * s;
        break;
    }
  }
  if (pad && (pad->m_held & PAD_CIRCLE)) p.z -= 4.0f;
  if (pad && (pad->m_held & PAD_SQUARE)) p.z += 4.0f;
  // Keeps the distance between 4 feet and 85 feet 4 inches: Circle at 50 inches gives 46, which
  // becomes 48.
  p.z = std::clamp(p.z, 48.0f, 1024.0f);
  p.x = ClampDirection(p.x);
  p.y = ClampDirection(p.y);
  pos = p;
  zoom = m_zoom;
  fov = m_fov;
}
