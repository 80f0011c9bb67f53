// A created player's files from arbitrary bytes: the same bytes as the skin-tone file, the hair and
// facial-hair packages and the tattoo parts, each read and the face quantised, all without a
// display (the face is never painted).
#include <cstring>

#include "game/viewer/player/CreateFace.h"
#include "game/viewer/player/CreateTattoo.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/package.h"
#include "platform/gs/regs.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(created) {
  if (size == 0 || size > (4u << 20)) return;
  // The face texture is a static shared by the whole process, so it is set aside for the run and
  // put back at the end.
  IeTextureDecal *const faceTex = CreateFace::s_faceTex;
  CreateFace::s_faceTex = nullptr;
  {
    // Taken before the block is allocated and checked after it is destroyed, so everything made in
    // between has to be gone by then.
    const fuzz::MemoryMark mark;
    char *block = static_cast<char *>(SimpleMemAllocator::Allocate(unsigned(size)));
    std::memcpy(block, data, size);
    {
      // This scope ends buf before the block it was built over is destroyed.
      FileBuf buf(block, unsigned(size));
      Package *package = reinterpret_cast<Package *>(buf.m_data);
      const FilePath path = fuzz::memoryPath(block, size);
      {
        auto *face = new CreateFace(false);
        face->Init();
        // One face goes through every tone in turn, so each later round runs over the state left
        // by the one before.
        for (int tone : {0, 1, 4, 7, -3}) {
          face->SetSkinTone(tone, path);
          for (const auto &[style, colour] : {std::pair{1, 0}, std::pair{6, 3}, std::pair{7, 0}, std::pair{3, 9}})
            face->SetFacialHair(style, colour, package);
          face->SetNoseStrip(true, package);
          for (const auto &[style, colour] : {std::pair{1, 0}, std::pair{11, 3}, std::pair{12, 0}, std::pair{2, -1}})
            face->SetHair(style, colour, package);
          if (IeBitmap *tx = face->makeIndexTx(false)) {
            // A null texture is accepted; one that is returned must carry both pixels and a
            // palette.
            if (!tx->pixels() || !tx->palette()) fuzz::finding("a face texture without pixels or palette");
            tx->incRefCount();
            tx->decRefCount();
          }
        }
        face->Release();
        face->decRefCount();
      }
      if (CreateTattoo::LoadTattooData(path)) {
        IeBitmap out(64, 64, gs::PSMT8, IeBitmap::HasAlpha, 0);
        out.attachPalette(new IePalette(256, IePalette::Layout32));
        // The other arguments derive from part: 20 gives 7 and 0, 21 gives 8 and -1, and -1 gives
        // -1 and 21, so negative values are passed too.
        for (int part : {0, 3, 12, 20, 21, -1})
          for (bool mirror : {false, true}) CreateTattoo::BuildTattoo(&out, part, part % 13, 20 - part, mirror);
        CreateTattoo::UnloadTattooData();
      }
    }
    SimpleMemAllocator::Destroy(block);
    mark.expectUnchanged("the created-player readers");
  }
  CreateFace::s_faceTex = faceTex;
}
