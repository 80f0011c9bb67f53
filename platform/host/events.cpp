/*
 * Keeps listeners as function and context pairs and hands them SDL events in the order they were
 * added.
 */
#include "platform/host/events.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

struct Listener {
  EventListener fn;
  void *context;
  bool operator==(const Listener &) const = default;
};

std::vector<Listener> &listeners() {
  static std::vector<Listener> v;
  return v;
}

}  // namespace

void addEventListener(EventListener listener, void *context) { listeners().push_back({listener, context}); }

void removeEventListener(EventListener listener, void *context) {
  auto &v = listeners();
  v.erase(std::remove(v.begin(), v.end(), Listener{listener, context}), v.end());
}

void pumpInputEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A listener may remove itself: walk a copy.
    std::vector<Listener> now = listeners();
    // The copy is renewed for each event, so a listener removed during this loop may still get the
    // current event but not the next.
    for (const Listener &l : now) l.fn(e, l.context);
  }
}

}  // namespace host
