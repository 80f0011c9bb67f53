// Every step the shell takes in the start-up, the per-match reset, the frame and the shut-down is one
// trace line, "shell <the call as written>", so a trace shows the order in which the game is driven.
#pragma once

#include "platform/host/trace.h"

#define SHELL_STEP(call)                                        \
  do {                                                          \
    if (host::traceEnabled()) host::trace("shell %s", #call);    \
    call;                                                       \
  } while (0)
