// The markup screens' object tree: the common base of every 2-D object, the group that holds child
// objects and key-frame animations, and the callback through which a screen feeds its tree.
#pragma once

#include <string_view>
#include <vector>

#include "libraries/math/Vec3.h"

class IeBitmap;
class IeRenderGS;
class MashAnimation;
class MashGroup;

// A Mash object owns the texts it is given (names, animation names, fonts, static texts, targets):
// the builder hands over copies made here, and the object frees them when it is destroyed.
char *mashCopyText(const char *text);
void mashFreeText(char *text);

// What a screen supplies to its tree: dynamic texts and bitmaps, and the effect of callback events.
class MashCallback {
 public:
  virtual ~MashCallback() = default;
  // The text of the dynamic text field of that name, drawn in the colour word (which the screen may
  // change); null draws nothing.
  virtual char *getText(char *name, unsigned int &color) = 0;
  // The bitmap of the dynamic image of that name; null draws nothing.
  virtual IeBitmap *getBitmap(char *name) = 0;
  // A callback event of an animation, with the event's target text (may be null).
  virtual void getEvent(char *target) = 0;
};

class MashObject {
 public:
  explicit MashObject(MashGroup *parent);
  virtual ~MashObject();
  MashObject(const MashObject &) = delete;
  MashObject &operator=(const MashObject &) = delete;

  virtual void draw(IeRenderGS *renderer) = 0;
  virtual void update() {}
  virtual void handleKeyPress(int button, int controller) {}
  virtual void open() {}
  virtual void close() {}

  // The text setters take ownership of a text made with mashCopyText (or null).
  virtual void setName(char *name);
  virtual void setLayer(int layer) { m_layer = layer; }
  virtual void setLocation(Vec3 location) { m_location = location; }
  virtual void setX(float x) { m_location.x = x; }
  virtual void setY(float y) { m_location.y = y; }
  virtual void setZ(float z) { m_location.z = z; }
  virtual void setAnimation(char *animation);
  virtual void setVisibility(bool visible) { m_visible = visible; }
  virtual void setParent(MashGroup *parent) { m_parent = parent; }
  virtual void setCallback(MashCallback *callback) { m_callback = callback; }
  virtual char *getName() const { return m_name; }
  virtual int getLayer() const { return m_layer; }
  virtual Vec3 getLocation() const { return m_location; }
  // The name of the animation that moves the object, not the animation.
  virtual char *getAnimation() const { return m_animation; }
  virtual bool getVisibility() const { return m_visible; }
  virtual MashGroup *getParent() const { return m_parent; }
  virtual MashCallback *getCallback() const { return m_callback; }

 protected:
  // The animation that moves the object: its animation name looked up from its parent group
  // (null for a root, or when the name is null or names nothing).
  MashAnimation *placedBy() const;
  // The placement every draw starts with: nothing to draw (-1) when the object is hidden or its
  // animation hides it at its current frame; otherwise the object's frame is pushed onto the
  // renderer's model-transform stack (scale, then rotation, then the animation's translation, then
  // the location act on a vertex; identity steps push nothing) and the number of pushes returned.
  int pushPlacement(IeRenderGS *renderer, MashAnimation *animation) const;
  static void popPlacement(IeRenderGS *renderer, int pushes);

  char *m_name = nullptr;
  Vec3 m_location;
  bool m_visible = true;
  int m_layer = 1;
  char *m_animation = nullptr;
  MashGroup *m_parent;
  MashCallback *m_callback = nullptr;
};

using MashObjectList = std::vector<MashObject *>;
using MashAnimationList = std::vector<MashAnimation *>;

// A group of child objects, kept in non-increasing order of layer (larger layers are drawn first,
// that is behind), and of the animations that move them. A group owns its children and animations.
class MashGroup : public MashObject {
 public:
  explicit MashGroup(MashGroup *parent);
  ~MashGroup() override;

  void draw(IeRenderGS *renderer) override;
  // The animations act before the children; hidden objects are updated, opened, closed and given
  // keys like the others.
  void update() override;
  void handleKeyPress(int button, int controller) override;
  void open() override;
  void close() override;
  // Reaches every child and animation present now; the group itself keeps no callback.
  void setCallback(MashCallback *callback) override;

  // Inserts before the first child of a smaller layer, after children of an equal one.
  virtual void addObject(MashObject *object);
  // Destroys the first direct child of exactly that name.
  virtual bool removeObject(const char *name);
  // Slash-separated paths: with recursion, a/b/c is child c of child group b of child group a.
  virtual MashObject *getObject(const char *path, bool recursive);
  // A null path: this group's children; a path: the named object and its siblings; a path ending
  // in '/': the named group's children.
  virtual MashObjectList *getObjects(const char *path);
  virtual void addAnimation(MashAnimation *animation);
  virtual bool removeAnimation(const char *name);
  // The leading components of the path name groups, the last one an animation.
  virtual MashAnimation *getAnimation(const char *path, bool recursive);
  using MashObject::getAnimation;
  virtual MashAnimationList *getAnimations(const char *path);

 private:
  // getObject over a path that need not be zero-terminated; the group whose list holds the result
  // is stored in holder.
  MashObject *find(std::string_view path, bool recursive, MashGroup *&holder);
  MashAnimation *findAnimation(std::string_view path, bool recursive);
  MashGroup *findGroup(std::string_view path);

  MashObjectList m_objects;
  MashAnimationList m_animations;
};
