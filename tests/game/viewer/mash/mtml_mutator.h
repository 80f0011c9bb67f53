// The seeded mutator of screen files: one to four changes of the kinds that damage markup (a byte
// changed, a piece of markup spliced in, a stretch cut out or repeated, the file cut short, a
// letter's case flipped), the same for the same generator state.
#pragma once

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

namespace mtml_test {

// The pieces of markup a mutation splices in.
inline const char *const kPieces[] = {"<", ">", "\"", "'", "/", "=", " ", ",", "#", "-", "<!--", "-->", "<!x>",
                                      "</group>", "</screen>", "</textfield>", "</animation>", "<screen>",
                                      "<group name=g animation=a>", "<textfield dynamic>", "<animation name=a loop end=3>",
                                      "<event trigger=x target=g/ x=1>", "<event action=play target=g/a value=99>",
                                      "<frame time=1 visible=false>", "<rectangle radius=4 border=2 color=ffffff,>",
                                      "<arc name=g>", "name=", "layer=-2147483648", "\n", ""};  // "": a NUL byte

inline std::string mutate(std::string s, std::mt19937 &rng) {
  const int mutations = 1 + int(rng() % 4);
  for (int m = 0; m < mutations; ++m) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 6) {
      case 0:  // a byte changed
        if (!s.empty()) s[at % s.size()] = char(rng());
        break;
      case 1: {  // a piece of markup spliced in
        const std::string piece = kPieces[rng() % std::size(kPieces)];
        s.insert(at, piece.empty() ? std::string(1, '\0') : piece);
        break;
      }
      case 2:  // a stretch cut out
        s.erase(at, rng() % 64);
        break;
      case 3: {  // a stretch repeated
        const size_t n = std::min<size_t>(rng() % 200, s.size() - std::min(at, s.size()));
        s.insert(at, s.substr(at, n));
        break;
      }
      case 4:  // the file cut short
        s.resize(at);
        break;
      default:  // a letter's case flipped
        if (!s.empty()) s[at % s.size()] ^= 0x20;
        break;
    }
  }
  return s;
}

}  // namespace mtml_test
