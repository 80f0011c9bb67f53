#include "tools/discmaker/speech_synth.h"

#include <algorithm>
#include <cmath>

namespace dm {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSyllableSeconds = 0.035;
constexpr double kGapSeconds = 0.006;  // between words

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

// The two lowest formants of a vowel (Hz); digits are spoken as vowels of their own.
void Formants(char c, double &f1, double &f2) {
  switch (c) {
    case 'a': f1 = 750, f2 = 1250; break;
    case 'e': f1 = 500, f2 = 1850; break;
    case 'i': f1 = 300, f2 = 2250; break;
    case 'o': f1 = 500, f2 = 900; break;
    case 'u': f1 = 350, f2 = 800; break;
    case 'y': f1 = 400, f2 = 2000; break;
    default: {
      const int d = c >= '0' && c <= '9' ? c - '0' : (unsigned char)c % 10;
      f1 = 320 + 45 * d, f2 = 950 + 130 * d;
      break;
    }
  }
}

// A two-pole resonator.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  Resonator(double hz, double bandwidth, double rate) {
    const double r = std::exp(-kPi * bandwidth / rate);
    a1 = 2 * r * std::cos(2 * kPi * hz / rate);
    a2 = -r * r;
    gain = 1 - r;
  }
  double step(double x) {
    const double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1, y1 = y;
    return y;
  }
};

struct Syllable {
  char vowel;
  char onset;  // the consonant before it, 0 for none
  bool wordEnd;
};

uint32_t Hash(const std::string &s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

}  // namespace

std::vector<int16_t> speakWords(const std::string &words, uint32_t rate) {
  std::vector<Syllable> syllables;
  char onset = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const char c = char(std::tolower((unsigned char)words[i]));
    const bool digit = c >= '0' && c <= '9';
    const bool end = i + 1 == words.size() || words[i + 1] == ' ' || words[i + 1] == ',';
    if (digit || (IsVowel(c) && (i == 0 || !IsVowel(char(std::tolower((unsigned char)words[i - 1])))))) {
      syllables.push_back({c, onset, end});
      onset = 0;
    } else if (c >= 'a' && c <= 'z' && !IsVowel(c)) {
      onset = c;
    } else if (!syllables.empty() && (c == ' ' || c == ',')) {
      syllables.back().wordEnd = true;
    }
  }
  if (syllables.empty()) syllables.push_back({'a', 0, true});
  // A long text keeps its first syllable and its last ones (where a block's number is said).
  if (int(syllables.size()) > kSpeechSyllables)
    syllables.erase(syllables.begin() + 1, syllables.end() - (kSpeechSyllables - 1));

  // The voice's pitch follows the whole text, so equal syllables in other phrases still differ.
  const uint32_t h = Hash(words);
  const double basePitch = 95 + (h % 97);
  const double slope = (int((h >> 8) % 41) - 20) * 0.6;  // Hz per syllable
  const size_t syllableFrames = size_t(kSyllableSeconds * rate), gapFrames = size_t(kGapSeconds * rate);
  std::vector<int16_t> out;
  uint32_t noise = h | 1;
  double phase = 0;
  for (size_t n = 0; n < syllables.size(); ++n) {
    const Syllable &s = syllables[n];
    double f1, f2;
    Formants(s.vowel, f1, f2);
    Resonator r1(f1, 90, rate), r2(f2, 120, rate), burst(1500 + 120 * ((s.onset ? s.onset : 'a') % 20), 600, rate);
    const double pitch = basePitch + slope * double(n);
    const size_t onsetFrames = s.onset ? syllableFrames / 4 : 0;
    for (size_t k = 0; k < syllableFrames; ++k) {
      const double t = double(k) / double(syllableFrames);
      double v = 0;
      if (k < onsetFrames) {
        noise = noise * 1664525u + 1013904223u;
        v = burst.step(double(int32_t(noise)) / 2147483648.0) * 2.5;
      } else {
        phase += pitch / rate;
        phase -= std::floor(phase);
        const double pulse = 1.0 - 2.0 * phase;  // a sawtooth buzz
        v = r1.step(pulse) * 1.0 + r2.step(pulse) * 0.6;
      }
      const double env = std::min({1.0, t / 0.08, (1.0 - t) / 0.15});
      out.push_back(int16_t(std::lround(std::clamp(v * env * 2.2, -1.0, 1.0) * 11000)));
    }
    if (s.wordEnd) out.insert(out.end(), gapFrames, 0);
  }
  return out;
}

}  // namespace dm
