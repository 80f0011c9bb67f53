// A disc folder of the test's own, standing for the disc for as long as the object lives.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/memalloc.h"
#include "platform/ee/arena.h"
#include "platform/host/faults.h"
#include "platform/host/settings.h"
#include "platform/iop/libcdvd.h"
#include "platform/iop/vdisc.h"

namespace testdisc {

inline std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i % 251);
  return b;
}

// A folder standing for the disc while the object lives, with the faults cleared, the drive idle, the
// pool empty and the system's data root set.
class DiscInUse {
 public:
  explicit DiscInUse(const std::string &root) : m_oldDisc(host::settings().disc) {
    host::mutableSettings().disc = root;
    host::faults().clear();
    iop::cdReset();
    iop::remountDisc();
    SimpleMemAllocator::Init(ee::arenaBase() + ee::kPoolStartAddr);
    FileBuf::SetFileSysRoot("cdrom0:\\HOOPDEMO\\GAMEDATA\\");
  }
  ~DiscInUse() {
    host::faults().clear();
    host::mutableSettings().disc = m_oldDisc;
  }
  DiscInUse(const DiscInUse &) = delete;
  DiscInUse &operator=(const DiscInUse &) = delete;

 private:
  std::string m_oldDisc;
};

inline std::string makeTempFolder() {
  char tmpl[] = "/tmp/hoop-disc-XXXXXX";
  return mkdtemp(tmpl);
}

// A disc folder of the test's own, removed afterwards.
class TempDisc {
 public:
  TempDisc() : m_root(makeTempFolder()), m_use(m_root) {}
  ~TempDisc() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }

  const std::string &root() const { return m_root; }
  // Writes a file below the disc root ('/' separators) and mounts the disc again.
  void write(const std::string &rel, const std::vector<uint8_t> &bytes) {
    std::filesystem::path p = std::filesystem::path(m_root) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    iop::remountDisc();
  }
  // The same below the data folder.
  void writeData(const std::string &rel, const std::vector<uint8_t> &bytes) { write("HOOPDEMO/GAMEDATA/" + rel, bytes); }

 private:
  std::string m_root;
  DiscInUse m_use;
};

}  // namespace testdisc
