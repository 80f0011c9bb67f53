#pragma once

#include <string>

// Whether a file name taken from a data file stays inside the data root when
// it is put after the root: no device or drive (":"), no leading separator and
// no ".." component. Names in model files come from user-writable folders on a
// PC, so the readers refuse any other name before it becomes a path.
inline bool ieNameInsideDataRoot(const std::string &name) {
  if (name.empty() || name.find(':') != std::string::npos || name[0] == '/' || name[0] == '\\') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}
