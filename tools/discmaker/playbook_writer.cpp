/*
 * Turns a readable playbook into a fixed-size binary file and checks such a file field by field.
 * Text is read line by line into one team's block; a finished block goes into a map, and the
 * output is laid out from that map only after the whole text has parsed. Lines must therefore come
 * in nesting order: team, play, variant, then its steps. Rows without a block of their own receive
 * the shared one. The checker works from the bytes alone but uses the same field offsets and
 * target limits as the parser, so a layout change must reach both.
 */
#include "tools/discmaker/playbook_writer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tools/discmaker/disc_writer.h"

namespace dm {
namespace {

constexpr int kTeams = 31, kPlays = 4, kVariants = 4, kSteps = 6, kSlots = 5;
// A play is a 4-byte head, four variants of 146 bytes (4 + 584 = 588), its own name, then the four
// variant names (588 + 16 = 604).
constexpr size_t kNameBytes = 16, kPlayName = 588, kVariantNames = 604;
// Variant and step fields.
constexpr size_t kStartMask = 0, kBallSlot = 1, kStartSpots = 2, kStepCount = 7, kFirstStep = 8;
// From kOrder on, these are arrays of five bytes, one per slot: orders at 3..7, targets at 8..12,
// values at 13..17, spots at 18..22, which fills the 23 bytes of a step.
constexpr size_t kPresent = 0, kArrival = 1, kDuration = 2, kOrder = 3, kTarget = 8, kValue = 13, kSpot = 18;
// The checker reads values as signed bytes, so anything above 127 would come back negative.
constexpr int kMaxValue = 127;

// A word's position is the code stored in the file, and targetKind tests those codes as bare
// numbers. Inserting or reordering words changes both.
const char *const kOrderWords[] = {"hold",   "walk", "jog",      "jog-alt", "run",  "hand-jog", "screen",    "hand-jog-alt",
                                   "pass",   "shoot", "dunk",    "dunk-alt", "alley-oop", "wait", "pump-fake", "nothing"};

// Orders whose target names a slot (0..4) or the holder (5); movement orders take a modifier 0..3
// (1 post up at the spot, 2 a held screen there, 3 move on through it); the rest take none.
enum TargetKind { TargetNone, TargetSlot, TargetModifier };
TargetKind targetKind(int order) {
  if (order == 6 || order == 8 || order == 12) return TargetSlot;
  if ((order >= 1 && order <= 5) || order == 7) return TargetModifier;
  return TargetNone;
}
// The limit is inclusive: slot orders allow 5 because that value means the holder, one past the
// last slot. An order without a target gets 0, so only the default passes.
int targetLimit(int order) {
  switch (targetKind(order)) {
    case TargetSlot: return kSlots;
    case TargetModifier: return 3;
    default: return 0;
  }
}

// Base 0 accepts 0x1F as well as 31, and reads a leading zero as octal, so 010 is 8. The whole
// string must be consumed, and v is left alone on failure.
bool parseInt(const std::string &s, int &v) {
  if (s.empty()) return false;
  char *end = nullptr;
  const long x = std::strtol(s.c_str(), &end, 0);
  if (*end) return false;
  v = int(x);
  return true;
}

// Packs the row into the high four bits and the column into the low four: "3,12" becomes 0xC3.
bool parseCell(const std::string &s, uint8_t &cell) {
  const size_t comma = s.find(',');
  int c, r;
  if (comma == std::string::npos || !parseInt(s.substr(0, comma), c) || !parseInt(s.substr(comma + 1), r)) return false;
  if (c < 0 || c > 15 || r < 0 || r > 15) return false;
  cell = uint8_t(r << 4 | c);
  return true;
}

// A name in double quotes, at most 15 characters.
bool readName(std::istringstream &in, std::string &name, std::string &why) {
  in >> std::ws;
  if (in.get() != '"') return why = "a name in double quotes is expected", false;
  std::getline(in, name, '"');
  if (!in) return why = "the name's closing quote is missing", false;
  // Fifteen characters leave at least one zero in the 16-byte field, which the checker requires as
  // the terminator.
  if (name.empty() || name.size() >= kNameBytes) return why = "a name has 1 to 15 characters", false;
  return true;
}

// One order of a step: WORD[>TARGET][*VALUE][@COL,ROW].
bool parseOrder(const std::string &tok, uint8_t *step, int slot, std::string &why) {
  // Without a mark, end is npos: the whole token is the word and the loop below is skipped.
  // "pass>5*20@7,3" gives order 8, target 5, value 20 and spot 0x37.
  size_t end = tok.find_first_of(">*@");
  const std::string word = tok.substr(0, end);
  const int order = playbookOrderCode(word);
  if (order < 0) return why = "unknown order '" + word + "'", false;
  int target = 0, value = 0;
  uint8_t spot = 0;
  // Fields may come in any order; one left out keeps its zero, and a repeated one overwrites the
  // earlier.
  while (end != std::string::npos) {
    const char mark = tok[end];
    const size_t next = tok.find_first_of(">*@", end + 1);
    const std::string field = tok.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
    if (mark == '>' && !parseInt(field, target)) return why = "bad target in '" + tok + "'", false;
    if (mark == '*' && !parseInt(field, value)) return why = "bad value in '" + tok + "'", false;
    if (mark == '@' && !parseCell(field, spot)) return why = "bad spot in '" + tok + "' (COL,ROW of 0..15)", false;
    end = next;
  }
  if (target < 0 || target > targetLimit(order))
    return why = "target " + std::to_string(target) + " of '" + word + "' outside 0.." + std::to_string(targetLimit(order)), false;
  if (value < 0 || value > kMaxValue) return why = "value outside 0..127 in '" + tok + "'", false;
  // The step is written only once the whole token has passed, so a refused order leaves its bytes
  // untouched.
  step[kOrder + size_t(slot)] = uint8_t(order);
  step[kTarget + size_t(slot)] = uint8_t(target);
  step[kValue + size_t(slot)] = uint8_t(value);
  step[kSpot + size_t(slot)] = spot;
  return true;
}

bool parseMask(const std::string &s, uint8_t &mask) {
  int v;
  if (!parseInt(s, v) || v < 0 || v > 0x1F) return false;
  mask = uint8_t(v);
  return true;
}

void putName(Bytes &b, size_t at, const std::string &name) {
  for (size_t i = 0; i < kNameBytes; ++i) b[at + i] = i < name.size() ? uint8_t(name[i]) : 0;
}

// Without a zero in the field, terminated stays false and all 16 bytes are returned. There is no
// bounds check, so the caller must have verified the file's size.
std::string nameAt(const Bytes &b, size_t at, bool &terminated) {
  std::string s;
  terminated = false;
  for (size_t i = 0; i < kNameBytes; ++i) {
    if (b[at + i] == 0) {
      terminated = true;
      break;
    }
    s += char(b[at + i]);
  }
  return s;
}

}  // namespace

// Team 1, play 2, variant 3 lies at 2676 + 4 + 2 x 668 + 4 + 3 x 146 = 4458. Indexes are not
// range-checked.
size_t playbookVariantOffset(int team, int play, int variant) {
  return kPlaybookTeamBytes * size_t(team) + 4 + kPlaybookPlayBytes * size_t(play) + 4 + kPlaybookVariantBytes * size_t(variant);
}

size_t playbookStepOffset(int team, int play, int variant, int step) {
  return playbookVariantOffset(team, play, variant) + kFirstStep + kPlaybookStepBytes * size_t(step);
}

int playbookOrderCode(const std::string &word) {
  for (int i = 0; i < int(sizeof kOrderWords / sizeof *kOrderWords); ++i)
    if (word == kOrderWords[i]) return i;
  return -1;
}

bool parsePlaybook(const std::string &text, Bytes &out, std::string &why) {
  // Team entries as written, by row (-1 the shared one every other row copies).
  std::map<int, Bytes> entries;
  // A team of -2 means no entry is open, since -1 is already the shared row's key. Play and
  // variant are -1 until their first line arrives.
  int team = -2, play = -1, variant = -1, steps = 0;
  Bytes entry;
  // The step count is known only when the next variant, play or team line, or the end of the text,
  // closes the variant, so it is stored here. It must run before the counters move on.
  auto finishVariant = [&]() -> bool {
    if (variant < 0) return true;
    if (steps == 0) return why = "variant " + std::to_string(variant) + " has no step", false;
    entry[4 + kPlaybookPlayBytes * size_t(play) + 4 + kPlaybookVariantBytes * size_t(variant) + kStepCount] = uint8_t(steps);
    return true;
  };
  auto finishTeam = [&]() -> bool {
    if (team == -2) return true;
    if (!finishVariant()) return false;
    // Both counters rise one at a time, and a new play requires the previous one's fourth variant,
    // so standing on the last pair proves all 16 variants were given.
    if (play != kPlays - 1 || variant != kVariants - 1)
      return why = "a team entry needs 4 plays of 4 variants", false;
    entries[team] = entry;
    return true;
  };
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // The reason may be a reference to why itself; this works because the right-hand side is built
  // completely before the assignment.
  auto fail = [&](const std::string &reason) {
    why = "line " + std::to_string(number) + ": " + reason;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // The cut comes before quotes are looked at, so a name cannot contain '#'.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "team") {
      // Closing the previous entry first also puts it in the map for the duplicate and "like"
      // tests below. A fault in its ending is reported at this line's number.
      if (!finishTeam()) return fail(why);
      std::string row, like, from;
      in >> row;
      int t = -1;
      if (row != "*" && (!parseInt(row, t) || t < 0 || t >= kTeams)) return fail("team row '" + row + "' is not * or 0..30");
      if (entries.count(t)) return fail("team row " + row + " appears twice");
      team = t;
      play = variant = -1;
      // Starting from zeros gives the heads, the unused steps and the orders of skipped steps
      // their content, as nothing else writes them.
      entry.assign(kPlaybookTeamBytes, 0);
      if (in >> like) {
        int s = -1;
        if (like != "like" || !(in >> from) || (from != "*" && !parseInt(from, s)) || !entries.count(s))
          return fail("'team ROW like ROW' copies an entry written before it");
        entry = entries[s];
        play = kPlays - 1, variant = kVariants - 1, steps = -1;
        entries[team] = entry;
        // Closing the entry makes following play, variant and step lines fail, so a copied entry
        // cannot be altered.
        team = -2;  // complete already
      }
    } else if (word == "play") {
      if (team == -2) return fail("a play outside a team entry");
      if (!finishVariant()) return fail(why);
      if (play >= 0 && variant != kVariants - 1) return fail("a play needs 4 variants");
      if (++play >= kPlays) return fail("a team entry has 4 plays");
      variant = -1;
      std::string name;
      if (!readName(in, name, why)) return fail(why);
      putName(entry, 4 + kPlaybookPlayBytes * size_t(play) + kPlayName, name);
    } else if (word == "variant") {
      if (play < 0 || team == -2) return fail("a variant outside a play");
      if (!finishVariant()) return fail(why);
      if (++variant >= kVariants) return fail("a play has 4 variants");
      steps = 0;
      std::string name, key, mask, ball;
      if (!readName(in, name, why)) return fail(why);
      putName(entry, 4 + kPlaybookPlayBytes * size_t(play) + kVariantNames + kNameBytes * size_t(variant), name);
      // The same sum as playbookVariantOffset for team 0, because entry holds a single team's
      // block.
      uint8_t *v = &entry[4 + kPlaybookPlayBytes * size_t(play) + 4 + kPlaybookVariantBytes * size_t(variant)];
      int slot;
      if (!(in >> key >> mask) || key != "start" || !parseMask(mask, v[kStartMask]) || !(in >> key >> ball) ||
          key != "ball" || !parseInt(ball, slot) || slot < 0 || slot >= kSlots || !(in >> key) || key != "spots")
        return fail("a variant is: variant \"NAME\" start MASK ball SLOT spots C,R x5");
      v[kBallSlot] = uint8_t(slot);
      for (int k = 0; k < kSlots; ++k) {
        std::string cell;
        if (!(in >> cell) || !parseCell(cell, v[kStartSpots + size_t(k)])) return fail("five start spots COL,ROW are needed");
      }
    } else if (word == "step" || word == "skip") {
      if (variant < 0 || team == -2) return fail("a step outside a variant");
      // Must precede the pointer below: a seventh step would land beyond the variant's 146 bytes.
      if (steps >= kSteps) return fail("a variant has at most 6 steps");
      uint8_t *s = &entry[4 + kPlaybookPlayBytes * size_t(play) + 4 + kPlaybookVariantBytes * size_t(variant) + kFirstStep +
                          kPlaybookStepBytes * size_t(steps)];
      std::string arrival, duration;
      if (!(in >> arrival >> duration) || !parseMask(arrival, s[kArrival]) || !parseMask(duration, s[kDuration]))
        return fail("a step starts with its arrival and duration masks (0..0x1F)");
      // A skip keeps its two masks, takes no orders and still counts as a step.
      s[kPresent] = word == "step";
      if (word == "step") {
        for (int k = 0; k < kSlots; ++k) {
          std::string tok;
          if (!(in >> tok)) return fail("a step has an order for each of the 5 slots");
          if (!parseOrder(tok, s, k, why)) return fail(why);
        }
      }
      ++steps;
    } else {
      return fail("unknown entry '" + word + "'");
    }
    // Applies to all line kinds, so a sixth spot, a sixth order or orders after a skip are
    // refused.
    std::string extra;
    if (in >> extra) return fail("unexpected '" + extra + "'");
  }
  ++number;
  if (!finishTeam()) return fail(why);
  // The shared entry is required even when all 31 rows are written out.
  if (!entries.count(-1)) return why = "the shared entry 'team *' is missing", false;
  out.assign(kPlaybookBytes, 0);
  for (int t = 0; t < kTeams; ++t) {
    const Bytes &e = entries.count(t) ? entries[t] : entries[-1];
    std::copy(e.begin(), e.end(), out.begin() + long(kPlaybookTeamBytes * size_t(t)));
  }
  return true;
}

bool loadPlaybook(Bytes &out, std::string &why) {
  const std::string path = std::string(DISCMAKER_TABLES) + "/playbook.txt";
  Bytes text;
  if (!readFile(path, text)) return why = path + ": cannot be read", false;
  if (!parsePlaybook(std::string(text.begin(), text.end()), out, why)) return why = path + ": " + why, false;
  return true;
}

std::vector<std::string> checkPlaybookFile(const std::string &rel, const Bytes &b) {
  const std::string tail = "DATAGAME/PLAYBOOK.BIN";
  if (rel.size() < tail.size() || rel.compare(rel.size() - tail.size(), tail.size(), tail) != 0) return {};
  // Returns at once on a wrong size, since the reads below index the bytes without bounds checks.
  if (b.size() != kPlaybookBytes)
    return {rel + ": " + std::to_string(b.size()) + " bytes, the playbook needs " + std::to_string(kPlaybookBytes)};
  std::vector<std::string> problems;
  for (int t = 0; t < kTeams; ++t)
    for (int p = 0; p < kPlays; ++p) {
      const size_t playAt = kPlaybookTeamBytes * size_t(t) + 4 + kPlaybookPlayBytes * size_t(p);
      const std::string where = rel + ": team " + std::to_string(t) + " play " + std::to_string(p);
      bool ok;
      // nameAt must run before ok is read; the || guarantees that order.
      if (nameAt(b, playAt + kPlayName, ok).empty() || !ok) problems.push_back(where + ": the name is empty or unterminated");
      for (int v = 0; v < kVariants; ++v) {
        const std::string at = where + " variant " + std::to_string(v);
        if (nameAt(b, playAt + kVariantNames + kNameBytes * size_t(v), ok).empty() || !ok)
          problems.push_back(at + ": the name is empty or unterminated");
        const uint8_t *var = &b[playbookVariantOffset(t, p, v)];
        if (var[kStartMask] > 0x1F) problems.push_back(at + ": start mask above 0x1F");
        if (var[kBallSlot] >= kSlots) problems.push_back(at + ": ball slot outside 0..4");
        if (var[kStepCount] < 1 || var[kStepCount] > kSteps) problems.push_back(at + ": step count outside 1..6");
        // A bad count has been reported already; capping it keeps the step reads inside the
        // variant, so a count of 9 still checks six steps.
        const int steps = var[kStepCount] > kSteps ? kSteps : var[kStepCount];
        for (int s = 0; s < steps; ++s) {
          const uint8_t *st = var + kFirstStep + kPlaybookStepBytes * size_t(s);
          const std::string sat = at + " step " + std::to_string(s);
          if (st[kPresent] > 1) problems.push_back(sat + ": present byte not 0 or 1");
          if (st[kArrival] > 0x1F || st[kDuration] > 0x1F) problems.push_back(sat + ": a wait mask above 0x1F");
          for (int k = 0; k < kSlots; ++k) {
            // Read as signed, a byte of 0xFF is -1 and gets reported. Spots need no test, because
            // any byte splits into two numbers of 0..15.
            const int order = int8_t(st[kOrder + size_t(k)]), target = int8_t(st[kTarget + size_t(k)]);
            const int value = int8_t(st[kValue + size_t(k)]);
            const std::string kat = sat + " slot " + std::to_string(k);
            if (order < 0 || order > 15) problems.push_back(kat + ": order outside 0..15");
            else if (target < 0 || target > targetLimit(order)) problems.push_back(kat + ": target out of range");
            if (value < 0) problems.push_back(kat + ": negative value");
          }
        }
      }
    }
  return problems;
}

// Ends the whole process if the playbook cannot be loaded. The folder is joined without a
// separator, so data must bring its own.
void addPlaybookFile(std::vector<DiscItem> &items, const std::string &data) {
  Bytes book;
  std::string why;
  if (!loadPlaybook(book, why)) {
    // The disc cannot be made without its playbook.
    std::fprintf(stderr, "discmaker: %s\n", why.c_str());
    std::exit(1);
  }
  items.push_back({data + "DATAGAME/PLAYBOOK.BIN", book});
}

}  // namespace dm
