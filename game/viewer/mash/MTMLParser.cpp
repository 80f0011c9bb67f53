/*
 * Turns a screen file's bytes into a node tree and has the tree build its group. buildScreen makes
 * a writable copy; parse moves one cursor through it, keeping the innermost open container as the
 * current node that new nodes join. parseTag looks each name up in the global element table, which
 * decides whether the tag opens a container, adds a leaf or is skipped. Zeros written over
 * delimiters end the strings in place, so a delimiter has to be read before it is overwritten.
 */
#include "game/viewer/mash/MTMLParser.h"

#include <cstdarg>

#include "game/viewer/mash/MTMLNode.h"

// ---------------------------------------------------------------------------------------------
// The element table

Element::Element(EndTag endTag, ...) : m_endTag(endTag) {
  va_list names;
  va_start(names, endTag);
  while (const char *name = va_arg(names, const char *)) m_closeTags.push_back(name);
  va_end(names);
}

bool Element::isCloseTag(const char *name) const {
  for (const char *t : m_closeTags)
    if (std::strcmp(t, name) == 0) return true;
  return false;
}

ElementMap::ElementMap() {
  // Variadic arguments are not converted to the type va_arg reads, so the terminator is a typed
  // null.
  const char *const end = nullptr;
  m_map["screen"] = new Element(Element::Container, "/screen", end);
  // Listing "/screen" here and below lets that tag walk out of an inner container left unclosed.
  m_map["group"] = new Element(Element::Container, "/group", "/screen", end);
  m_map["textfield"] = new Element(Element::Container, "/textfield", "/screen", end);
  m_map["animation"] = new Element(Element::Container, "/animation", "/screen", end);
  for (const char *leaf : {"arc", "image", "rectangle", "frame", "event"})
    m_map[leaf] = new Element(Element::Leaf, end);
}

ElementMap::~ElementMap() {
  for (auto &entry : m_map) delete entry.second;
}

// Matches by content and case, so parseTag lower-cases the name first.
Element *ElementMap::getElement(const char *name) const {
  auto it = m_map.find(name);
  return it == m_map.end() ? nullptr : it->second;
}

const ElementMap elementMap;

// ---------------------------------------------------------------------------------------------
// The parser

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char toLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Counts parent links: the root is 0 and a top-level screen 1.
int depthOf(const ContentNode *node) {
  int depth = 0;
  for (; node && node->m_parent; node = node->m_parent) ++depth;
  return depth;
}

}  // namespace

ContentNode *MTMLParser::parse(char *text, bool keepComments) {
  ContentNode *root = new ContentNode("root", nullptr, nullptr);
  ContentNode *current = root;
  char *c = text;
  while (c && *c) {
    if (*c != '<') {
      char *run = c;
      consumeText(c);
      current->push_back(new TextNode(run, current));
      continue;
    }
    // The zero ends the text before the tag; comments and declarations point at it as their
    // empty text.
    *c = '\0';
    char *empty = c++;
    // A '<' as the last character adds no node.
    if (!*c) break;
    if (*c == '!') {
      if (c[1] == '-' && c[2] == '-') {
        c += 3;
        consumeComment(c);
        if (keepComments) current->push_back(new CommentNode(empty, current));
      } else {
        consumeTag(c);
        // This empty node makes a text holding just a declaration yield a root rather than null.
        current->push_back(new TextNode(empty, current));
      }
      continue;
    }
    current = parseTag(c, current);
  }
  if (root->empty()) {
    delete root;
    return nullptr;
  }
  return root;
}

void MTMLParser::consumeComment(char *&c) {
  while (*c) {
    if (c[0] == '-' && c[1] == '-') {
      // White space may stand between the hyphens and the '>', so "-- >" closes as well.
      char *p = c + 2;
      while (isSpace(*p)) ++p;
      if (*p == '>') {
        *p = '\0';
        c = p + 1;
        return;
      }
      ++c;  // on at the second hyphen, so "--->" closes too
      continue;
    }
    ++c;
  }
}

void MTMLParser::consumeText(char *&c) {
  while (*c && *c != '<') ++c;
}

// A '>' inside quotes is kept, as in name="a>b"; an unclosed quote therefore runs to the end of
// the text.
void MTMLParser::consumeTag(char *&c) {
  char quote = 0;
  for (; *c; ++c) {
    if (quote) {
      if (*c == quote) quote = 0;
    } else if (*c == '"' || *c == '\'') {
      quote = *c;
    } else if (*c == '>') {
      *c++ = '\0';
      return;
    }
  }
}

ContentNode *MTMLParser::parseTag(char *&c, ContentNode *current) {
  char *tag = c;
  consumeTag(c);

  size_t length = 0;
  while (tag[length] && !isSpace(tag[length])) ++length;
  const bool closing = tag[0] == '/';
  char name[12];
  // A closing name may have 11 characters because of its slash; with the zero that fills the 12
  // bytes exactly.
  if (length > (closing ? 11u : 10u)) {
    // Too long to be any tag: a name that matches nothing.
    name[0] = 1;
    name[1] = '\0';
  } else {
    for (size_t i = 0; i < length; ++i) name[i] = toLower(tag[i]);
    name[length] = '\0';
  }

  if (name[0] == '/') {
    // Walk out while the element in hand lists the closing name, stopping at the element it names.
    ContentNode *node = current;
    // With a group inside a group, "/group" leaves the outer one current; without the stop by name
    // both would close. A closing name the current element does not list changes nothing.
    while (node->m_element && node->m_element->isCloseTag(name) && node->m_parent) {
      node = node->m_parent;
      if (std::strcmp(node->m_name, name + 1) == 0) break;
    }
    return node;
  }

  const Element *element = elementMap.getElement(name);
  if (!element) return current;
  // The cursor c is already past the tag, so parseAttributes gets its own to move.
  char *attributes = tag;
  if (element->m_endTag == Element::Container) {
    if (depthOf(current) >= kMaxDepth) return current;
    ContentNode *node = new ContentNode(name, element, current);
    parseAttributes(attributes, node);
    current->push_back(node);
    return node;
  }
  ElementNode *node = new ElementNode(name, element, current);
  parseAttributes(attributes, node);
  current->push_back(node);
  return current;
}

void MTMLParser::parseAttributes(char *&c, ElementNode *node) {
  // Every zero written below lies behind the cursor, so a zero under the cursor is the tag's end.
  char *p = c;
  while (*p && !isSpace(*p)) ++p;
  while (*p) {
    // Names start with a letter; stray digits, quotes and a final '/' are stepped over.
    if (!isLetter(*p)) {
      ++p;
      continue;
    }
    char *name = p;
    for (; *p && !isSpace(*p) && *p != '='; ++p) *p = toLower(*p);
    // The zero is written after the test for '=', since in "x=3" nameEnd is that very character.
    char *nameEnd = p;
    while (isSpace(*p)) ++p;
    if (*p != '=') {
      // A bare name reads as its own value.
      *nameEnd = '\0';
      node->setAttribute(name, name);
      continue;
    }
    *nameEnd = '\0';
    // So "x= 3" stores an empty value for x, and the 3 is then skipped.
    char *value = p + 1;  // white space after the '=' is not skipped
    if (!*value) break;
    char *end;
    if (*value == '"' || *value == '\'') {
      const char quote = *value++;
      if (!*value) break;
      for (end = value; *end && *end != quote; ++end) {
      }
    } else {
      for (end = value; *end && !isSpace(*end); ++end) {
      }
    }
    // Noted before the zero is written, which would make both cases look alike; stepping past the
    // tag's end would read the following text as attributes.
    const bool tagEnds = !*end;
    *end = '\0';
    node->setAttribute(name, value);
    if (tagEnds) break;
    p = end + 1;
  }
  c = p;
}

MashGroup *MTMLParser::buildScreen(const char *bytes, size_t size) {
  char *text = new char[size + 1];
  // memcpy must not be given a null pointer even for zero bytes.
  if (size) std::memcpy(text, bytes, size);
  text[size] = '\0';
  MashGroup *group = nullptr;
  MTMLParser parser;
  if (ContentNode *root = parser.parse(text, true)) {
    root->build(group);
    // The nodes point into the text, so the tree goes first.
    delete root;
  }
  delete[] text;
  return group;
}
