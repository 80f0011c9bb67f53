#pragma once

#include <cstdint>

// The game's one pseudo-random generator: a 32-bit linear congruential
// generator whose results are the state itself (or its remainder).
class t_Random {
 public:
  t_Random() { Init(); }

  // Seeds from the cycle counter, takes one step and hands that value to
  // srand, so the runtime library's generator is re-seeded too.
  void Init();
  void Update() { m_x = m_x * 1664525u + 1013904223u; }
  int Get() {
    Update();
    return int(m_x);
  }
  // One step, x mod n (n = 0 counts as 1).
  unsigned int Get(unsigned int n) {
    Update();
    return GetLast(n);
  }
  unsigned int GetLast(unsigned int n) const { return n ? m_x % n : 0; }
  // False for p < 0 without a step; otherwise one step and Get(100) < p.
  bool Percent(int p) {
    if (p < 0) return false;
    return Get(100u) < unsigned(p);
  }
  bool PercentLast(int p) const {
    if (p < 0) return false;
    return GetLast(100u) < unsigned(p);
  }

  uint32_t GetState() const { return m_x; }
  void SetState(uint32_t x) { m_x = x; }

 private:
  uint32_t m_x = 0;
};

extern t_Random Random;

// Walks n entries so that none repeats before all have been used.
struct RandCycle {
  int16_t m_length = 0;
  int16_t m_current = 0;
  int16_t m_step = 1;

  // Draws the direction, then the start index, from Random.
  void Init(int n);
  // The next index; the start index itself comes last, after n calls. An
  // empty cycle returns 0.
  int GetNext();
};
