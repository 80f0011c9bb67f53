/*
 * Serves the console's file calls from host files. sceOpen resolves the device path, opens the
 * host file read-only and returns an index into s_fds as the descriptor; the other calls turn that
 * index back into the host's through hostFd. Errors are returned as negated errno values, and each
 * call traces its result.
 */
#include "platform/iop/fileio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/faults.h"
#include "platform/host/trace.h"
#include "platform/iop/vdisc.h"

namespace {

constexpr int kMaxFiles = 32;
int s_fds[kMaxFiles];  // host descriptor + 1; 0 for a free slot (static storage starts zeroed)

// Gives -1 for an index out of range or a free slot. Host descriptor 0 is stored as 1, so it is
// not mistaken for a free slot.
int hostFd(int fd) { return (fd >= 0 && fd < kMaxFiles && s_fds[fd]) ? s_fds[fd] - 1 : -1; }

}  // namespace

int sceOpen(const char *name, int flags, ...) {
  const char *shown = name ? name : "(null)";
  // The two low bits must be exactly SCE_RDONLY, so flags of 0 are refused too; higher bits are
  // ignored.
  if ((flags & SCE_RDWR) != SCE_RDONLY) {
    host::trace("sceOpen(%s, 0x%x) -> %d (read-only)", shown, flags, -EACCES);
    return -EACCES;
  }
  // Taken after the mode check, so an open refused for writing does not use up a fault.
  if (host::faults().take("file", {"open-fail"})) {
    host::trace("sceOpen(%s, 0x%x) -> %d (fault)", shown, flags, -EIO);
    return -EIO;
  }
  std::string path = iop::resolveDevicePath(name);
  int slot = -1;
  for (int i = 0; i < kMaxFiles && slot < 0; ++i)
    if (!s_fds[i]) slot = i;
  if (path.empty() || slot < 0) {
    // A path that does not resolve is reported even when the table is full as well.
    int err = path.empty() ? -ENOENT : -EMFILE;
    host::trace("sceOpen(%s, 0x%x) -> %d", shown, flags, err);
    return err;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    host::trace("sceOpen(%s, 0x%x) -> %d", shown, flags, -errno);
    return -errno;
  }
  s_fds[slot] = fd + 1;
  host::trace("sceOpen(%s, 0x%x) -> %d", shown, flags, slot);
  return slot;
}

int sceClose(int fd) {
  int h = hostFd(fd);
  if (h < 0) {
    host::trace("sceClose(%d) -> %d", fd, -EBADF);
    return -EBADF;
  }
  ::close(h);
  s_fds[fd] = 0;
  host::trace("sceClose(%d) -> 0", fd);
  return 0;
}

int sceRead(int fd, void *buf, int nbyte) {
  int h = hostFd(fd);
  // A null buffer is accepted only for a read of 0 bytes, which returns 0.
  if (h < 0 || nbyte < 0 || (!buf && nbyte)) {
    host::trace("sceRead(%d, %d) -> %d", fd, nbyte, h < 0 ? -EBADF : -EINVAL);
    return h < 0 ? -EBADF : -EINVAL;
  }
  // Integer division: 2048 gives at most 1024 bytes, and 1 gives 0, which looks like the end of
  // the file.
  int want = host::faults().take("file", {"short-read"}) ? nbyte / 2 : nbyte;
  int got = 0;
  // The host may return less than asked before the end, so it is asked again until the count is
  // met or a read gives 0.
  while (got < want) {
    ssize_t r = ::read(h, static_cast<char *>(buf) + got, size_t(want - got));
    if (r < 0) {
      if (errno == EINTR) continue;
      host::trace("sceRead(%d, %d) -> %d", fd, nbyte, -errno);
      return -errno;
    }
    if (r == 0) break;
    got += int(r);
  }
  host::trace("sceRead(%d, %d) -> %d", fd, nbyte, got);
  return got;
}

int sceLseek(int fd, int offset, int whence) {
  int h = hostFd(fd);
  int how = whence == SCE_SEEK_SET ? SEEK_SET : whence == SCE_SEEK_CUR ? SEEK_CUR : whence == SCE_SEEK_END ? SEEK_END : -1;
  if (h < 0 || how < 0) {
    host::trace("sceLseek(%d, %d, %d) -> %d", fd, offset, whence, h < 0 ? -EBADF : -EINVAL);
    return h < 0 ? -EBADF : -EINVAL;
  }
  off_t r = ::lseek(h, offset, how);
  // Positions past 2 GB do not fit the call's result.
  int out = (r < 0) ? -errno : (r > 0x7FFFFFFF) ? -EOVERFLOW : int(r);
  host::trace("sceLseek(%d, %d, %d) -> %d", fd, offset, whence, out);
  return out;
}

int sceFsReset() {
  for (int i = 0; i < kMaxFiles; ++i) {
    if (s_fds[i]) ::close(s_fds[i] - 1);
    s_fds[i] = 0;
  }
  host::trace("sceFsReset() -> 0");
  return 0;
}
