#include "game/viewer/arena/ArenaViewer.h"

#include "game/viewer/arena/JumboViewer.h"

ArenaViewer::ArenaViewer() : m_jumboViewer(new JumboViewer()) { s_av = this; }

ArenaViewer::~ArenaViewer() {
  delete m_jumboViewer;
  if (s_av == this) s_av = nullptr;
}

void ArenaViewer::SetStadium(int arena, ArenaType type) {
  if (!s_av) return;
  s_av->m_arena = arena;
  s_av->m_arenaType = type;
  s_av->m_bFloorFirst = type == 3;
}

void ArenaViewer::SetCrowd(int offset, int attendance) {
  s_crowdNum = offset;
  s_attendance = attendance;
}
