#include "game/viewer/FreethrowGfx.h"

#include <algorithm>
#include <cmath>

#include "game/viewer/court/ArcModel.h"

FreethrowGfx *FreethrowGfx::s_ftv = nullptr;

namespace {

const Vec3 g_bskPos(41.8f, 10.0f, 0.0f);  // the basket point, feet
Vec3 ftpos(29.5f, 0.0f, 0.0f);            // the arc's origin, behind the free-throw line

ArcModel *arc() { return FreethrowGfx::s_ftv ? FreethrowGfx::s_ftv->m_arc : nullptr; }

}  // namespace

FreethrowGfx::FreethrowGfx() : m_arc(new ArcModel(ArcModel::ArcBubbles, 20, 2.0f)) {
  s_ftv = this;
  m_arc->setDrawMode(ArcModel::DrawHidden, -1);
}

FreethrowGfx::~FreethrowGfx() {
  if (s_ftv == this) s_ftv = nullptr;
  delete m_arc;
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
  const Vec3 d(g_bskPos.x - 1.0f / 12.0f - q.x, 0.0f, 0.0f - q.z);
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  s_ftv->m_distance = length;
  s_ftv->m_releaseHeight = q.y;
  s_ftv->m_heading = length > 0.0f ? -std::asin(d.z / length) * 180.0f / 3.14159265f : 0.0f;
}

void FreethrowGfx::SetArc(bool otherEnd, float apex, float cutoff) {
  ArcModel *a = arc();
  if (!a) return;
  ftpos = Vec3(otherEnd ? -29.5f : 29.5f, 0.0f, 0.0f);
  s_ftv->m_otherEnd = otherEnd;
  a->setDistance(s_ftv->m_distance);
  a->setHeights(s_ftv->m_releaseHeight, std::max(apex, 10.0f), 10.5f);
  a->setCutoff(cutoff);
}

void FreethrowGfx::GetArcTrajectory(float &speed, float &heading, float &elevation) {
  ArcModel *a = arc();
  if (!a) return;
  a->getTrajectory(speed, elevation);
  heading = s_ftv->m_heading;
}
