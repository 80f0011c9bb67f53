/*
 * Synthesises the disc's two sound banks from formulas and packs them into the bank image. The
 * effect makers hand a function of time and noise to effect(), which fades its ends and passes it
 * to render() for sampling; crowd() calls render() directly. generalBank() and crowdBank() fill
 * numbered slots with the results, and writeBank() lays out header, sound table and samples in
 * that order. checkBank() reads such an image back and tests the same layout. Noise comes from
 * fixed seeds, so a sound depends only on its arguments.
 */
#include "tools/discmaker/bank_writer.h"

#include <cmath>
#include <functional>

namespace dm {
namespace {

constexpr double kPi = 3.14159265358979323846;

Bytes header(uint32_t rate, size_t count, uint32_t total) {
  Bytes b;
  putText(b, "SBK1", 4);
  put32(b, total);
  put32(b, rate);
  put32(b, uint32_t(count));
  return b;
}

// A deterministic noise source (the same bytes on every build).
struct Noise {
  uint32_t x;
  // The multiplication wraps modulo 2^32 and spreads neighbouring seeds far apart, so sounds
  // numbered 6 and 7 don't start on similar noise.
  explicit Noise(uint32_t seed) : x(seed * 2654435761u + 1) {}
  double next() {
    x = x * 1664525u + 1013904223u;
    // Read as signed, the state gives values from -1 up to, but not including, 1.
    return double(int32_t(x)) / 2147483648.0;
  }
};

using Shape = std::function<double(double t, Noise &n)>;

// Calls f once per sample in rising time order, which crowd() relies on because its filter carries
// state from one call to the next.
std::vector<int16_t> render(double seconds, double level, Shape f, uint32_t seed) {
  size_t n = size_t(seconds * kBankRate);
  std::vector<int16_t> out(n);
  Noise noise(seed);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kBankRate;
    // Clamping comes before the conversion, so a shape that overshoots flattens at full scale
    // instead of wrapping to the opposite sign.
    double v = std::clamp(f(t, noise) * level, -1.0, 1.0);
    out[i] = int16_t(std::lround(v * 32767.0));
  }
  return out;
}

double decay(double t, double rate) { return std::exp(-t * rate); }
double tone(double t, double hz) { return std::sin(2 * kPi * hz * t); }
// A short fade at both ends so that nothing clicks.
double edges(double t, double len) { return std::min({1.0, t / 0.003, (len - t) / 0.01}); }

BankSound effect(double seconds, double level, Shape f, uint32_t seed) {
  BankSound s;
  s.samples = render(seconds, level, [=](double t, Noise &n) { return f(t, n) * edges(t, seconds); }, seed);
  return s;
}

BankSound bounce(double pitch, uint32_t seed) {
  return effect(0.18, 0.9, [=](double t, Noise &n) {
    // Time also multiplies the falling factor, so the heard pitch is pitch * (1 - 0.6t), about 11%
    // lower by the end at 0.18 s. The noise dies much faster than the tone and colours only the
    // impact.
    return decay(t, 28) * (tone(t, pitch * (1.0 - 0.3 * t)) * 0.8 + n.next() * 0.25 * decay(t, 120));
  }, seed);
}

BankSound swish(double len, uint32_t seed) {
  return effect(len, 0.6, [=](double t, Noise &n) {
    double env = std::sin(kPi * t / len);
    return env * env * n.next();
  }, seed);
}

BankSound rim(double base, uint32_t seed) {
  return effect(0.45, 0.7, [=](double t, Noise &n) {
    // The overtone ratios aren't whole numbers, which sounds metallic. The weights 1, 0.6 and 0.4
    // add up to 2, so the division keeps the ringing part within -1 to 1.
    return decay(t, 9) * (tone(t, base) + 0.6 * tone(t, base * 1.61) + 0.4 * tone(t, base * 2.56)) / 2.0 +
           n.next() * 0.3 * decay(t, 200);
  }, seed);
}

BankSound thud(double pitch, double len, uint32_t seed) {
  return effect(len, 0.85, [=](double t, Noise &n) {
    return decay(t, 18) * (tone(t, pitch) * 0.7 + n.next() * 0.4 * decay(t, 60));
  }, seed);
}

BankSound beep(double hz, double len, uint32_t seed) {
  return effect(len, 0.5, [=](double t, Noise &) { return tone(t, hz); }, seed);
}

BankSound whistle(uint32_t seed) {
  return effect(0.6, 0.6, [](double t, Noise &n) {
    return tone(t, 3150 + 60 * tone(t, 30)) * (0.85 + 0.15 * n.next());
  }, seed);
}

BankSound buzzer(uint32_t seed) {
  return effect(1.2, 0.45, [](double t, Noise &) {
    double v = 0;
    // Odd harmonics weighted 1/k, from 220 to 1980 Hz, approximate a square wave.
    for (int k = 1; k <= 9; k += 2) v += tone(t, 220.0 * k) / k;
    return v;
  }, seed);
}

BankSound squeak(double hz, uint32_t seed) {
  return effect(0.12, 0.4, [=](double t, Noise &) { return decay(t, 15) * tone(t, hz * (1 + 0.5 * t)); }, seed);
}

BankSound grunt(double hz, uint32_t seed) {
  return effect(0.3, 0.5, [=](double t, Noise &n) {
    // A sawtooth from -1 to 1, restarting hz times a second.
    double saw = std::fmod(t * hz, 1.0) * 2 - 1;
    return std::sin(kPi * t / 0.3) * (saw * 0.6 + n.next() * 0.2);
  }, seed);
}

BankSound click(double hz, uint32_t seed) {
  return effect(0.06, 0.5, [=](double t, Noise &n) { return decay(t, 70) * (tone(t, hz) + 0.5 * n.next()); }, seed);
}

// Crowd noise: smoothed noise (a one-pole low-pass) with a slow swell.
BankSound crowd(double seconds, double level, double smooth, double swellHz, bool loops, uint32_t seed) {
  double state = 0;
  BankSound s;
  s.samples = render(seconds, level, [&, seconds, smooth, swellHz, loops](double t, Noise &n) {
    // Each sample moves the state by the fraction `smooth` towards fresh noise: 0.05 gives a dull
    // rumble, 0.35 a brighter hiss.
    state += (n.next() - state) * smooth;
    double swell = 0.75 + 0.25 * std::sin(2 * kPi * swellHz * t);
    // A loop keeps its level to both ends, as a fade would be heard as a gap on each repeat; a
    // single reaction swells and dies away.
    double env = loops ? 1.0 : std::sin(kPi * t / seconds);
    return state * 3.0 * swell * env;
  }, seed);
  s.loops = loops;
  return s;
}

}  // namespace

Bytes writeBank(uint32_t rate, const std::vector<BankSound> &sounds) {
  size_t frames = 0;
  for (const BankSound &s : sounds) frames += s.samples.size();
  uint32_t total = uint32_t(16 + 16 * sounds.size() + 2 * frames);
  Bytes b = header(rate, sounds.size(), total);
  // Counts frames from the start of the sample area, not bytes from the start of the file. With
  // sounds of 100 and 50 frames, the second entry's first frame is 100.
  uint32_t first = 0;
  for (const BankSound &s : sounds) {
    put32(b, first);
    put32(b, uint32_t(s.samples.size()));
    put16(b, s.loops ? 1 : 0);
    put16(b, s.group);
    put32(b, 0);
    first += uint32_t(s.samples.size());
  }
  for (const BankSound &s : sounds)
    for (int16_t v : s.samples) put16(b, uint16_t(v));
  return b;
}

std::string checkBank(const Bytes &b) {
  auto get32 = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  // The length test must come first, since get32 doesn't check bounds and the header fields are
  // read next.
  if (b.size() < 16 || std::string(b.begin(), b.begin() + 4) != "SBK1") return "not a sound bank";
  if (get32(4) != b.size()) return "its size field says " + std::to_string(get32(4));
  uint32_t n = get32(12);
  // The table must fit in the image before its size is subtracted below, or the unsigned frame
  // count would wrap to a huge value.
  if (n == 0 || n > 256 || 16 + 16ull * n > b.size()) return "sound count " + std::to_string(n);
  uint64_t frames = (b.size() - 16 - 16ull * n) / 2;
  for (uint32_t i = 0; i < n; ++i) {
    // Held in 64 bits so that first + count can't wrap and slip past the range test.
    uint64_t first = get32(16 + 16 * i), count = get32(20 + 16 * i);
    if (count == 0 || first + count > frames) return "sound " + std::to_string(i) + " lies outside the samples";
  }
  return {};
}

Bytes generalBank() {
  // The index is the sound's number in the bank. Every slot needs a sound, because checkBank()
  // rejects an entry with no frames.
  std::vector<BankSound> s(46);
  s[0] = thud(300, 0.12, 0);  // ball knocked free: a slap
  for (int i = 1; i <= 5; ++i) s[size_t(i)] = bounce(95 + 12 * i, uint32_t(i));
  s[6] = click(900, 6);          // tip
  s[7] = thud(220, 0.1, 7);      // catch
  s[8] = beep(1320, 0.05, 8);    // menu value
  s[9] = thud(70, 0.3, 9);       // backboard
  s[10] = beep(880, 0.04, 10);   // menu cursor
  s[11] = rim(880, 11);          // rim hit
  s[12] = swish(0.35, 12);
  s[13] = swish(0.4, 13);
  s[14] = swish(0.3, 14);        // the clean swish
  for (int i = 15; i <= 20; ++i) s[size_t(i)] = rim(620 + 25 * i, uint32_t(i));  // dunks: rim rattle
  for (int i = 21; i <= 25; ++i) s[size_t(i)] = squeak(1800 + 90 * i, uint32_t(i));  // shoes
  for (int i = 26; i <= 28; ++i) s[size_t(i)] = thud(60 + 5 * i, 0.2, uint32_t(i));   // landings
  for (int i = 29; i <= 32; ++i) s[size_t(i)] = thud(50 + 3 * i, 0.35, uint32_t(i));  // falls
  s[33] = thud(140, 0.15, 33);   // body contact
  s[34] = thud(160, 0.15, 34);
  s[35] = click(600, 35);
  s[36] = beep(1000, 0.15, 36);  // free throw, shot clock
  s[37] = buzzer(37);
  s[38] = beep(1200, 0.15, 38);
  s[39] = whistle(39);
  s[40] = click(700, 40);
  // Gives 125, 140, 155 and 170 Hz for slots 41 to 44.
  for (int i = 41; i <= 44; ++i) s[size_t(i)] = grunt(110 + 15 * i - 600, uint32_t(i));
  s[45] = swish(0.6, 45);        // replay swoosh
  return writeBank(kBankRate, s);
}

Bytes crowdBank() {
  std::vector<BankSound> s(11);
  s[0] = crowd(1.5, 0.6, 0.05, 0.7, false, 100);   // groan: low
  s[1] = crowd(2.0, 0.9, 0.35, 0.5, false, 101);   // big cheer
  s[3] = crowd(1.5, 0.7, 0.3, 0.8, false, 103);    // cheer
  s[5] = crowd(1.5, 0.6, 0.08, 3.0, false, 105);   // boo: low and pulsing
  // The slots the reactions leave free. Later ones are louder, brighter and swell faster: level
  // runs from 0.25 to 0.55.
  const int loops[] = {2, 4, 6, 7, 8, 9, 10};
  for (int i = 0; i < 7; ++i)
    s[size_t(loops[i])] = crowd(2.0, 0.25 + 0.05 * i, 0.12 + 0.03 * i, 0.5 + 0.1 * i, true, uint32_t(110 + i));
  return writeBank(kBankRate, s);
}

}  // namespace dm
