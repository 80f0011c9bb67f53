// Every step the game viewer takes in loading, updating and drawing is one trace line,
// "viewer <the call as written>" (with the child's index for the groups), so a trace shows the fixed
// order in which the scene is built and drawn.
#pragma once

#include "platform/host/trace.h"

#define VIEWER_STEP(call)                                        \
  do {                                                           \
    if (host::traceEnabled()) host::trace("viewer %s", #call);    \
    call;                                                        \
  } while (0)

#define VIEWER_STEP_AT(index, call)                                                \
  do {                                                                             \
    if (host::traceEnabled()) host::trace("viewer %s [%d]", #call, int(index));     \
    call;                                                                          \
  } while (0)
