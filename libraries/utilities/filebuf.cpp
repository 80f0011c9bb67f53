#include "libraries/utilities/filebuf.h"

#include <string>

namespace {
std::string &root() {
  static std::string s_root = "host:";
  return s_root;
}
}  // namespace

void FileBuf::SetFileSysRoot(const char *r) { root() = r ? r : ""; }
const char *FileBuf::GetFileSysRoot() { return root().c_str(); }
void FileBuf::SetupGameFileSectors() {}
