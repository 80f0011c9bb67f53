// The steps the game viewer takes in loading, updating and drawing, recorded as "<the call as
// written>" (with " [i]" for a child of a group) while a recorder is installed, so that the fixed
// order in which the scene is built and drawn can be checked. Nothing is recorded otherwise.
#pragma once

#include <string>
#include <vector>

namespace viewersteps {

inline std::vector<std::string> *g_recorder = nullptr;

inline void record(const char *call, int index) {
  if (index < 0)
    g_recorder->emplace_back(call);
  else
    g_recorder->emplace_back(std::string(call) + " [" + std::to_string(index) + "]");
}

}  // namespace viewersteps

#define VIEWER_STEP(call)                                              \
  do {                                                                 \
    if (viewersteps::g_recorder) viewersteps::record(#call, -1);       \
    call;                                                              \
  } while (0)

#define VIEWER_STEP_AT(index, call)                                        \
  do {                                                                     \
    if (viewersteps::g_recorder) viewersteps::record(#call, int(index));   \
    call;                                                                  \
  } while (0)
