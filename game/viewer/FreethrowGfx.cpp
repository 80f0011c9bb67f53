/*
 * Holds one arc model and feeds it the values of the shot being aimed. The static calls reach it
 * through s_ftv and do nothing while no viewer exists. SetRelease works out distance, height and
 * heading; SetArc then hands the first two to the arc, so a new release reaches the arc only with
 * the next SetArc. GetArcTrajectory reads the launch back. Drawing just turns and places what
 * these calls have left.
 */
#include "game/viewer/FreethrowGfx.h"

#include <algorithm>
#include <cmath>

#include "game/viewer/cdloc.h"
#include "game/viewer/court/ArcModel.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

FreethrowGfx *FreethrowGfx::s_ftv = nullptr;

namespace {

const Vec3 up(0.0f, 1.0f, 0.0f);
const Vec3 g_bskPos(41.8f, 10.0f, 0.0f);  // the basket point, feet
Vec3 ftpos(29.5f, 0.0f, 0.0f);            // the arc's origin, behind the free-throw line

ArcModel *arc() { return FreethrowGfx::s_ftv ? FreethrowGfx::s_ftv->m_arc : nullptr; }

}  // namespace

FreethrowGfx::FreethrowGfx() : m_arc(new ArcModel(ArcModel::ArcBubbles, 20, 2.0f)) {
  s_ftv = this;
  m_arc->setDrawMode(ArcModel::DrawHidden, -1);
}

FreethrowGfx::~FreethrowGfx() {
  // The newest viewer owns s_ftv, so an older one that goes later must leave the pointer alone.
  if (s_ftv == this) s_ftv = nullptr;
  if (m_root && m_arc) m_root->detachChild(m_arc);
  delete m_root;
  delete m_arc;
}

bool FreethrowGfx::Init() {
  BaseViewer::Init();
  FileBuf pack(pathFreeThrowTex);
  if (!pack.Opened()) scePrintf("free throw: cannot read the free-throw pack\n");
  else IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  if (m_root && m_arc) m_root->detachChild(m_arc);
  delete m_arc;
  m_arc = new ArcModel(ArcModel::ArcBubbles, 20, 2.0f);
  m_arc->setDrawMode(ArcModel::DrawHidden, -1);
  if (!m_root) m_root = new IeTransform();
  m_root->attachChild(m_arc);
  SetArc(true, 15.0f, 1.0f);
  // The pack is a local buffer, so the shared pack pointer is cleared before the buffer goes out
  // of scope.
  IeGstFile::setGstPack(nullptr);
  return pack.Opened();
}

void FreethrowGfx::Draw() {
  if (!m_root || (s_stateFlags & (StatePaused | StateReplay))) return;
  UpdateArc();
  m_root->draw(&s_rendVU);
}

void FreethrowGfx::UpdateArc() {
  FreethrowGfx *ftv = s_ftv;
  if (!ftv || !ftv->m_arc || !ftv->m_root) return;
  Vec3 v = s_camera.worldDirection();
  // At the other end the view direction is turned half round the vertical: (0.6, -0.2, 0.8)
  // becomes (-0.6, -0.2, -0.8), its height unchanged.
  if (ftv->m_otherEnd) v = Vec3(-v.x, v.y, -v.z);
  ftv->m_arc->reOrient(v);
  ftv->m_root->rotate(ftv->m_turn * kPi / 180.0f, up);
  ftv->m_root->setTranslation(ftpos);
  ftv->m_root->update();
}

void FreethrowGfx::Restart() {
  if (ArcModel *a = arc()) a->setDrawMode(ArcModel::DrawHidden, -1);
}

void FreethrowGfx::PowerArc() {
  if (ArcModel *a = arc()) a->setDrawMode(ArcModel::DrawPower, 0);
}

void FreethrowGfx::CycleArc() {
  if (ArcModel *a = arc()) a->setDrawMode(ArcModel::DrawCycle, 0);
}

void FreethrowGfx::DoneArc() {
  if (ArcModel *a = arc()) {
    a->setDrawMode(ArcModel::DrawFix, 0);
    a->setDrawMode(ArcModel::DrawResult, 0);
  }
}

void FreethrowGfx::PerfectArc(bool perfect) {
  if (ArcModel *a = arc()) a->setPerfect(perfect);
}

void FreethrowGfx::SetArcPower(float p1, float p2, float p3, float turn) {
  if (!arc()) return;
  s_ftv->m_turn = turn;
  s_ftv->m_arc->setPower(p1, p2, p3);
}

void FreethrowGfx::SetRelease(Vec3 &point) {
  if (!arc()) return;
  const Vec3 q = point * (1.0f / 12.0f);
  // The aim point lies one inch short of the basket point, at x = 41.72. A release at (348, 84,
  // 12) inches is (29, 7, 1) feet, so d is (12.72, 0, -1), the length about 12.76 and the heading
  // about +4.5 degrees.
  const Vec3 d(g_bskPos.x - 1.0f / 12.0f - q.x, 0.0f, 0.0f - q.z);
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  if (!(length >= 0.001f)) {
    // Released on the aim point itself: no direction to shoot in; the last arc stays, hidden.
    Restart();
    return;
  }
  s_ftv->m_distance = length;
  s_ftv->m_releaseHeight = q.y;
  s_ftv->m_heading = -std::asin(d.z / length) * 180.0f / kPi;
}

void FreethrowGfx::SetArc(bool otherEnd, float apex, float cutoff) {
  ArcModel *a = arc();
  if (!a) return;
  // The origin is shared by the whole file; UpdateArc moves the root there at the next draw.
  ftpos = Vec3(otherEnd ? -29.5f : 29.5f, 0.0f, 0.0f);
  s_ftv->m_otherEnd = otherEnd;
  Vec3 v = s_camera.worldDirection();
  if (otherEnd) v = v * -1.0f;
  a->reOrient(v);
  a->setDistance(s_ftv->m_distance);
  a->setHeights(s_ftv->m_releaseHeight, std::max(apex, 10.0f), 10.5f);
  a->setCutoff(cutoff);
}

// Without a viewer the three outputs keep the caller's values, so they should be set beforehand.
// The heading is that of the last accepted release.
void FreethrowGfx::GetArcTrajectory(float &speed, float &heading, float &elevation) {
  ArcModel *a = arc();
  if (!a) return;
  a->getTrajectory(speed, elevation);
  heading = s_ftv->m_heading;
}
