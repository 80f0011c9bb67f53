// The photo manager over any photo package: every player's photo unpacks into its slot without
// reading outside the package, and everything the manager made goes with it.
#include <vector>

#include "game/viewer/overlay/PhotoManager.h"
#include "libraries/utilities/filebuf.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(photos) {
  // The package is used in place, in a declared buffer of the file's exact size.
  std::vector<char> bytes(data, data + size);
  const fuzz::MemoryMark mark;
  {
    FileBuf declared(bytes.empty() ? nullptr : bytes.data(), unsigned(bytes.size()));
    PhotoManager photos;
    photos.init(bytes.empty() ? nullptr : reinterpret_cast<const Package *>(bytes.data()));
    for (int player = 0; player < PhotoManager::kPlayers; ++player)
      if (!photos.load(player, player % PhotoManager::kSlots)) fuzz::finding("a photo slot without a bitmap");
    photos.release();
  }
  mark.expectUnchanged("the photo manager");
}
