// The file calls of the I/O processor's file system, for the disc ("cdrom0:") and the development
// host ("host:"), over the folders of platform/iop/vdisc.h. Only read-only opens are served.
//
// Faults ("file" area): "open-fail N" makes the next N opens fail, "short-read N" makes the next N
// reads return half of what was asked.
#pragma once

constexpr int SCE_RDONLY = 0x0001;
constexpr int SCE_WRONLY = 0x0002;
constexpr int SCE_RDWR = 0x0003;

constexpr int SCE_SEEK_SET = 0;
constexpr int SCE_SEEK_CUR = 1;
constexpr int SCE_SEEK_END = 2;

// A descriptor (>= 0), or a negative error.
int sceOpen(const char *name, int flags, ...);
int sceClose(int fd);
// Bytes read (0 at the end), or a negative error.
int sceRead(int fd, void *buf, int nbyte);
// The new position, or a negative error.
int sceLseek(int fd, int offset, int whence);
// Closes every descriptor of the file system.
int sceFsReset();
