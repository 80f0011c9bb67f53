// Remote procedure calls between the main processor and the I/O processor.
#pragma once

void sceSifInitRpc(unsigned int mode);
