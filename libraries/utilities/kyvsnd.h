// The client of the sound driver on the I/O processor.
//
// The stream-safe disc read: every read by sector goes through here. Until the driver's streaming
// runs, the disc library is used directly; while it runs, the driver reads for the client so that
// the disc is never taken from under a stream.
#pragma once

struct sceCdRMode;

// 1 when the read was started, 0 when refused (a read is still running).
int snd_StreamSafeCdRead(unsigned int sector, unsigned int count, void *buffer, sceCdRMode *mode);
// Mode 0 waits for the running read and returns 0; mode 1 returns 1 while it runs, else 0.
int snd_StreamSafeCdSync(int mode);
// The error of the last finished read, 0 when it succeeded.
int snd_StreamSafeCdGetError();
