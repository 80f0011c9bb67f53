/*
 * Seeds the shared generator and steps indices around a ring in a random direction.
 */
#include "libraries/utilities/ul_rand.h"

#include <cstdlib>

#include "platform/ee/kernel.h"

t_Random Random;

void t_Random::Init() {
  m_x = ee::readCycleCounter();
  std::srand(unsigned(Get()));
}

void RandCycle::Init(int n) {
  m_length = int16_t(n);
  m_step = int16_t(int(Random.Get(2u)) * 2 - 1);
  m_current = int16_t(Random.Get(unsigned(n)));
}

int RandCycle::GetNext() {
  int n = m_length;
  if (n <= 0) return 0;
  // Adding n keeps the remainder non-negative: 0 stepping by -1 with n 5 gives 4.
  m_current = int16_t((m_current + n + m_step) % n);
  return m_current;
}
