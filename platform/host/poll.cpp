/*
 * Keeps a list of callback and context pairs and calls them in the order they were added, once per
 * poll.
 */
#include "platform/host/poll.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {

struct Entry {
  PollHook hook;
  void *context;
  bool operator==(const Entry &) const = default;
};

std::vector<Entry> &hooks() {
  static std::vector<Entry> v;
  return v;
}

bool s_polling = false;

}  // namespace

void addPollHook(PollHook hook, void *context) { hooks().push_back({hook, context}); }

// Removes every equal pair, so a hook added twice goes with one call; unknown pairs are ignored.
void removePollHook(PollHook hook, void *context) {
  auto &v = hooks();
  v.erase(std::remove(v.begin(), v.end(), Entry{hook, context}), v.end());
}

void pollDevices() {
  if (s_polling) return;
  s_polling = true;
  // A hook may add or remove hooks: walk a copy.
  std::vector<Entry> now = hooks();
  for (const Entry &e : now) e.hook(e.context);
  s_polling = false;
}

}  // namespace host
