// The speech-file reader over any image; a file it accepts has every phrase inside its samples and
// its phrases in ascending order.
#include "platform/iop/sndspeech.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(speech) {
  const fuzz::MemoryMark mark;
  {
    iop::SpeechFile speech;
    if (iop::parseSpeechFile(data, size, speech).empty()) {
      uint32_t last = 0;
      for (size_t i = 0; i < speech.phrases.size(); ++i) {
        const iop::SpeechPhrase &p = speech.phrases[i];
        if (uint64_t(p.first) + p.frames > speech.samples.size()) fuzz::finding("a phrase runs past the samples");
        if (i && p.position <= last) fuzz::finding("phrases out of order");
        if (speech.at(p.position / 2048, p.position % 2048) != &p) fuzz::finding("a phrase not found at its location");
        last = p.position;
      }
    }
  }
  mark.expectUnchanged("the speech-file reader");
}
