// The crowd's files over any bytes: the first byte picks the texture set, the next two the arena,
// the next four where the sign file starts; the rest after the split is the sign file. Every
// member, in states the replay may restore, then shows a picture lying inside what was loaded.
#include <cstdint>
#include <cstring>

#include "game/viewer/arena/Crowds.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(crowd) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(data);
  if (size < 7) return;
  const fuzz::MemoryMark mark;
  const int set = bytes[0] & 1, arena = bytes[1] | (bytes[2] & 0x1F) << 8;
  uint32_t split = 0;
  std::memcpy(&split, bytes + 3, 4);
  const uint8_t *rest = bytes + 7;
  const size_t restSize = size - 7, crowdSize = split % (restSize + 1);
  Crowds::LoadRecords(rest, crowdSize, rest + crowdSize, restSize - crowdSize, Crowds::TextureSet(set), arena);
  for (int step = 0; step < 40; ++step) {
    for (int i = 0; i < Crowds::kMembers; ++i) {
      if (step % 7 == 3) Crowds::s_crowdMember[i].SetState(int16_t(bytes[(i + step) % size] << 8 | (i & 3)));
      int frame = 0;
      const Crowds::Animation a = Crowds::Picture(i, &frame);
      if (a.pixels && frame < 0) fuzz::finding("a crowd picture's frame before its record");
    }
    Crowds::Update(Crowd::Mood(step % 3));
  }
  Crowds::Shutdown();
  mark.expectUnchanged("the crowd reader");
}
