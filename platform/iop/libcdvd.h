// The disc library: drive initialisation, media mode, readiness, the directory search and
// asynchronous sector reads, over the virtual disc (platform/iop/vdisc.h).
//
// A read is started by sceCdRead and completes after a number of polls (host::pollDevices; every
// sceCdSync is one), copying whole sectors into the caller's memory at completion.
//
// Faults ("cd" area): "read-refuse [PATH] N" refuses the next N reads (of that file), "read-error N"
// lets the next N reads start and then fail in the drive, "read-latency N" makes every read take N
// polls, "ready-delay N" keeps the drive busy for N polls of the first blocking readiness wait,
// "missing PATH" hides a file from the search and from the file calls.
#pragma once
#include <cstdint>

constexpr int SCECdCD = 1;
constexpr int SCECdDVD = 2;

// sceCdDiskReady results.
constexpr int SCECdComplete = 2;
constexpr int SCECdNotReady = 6;

// Read modes: spindle control and sector data pattern.
constexpr uint8_t SCECdSpinMax = 0;
constexpr uint8_t SCECdSpinNom = 1;
constexpr uint8_t SCECdSecS2048 = 0;

// sceCdGetError results.
constexpr int SCECdErNO = 0x00;
constexpr int SCECdErREAD = 0x30;

struct sceCdRMode {
  uint8_t trycount;     // retries of the drive
  uint8_t spindlctrl;   // spindle speed control
  uint8_t datapattern;  // sector size
  uint8_t pad;
};

struct sceCdlFILE {
  uint32_t lsn;   // first logical sector
  uint32_t size;  // bytes
  char name[16];
  uint8_t date[8];
};

int sceCdInit(int mode);
int sceCdMmode(int media);
// Mode 0 waits until the drive is ready; mode 1 answers at once.
int sceCdDiskReady(int mode);
// Finds "\DIR\NAME.EXT;1" below the disc root; 1 when found.
int sceCdSearchFile(sceCdlFILE *file, const char *name);
// Starts reading sectors into buf; 1 when the read was accepted, 0 when refused (a read is running).
int sceCdRead(uint32_t lsn, uint32_t sectors, void *buf, sceCdRMode *mode);
// Mode 0 waits for the running read and returns 0; mode 1 returns 1 while a read runs, else 0.
int sceCdSync(int mode);
// The drive's error of the last read (SCECdErNO when it succeeded).
int sceCdGetError();

namespace iop {
// Stops any running read and clears the drive state (test isolation).
void cdReset();
}  // namespace iop
