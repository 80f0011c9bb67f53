// The parser of the markup screens' tag language: one forward pass over a screen file's text, in
// place (it writes terminating zeros into the text and lower-cases tag and attribute names where they
// stand), into a tree of nodes that points into the text. Markup it cannot use is skipped silently.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

class ContentNode;
class ElementNode;
class MashGroup;

// One tag of the vocabulary: a container that takes a closing tag, or a leaf that takes none.
class Element {
 public:
  enum EndTag : int { Leaf = 0, Container = 1 };

  // The closing tag names that close this element, ended by a null pointer.
  Element(EndTag endTag, ...);
  virtual ~Element() = default;

  bool isCloseTag(const char *name) const;

  EndTag m_endTag;
  std::vector<const char *> m_closeTags;
};

struct StringCompare {
  bool operator()(const char *a, const char *b) const { return std::strcmp(a, b) == 0; }
};

struct StringHash {
  size_t operator()(const char *s) const { return std::hash<std::string_view>()(s); }
};

class ElementMap {
 public:
  ElementMap();
  virtual ~ElementMap();
  // The element of that tag name, or null.
  Element *getElement(const char *name) const;

 private:
  std::unordered_map<const char *, Element *, StringHash, StringCompare> m_map;
};

// The nine elements of the screen vocabulary, built before main and never changed.
extern const ElementMap elementMap;

class MTMLParser {
 public:
  // Containers nested deeper than this are skipped like unknown tags (their content belongs to the
  // enclosing element), so a damaged file cannot nest the tree, and with it every walk over the tree,
  // without bound.
  static constexpr int kMaxDepth = 64;

  virtual ~MTMLParser() = default;

  // Parses the zero-terminated text in place. The root is a node named "root" holding the
  // document's top-level nodes, or null when the text yields no node. The text must outlive the tree.
  ContentNode *parse(char *text, bool keepComments);

  // Cursor just after "<!--": past the comment's end (or to the end of the text).
  void consumeComment(char *&cursor);
  // Past a run of text, up to the next '<' or the end.
  void consumeText(char *&cursor);
  // From a tag's first character past its '>' outside quotes, which becomes a zero.
  void consumeTag(char *&cursor);
  // One tag whose first character (after the '<') is at the cursor; returns the current node after.
  ContentNode *parseTag(char *&cursor, ContentNode *current);
  // The attributes of one tag into the node; the cursor starts at the tag's first character.
  void parseAttributes(char *&cursor, ElementNode *node);

  // A screen file's bytes (any bytes, not zero-terminated) copied, parsed with comments and built:
  // the group of the file's first "screen" element, or null. Nothing of the copy or the node tree
  // is kept.
  static MashGroup *buildScreen(const char *bytes, size_t size);
};
