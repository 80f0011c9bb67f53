/*
 * Turns a folder into a table of files with sector numbers and answers two kinds of question from
 * it: which bytes lie at a sector, and which PC file a console path means. Mounting fills the
 * table; sector reads search it by position and disc path lookups by spelling, while host paths
 * bypass it and walk the live folder. The one shared disc compares its root with the settings on
 * each access and rebuilds the table when they differ. A DiscFile pointer taken from it therefore
 * holds only until the next mount.
 */
#include "platform/iop/vdisc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/faults.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace fs = std::filesystem;

namespace iop {
namespace {

std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string joined(const std::vector<std::string> &parts) {
  std::string out;
  for (const std::string &p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

// True when child lies inside (or is) the folder base; both canonical.
bool inside(const fs::path &base, const fs::path &child) {
  auto b = base.begin(), c = child.begin();
  for (; b != base.end(); ++b, ++c)
    if (c == child.end() || *b != *c) return false;
  return true;
}

// Reads [offset, offset + n) of a file; short at its end.
bool readRange(const std::string &path, uint64_t offset, size_t n, uint8_t *dst) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, dst + got, n - got, off_t(offset + got));
    if (r < 0) {
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    got += size_t(r);
  }
  ::close(fd);
  // readSectors asks for whole sectors, so the tail past the end is zeroed: a 5000-byte file fills
  // 3 sectors, 6144 bytes, and the last 1144 come out as zeros.
  std::memset(dst + got, 0, n - got);
  return true;
}

// Resolves components under a folder of the PC one at a time: exact name first, then any case.
std::string resolveUnder(const std::string &root, const std::vector<std::string> &parts) {
  std::error_code ec;
  fs::path base = fs::canonical(root.empty() ? "." : root, ec);
  if (ec) return {};
  fs::path at = base;
  for (const std::string &part : parts) {
    fs::path next = at / part;
    // symlink_status does not follow a link, so a dangling one counts as present here and fails at
    // the canonical call below.
    if (!fs::exists(fs::symlink_status(next, ec))) {
      next.clear();
      std::string want = upper(part);
      for (const fs::directory_entry &e : fs::directory_iterator(at, ec)) {
        if (upper(e.path().filename().string()) == want) {
          next = e.path();
          break;
        }
      }
      if (next.empty()) return {};
    }
    at = next;
  }
  fs::path real = fs::canonical(at, ec);
  // Links were followed on the way down, so only the canonical result shows whether the path has
  // left the folder.
  if (ec || !inside(base, real) || !fs::is_regular_file(real, ec)) return {};
  return real.string();
}

}  // namespace

bool splitDiscPath(const char *path, std::vector<std::string> &parts) {
  parts.clear();
  if (!path) return false;
  std::string cur;
  auto flush = [&]() -> bool {
    if (cur.empty()) return true;
    if (cur == "." || cur == "..") return false;
    parts.push_back(cur);
    cur.clear();
    return true;
  };
  for (const char *p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!flush()) return false;
    } else {
      cur += *p;
    }
  }
  if (!flush()) return false;
  // The version suffix of the last component (";1").
  if (!parts.empty()) {
    std::string &last = parts.back();
    size_t semi = last.rfind(';');
    if (semi != std::string::npos) last.erase(semi);
    // Checked again because "..;1" passes flush as an ordinary name and becomes ".." only once the
    // suffix is gone.
    if (last.empty() || last == "." || last == "..") return false;
  }
  return !parts.empty();
}

bool parseDevicePath(const char *path, DevicePath &out) {
  out = DevicePath{};
  if (!path) return false;
  const char *colon = std::strchr(path, ':');
  if (!colon) return false;
  std::string dev(path, size_t(colon - path));
  Device d = Device::None;
  if (dev == "cdrom0" || dev == "cdrom") d = Device::Disc;
  else if (dev == "host" || dev == "host0") d = Device::Host;
  if (d == Device::None || !splitDiscPath(colon + 1, out.parts)) {
    out.parts.clear();
    return false;
  }
  out.device = d;
  return true;
}

void VirtualDisc::mount(const std::string &root) {
  m_root = root;
  m_files.clear();
  m_end = kFirstFileSector;
  std::error_code ec;
  fs::path base = fs::canonical(root.empty() ? "." : root, ec);
  if (ec) {
    host::trace("vdisc: mount %s: no such folder", root.c_str());
    return;
  }
  // Directory symlinks are not followed; a file whose real path leaves the folder is not on the disc.
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // A separate code for each file: the loop stops on ec, so one unreadable file must not set it.
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    fs::path real = fs::canonical(it->path(), e2);
    if (e2 || !inside(base, real)) continue;
    DiscFile f;
    f.rel = fs::relative(it->path(), base, e2).generic_string();
    f.hostPath = real.string();
    uintmax_t sz = fs::file_size(real, e2);
    if (e2 || sz > 0xFFFFFFFFull) continue;
    f.size = uint32_t(sz);
    m_files.push_back(std::move(f));
  }
  // Directory order is unspecified; sorting makes the sector numbers repeatable for the same
  // files, and fileAt needs them ascending.
  std::sort(m_files.begin(), m_files.end(), [](const DiscFile &a, const DiscFile &b) { return a.rel < b.rel; });
  uint32_t lsn = kFirstFileSector;
  for (DiscFile &f : m_files) {
    f.lsn = lsn;
    // The extra sector is the gap: a 5000-byte first file takes 1000 to 1002, 1003 stays empty and
    // the next file starts at 1004.
    lsn += f.sectors() + 1;
  }
  m_end = lsn;
  host::trace("vdisc: mount %s: %zu files, %u sectors", root.c_str(), m_files.size(), m_end);
  if (host::traceEnabled())
    for (const DiscFile &f : m_files) host::trace("vdisc: %8u %8u %s", f.lsn, f.size, f.rel.c_str());
}

const DiscFile *VirtualDisc::find(const std::vector<std::string> &parts) const {
  std::string want = joined(parts);
  for (const DiscFile &f : m_files)
    if (f.rel == want) return &f;
  // Reached only when the whole table holds no exact match, so a file spelled as asked wins over a
  // case variant sorted before it.
  std::string folded = upper(want);
  for (const DiscFile &f : m_files)
    if (upper(f.rel) == folded) return &f;
  return nullptr;
}

const DiscFile *VirtualDisc::fileAt(uint32_t lsn) const {
  auto it = std::upper_bound(m_files.begin(), m_files.end(), lsn,
                             [](uint32_t s, const DiscFile &f) { return s < f.lsn; });
  // The search gives the first file starting beyond lsn, so the candidate is the one before. With
  // files at 1000 (3 sectors) and 1004, sector 1003 steps back to the first and fails 1003 < 1003,
  // hence a gap.
  if (it == m_files.begin()) return nullptr;
  --it;
  return (lsn < it->lsn + it->sectors()) ? &*it : nullptr;
}

bool VirtualDisc::readSectors(uint32_t lsn, uint32_t count, void *dst) const {
  // Summed in 64 bits so that a large count cannot wrap past the check; the 32-bit end below then
  // fits.
  if (uint64_t(lsn) + count > m_end) return false;
  uint8_t *out = static_cast<uint8_t *>(dst);
  uint32_t s = lsn, end = lsn + count;
  while (s < end) {
    const DiscFile *f = fileAt(s);
    if (!f) {
      std::memset(out, 0, kSectorSize);
      out += kSectorSize;
      ++s;
      continue;
    }
    // The run of sectors inside this file, read in one go.
    uint32_t run = std::min(end, f->lsn + f->sectors()) - s;
    if (!readRange(f->hostPath, uint64_t(s - f->lsn) * kSectorSize, size_t(run) * kSectorSize, out)) return false;
    out += size_t(run) * kSectorSize;
    s += run;
  }
  return true;
}

VirtualDisc &disc() {
  static VirtualDisc d;
  static bool mounted = false;
  const std::string &root = host::settings().disc;
  // The flag is needed because an empty setting equals the root of a disc that was never mounted.
  if (!mounted || d.root() != root) {
    mounted = true;
    d.mount(root);
  }
  return d;
}

void remountDisc() { disc().mount(host::settings().disc); }

std::string resolveDevicePath(const char *path) {
  DevicePath dp;
  if (!parseDevicePath(path, dp)) return {};
  if (dp.device == Device::Disc) {
    const DiscFile *f = disc().find(dp.parts);
    return (f && !discFileHidden(*f)) ? f->hostPath : std::string();
  }
  return resolveUnder(host::settings().hostRoot, dp.parts);
}

bool discFileHidden(const DiscFile &f) {
  std::string rel = upper(f.rel);
  for (const host::FaultDirective &d : host::faults().directives()) {
    if (d.area != "cd" || d.words.size() != 2 || d.words[0] != "missing") continue;
    std::vector<std::string> parts;
    if (!splitDiscPath(d.words[1].c_str(), parts)) continue;
    std::string want = upper(joined(parts));
    // A shorter path matches only at a slash: "X.DAT" hits "GAMEDATA/X.DAT" but not
    // "GAMEDATA/AX.DAT". The strict size test keeps the index of that slash in range.
    if (rel == want || (rel.size() > want.size() && rel.compare(rel.size() - want.size(), want.size(), want) == 0 &&
                        rel[rel.size() - want.size() - 1] == '/'))
      return true;
  }
  return false;
}

std::string consoleSpelling(const DiscFile &f) {
  std::string out = "\\" + f.rel;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

}  // namespace iop
