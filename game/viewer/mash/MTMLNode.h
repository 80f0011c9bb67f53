// The node tree of a parsed screen file, and the building of Mash screens from it. Texts, attribute
// names and values point into the document text; a container owns its children, the root the tree.
#pragma once

#include <unordered_map>
#include <vector>

#include "game/viewer/mash/MTMLParser.h"

class ContentNode;
class Element;
class MashAnimation;
class MashGroup;
class MashTextField;

enum MashNodeKind : int { CommentKind = 0, ContentKind = 1, LeafKind = 2, TextKind = 3 };

class MTMLNode {
 public:
  explicit MTMLNode(ContentNode *parent) : m_parent(parent) {}
  // Unhooks the node from its parent, unless the parent is being destroyed.
  virtual ~MTMLNode();
  MTMLNode(const MTMLNode &) = delete;
  MTMLNode &operator=(const MTMLNode &) = delete;

  // Builds what the node means inside a group; the reference holds the enclosing group (null
  // outside every screen; the first screen stores its group there).
  virtual void build(MashGroup *&group) = 0;
  // Adds what the node means inside an animation.
  virtual void build(MashAnimation *animation) = 0;
  virtual bool hasChildren() const { return false; }

  MashNodeKind m_kind = TextKind;
  ContentNode *m_parent;
};

class TextNode : public MTMLNode {
 public:
  TextNode(char *text, ContentNode *parent) : MTMLNode(parent), m_text(text) { m_kind = TextKind; }
  void build(MashGroup *&) override {}
  void build(MashAnimation *) override {}

  char *m_text;
};

// A comment's text is always the empty string.
class CommentNode : public TextNode {
 public:
  CommentNode(char *empty, ContentNode *parent) : TextNode(empty, parent) { m_kind = CommentKind; }
};

class ElementNode : public MTMLNode {
 public:
  // The name is copied into the node's own buffer (at most 11 characters kept).
  ElementNode(const char *name, const Element *element, ContentNode *parent);

  // Leaf shapes into the group (frames and events build nothing here).
  void build(MashGroup *&group) override;
  // A frame's keys or an event into the animation; any other leaf adds nothing.
  void build(MashAnimation *animation) override;

  // The value stored under that attribute name, or null.
  char *getAttribute(const char *name) const;
  // Stores a pair; a later attribute of the same name replaces the earlier value.
  void setAttribute(char *name, char *value);

  char m_name[12];
  const Element *m_element;
  std::unordered_map<const char *, char *, StringHash, StringCompare> m_attributes;

 protected:
  void buildShape(MashGroup *group);
};

class ContentNode : public ElementNode {
 public:
  ContentNode(const char *name, const Element *element, ContentNode *parent);
  ~ContentNode() override;

  // A screen, group, text field or animation; the root passes the reference on to its children.
  void build(MashGroup *&group) override;
  void build(MashAnimation *) override {}
  bool hasChildren() const override { return !m_children.empty(); }

  MTMLNode *push_back(MTMLNode *node);
  // Takes the child out of the list (its parent becomes null) and returns it; null for a null
  // argument or a node that is not a child.
  MTMLNode *erase(MTMLNode *node);
  bool empty() const { return m_children.empty(); }
  // The text attributes and static text of a text field.
  void buildText(MashTextField *field);

  std::vector<MTMLNode *> m_children;
  bool m_destroying = false;

 private:
  void buildChildren(MashGroup *group);
};

// A colour attribute: entries of 6 or 8 lower-case hexadecimal digits separated by ',', each may
// begin with '#'. Writes at most max colour words and returns how many: an absent attribute gives
// one default colour, an empty one none, and a bad entry ends the list as one colour (the last good
// one, or the default).
int getColor(const char *value, unsigned int *out, int max);
