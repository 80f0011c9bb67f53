#include "libraries/graphics/RenderGS.h"

void IeRenderGS::pushModelTransform(const Mat4 &m) {
  if (m_top + 1 < kModelStackSize) m_model[m_top + 1] = m * m_model[m_top];
  ++m_top;
}

void IeRenderGS::popModelTransform() {
  if (m_top > 0) --m_top;
}

void IeRenderGS::setModelTransform(const Mat4 &m) {
  if (m_top < kModelStackSize) m_model[m_top] = m;
}
