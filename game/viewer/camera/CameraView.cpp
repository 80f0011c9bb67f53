/*
 * Turns a chosen camera placement and a moving target into the camera shown each frame. Select
 * loads a placement, and Update then filters the target through dead zone, scale and limits, aims
 * the target physics at it, adds the decaying delta physics and hands the sum to the camera space.
 * The three physics and the space are static, so every view works on the same ones, and a newly
 * chosen view can start from what the last one showed. After Select, ComputeDelta starts either a
 * cut or a glide from that picture; Snap instead postpones a cut to the next Update.
 */
#include "game/viewer/camera/CameraView.h"

#include "game/viewer/BaseViewer.h"
#include "platform/ee/kernel.h"

// The fixed set of camera placements: game presets 0-8, replay presets 9-22, then the set-piece
// rows. Position, the two reference points, site box and dead zone, camera and site scalars, zoom,
// field of view, zoom range, the unread value, close-up zoom, hide supports, other basket, mirror,
// axis flags and mode.
t_CamDef CameraView::s_CamTable[kTableRows] = {
    // 0
    {1, 0, "Press", {0, 256, 640}, {-60, 40, -32}, {60, 40, -32},
     {-450, -1000, -278}, {450, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {0.75, 0, 0.5}, {1, 0.25, 1}, 128, 45, 100, 0.015625, 256, 0, 0, 0, {1, 2, 1}, 1},
    // 1
    {1, 1, "TV", {0, 160, 552}, {-60, 40, -32}, {60, 40, -32},
     {-480, -1000, -320}, {480, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {0.75, 0, 0.5}, {1, 0.25, 1}, 128, 45, 100, 0.0195313, 128, 0, 0, 0, {1, 2, 1}, 1},
    // 2
    {1, 2, "Sideline", {0, 248, 636}, {-76, 40, -96}, {76, 40, -96},
     {-474, -1000, -300}, {474, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 0, 0.5}, {1, 0.25, 1}, 128, 45, 60, 0.015625, 256, 0, 0, 0, {1, 2, 1}, 1},
    // 3
    {1, 3, "Upcourt", {15, 90, 550}, {0, 48, 0}, {0, 48, 0},
     {-390, -1000, -350}, {390, 1000, 350}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, {1, 0.25, 0.5}, 0, 45, 100, 0.015625, 256, 1, 0, 1, {1, 1, 1}, 2},
    // 4
    {1, 4, "Behind", {15, -90, 530}, {-88, 50, 0}, {88, 50, 0},
     {-530, -1000, -350}, {530, 1000, 350}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, {1, 1, 0.65}, 100, 45, 120, 0.015625, 256, 1, 1, 1, {1, 1, 1}, 2},
    // 5
    {1, 5, "Classic", {-413, 424, 708}, {-100, 40, 0}, {100, 40, 0},
     {-418, -1000, -180}, {470, 1000, 206}, {0, 0, 0}, {0, 0, 0},
     {1, 0, 1}, {1, 0.25, 1}, 100, 45, 170, 0.0136719, 384, 0, 0, 0, {1, 2, 1}, 1},
    // 6
    {1, 6, "Broadcast", {0, 256, 600}, {-85, 40, -32}, {85, 40, -32},
     {-425, -1000, -120}, {425, 1000, 350}, {0, 0, 0}, {0, 0, 0},
     {0.25, 0, 0.5}, {1, 0.25, 1}, 300, 55, 60, 0.015625, 384, 0, 0, 0, {1, 2, 1}, 1},
    // 7
    {1, 7, "Overhead", {-128, 800, 0}, {-100, 40, 0}, {100, 40, 0},
     {-468, -1000, -300}, {468, 1000, 300}, {0, 0, -50}, {0, 0, 50},
     {1, 0, 1}, {1, 0, 0.5}, 0, 40, 180, 0.0078125, 512, 0, 0, 0, {1, 2, 1}, 1},
    // 8
    {1, 8, "Shooter", {20, 0, 420}, {540, 50, 0}, {-540, 50, 0},
     {-560, -1000, -336}, {560, 1000, 336}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, {1, 1, 1}, 0, 45, 80, 0.015625, 256, 1, 1, 1, {1, 1, 1}, 3},
    // 9
    {15, 0, "AboveNetMd", {516, 180, 0}, {-340, 60, 0}, {340, 60, 0},
     {-480, 0, -100}, {480, 300, 100}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 156, 55, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 10
    {15, 1, "AboveNet", {-516, 180, 0}, {-360, 72, 0}, {360, 72, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 540, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 11
    {15, 2, "UnderBasketMd", {600, 60, 36}, {-432, 48, 0}, {432, 48, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 192, 60, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 12
    {15, 3, "UnderBasket", {-600, 60, 36}, {-320, 66, 0}, {320, 66, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 600, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 13
    {15, 4, "VLoAngSlash", {620, 24, 130}, {-445, 60, 12}, {445, 60, 12},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, -30, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 14
    {15, 5, "LoSlashMd", {744, 180, 480}, {-445, 60, 12}, {445, 60, 12},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 170, 50, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 15
    {15, 6, "LoSlash", {-744, 180, 480}, {-432, 60, 12}, {432, 60, 12},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 780, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 16
    {15, 7, "HiSlashMd", {1164, 420, 900}, {-432, 48, 0}, {432, 48, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 0, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 17
    {15, 8, "HiSlash", {-1164, 420, 900}, {-444, 66, 12}, {444, 66, 12},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 1380, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 18
    {15, 9, "MidCourt", {0, 60, 336}, {0, 48, 0}, {0, 48, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {0.75, 0, 0.5}, {1, 1, 1}, 0, 45, 0, 0, 0, 0, 0, 1, {2, 2, 2}, 1},
    // 19
    {15, 10, "IsoTight", {0, 420, 900}, {-432, 48, 0}, {432, 48, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 700, 40, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 20
    {15, 11, "UnderJumbo", {0, 300, 0}, {-432, 48, 0}, {432, 48, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 0, 45, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1},
    // 21
    {15, 12, "POV", {-1872, 1020, 996}, {0, 96, 0}, {0, 96, 0},
     {-650, 0, -300}, {650, 300, 300}, {0, 0, 0}, {0, 0, 0},
     {0.75, 0, 0.5}, {1, 1, 1}, 0, 40, 0, 0, 0, 0, 0, 1, {2, 2, 2}, 1},
    // 22
    {15, 13, "Rafter", {256, 1300, 1550}, {0, 48, 0}, {0, 48, 0},
     {-564, -1000, -300}, {564, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 0, 45, 256, 0.03125, 256, 0, 0, 0, {2, 2, 2}, 2},
    // 23
    {5, 5, "Intro", {-1000, 0, 600}, {0, 0, 0}, {0, 0, 0},
     {-1000, 0, -800}, {1000, 2000, 800}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 0, 65, 256, 0.03125, 256, 0, 0, 0, {2, 2, 2}, 1},
    // 24
    {7, 7, "Substitution", {128, 0, 208}, {0, 56, 0}, {0, 48, 0},
     {-574, -1000, -342}, {574, 1000, 342}, {0, 0, 0}, {0, 0, 0},
     {1, 0, 1}, {1, 0, 1}, -256, 30, 256, 0.03125, 256, 0, 0, 0, {2, 1, 2}, 2},
    // 25
    {3, 3, "Tipoff", {15, 0, 300}, {0, 70, 0}, {0, 70, 0},
     {-450, -1000, -278}, {450, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 1, 1}, {1, 1, 1}, 0, 20, 250, 0.03125, 256, 0, 0, 0, {1, 1, 1}, 2},
    // 26
    {4, 0, "Inbound", {-475, 144, 0}, {-96, 48, 0}, {96, 48, 0},
     {-564, -1000, -300}, {564, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 0, 1}, {1, 0.25, 0.675781}, -100, 45, 256, 0.015625, 256, 1, 1, 1, {1, 2, 1}, 1},
    // 27
    {4, 1, "HumanInbound", {-200, 212, 0}, {-88, 55, 0}, {88, 55, 0},
     {-574, -1000, -342}, {574, 1000, 342}, {0, 0, 0}, {0, 0, 0},
     {1, 0, 1}, {1, 0.25, 1}, 140, 55, 0, 0.015625, 0, 1, 1, 1, {1, 2, 1}, 1},
    // 28
    {8, 8, "HumanFreethrow", {2, -90, 570}, {-550, 66, 0}, {550, 66, 0},
     {-560, 0, 0}, {560, 240, 0}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, {1, 1, 1}, 414, 70, 0, 0.01, 0, 1, 1, 1, {1, 1, 1}, 2},
    // 29
    {10, 11, "Pullback", {0, 280, 704}, {0, 70, 0}, {0, 70, 0},
     {-450, -1000, -278}, {450, 1000, 300}, {0, 0, 0}, {0, 0, 0},
     {1, 0, 1}, {1, 0, 1}, 256, 45, 256, 0.03125, 256, 0, 0, 0, {2, 2, 2}, 1},
};

// The target physics follows the current view, the final physics holds the sum that is shown, and
// the delta physics holds the fading remainder of the previous view. The final one is assigned and
// added to but not stepped here, so its own m_cartesian only decides in which form the delta is
// added.
CameraPhysic CameraView::s_targPhys(false);
CameraPhysic CameraView::s_finalPhys(false);
CameraPhysic CameraView::s_deltaPhys(true);
CameraSpace CameraView::s_space;

namespace {

// Only raises the flag; nothing in this code lowers it again.
void setCameraCut() { BaseViewer::s_stateFlags |= BaseViewer::StateCameraCut; }

}  // namespace

CameraView::CameraView() = default;

CameraView::~CameraView() {
  for (t_CamDef *&def : m_instances) {
    delete def;
    def = nullptr;
  }
}

// The view keeps its own heap copy, freed in the destructor, so the caller's definition need not
// outlive the call. Once the array is full, further definitions are dropped with a message.
void CameraView::AddInstance(const t_CamDef &def) {
  if (m_numInstances >= kMaxInstances) {
    scePrintf("cv: no room for more than %d instances\n", kMaxInstances);
    return;
  }
  m_instances[m_numInstances++] = new t_CamDef(def);
}

// Copies a placement into the view. With place false the shared physics are left alone, so the old
// picture stays available for a glide; with place true the view is put in position at once, any
// running delta is dropped and a cut is flagged.
void CameraView::SetCam(const t_CamDef &def, bool place) {
  m_pos = def.m_pos;
  m_refA = def.m_refA;
  m_refB = def.m_refB;
  m_siteMin = def.m_siteMin;
  m_siteMax = def.m_siteMax;
  m_deadMin = def.m_deadMin;
  m_deadMax = def.m_deadMax;
  m_camScalar = def.m_camScalar;
  m_siteScalar = def.m_siteScalar;
  m_zoom = def.m_zoom;
  m_fov = def.m_fov;
  m_zoomRange = def.m_zoomRange;
  m_closeUpZoom = def.m_closeUpZoom;
  m_unread = def.m_unread;
  m_hideSupports = def.m_hideSupports;
  m_otherBasket = def.m_otherBasket;
  m_mirror = def.m_mirror;
  // Mode 3 is a polar view that aims at the reference point.
  m_aimAtReference = def.m_mode == 3;
  m_mode = def.m_mode == 3 ? 2 : def.m_mode;
  // One axis of mode 1 is enough to make the view relative; GetAbsolutePos then tests each axis by
  // itself.
  m_relative = 0;
  for (int i = 0; i < 3; ++i) {
    m_axisMode[i] = def.m_axisMode[i];
    if (m_axisMode[i] == 1) m_relative = 1;
  }
  if (!place) return;
  s_targPhys.m_cartesian = m_mode == 1;
  s_targPhys.Reset(m_target, m_pos, m_zoom, m_fov, false);
  s_finalPhys.m_cartesian = 0;
  s_deltaPhys.m_cartesian = 0;
  s_deltaPhys.Zero();
  setCameraCut();
}

void CameraView::Select(int instance) {
  // A negative instance is refused like one past the end, and the view keeps the one it had.
  if (instance >= 0) m_instance = instance;
  // Speed limits and spring settings changed through SetZoom, SetDeltaV or SetPolarMode live in
  // the shared physics, so they are put back here before another placement takes over.
  s_targPhys.DefaultSprings();
  s_deltaPhys.DefaultSprings();
  s_finalPhys.DefaultSprings();
  if (instance >= 0 && instance < m_numInstances)
    SetCam(*m_instances[instance], false);
  else
    scePrintf("cv: instance not available %d\n", instance);
  ResetSiteHistory();
  SetTarget(m_target);
}

void CameraView::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  pos = m_pos;
  zoom = m_zoom;
  fov = m_fov;
}

void CameraView::UpdateTarget(Vec3 &target) {}

// Dead zone, axis by axis: inside it the result is 0, outside it is the distance past the nearer
// edge, so the site does not jump on leaving. With z limits of -50 and 50, 20 gives 0, 80 gives 30
// and -70 gives -20. Limits of 0 and 0 pass the value through.
Vec3 CameraView::GetSiteNull(const Vec3 &t) const {
  Vec3 r;
  for (int i = 0; i < 3; ++i) {
    if (t[i] < m_deadMin[i])
      r[i] = t[i] - m_deadMin[i];
    else if (t[i] > m_deadMax[i])
      r[i] = t[i] - m_deadMax[i];
    else
      r[i] = 0.0f;
  }
  return r;
}

Vec3 CameraView::GetSiteScalar(const Vec3 &t) const {
  return {t.x * m_siteScalar.x, t.y * m_siteScalar.y, t.z * m_siteScalar.z};
}

Vec3 CameraView::ClampSite(const Vec3 &t) const {
  Vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = t[i] < m_siteMin[i] ? m_siteMin[i] : (t[i] > m_siteMax[i] ? m_siteMax[i] : t[i]);
  return r;
}

// The order matters: the scale applies to the distance past the dead zone, and the box limits the
// scaled result. For the Overhead row a z of 80 becomes 30, then 15, and stays; a z of 1000
// becomes 950, then 475, and is held at 300.
Vec3 CameraView::ComputeSite(const Vec3 &t) const { return ClampSite(GetSiteScalar(GetSiteNull(t))); }

// Also writes the filtered site back into t, which the callers go on to use. m_lastTarget is
// stored only after UpdateTargetHist, which needs the previous call's result in it.
void CameraView::SetTarget(Vec3 &t) {
  t = ComputeSite(t);
  if (m_useHistory == 1) UpdateTargetHist(t);
  m_target = t;
  m_lastTarget = t;
}

void CameraView::UpdateTargetHist(Vec3 &t) {
  // The ring stores the site before any lead is added, so the difference below measures the motion
  // of the site and not of the led target.
  m_history[m_histIndex] = t;
  m_histIndex = (m_histIndex + 1) % kHistory;
  // The slot just passed holds the sample 14 steps back; rises below 2 and every fall are ignored.
  Vec3 d = t - m_history[m_histIndex];
  if (d.y < 2.0f) d.y = 0.0f;
  // The limit is on the squared length, so motion shorter than about 4.47 holds the previous
  // target. A move of 4 along x gives 16 and is held; a move of 15 gives 225 and puts the target
  // 15 * 0.4666667 = 7 further on.
  if (d.lengthSq() < 20.0f)
    t = m_lastTarget;
  else
    t = t + d * 0.4666667f;  // lead the motion by 7/15 of it
}

void CameraView::ResetSiteHistory() {
  Vec3 t = m_target;
  UpdateTarget(t);
  SetTarget(t);
  // Filling every slot with the same point makes the difference start from zero, so samples from
  // an earlier placement cannot cause a lead. This comes after SetTarget, which may itself write a
  // slot.
  for (Vec3 &h : m_history) h = t;
  m_histIndex = 0;
}

Vec3 CameraView::GetCameraScalar(const Vec3 &t) const {
  return {m_camScalar.x * t.x, m_camScalar.y * t.y, m_camScalar.z * t.z};
}

// Lets the camera travel with the target on axes of mode 1 and leaves the others where the
// placement put them. In the Press row a target at x 200, z -40 moves the camera by 150 in x and
// -20 in z, to (150, 256, 620).
void CameraView::GetAbsolutePos(Vec3 &pos, const Vec3 &target) const {
  if (!m_relative) return;
  const Vec3 s = GetCameraScalar(target);
  for (int i = 0; i < 3; ++i)
    if (m_axisMode[i] == 1) pos[i] += s[i];
}

void CameraView::Update(bool unused, bool render) {
  // The target first: some views' positions read what their UpdateTarget wrote.
  Vec3 t = m_target;
  UpdateTarget(t);
  SetTarget(t);
  Vec3 pos;
  float zoom, fov;
  GetCamPos(pos, zoom, fov);
  if (m_snapPending) {
    // A pending snap places the physics instead of stepping it, so this frame already shows the
    // new camera.
    s_targPhys.Reset(t, pos, zoom, fov, true);
    setCameraCut();
    m_snapPending = 0;
  } else {
    s_targPhys.Set(t, pos, zoom, fov);
    s_targPhys.Update();
  }
  // The smoothed target, not the raw t, moves a relative camera below, so that position and
  // look-at point share the same lag.
  const Vec3 t2 = s_targPhys.m_target;
  s_deltaPhys.Update();
  s_finalPhys = s_targPhys;
  if (m_relative && m_mode == 1) {
    Vec3 p = s_targPhys.m_pos;
    GetAbsolutePos(p, t2);
    // SetPosition also renews the polar form about the target copied just above; a polar sum in
    // the next step builds the position from that form alone.
    s_finalPhys.SetPosition(p);
  }
  s_finalPhys += s_deltaPhys;
  // Without rendering the springs have still advanced; only the camera space keeps its last frame.
  if (!render) return;
  s_space.Set(s_finalPhys.m_target, s_finalPhys.m_pos, s_finalPhys.m_zoomFov.x, s_finalPhys.m_zoomFov.y, m_minHeight);
  s_space.Update();
}

// Starts the move to this view's camera, normally after Select. The target and position are worked
// out as in Update, so that the start matches what the next frame will aim at.
void CameraView::ComputeDelta(bool cut) {
  Vec3 t = m_target;
  UpdateTarget(t);
  SetTarget(t);
  Vec3 pos;
  float zoom, fov;
  GetCamPos(pos, zoom, fov);
  if (cut) {
    s_deltaPhys.Zero();
    // Both go cartesian together, since += reads the position of the delta when the receiver is
    // cartesian and its polar form otherwise.
    s_finalPhys.m_cartesian = 1;
    s_deltaPhys.m_cartesian = 1;
    s_targPhys.m_cartesian = m_mode == 1;
    s_targPhys.Reset(t, pos, zoom, fov, true);
    setCameraCut();
    return;
  }
  // A glide: the delta carries what the last camera showed less the new camera, in polar form, and
  // decays; the frame after shows exactly what the last camera showed.
  Vec3 q = pos;
  if (m_mode == 1) {
    GetAbsolutePos(q, t);
    q = CameraPhysic::CartesianToPolar(q, t);
  }
  // With 30 degrees of heading shown and 90 in the new camera the delta is -60: the sum starts at
  // 90 - 60 = 30 and reaches 90 as the delta decays.
  const Vec3 polarDelta = s_finalPhys.m_polar - q;
  const float zoomDelta = s_finalPhys.m_zoomFov.x - zoom, fovDelta = s_finalPhys.m_zoomFov.y - fov;
  // The delta's target keeps its value whatever difference is passed: no snap.
  s_deltaPhys.m_cartesian = 0;
  s_deltaPhys.Reset(s_finalPhys.m_target - t, polarDelta, zoomDelta, fovDelta, false);
  // The target physics jumps to the new camera while its target spring glides to t.
  s_targPhys.m_cartesian = m_mode == 1;
  s_targPhys.Reset(t, pos, zoom, fov, false);
  // The polar sum swings the camera around the target during the glide.
  s_finalPhys.m_cartesian = 0;
}

// The placing itself waits for the next Update, which has the current target and position; until
// then m_snapPending holds the request.
void CameraView::Snap() {
  s_deltaPhys.Zero();
  s_deltaPhys.m_cartesian = 1;
  s_finalPhys.m_cartesian = 1;
  m_snapPending = 1;
}

void CameraView::SetZoom(bool fast) { s_targPhys.SetZoomFast(fast); }

// The limits go to the target physics, not to the delta physics, and last until the next Select.
void CameraView::SetDeltaV(float target, float position, float polar) { s_targPhys.SetMaxV(target, position, polar); }

// The mode and the physics flag change together: with mode 2, Update skips the relative offset and
// ComputeDelta takes the position from GetCamPos as pitch, heading and distance.
void CameraView::SetPolarMode() {
  m_mode = 2;
  s_targPhys.m_cartesian = 0;
  s_targPhys.ResetPolar();
}

// The heading comes from the last rendered Update, glide included; an Update without rendering
// does not renew it.
float CameraView::GetDir() { return s_space.m_heading; }

// The final physics is not asked, because it is only the sum of these two.
bool CameraView::IsInTransit() { return s_targPhys.IsInTransit() || s_deltaPhys.IsInTransit(); }
