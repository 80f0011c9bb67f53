// The speech-file reader over any image; a file it accepts has every phrase inside the file and its
// phrases in ascending order.
#include <vector>

#include "platform/iop/sndspeech.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(speech) {
  const fuzz::MemoryMark mark;
  {
    iop::SpeechFile speech;
    if (iop::parseSpeechFile(std::vector<uint8_t>(data, data + size), size, speech).empty()) {
      uint32_t last = 0;
      for (size_t i = 0; i < speech.phrases.size(); ++i) {
        const iop::SpeechPhrase &p = speech.phrases[i];
        if (i && uint64_t(p.position) + iop::kSpeechRecordBytes + 2ull * p.frames > speech.image.size())
          fuzz::finding("a phrase runs past the file");
        if (i && p.position <= last) fuzz::finding("phrases out of order");
        if (speech.at(p.position / 2048, p.position % 2048) != &p) fuzz::finding("a phrase not found at its location");
        last = p.position;
      }
    }
  }
  mark.expectUnchanged("the speech-file reader");
}
