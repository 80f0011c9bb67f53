// The viewer of one table announcer; the announcers' bodies come with their presentation.
#pragma once

#include "game/viewer/BaseViewer.h"

class AnnouncerModel;

class AnnouncerViewer : public HumanViewer {
 public:
  AnnouncerViewer(AnnouncerModel *model, int type) : m_model(model), m_type(type) {}
  void Update() override {}
  void Draw() override {}
  void SetAnnouncer(int type) { m_type = type; }

  AnnouncerModel *m_model;
  int32_t m_type;
};
