// The virtual disc: a folder of the PC stands for the disc in the drive ("cdrom0:"), and another for
// the development host ("host:").
//
// At mount the disc folder is walked and every regular file inside it is laid out on 2048-byte
// sectors, in sorted path order, from sector kFirstFileSector upward: each file takes its size rounded
// up to whole sectors (at least one), followed by one empty gap sector. Sector 0 is never a file, so a
// found sector of 0 reliably means "not on the disc", and the gap makes a read past a file's end see
// zeros rather than the next file.
//
// Device paths are the console's ("cdrom0:\HOOPDEMO\GAMEDATA\MODULES\PADMAN.IRX;1"): the version
// suffix is dropped, either slash separates components, each component matches exactly first and then
// without regard to case (disc names are upper case). "." and ".." components are refused, and a path
// never resolves outside its folder. Everything is read-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iop {

constexpr uint32_t kSectorSize = 2048;
constexpr uint32_t kFirstFileSector = 1000;

struct DiscFile {
  std::string rel;       // path below the disc folder, '/'-separated, as spelled on the PC
  std::string hostPath;  // absolute path on the PC
  uint32_t lsn = 0;      // first sector
  uint32_t size = 0;     // bytes
  uint32_t sectors() const { return size ? (size + kSectorSize - 1) / kSectorSize : 1; }
};

enum class Device { None, Disc, Host };

// A console device path split into its device and the components below it (version suffix removed).
// False (with an empty result) for an unknown device or a "."/".." component.
struct DevicePath {
  Device device = Device::None;
  std::vector<std::string> parts;
};
bool parseDevicePath(const char *path, DevicePath &out);
// Splits a path below a device ("\HOOPDEMO\GAMEDATA\X.DAT;1") into components.
bool splitDiscPath(const char *path, std::vector<std::string> &parts);

class VirtualDisc {
 public:
  // Walks the folder; a missing folder gives an empty disc.
  void mount(const std::string &root);
  const std::string &root() const { return m_root; }

  // The file at these components, or nullptr.
  const DiscFile *find(const std::vector<std::string> &parts) const;
  // The file that holds this sector, or nullptr (a gap or beyond the last file).
  const DiscFile *fileAt(uint32_t lsn) const;
  // One past the last sector of the disc (the last file's gap included).
  uint32_t sectorCount() const { return m_end; }
  const std::vector<DiscFile> &files() const { return m_files; }

  // Copies whole sectors; gaps read as zeros. False when the range passes the end of the disc or a
  // file cannot be read.
  bool readSectors(uint32_t lsn, uint32_t count, void *dst) const;

 private:
  std::string m_root;
  std::vector<DiscFile> m_files;  // sorted by path, so by lsn too
  uint32_t m_end = kFirstFileSector;
};

// The disc in the drive: the folder of the settings (--disc), mounted on first use and again whenever
// that setting has changed.
VirtualDisc &disc();
// Mounts the disc folder again (a test that has written new files into it).
void remountDisc();

// The PC path of a console path on either device, or an empty string (missing, unsafe, unknown device).
std::string resolveDevicePath(const char *path);

// True when a fault directive "cd missing PATH" names this disc file (PATH from the disc root,
// "\HOOPDEMO\GAMEDATA\X.DAT", or below the data folder, "X.DAT"; either slash; any case).
bool discFileHidden(const DiscFile &f);
// The file's path in the console's spelling below the disc root: "\HOOPDEMO\GAMEDATA\DATAGAME\X.DAT".
std::string consoleSpelling(const DiscFile &f);

}  // namespace iop
