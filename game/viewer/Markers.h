// The marker set each computer player's AI carries: built empty, never filled, read or drawn.
#pragma once
#include <cstdint>

class IeRenderGS;

class Markers {
 public:
  Markers();

  IeRenderGS *m_renderer;  // the renderer it would draw with
  int32_t m_reserved = 0;
  int32_t m_slots[4] = {};
  uint32_t m_color;  // white with the GS full alpha 0x80
  int32_t m_count = 0;
};
