// A whole data file, or a byte range of one, in memory with a read cursor.
//
// A buffer owns its memory only when m_owned is set: the memory then came from the pool
// (SimpleMemAllocator) and destroying the buffer releases it, and with it every pool block taken after
// it. Detach hands the memory to the caller instead. A buffer is moved, never copied, so that no
// block is released twice.
//
// Reads by sector go through the sound driver's stream-safe read, so that loading never disturbs sound
// streaming; the disc file map translates the sectors of the layout the data-file table was made for
// into the sectors where the files really lie.
#pragma once
#include <string>

#include "libraries/utilities/filepath.h"

class Package;

class FileBuf {
 public:
  enum SeekType { SeekStart = 0, SeekCursor = 1, SeekEnd = 2 };

  FileBuf() = default;
  // Over memory the caller keeps owning; the cursor at data.
  FileBuf(char *data, unsigned int size);
  // The whole file root + path, through the file system.
  explicit FileBuf(const std::string &path);
  // A file inside a loaded package (not owned); empty when the package has no such file. By name,
  // the last entry of that name.
  FileBuf(const Package *package, const char *name);
  FileBuf(const Package *package, int index);
  // Whatever the locator names, whole.
  explicit FileBuf(const FilePath &path);
  // Only bytes offset .. offset + length - 1 of it.
  FileBuf(const FilePath &path, unsigned int offset, unsigned int length);
  ~FileBuf();

  FileBuf(const FileBuf &) = delete;
  FileBuf &operator=(const FileBuf &) = delete;
  FileBuf(FileBuf &&other) noexcept;
  FileBuf &operator=(FileBuf &&other) noexcept;

  bool Opened() const { return m_cursor != nullptr; }
  // Copies up to n bytes from the cursor and advances it; the count copied.
  int Read(void *dst, int n);
  // Moves the cursor relative to the start, the cursor or the end, clamped to the data; null (and no
  // move) for an unknown origin or an unopened buffer.
  char *Seek(int offset, SeekType from);
  // The caller keeps the memory from now on.
  char *Detach();

  // File-system reads (whole, or a range) and the disc read by sector; they fill this buffer, into
  // the memory it already has (of at least the size needed) or into a new pool block.
  void Open(const std::string &path);
  void Open(const std::string &path, unsigned int offset, unsigned int length);
  void Open(unsigned int sector, unsigned int bytes);

  static void SetFileSysRoot(const char *root);
  static const char *GetFileSysRoot();
  // Looks every file of the disc file map up on the disc.
  static void SetupGameFileSectors();
  // The found sector of the first map entry whose key sector is key; 0 when no entry has that key.
  static unsigned long GetNewGameFileSector(unsigned long key);

  char *m_data = nullptr;    // the bytes held; null when nothing is held
  char *m_cursor = nullptr;  // the next byte to read; null when the buffer is not open
  unsigned int m_size = 0;   // bytes held (before a read into given memory: its capacity)
  int m_owned = 0;           // 1 when m_data is a pool block this buffer releases

  static char s_root[128];

 private:
  void openRange(char *start, unsigned int size, unsigned int offset, unsigned int length);
  void openFile(const std::string &path, bool ranged, unsigned int offset, unsigned int length);
  // Memory for count bytes: the given memory when it is large enough, else (when none is given) a new
  // pool block. False when neither.
  bool takeMemory(unsigned int count, const std::string &what);
  void release();
  void declare();
};
