// The defensive-playbook reader over any image: what its check accepts is walked at every index, and
// each play's name and body lie inside the image.
#include <cstring>
#include <vector>

#include "game/viewer/DefensivePlays.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(defense) {
  // The reader works in place, in a buffer of the file's exact size.
  std::vector<unsigned char> bytes(data, data + size);
  const fuzz::MemoryMark mark;
  if (DefensivePlays::Check(bytes.data(), bytes.size()) == nullptr) {
    DefensivePlays book;
    book.Init(bytes.data());
    const int n = book.GetNumPlays();
    if (n < 1) fuzz::finding("an accepted playbook without plays");
    for (int i : {-1, 0, 1, 2, 3, 4, 15, n - 1, n, n + 1}) {
      const DefensivePlay p = book.GetPlay(i);
      if (!p.m_body || p.m_body < bytes.data() || p.m_body + kPlayBodyBytes > bytes.data() + bytes.size())
        fuzz::finding("a play's body outside its playbook");
      if (std::strlen(p.m_name) > 255) fuzz::finding("a play name longer than its length byte allows");
      volatile unsigned char last = p.m_body[kPlayBodyBytes - 1];
      (void)last;
    }
  }
  mark.expectUnchanged("the defensive-playbook reader");
}
