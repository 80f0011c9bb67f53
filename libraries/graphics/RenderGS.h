// The direct GS renderer: immediate 2-D and screen-space drawing for the menus, the markup screens
// and the on-screen display. So far it keeps the model-transform stack that the markup screens'
// placement pushes and pops; the primitive batches and the register shadow come with the renderer.
#pragma once

#include "libraries/math/Mat4.h"

class IeRenderGS {
 public:
  // Entries of the model-matrix stack: the base entry and at most seven pushed ones.
  static constexpr int kModelStackSize = 8;

  IeRenderGS() = default;

  // Pushes a model matrix: the new top is the given matrix followed by the previous top, so the
  // given matrix acts first on vertices added afterwards. Every push must be popped. A push beyond
  // the stack's depth is counted but leaves the top as it was, so a screen nested too deeply draws
  // wrongly instead of writing past the stack.
  void pushModelTransform(const Mat4 &m);
  // Drops the top model matrix, restoring the previous one; the base entry is never popped.
  void popModelTransform();
  // Replaces the top entry.
  void setModelTransform(const Mat4 &m);

  const Mat4 &modelTop() const { return m_model[m_top < kModelStackSize ? m_top : kModelStackSize - 1]; }
  // Pushes not yet popped (0: only the base entry).
  int modelDepth() const { return m_top; }

 private:
  Mat4 m_model[kModelStackSize];
  int m_top = 0;
};
