#include "tools/discmaker/phrase_source.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tools/discmaker/disc_writer.h"

#ifndef DISCMAKER_TABLES
#define DISCMAKER_TABLES "tools/discmaker/tables"
#endif

namespace dm {
namespace {

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> cells(const std::string &s) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(s);
  while (std::getline(in, cell, '|')) out.push_back(trim(cell));
  return out;
}

bool number(const std::string &s, int &v) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  v = std::stoi(s);
  return true;
}

bool numbers(const std::string &s, std::vector<int> &out) {
  std::istringstream in(s);
  std::string w;
  while (in >> w) {
    int v;
    if (!number(w, v)) return false;
    out.push_back(v);
  }
  return !out.empty();
}

bool identifier(const std::string &s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// "Comment::ShotResult" -> "Comment_ShotResult".
bool ownerName(const std::string &s, std::string &out) {
  size_t c = s.find("::");
  if (c == std::string::npos || !identifier(s.substr(0, c)) || !identifier(s.substr(c + 2))) return false;
  out = s.substr(0, c) + "_" + s.substr(c + 2);
  return true;
}

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

std::string parsePhraseSource(const std::string &text, PhraseSource &out) {
  out = PhraseSource();
  bool declared[kSourceTables] = {};
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  auto table = [&](const std::string &s, int &t) {
    return number(s, t) && t >= 0 && t < kSourceTables && declared[t];
  };
  while (std::getline(in, raw)) {
    ++line;
    std::string s = trim(raw);
    if (s.empty() || s[0] == '#') continue;
    std::vector<std::string> c = cells(s);
    const std::string &kind = c[0];
    if (kind == "table") {
      int t, n;
      if (c.size() != 4 || !number(c[1], t) || t < 0 || t >= kSourceTables || !number(c[2], n) || n < 1 ||
          n > 65535 || declared[t])
        return at(line) + "a table row is: table | index 0..6 | phrase count | name (once a table)";
      declared[t] = true;
      out.count[t] = n;
      out.tableName[t] = c[3];
    } else if (kind == "fixed" || kind == "phrase") {
      PhraseFixed f;
      bool ok = kind == "fixed" ? c.size() == 5 && table(c[1], f.table) && number(c[2], f.first) && number(c[3], f.count)
                                : c.size() == 4 && table(c[1], f.table) && number(c[2], f.first);
      if (kind == "phrase") f.count = 1;
      if (!ok) return at(line) + "a " + kind + " row needs a declared table and numbers";
      f.words = c.back();
      if (f.count < 1 || f.first < 0 || f.first + f.count > out.count[f.table])
        return at(line) + "numbers " + std::to_string(f.first) + ".." + std::to_string(f.first + f.count - 1) +
               " lie outside table " + std::to_string(f.table);
      out.fixed.push_back(f);
    } else if (kind == "group" || kind == "ids" || kind == "bases" || kind == "select") {
      PhraseGroupRow g;
      g.line = line;
      bool ok = false;
      if (kind == "group") {
        g.kind = PhraseGroupRow::Run;
        ok = c.size() == 7 && table(c[1], g.table) && number(c[4], g.size) && number(c[5], g.base);
        if (ok) g.name = c[2], g.owner = c[3];
      } else if (kind == "select") {
        g.kind = PhraseGroupRow::Select;
        g.table = -1;
        ok = c.size() == 5 && number(c[3], g.size);
        if (ok) g.name = c[1], g.owner = c[2];
      } else {
        g.kind = kind == "ids" ? PhraseGroupRow::Ids : PhraseGroupRow::Bases;
        ok = c.size() == 6 && table(c[1], g.table) && numbers(c[4], g.ids);
        if (ok) g.name = c[2], g.owner = c[3], g.size = int(g.ids.size());
      }
      std::string owner;
      if (!ok || !identifier(g.name) || !ownerName(g.owner, owner))
        return at(line) + "a " + kind + " row is malformed (see the head of the file)";
      g.words = c.back();
      if (g.size < 1) return at(line) + "group " + g.name + " has size " + std::to_string(g.size) + ": at least 1";
      if (g.size > 32767) return at(line) + "group " + g.name + " is too large";
      out.groups.push_back(g);
    } else if (kind == "voice") {
      PhraseVoice v;
      int k = -1;
      for (int i = 0; i < kSpeechVoices && c.size() == 5; ++i)
        if (c[4] == kSpeechVoiceNames[i]) k = i;
      if (c.size() != 5 || !table(c[1], v.table) || !number(c[2], v.first) || !number(c[3], v.count) || k < 0)
        return at(line) + "a voice row is: voice | declared table | first | count | a voice's name";
      if (v.count < 1 || v.first < 0 || v.first + v.count > out.count[v.table])
        return at(line) + "numbers " + std::to_string(v.first) + ".." + std::to_string(v.first + v.count - 1) +
               " lie outside table " + std::to_string(v.table);
      v.voice = SpeechVoice(k);
      out.voices.push_back(v);
    } else {
      return at(line) + "unknown row kind \"" + kind + "\"";
    }
  }
  for (int t = 0; t < kCommentTables; ++t)
    if (!declared[t]) return "table " + std::to_string(t) + " is not declared";

  // Who owns each number: fixed blocks first, then the groups in order.
  std::map<std::pair<int, int>, std::string> owner;
  std::set<std::pair<int, int>> blockStarts;
  for (const PhraseFixed &f : out.fixed) {
    blockStarts.insert({f.table, f.first});
    for (int k = 0; k < f.count; ++k)
      if (!owner.emplace(std::pair(f.table, f.first + k), "a fixed block").second)
        return "fixed number " + std::to_string(f.first + k) + " of table " + std::to_string(f.table) + " is listed twice";
  }
  std::set<std::string> names;
  for (const PhraseGroupRow &g : out.groups) {
    if (!names.insert(g.name).second) return at(g.line) + "group " + g.name + " is listed twice";
    std::vector<int> used;
    if (g.kind == PhraseGroupRow::Run)
      for (int k = 0; k < g.size; ++k) used.push_back(g.base + k);
    else if (g.kind == PhraseGroupRow::Ids)
      used = g.ids;
    for (int id : g.ids)
      if (g.kind == PhraseGroupRow::Bases && !blockStarts.count({g.table, id}))
        return at(g.line) + "group " + g.name + ": " + std::to_string(id) + " does not start a fixed block";
    for (int id : used) {
      if (id == 0 && g.table < kCommentTables)
        return at(g.line) + "group " + g.name + " uses phrase 0, which says nothing";
      if (id < 0 || id >= out.count[g.table])
        return at(g.line) + "group " + g.name + " lies outside table " + std::to_string(g.table) + " (phrase " +
               std::to_string(id) + ")";
      auto [it, fresh] = owner.emplace(std::pair(g.table, id), "group " + g.name);
      if (!fresh)
        return at(g.line) + "group " + g.name + " overlaps " + it->second + " at phrase " + std::to_string(id);
    }
  }
  return {};
}

bool loadPhraseSource(PhraseSource &out, std::string &why) {
  const std::string path = std::string(DISCMAKER_TABLES) + "/commentary.txt";
  Bytes b;
  if (!readFile(path, b)) {
    why = path + ": cannot be read";
    return false;
  }
  why = parsePhraseSource(std::string(b.begin(), b.end()), out);
  if (!why.empty()) why = path + ": " + why;
  return why.empty();
}

const char *const kSpeechVoiceNames[kSpeechVoices] = {"commentator", "announcer", "player", "coach",
                                                       "crowd",       "chant",     "organ",  "band",
                                                       "stinger",     "heartbeat", "ditty"};

SpeechVoice phraseVoice(const PhraseSource &src, int table, int id) {
  SpeechVoice voice = table == 3 ? VoiceAnnouncer : table >= 4 ? VoiceCrowd : VoiceCommentator;
  for (const PhraseVoice &v : src.voices)
    if (v.table == table && id >= v.first && id < v.first + v.count) voice = v.voice;
  return voice;
}

std::string phraseWords(const PhraseSource &src, int table, int id) {
  for (const PhraseFixed &f : src.fixed)
    if (f.table == table && id >= f.first && id < f.first + f.count)
      return f.count == 1 ? f.words : f.words + " " + std::to_string(id - f.first);
  for (const PhraseGroupRow &g : src.groups) {
    if (g.table != table) continue;
    if (g.kind == PhraseGroupRow::Run && id >= g.base && id < g.base + g.size)
      return g.words + " " + std::to_string(id - g.base + 1);
    if (g.kind == PhraseGroupRow::Ids)
      for (size_t k = 0; k < g.ids.size(); ++k)
        if (g.ids[k] == id) return g.words + " " + std::to_string(k + 1);
  }
  return {};
}

std::string phraseGroupCode(const PhraseSource &src) {
  std::ostringstream o;
  o << "// The commentators' phrase groups, generated by the disc tool from tools/discmaker/tables/commentary.txt.\n"
       "// Do not edit: edit the source and rebuild.\n"
       "//   PHRASE_OWNER(owner)                              an operation that owns groups\n"
       "//   PHRASE_GROUP(name, owner, table, size, base)     size phrases from base (table -1: forms 0..size-1)\n"
       "//   PHRASE_GROUP_IDS(name, owner, table, size, ...)  the listed phrase numbers\n"
       "#ifndef PHRASE_OWNER\n#define PHRASE_OWNER(owner)\n#endif\n"
       "#ifndef PHRASE_GROUP\n#define PHRASE_GROUP(name, owner, table, size, base)\n#endif\n"
       "#ifndef PHRASE_GROUP_IDS\n#define PHRASE_GROUP_IDS(name, owner, table, size, ...)\n#endif\n";
  std::vector<std::string> owners;
  for (const PhraseGroupRow &g : src.groups) {
    std::string o2;
    ownerName(g.owner, o2);
    if (std::find(owners.begin(), owners.end(), o2) == owners.end()) owners.push_back(o2);
  }
  for (const std::string &ow : owners) o << "PHRASE_OWNER(" << ow << ")\n";
  for (const PhraseGroupRow &g : src.groups) {
    std::string ow;
    ownerName(g.owner, ow);
    if (g.kind == PhraseGroupRow::Run || g.kind == PhraseGroupRow::Select) {
      o << "PHRASE_GROUP(" << g.name << ", " << ow << ", " << g.table << ", " << g.size << ", " << g.base << ")\n";
    } else {
      o << "PHRASE_GROUP_IDS(" << g.name << ", " << ow << ", " << g.table << ", " << g.size;
      for (int id : g.ids) o << ", " << id;
      o << ")\n";
    }
  }
  o << "#undef PHRASE_OWNER\n#undef PHRASE_GROUP\n#undef PHRASE_GROUP_IDS\n";
  return o.str();
}

}  // namespace dm
