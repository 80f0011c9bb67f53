// Test stand-ins for the markup screens: a leaf that records its draws and updates, and a callback
// that records what the tree asks of its screen.
#pragma once

#include <string>
#include <vector>

#include "game/viewer/mash/MashObject.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/math/Mat4.h"

namespace mash_test {

struct DrawRecord {
  std::string name;
  Mat4 model;  // the renderer's model matrix the leaf was drawn with
  int depth;   // pushes on the renderer's stack at that time
};

// A leaf that draws nothing but its placement, and logs every draw into a shared list.
class Probe : public MashObject {
 public:
  Probe(MashGroup *parent, const char *name, int layer, std::vector<DrawRecord> *log = nullptr)
      : MashObject(parent), m_log(log) {
    setName(mashCopyText(name));
    setLayer(layer);
  }
  void draw(IeRenderGS *renderer) override {
    const int pushes = pushPlacement(renderer, placedBy());
    if (pushes < 0) return;
    if (m_log) m_log->push_back({getName(), renderer->modelTop(), renderer->modelDepth()});
    popPlacement(renderer, pushes);
  }
  void update() override { ++updates; }
  void handleKeyPress(int button, int controller) override { keys.push_back(button * 10 + controller); }
  void open() override { ++opens; }

  int updates = 0, opens = 0;
  std::vector<int> keys;

 private:
  std::vector<DrawRecord> *m_log;
};

// A probe added to a group.
inline Probe *addProbe(MashGroup *group, const char *name, int layer = 1, std::vector<DrawRecord> *log = nullptr) {
  Probe *p = new Probe(group, name, layer, log);
  group->addObject(p);
  return p;
}

inline MashGroup *addGroup(MashGroup *group, const char *name, int layer = 1) {
  MashGroup *g = new MashGroup(group);
  g->setName(mashCopyText(name));
  g->setLayer(layer);
  group->addObject(g);
  return g;
}

class RecordingCallback : public MashCallback {
 public:
  char *getText(char *name, unsigned int &) override { return nullptr; }
  IeBitmap *getBitmap(char *) override { return nullptr; }
  void getEvent(char *target) override { events.push_back(target ? target : "(null)"); }
  std::vector<std::string> events;
};

inline std::vector<std::string> names(const MashObjectList &list) {
  std::vector<std::string> out;
  for (const MashObject *o : list) out.push_back(o->getName() ? o->getName() : "(null)");
  return out;
}

}  // namespace mash_test
