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

// The arena's voices: the public-address announcer (low, slow, with the hall's echo), players,
// coaches and spectators shouting (higher, louder, breathy, two syllables), the crowd's chant (a
// chorus in a steady beat), and the arena's music and stingers (organ riffs, band hits, rising
// charges, heartbeat thumps, ditties), whose notes follow the words. Voice numbers are the phrase
// source's (SpeechVoice).
std::vector<int16_t> speakAs(int voice, const std::string &words, uint32_t rate);

}  // namespace dm
