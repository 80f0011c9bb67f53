#pragma once

#include <vector>

#include "libraries/graphics/Transform.h"

// A transform that draws exactly one child, the active one (-1: none).
class IeSwitch : public IeTransform {
 public:
  IeSwitch() = default;
  ~IeSwitch() override { m_activeChild = -1; }

  IeNode *clone() const override;
  // The transform members, the active child and the update-only-active flag.
  void copyMembers(const IeSwitch *src);

  // Updates the world data, lets the switch choose, then updates the active
  // child only (or every child when update-only-active is cleared).
  void update() override;
  // The active child alone, whatever its own visible flag says.
  void draw(IeRenderVU *renderer) override;
  virtual void selectActiveChild() {}

  // Below 0 gives -1; past the slots gives the last slot.
  void setActiveChild(int i);
  int activeChild() const { return m_activeChild; }
  void setUpdateOnlyActive(bool only) { m_updateOnlyActive = only; }
  bool updateOnlyActive() const { return m_updateOnlyActive != 0; }

 protected:
  IeNode *activeNode() const { return childAt(m_activeChild); }

  int32_t m_activeChild = -1;
  int32_t m_updateOnlyActive = 1;
};

// A switch that follows another switch's choice, clamped to its own slots.
class IeSlaveSwitch : public IeSwitch {
 public:
  explicit IeSlaveSwitch(IeSwitch *master) : m_master(master) {}

  IeNode *clone() const override;
  void selectActiveChild() override;
  IeSwitch *master() const { return m_master; }
  void setMaster(IeSwitch *master) { m_master = master; }

 private:
  IeSwitch *m_master;  // not owned
};

struct IeLODRange {
  float min = 0.0f, max = 0.0f;
};

// Chooses its child by distance to the active camera: range i, [min, max),
// selects child i.
class IeLODSwitch : public IeSwitch {
 public:
  IeLODSwitch() = default;

  IeNode *clone() const override;
  void copyMembers(const IeLODSwitch *src);
  // The distance is the camera-space depth plus, in front of the camera, the
  // absolute horizontal screen position (-1 left edge to 1 right edge).
  void selectActiveChild() override;

  // Appends, or first pads with empty {0, 0} ranges up to i; negative i does
  // nothing.
  void setRange(int i, float min, float max);
  // Range i, or null past the ranges.
  IeLODRange *range(int i);
  int rangeCount() const { return int(m_ranges.size()); }

 private:
  std::vector<IeLODRange> m_ranges;
};
