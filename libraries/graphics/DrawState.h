#pragma once

#include "libraries/graphics/Transform.h"

// A transform that sets render state around its children: setState, the
// visible children (none while hidden), restoreState. The state calls run
// even while the node is hidden.
class IeDrawState : public IeTransform {
 public:
  IeDrawState() = default;

  IeNode *clone() const override = 0;
  void draw(IeRenderVU *renderer) override;
  virtual void setState(IeRenderVU *renderer) = 0;
  virtual void restoreState(IeRenderVU *renderer) = 0;
};
