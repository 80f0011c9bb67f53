/*
 * Brackets the children's drawing with the subclass's state calls, in fixed order.
 */
#include "libraries/graphics/DrawState.h"

void IeDrawState::draw(IeRenderVU *renderer) {
  setState(renderer);
  IeNodeSet::draw(renderer);
  restoreState(renderer);
}
