// The viewer of one group of courtside bystanders; their models come with their presentation.
#pragma once

#include "game/viewer/BaseViewer.h"

class Package;

class BystanderViewer : public BaseViewer {
 public:
  explicit BystanderViewer(int index) : m_index(index) {}
  // Loads from the photographers' package, or from the bystanders' own buffer when null.
  bool Init() override { return BaseViewer::Init(); }
  bool Init(Package *photogData) { return Init(); }
  void Update() override {}
  void Draw() override {}
  // Which of the group's copies are in view this frame.
  void Cull() {}

  static void LoadData() {}
  static void UnloadData() {}
  static void InitCache() {}

  int32_t m_index;
};
