// The viewer of one courtside photographer; the photographers' bodies and looks come with their
// presentation.
#pragma once

#include "game/viewer/BaseViewer.h"

class Package;
class PhotogModel;

class PhotogViewer : public KinematicsViewer {
 public:
  // (model, kind: 0 and 1 the two cameras, 2 and 3 the two stills)
  PhotogViewer(PhotogModel *model, int kind) : m_model(model), m_kind(kind) {}
  void Update() override {}
  void Draw() override {}

  // The photographers' shared package, opened and closed around their loading.
  static void LoadData() {}
  static void UnloadData() {}
  // The shared package while it is open, else null.
  static Package *GetPhotogData() { return nullptr; }

  PhotogModel *m_model;
  int32_t m_kind;
};
