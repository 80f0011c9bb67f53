#include "platform/iop/sifrpc.h"

#include "platform/host/trace.h"

void sceSifInitRpc(unsigned int mode) { host::trace("sceSifInitRpc(%u)", mode); }
