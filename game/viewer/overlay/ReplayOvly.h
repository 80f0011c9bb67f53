// The replay bar and the free-throw bar. So far a bar keeps its label, flags and position and counts
// its draws; how it looks comes with the replay control's work.
#pragma once

#include <string>

class IeRenderGS;

class ReplayOvly {
 public:
  enum Kind { KindReplay = 0, KindFreeThrow = 1 };
  ReplayOvly(Kind kind, const char *label) : m_kind(kind), m_label(label ? label : "") {}

  void setLabel(const char *label) { m_label = label ? label : ""; }
  void enable() { m_enabled = true; }
  void disable() { m_enabled = false; }
  void minimise(bool on) { m_minimised = on; }
  void setPosition(float fraction) { m_position = fraction; }
  // Nothing while disabled.
  void draw(IeRenderGS *, int width, int height) {
    (void)width, (void)height;
    if (m_enabled) ++m_draws;
  }

  Kind m_kind;
  std::string m_label;
  bool m_enabled = false;
  bool m_minimised = false;
  float m_position = 0.0f;
  int m_draws = 0;
};
