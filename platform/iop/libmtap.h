// The multitap library's calls. Ports 0 and 1 are the controller ports (a multitap there gives slots
// 1..3); port 2 is accepted and does nothing, as no memory-card multitap is used.
#pragma once

int sceMtapInit();
int sceMtapPortOpen(int port);
int sceMtapPortClose(int port);
// 1 while a multitap is attached to the (opened) port, else 0.
int sceMtapGetConnection(int port);
