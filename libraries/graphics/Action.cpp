/*
 * Passes one clock time down a tree of running actions.
 */
#include "libraries/graphics/Action.h"

void IeAction::act(float t) {
  if (m_state != Running) return;
  for (IeAction *child : m_children) child->act(t);
}
