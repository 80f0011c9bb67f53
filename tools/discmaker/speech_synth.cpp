/*
 * Turns a short text into 16-bit samples by calculation alone, either as buzzing formant speech or
 * as a little tune. speakAs picks a preset by voice number; speech presets go through Speak, which
 * cuts the text into syllables, shapes a sawtooth and noise through resonators, then adds echo and
 * scales to the output level. Tune presets go through Play, which asks Tone for each sample.
 * Pitch, melody and noise seeds come from a hash of the words and no state outlives a call, so the
 * same voice, words and rate repeat the same samples.
 */
#include "tools/discmaker/speech_synth.h"

#include <algorithm>
#include <cmath>

namespace dm {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSyllableSeconds = 0.035;
constexpr double kGapSeconds = 0.006;  // between words

// Expects lower case. Since y counts as a vowel, "yes" is a single syllable spoken on y, and its e
// is skipped as part of the same vowel run.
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
      // Digit 7 gives 635 and 1860 Hz, so each digit has its own sound.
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
    // The pole radius stays below 1 for a positive bandwidth, so ringing dies away; a wider band
    // gives a smaller r and a faster decay. At 22050 Hz a 90 Hz band gives about 0.987, and an
    // input gain of 0.013.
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

// 32-bit FNV-1a; changing it would alter the pitch and tune of every text.
uint32_t Hash(const std::string &s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// How a voice speaks: its pitch (a base plus a spread picked by the words), the length and number of
// its syllables, how hard it is driven, its breath noise and the hall's echo.
struct Style {
  // The presets fill these fields by position, so a new or moved field means editing each of them.
  double basePitch;
  int pitchSpread;
  double slopeScale;  // Hz per syllable for each step of the words' slope
  double riseHz;      // a shout rises this much over each syllable
  double syllableSeconds;
  int maxSyllables;
  // Gain applied before clipping to the range -1 to 1; larger values flatten the peaks and sound
  // harsher.
  double drive;
  double breath;
  double echoSeconds, echoGain;
  int chorus;  // voices in unison
  double level;
};

constexpr Style kCommentator{95, 97, 0.6, 0, kSyllableSeconds, kSpeechSyllables, 2.2, 0, 0, 0, 1, 11000};

// Only the first vowel of a run starts a syllable, while each digit is one by itself. Of several
// consonants the last before the vowel becomes the onset, and it may carry over from the previous
// word. Text with no vowel or digit yields one "a", so the result is never empty.
std::vector<Syllable> Syllables(const std::string &words, int most) {
  std::vector<Syllable> syllables;
  char onset = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    // The cast matters: tolower is undefined for negative char values other than EOF.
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
  if (int(syllables.size()) > most) syllables.erase(syllables.begin() + 1, syllables.end() - (most - 1));
  return syllables;
}

std::vector<int16_t> Speak(const Style &style, const std::string &words, uint32_t rate) {
  const std::vector<Syllable> syllables = Syllables(words, style.maxSyllables);
  // The voice's pitch follows the whole text, so equal syllables in other phrases still differ.
  const uint32_t h = Hash(words);
  // The spread must not be zero. The commentator's 95 and 97 give a base of 95 to 191 Hz, and the
  // slope below runs from -12 to 12 Hz per syllable.
  const double basePitch = style.basePitch + (h % uint32_t(style.pitchSpread));
  const double slope = (int((h >> 8) % 41) - 20) * style.slopeScale;
  const size_t syllableFrames = size_t(style.syllableSeconds * rate), gapFrames = size_t(kGapSeconds * rate);
  std::vector<double> mix;
  for (int voice = 0; voice < style.chorus; ++voice) {
    // Three voices get factors 0.97, 1 and 1.03; a single voice gets exactly 1.
    const double detune = 1.0 + 0.03 * (voice - (style.chorus - 1) / 2.0);
    std::vector<double> out;
    uint32_t noise = (h + uint32_t(voice) * 7919u) | 1;
    // Kept across syllables so that the buzz resumes where it stopped.
    double phase = 0;
    for (size_t n = 0; n < syllables.size(); ++n) {
      const Syllable &s = syllables[n];
      double f1, f2;
      Formants(s.vowel, f1, f2);
      Resonator r1(f1, 90, rate), r2(f2, 120, rate), burst(1500 + 120 * ((s.onset ? s.onset : 'a') % 20), 600, rate);
      Resonator breath(f2, 400, rate);
      // A consonant takes the first quarter of its syllable rather than lengthening it.
      const size_t onsetFrames = s.onset ? syllableFrames / 4 : 0;
      for (size_t k = 0; k < syllableFrames; ++k) {
        const double t = double(k) / double(syllableFrames);
        const double pitch = (basePitch + slope * double(n) + style.riseHz * t) * detune;
        double v = 0;
        // Without breath, noise advances only during the onset; the stale value used afterwards is
        // multiplied by zero.
        if (k < onsetFrames || style.breath > 0) noise = noise * 1664525u + 1013904223u;
        const double white = double(int32_t(noise)) / 2147483648.0;
        if (k < onsetFrames) {
          v = burst.step(white) * 2.5;
        } else {
          phase += pitch / rate;
          phase -= std::floor(phase);
          const double pulse = 1.0 - 2.0 * phase;  // a sawtooth buzz
          v = r1.step(pulse) * 1.0 + r2.step(pulse) * 0.6 + breath.step(white) * style.breath;
        }
        // Fades in over the first 8% and out over the last 15%, hiding the jump where the next
        // syllable starts with fresh resonators.
        const double env = std::min({1.0, t / 0.08, (1.0 - t) / 0.15});
        out.push_back(std::clamp(v * env * style.drive, -1.0, 1.0));
      }
      if (s.wordEnd) out.insert(out.end(), gapFrames, 0.0);
    }
    if (mix.size() < out.size()) mix.resize(out.size(), 0.0);
    for (size_t i = 0; i < out.size(); ++i) mix[i] += out[i] / style.chorus;
  }
  // The hall answers once.
  if (style.echoGain > 0) {
    const size_t d = size_t(style.echoSeconds * rate), n = mix.size();
    mix.resize(n + d, 0.0);
    // Runs backwards so that mix[i - d] is still the dry sound; going forwards would feed echoes
    // into later echoes.
    for (size_t i = n + d; i-- > d;) mix[i] += style.echoGain * mix[i - d];
  }
  std::vector<int16_t> pcm(mix.size());
  // The echo can push the sum past 1, hence the second clamp. The level must stay within 32767 to
  // fit the sample type.
  for (size_t i = 0; i < mix.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * style.level));
  return pcm;
}

// The arena's instruments: notes of a pentatonic scale picked by the words, each note a short tone.
enum Instrument { Organ, Brass, Square, Thump };

double Tone(Instrument kind, double hz, double t, double seconds, uint32_t &noise) {
  const double w = 2 * kPi * hz * t;
  const double fall = std::exp(-t / (seconds * 0.6));
  switch (kind) {
    // The four weights add up to 2, so halving keeps the sum within -1 to 1.
    case Organ: return (std::sin(w) + 0.5 * std::sin(2 * w) + 0.3 * std::sin(3 * w) + 0.2 * std::sin(4 * w)) * 0.5;
    case Brass: {
      noise = noise * 1664525u + 1013904223u;
      const double saw = 2.0 * (hz * t - std::floor(hz * t + 0.5));
      const double snare = t < 0.03 ? double(int32_t(noise)) / 2147483648.0 * (1 - t / 0.03) : 0;
      return (saw * 0.6 + snare * 0.8) * fall;
    }
    case Square: return (std::sin(w) > 0 ? 0.6 : -0.6) * fall;
    // The pitch falls by 24 Hz per second: a 70 Hz note ends near 64 Hz after 0.25 s.
    case Thump: return std::sin(2 * kPi * (hz * t - 12 * t * t)) * std::exp(-t / 0.07);
  }
  return 0;
}

std::vector<int16_t> Play(Instrument kind, int notes, double noteSeconds, double root, bool rising,
                          const std::string &words, uint32_t rate, double level) {
  static constexpr int kScale[5] = {0, 2, 4, 7, 9};
  const uint32_t h = Hash(words);
  uint32_t pick = h | 1, noise = h ^ 0x9E3779B9u;
  const size_t noteFrames = size_t(noteSeconds * rate);
  std::vector<int16_t> out;
  out.reserve(size_t(notes) * noteFrames);
  for (int n = 0; n < notes; ++n) {
    pick = pick * 1664525u + 1013904223u;
    // Rising tunes take steps 0, 2, 4, 6, which are 0, 4, 9 and 14 semitones. Otherwise the step
    // is 0 to 7, taken from the generator's upper bits because its low bits repeat quickly.
    const int step = rising ? n * 2 : int((pick >> 16) % 8);
    const int semitone = kScale[step % 5] + 12 * (step / 5);
    const double hz = root * std::pow(2.0, semitone / 12.0);
    for (size_t k = 0; k < noteFrames; ++k) {
      const double t = double(k) / rate;
      // Each note restarts at t = 0, so short ramps, counted in samples, prevent clicks at the
      // joins.
      const double edge = std::min({1.0, double(k) / 40.0, double(noteFrames - k) / 80.0});
      out.push_back(int16_t(std::lround(std::clamp(Tone(kind, hz, t, noteSeconds, noise) * edge, -1.0, 1.0) * level)));
    }
  }
  return out;
}

}  // namespace

std::vector<int16_t> speakWords(const std::string &words, uint32_t rate) { return Speak(kCommentator, words, rate); }

std::vector<int16_t> speakAs(int voice, const std::string &words, uint32_t rate) {
  const uint32_t h = Hash(words);
  // One of seven semitones from 220 to about 311 Hz, so different words can shift the tune's key.
  const double root = 220.0 * std::pow(2.0, int(h % 7) / 12.0);
  switch (voice) {
    case 1: return Speak({86, 24, 0.3, 0, 0.034, 3, 2.0, 0.05, 0.045, 0.4, 1, 10500}, words, rate);  // announcer
    case 2: return Speak({150, 70, 0.8, 40, 0.04, 2, 3.2, 0.35, 0, 0, 1, 26000}, words, rate);       // player
    case 3: return Speak({112, 36, 0.8, 30, 0.04, 2, 3.2, 0.3, 0, 0, 1, 26000}, words, rate);        // coach
    case 4: return Speak({165, 110, 0.8, 50, 0.04, 2, 3.0, 0.5, 0.03, 0.3, 1, 22000}, words, rate);   // crowd
    case 5: return Speak({140, 40, 0, 10, 0.09, 4, 2.6, 0.4, 0.04, 0.35, 3, 24000}, words, rate);    // chant
    case 6: return Play(Organ, 4, 0.11, root, false, words, rate, 9000);
    case 7: return Play(Brass, 3, 0.14, root / 2, false, words, rate, 9000);
    case 8: return Play(Square, 4, 0.08, root, true, words, rate, 8000);
    case 9: return Play(Thump, 2, 0.25, 70, false, words, rate, 14000);
    case 10: return Play(Organ, 8, 0.09, root, false, words, rate, 9000);
    default: return speakWords(words, rate);
  }
}
}  // namespace dm
