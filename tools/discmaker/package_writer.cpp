/*
 * Writes a package into one byte vector and reads one back. The writer fixes offsets in the table
 * before any file data exists, so its arithmetic and the later padding must round alike. The
 * reader checks each range and name before copying, and reports the first problem.
 */
#include "tools/discmaker/package_writer.h"

#include <cstdio>
#include <cstring>

namespace dm {

bool writePackage(const std::vector<PackageItem> &items, Bytes &out) {
  out.clear();
  put32(out, uint32_t(items.size()));
  // With two files the table ends at 4 + 88 = 92, so the first file starts at 96; if it holds 20
  // bytes, the second starts at 128.
  size_t at = 4 + kPackageEntryBytes * items.size();
  at = (at + 15) & ~size_t(15);
  for (size_t i = 0; i < items.size(); ++i) {
    const PackageItem &it = items[i];
    if (it.name.size() >= kPackageNameBytes) {
      std::fprintf(stderr, "discmaker: package file name %s is too long\n", it.name.c_str());
      return false;
    }
    put32(out, uint32_t(i));  // reserved: the entry's number
    put32(out, uint32_t(at));
    put32(out, uint32_t(it.bytes.size()));
    put32(out, 0);            // reserved
    putText(out, it.name, kPackageNameBytes);
    at = (at + it.bytes.size() + 15) & ~size_t(15);
  }
  for (const PackageItem &it : items) {
    // Must pad to the same 16 bytes as the offsets above, or the table would point beside the
    // data.
    padTo(out, 16);
    out.insert(out.end(), it.bytes.begin(), it.bytes.end());
  }
  return true;
}

bool readPackage(const Bytes &image, std::vector<PackageItem> &items, std::string &problem) {
  items.clear();
  if (image.size() < 4) {
    problem = "shorter than its file count";
    return false;
  }
  int32_t n = int32_t(get32(image, 0));
  if (n < 0 || uint64_t(n) * kPackageEntryBytes + 4 > image.size()) {
    problem = "file table of " + std::to_string(n) + " entries does not fit";
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    size_t e = 4 + size_t(i) * kPackageEntryBytes;
    // 64-bit values keep offset + size from wrapping past the check below.
    uint64_t offset = get32(image, e + 4), size = get32(image, e + 8);
    if (offset + size > image.size()) {
      problem = "file " + std::to_string(i) + " lies outside the package";
      return false;
    }
    const char *name = reinterpret_cast<const char *>(&image[e + 16]);
    // Checked first because building the string below reads up to the NUL.
    if (!std::memchr(name, 0, kPackageNameBytes)) {
      problem = "file " + std::to_string(i) + " has an unterminated name";
      return false;
    }
    items.push_back({name, Bytes(image.begin() + long(offset), image.begin() + long(offset + size))});
  }
  return true;
}

}  // namespace dm
