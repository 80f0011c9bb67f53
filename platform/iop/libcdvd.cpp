/*
 * Simulates the disc drive with one shared Drive record. sceCdRead only notes the request;
 * pollDrive, called through a poll hook, counts it down, and finishRead then copies the sectors.
 * The caller's buffer must therefore stay valid until sceCdSync returns 0. One read runs at a
 * time, and its outcome stays in the record for sceCdGetError.
 */
#include "platform/iop/libcdvd.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/faults.h"
#include "platform/host/poll.h"
#include "platform/host/trace.h"
#include "platform/iop/vdisc.h"

namespace {

struct Drive {
  bool hooked = false;
  bool busy = false;
  bool failing = false;   // the running read ends in a drive error
  uint64_t pollsLeft = 0;
  uint32_t lsn = 0, sectors = 0;
  void *buf = nullptr;
  int error = SCECdErNO;
  bool readyDelayUsed = false;
};

Drive s_drive;

void finishRead() {
  Drive &d = s_drive;
  d.busy = false;
  // An injected error is tested first, so the buffer is left untouched in that case.
  if (d.failing || !iop::disc().readSectors(d.lsn, d.sectors, d.buf)) {
    d.error = SCECdErREAD;
    host::trace("cd: read %u+%u failed", d.lsn, d.sectors);
  } else {
    d.error = SCECdErNO;
  }
}

void pollDrive(void *) {
  Drive &d = s_drive;
  if (!d.busy) return;
  // A latency of 0 or 1 finishes on the first poll, 3 on the third.
  if (d.pollsLeft > 0) --d.pollsLeft;
  if (d.pollsLeft == 0) finishRead();
}

void hookDrive() {
  // A second registration would count the latency down twice per poll.
  if (!s_drive.hooked) {
    s_drive.hooked = true;
    host::addPollHook(pollDrive, nullptr);
  }
}

// "read-refuse N" for any read, or "read-refuse PATH N" for a read that starts inside that file.
bool refused(uint32_t lsn) {
  if (host::faults().take("cd", {"read-refuse"})) return true;
  const iop::DiscFile *f = iop::disc().fileAt(lsn);
  if (!f) return false;
  std::string full = iop::consoleSpelling(*f);
  std::string below = full;
  // Below the data folder too: the directive may name "DATAFE\LOADGM.TEX".
  for (int skip = 0; skip < 3; ++skip) {
    if (host::faults().take("cd", {"read-refuse", below})) return true;
    // Searching from 1 steps over a leading backslash: \A\B\C.TEX is tried whole, then as B\C.TEX,
    // then as C.TEX.
    size_t next = below.find('\\', 1);
    if (next == std::string::npos) break;
    below = below.substr(next + 1);
  }
  return false;
}

}  // namespace

int sceCdInit(int mode) {
  host::trace("sceCdInit(%d) -> 1", mode);
  return 1;
}

int sceCdMmode(int media) {
  host::trace("sceCdMmode(%d) -> 1", media);
  return 1;
}

int sceCdDiskReady(int mode) {
  // Only a call with mode 0 uses up the delay; until then mode 1 answers not ready while a delay
  // is set.
  uint64_t delay = s_drive.readyDelayUsed ? 0 : host::faults().value("cd", {"ready-delay"}, 0);
  if (mode == 0) {
    s_drive.readyDelayUsed = true;
    for (uint64_t i = 0; i < delay; ++i) host::pollDevices();
    host::trace("sceCdDiskReady(0) -> %d", SCECdComplete);
    return SCECdComplete;
  }
  int r = delay ? SCECdNotReady : SCECdComplete;
  host::trace("sceCdDiskReady(%d) -> %d", mode, r);
  return r;
}

int sceCdSearchFile(sceCdlFILE *file, const char *name) {
  std::vector<std::string> parts;
  const iop::DiscFile *f = nullptr;
  if (file && iop::splitDiscPath(name, parts)) f = iop::disc().find(parts);
  // A hidden file gets the same answer as one that does not exist.
  if (f && iop::discFileHidden(*f)) f = nullptr;
  if (!f) {
    host::trace("sceCdSearchFile(%s) -> 0", name ? name : "(null)");
    return 0;
  }
  file->lsn = f->lsn;
  file->size = f->size;
  std::memset(file->name, 0, sizeof file->name);
  // One byte less than the field, which was zeroed above, so a name over 15 characters is cut but
  // still terminated.
  std::strncpy(file->name, parts.back().c_str(), sizeof file->name - 1);
  std::memset(file->date, 0, sizeof file->date);
  host::trace("sceCdSearchFile(%s) -> 1 lsn=%u size=%u", name, f->lsn, f->size);
  return 1;
}

int sceCdRead(uint32_t lsn, uint32_t sectors, void *buf, sceCdRMode *mode) {
  hookDrive();
  Drive &d = s_drive;
  int tries = mode ? mode->trycount : -1, spin = mode ? mode->spindlctrl : -1, pat = mode ? mode->datapattern : -1;
  // refused comes last, so a call rejected for a running read or a null buffer uses up no fault. A
  // refusal leaves the previous read's error in place.
  if (d.busy || !buf || refused(lsn)) {
    host::trace("sceCdRead(%u, %u, mode %d/%d/%d) -> 0", lsn, sectors, tries, spin, pat);
    return 0;
  }
  d.busy = true;
  d.failing = host::faults().take("cd", {"read-error"});
  d.lsn = lsn;
  d.sectors = sectors;
  d.buf = buf;
  d.pollsLeft = host::faults().value("cd", {"read-latency"}, 0);
  host::trace("sceCdRead(%u, %u, mode %d/%d/%d) -> 1", lsn, sectors, tries, spin, pat);
  return 1;
}

int sceCdSync(int mode) {
  hookDrive();
  if (mode == 0) {
    while (s_drive.busy) host::pollDevices();
    return 0;
  }
  // Polling before answering lets a caller that loops on mode 1 make progress; a read without
  // latency is already finished at the first call.
  host::pollDevices();
  return s_drive.busy ? 1 : 0;
}

int sceCdGetError() { return s_drive.error; }

namespace iop {

void cdReset() {
  // The poll hook stays registered across the reset, so the flag must survive or hookDrive would
  // add it again. A running read is dropped without writing to its buffer.
  bool hooked = s_drive.hooked;
  s_drive = Drive{};
  s_drive.hooked = hooked;
}

}  // namespace iop
