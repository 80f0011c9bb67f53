#include "game/viewer/arena/LensFlare.h"

#include <algorithm>

#include "libraries/math/Vec4.h"

namespace {

constexpr float kCentreX = 320.0f, kCentreY = 224.0f;
constexpr float kMargin = 32.0f, kWidth = 640.0f, kHeight = 448.0f;
constexpr float kOnAxis = 0.68f;   // cosine of the widest angle off the view axis that flares
constexpr float kFromCentre = 0.3f;
constexpr float kSeriesReach = 2.3f;

}  // namespace

const int LensFlare::g_seriesMap[kElements] = {1, 6, 5, 3, 4, 5, 6, 5, 3, 5};
const float LensFlare::g_alpha[kElements] = {1.0f, 0.15f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const float LensFlare::g_scale[kElements] = {0.8f, 1.4f, 0.2f, 0.2f, 0.15f, 0.2f, 0.35f, 0.5f, 0.3f, 0.15f};
const float LensFlare::g_dist[kElements] = {0.0f, 0.0f, 0.05f, 0.15f, 0.27f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
const int LensFlare::g_soloMap[3] = {0, 2, 0};
const float LensFlare::g_uvRect[7][4] = {{0.0f, 0.0f, 0.5f, 0.5f},     {0.5f, 0.0f, 1.0f, 0.5f},
                                         {0.0f, 0.5f, 0.5f, 1.0f},     {0.5f, 0.5f, 0.75f, 0.75f},
                                         {0.75f, 0.5f, 1.0f, 0.75f},   {0.5f, 0.75f, 0.75f, 1.0f},
                                         {0.75f, 0.75f, 1.0f, 1.0f}};

LensFlare::LensFlare(int number, const Vec3 &position)
    : m_number(number), m_cellColumn(number % 4), m_cellRow(number / 4), m_position(position),
      m_previousPosition(position) {}

void LensFlare::update(IeCamera *camera) {
  m_camera = camera;
  m_elements = m_kind == Series ? kElements : 1;
}

void LensFlare::CalcArea(const Mat4 &screenTransform) {
  m_onScreen = 0;
  const Vec4 h = Vec4(m_previousPosition) * screenTransform;
  if (h.w < 0.0f) return;
  const float x = h.x / h.w + kCentreX, y = h.y / h.w + kCentreY;
  if (x < -kMargin || x > kWidth + kMargin || y < -kMargin || y > kHeight + kMargin) return;
  m_screenPosition = Vec3(x, y, h.z / (h.w - 4.0f));
  m_onScreen = 1;
}

void LensFlare::CalcStrength(const Vec3 &eye, const Vec3 &viewDirection) {
  const float a = viewDirection.dot((m_position - eye).normalizedOrZero());
  if (a < kOnAxis) {
    m_strength = 0.0f;
    return;
  }
  const float s = std::min(1.0f, (a - kOnAxis) / (1.0f - kOnAxis));
  const float b = viewDirection.dot(m_position.normalizedOrZero());
  const float f = b < kFromCentre ? 0.0f : (b - kFromCentre) / (1.0f - kFromCentre);
  m_strength = std::min(1.0f, s * f);
}

void LensFlare::CalcSeries() {
  const Vec3 &p = m_screenPosition;
  if (m_kind != Series) {
    m_elementPosition[0] = p;
    m_elements = 1;
    return;
  }
  const Vec3 d = (Vec3(kCentreX, kCentreY, 0.0f) - p) * kSeriesReach;
  for (int i = 0; i < kElements; ++i) m_elementPosition[i] = p + d * g_dist[i];
  m_elements = kElements;
}

void LensFlare::CalcSampArea(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection) {
  CalcArea(screenTransform);
  if (!m_onScreen) return;
  CalcStrength(eye, viewDirection);
  if (m_strength != 0.0f)
    CalcSeries();
  else
    m_onScreen = 0;
}

FlareMgr::~FlareMgr() {
  for (int i = 0; i < m_count; ++i) delete m_flare[i];
}

void FlareMgr::addFlare(LensFlare *flare) {
  if (m_count >= kMaxFlares) return;
  m_flare[m_count++] = flare;
}

int FlareMgr::CalcSampAreas(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection) {
  int n = 0;
  for (int i = 0; i < m_count; ++i) {
    m_flare[i]->CalcSampArea(screenTransform, eye, viewDirection);
    n += m_flare[i]->m_onScreen;
  }
  return n;
}
