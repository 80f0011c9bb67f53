// Whole files read into memory. Interim: only the start-up calls, until the file layer is in.
#pragma once

class FileBuf {
 public:
  static void SetFileSysRoot(const char *root);
  static const char *GetFileSysRoot();
  // The disc sector of every file of the file map.
  static void SetupGameFileSectors();
};
