// Restart of the I/O processor with a replacement kernel image, and the wait for it.
//
// A restart unloads every module and runs the reboot hooks (remote-call servers and bindings are
// gone). The image must be a file on the disc; a missing image stops the program with a message, since
// the console would retry for ever.
//
// Faults ("iop" area): "reboot fail N" makes the next N restarts fail, "sync fail N" the next N waits.
#pragma once

// Non-zero when the restart was started.
int sceSifRebootIop(const char *image);
// Non-zero once the restarted processor answers.
int sceSifSyncIop();
// Brings up the I/O processor's heap service.
int sceSifInitIopHeap();

namespace iop {

using RebootHook = void (*)();
// Called after every successful restart (in the order of registration).
void onReboot(RebootHook hook);

}  // namespace iop
