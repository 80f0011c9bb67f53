#pragma once

#include <cstdint>
#include <list>

#include "libraries/graphics/Object.h"

// The base of everything that changes over time: its owner calls act with the
// current time every frame. Times are seconds on whatever clock the owner
// passes; every call of one action must use the same clock.
class IeAction : private IeObject {
 public:
  enum State : int32_t { Halted = 0, Paused = 1, Running = 2 };

  IeAction() = default;
  // Frees the child list; the children themselves are not deleted.
  ~IeAction() override = default;

  // When running, every child action's act at the same time, in list order.
  // Subclasses do their work and then call this.
  virtual void act(float t);
  virtual void start(float t) { m_state = Running; }
  virtual void halt(float t) { m_state = Halted; }
  virtual void pause(float t) { m_state = Paused; }
  // No time is shifted: elapsed time is still measured from the recorded
  // start, so a resumed action jumps ahead by the length of its pause.
  virtual void resume(float t) { m_state = Running; }

  State state() const { return m_state; }
  bool running() const { return m_state == Running; }

 protected:
  std::list<IeAction *> m_children;  // not owned
  int32_t m_unused = 0;
  State m_state = Halted;
};
