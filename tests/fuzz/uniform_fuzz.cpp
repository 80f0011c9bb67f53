// A uniform package and a tattoo file from arbitrary bytes: the team uniform's four images read
// through the package, the warm-up images checked against them, the tattoo table looked up and its
// images read, all without a display (the decal textures stay unmade).
#include <cstring>

#include "game/viewer/player/SkinStamp.h"
#include "game/viewer/player/Uniform.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/package.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(uniform) {
  if (size == 0 || size > (4u << 20)) return;
  IeTextureDecal *const jersey = Uniform::s_jerseyTex, *const shorts = Uniform::s_shortsTex;
  unsigned char *const scratch = Uniform::s_scratch;
  const size_t scratchSize = Uniform::s_scratchSize;
  FileBuf *const tattoos = SkinStamp::s_tattooFile;
  Uniform::s_jerseyTex = Uniform::s_shortsTex = nullptr;
  {
    const fuzz::MemoryMark mark;
    char *block = static_cast<char *>(SimpleMemAllocator::Allocate(unsigned(size)));
    std::memcpy(block, data, size);
    {
      FileBuf buf(block, unsigned(size));
      const Package *package = reinterpret_cast<const Package *>(buf.m_data);
      {
        Uniform u;
        if (u.SetTeamUniform(package, false) && (!u.m_jersey || !u.m_shorts || !u.m_numbers || !u.m_letters))
          fuzz::finding("a uniform taken without all four images");
        // The same bytes as a warm-up package, with room to save the game images.
        static unsigned char s_scratch[1 << 20];
        Uniform::s_scratch = s_scratch;
        Uniform::s_scratchSize = sizeof s_scratch;
        u.SwitchToWarmups(fuzz::memoryPath(block, size), 0);
        u.RestoreGameUniform();
        u.Release();
      }
      SkinStamp::s_tattooFile = &buf;
      {
        auto *stamp = new SkinStamp;
        short left, right;
        for (int player : {-1, 0, 1, 7, 400, 1 << 20}) SkinStamp::FindTattoo(player, left, right);
        for (short id : {short(0), short(1), short(3), short(-1), short(0x8002), short(0x7FFF)}) {
          stamp->SetTattoo(id, id >= 0);
          if (stamp->tattooKind() && (!stamp->tattoo() || !stamp->tattoo()->pixels()))
            fuzz::finding("a tattoo taken without its image");
        }
        stamp->decRefCount();
      }
      SkinStamp::s_tattooFile = nullptr;
    }
    SimpleMemAllocator::Destroy(block);
    Uniform::s_scratch = scratch;
    Uniform::s_scratchSize = scratchSize;
    mark.expectUnchanged("the uniform and tattoo readers");
  }
  Uniform::s_jerseyTex = jersey;
  Uniform::s_shortsTex = shorts;
  SkinStamp::s_tattooFile = tattoos;
}
