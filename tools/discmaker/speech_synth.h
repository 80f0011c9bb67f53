// Stand-in speech: a phrase's words turned into a short formant-like buzz, one syllable per vowel
// group, so that every phrase text has a sound of its own, the same on every build.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dm {

// Samples at `rate` (16-bit mono) for the words; at most kSpeechSyllables syllables are spoken: the
// first and the last ones.
constexpr int kSpeechSyllables = 3;
std::vector<int16_t> speakWords(const std::string &words, uint32_t rate);

}  // namespace dm
