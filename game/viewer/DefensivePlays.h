// The defensive playbook "DEFENSE.DPB": a 32-bit count, then the plays back to back, each a name
// length byte, the name (no terminator) and a 252-byte body that nothing in the match interprets.
// The reader works on the file's bytes in place and never owns them.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kPlayBodyBytes = 252;
constexpr int kPlayNameCapacity = 256;  // the longest name, 255, and its terminator

// One play as handed to a caller: its body inside the file data, and a copy of its name.
class DefensivePlay {
 public:
  DefensivePlay() = default;
  // From the start of a play record.
  explicit DefensivePlay(const unsigned char *record);

  const unsigned char *m_body = nullptr;
  char m_name[kPlayNameCapacity] = {};
};

class DefensivePlays {
 public:
  // Remembers the file's bytes. Hand over only data that Check accepted, or null (no plays).
  void Init(unsigned char *data) { m_data = data; }
  // Why the bytes are not a playbook, or null when they are: at least one play, and every record
  // of the count inside the size.
  static const char *Check(const unsigned char *data, size_t size);

  int GetNumPlays() const;
  // Play i, with i held within 0..N-1 (no plays: an empty play with no body).
  DefensivePlay GetPlay(int i) const;

  unsigned char *m_data = nullptr;
};
