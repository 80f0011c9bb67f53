#pragma once

#include <string>

#include "libraries/utilities/filepath.h"

class FileBuf;

// The opening that the model and animation readers share: both file kinds
// start with the 72-byte "IES1" header.
//
// A folder-and-name path is completed first: a name without "/" takes
// bareFolder when that is not empty, a name without "." takes the extension
// (folder and name keep the completed text). A name that would leave the
// data root opens nothing. Then the file is read, "loading <what>... <name>"
// (or "loading sector... <n>") printed, and its header checked. The result is
// the buffer standing on the first record, or null: nothing there (nothing
// printed), or no "IES1" header (notValid printed for named files).
FileBuf *ieOpenIesFile(const FilePath &path, const std::string &bareFolder, const char *extension, const char *what,
                       const char *notValid, std::string &folder, std::string &name);
