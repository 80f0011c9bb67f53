/*
 * Parses MTML text into a tree of nodes and compares that tree, written out as one line of text,
 * with the expected form. Most grammar rules sit in a table of input and output strings, so a new
 * rule usually needs one more row. Separate tests cover what a string cannot show: the nesting
 * limit, the freeing of nodes and the table of known elements. The root returned by parse belongs
 * to the caller, and deleting it deletes the nodes still attached below it.
 */
#include "game/viewer/mash/MTMLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/viewer/mash/MTMLNode.h"
#include "platform/ee/heap.h"

namespace {

// The tree as text: elements as name{attr=value,...}[children], texts quoted, comments as #.
std::string dump(const MTMLNode *n) {
  // Comments and texts are handled first, because what remains is cast to ElementNode. Containers
  // then add their children in brackets, even when there are none, so an empty group prints as
  // group[] and a leaf such as arc has no brackets at all.
  if (n->m_kind == CommentKind) return "#";
  if (n->m_kind == TextKind) return "\"" + std::string(static_cast<const TextNode *>(n)->m_text) + "\"";
  const ElementNode *e = static_cast<const ElementNode *>(n);
  std::string s = e->m_name;
  // Copied and sorted by name, so the expected strings do not depend on the order in which the
  // node stores its attributes.
  std::vector<std::pair<std::string, std::string>> attributes(e->m_attributes.begin(), e->m_attributes.end());
  std::sort(attributes.begin(), attributes.end());
  if (!attributes.empty()) {
    s += "{";
    for (size_t i = 0; i < attributes.size(); ++i)
      s += (i ? "," : "") + attributes[i].first + "=" + attributes[i].second;
    s += "}";
  }
  if (n->m_kind == ContentKind) {
    const ContentNode *c = static_cast<const ContentNode *>(n);
    s += "[";
    for (size_t i = 0; i < c->m_children.size(); ++i) s += (i ? "," : "") + dump(c->m_children[i]);
    s += "]";
  }
  return s;
}

// Parses a private, writable copy that ends in a zero byte. The copy outlives the tree, which is
// dumped and deleted before the function returns. A null root is reported as the word "null",
// which keeps it apart from an empty root.
std::string parsed(const std::string &text, bool keepComments = true) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  MTMLParser parser;
  ContentNode *root = parser.parse(buffer.data(), keepComments);
  if (!root) return "null";
  std::string s = dump(root);
  delete root;
  return s;
}

// One input and the dump expected from it. The flag comes last with a default, so only a row that
// drops comments has to name it.
struct ParseCase {
  const char *what;
  const char *text;
  const char *tree;
  bool keepComments = true;
};

// A closing tag is checked against the current element alone and moves up a single level. In
// "<screen><group>a</screen>b" the group accepts /screen, the screen becomes current, and "b"
// lands inside it; a second /screen would be needed to reach the root. The lengths in the row
// names count the '<': "</textfield" has 11 characters and is read, "</textfields" has 12 and
// closes nothing.
const ParseCase kCases[] = {
    {"empty text", "", "null"},
    {"a single '<'", "<", "null"},
    {"text without '<' is one node", "two words\n and a line", "root[\"two words\n and a line\"]"},
    {"text before a final '<'", "ab<", "root[\"ab\"]"},
    {"names fold to lower case, values keep theirs", "<GROUP NAME=MiXed>", "root[group{name=MiXed}[]]"},
    {"white space between tags makes text", "<group> <arc>\n</group>", "root[group[\" \",arc,\"\n\"]]"},
    {"quoted '>' does not end a tag", "<group name=\"a>b\" x='1 > \"2'>t",
     "root[group{name=a>b,x=1 > \"2}[\"t\"]]"},
    {"a bare attribute reads its own name", "<textfield dynamic ITALIC>", "root[textfield{dynamic=dynamic,italic=italic}[]]"},
    {"'=' with spaces gives an empty value", "<group name = x>", "root[group{name=,x=x}[]]"},
    {"a later attribute replaces an earlier one", "<group a=1 A=2>", "root[group{a=2}[]]"},
    {"non-letters before a name are skipped", "<group 1a=2 -b / c=\"\">", "root[group{a=2,b=b,c=}[]]"},
    {"a value cut off by the tag's end is dropped", "<group a=>", "root[group[]]"},
    {"so is one cut off right after its quote", "<group b=1 a=\"", "root[group{b=1}[]]"},
    {"an unclosed quote runs to the end of the text", "<group a=\"x y>z", "root[group{a=x y>z}[]]"},
    {"an 11-letter tag is ignored", "<rectangles>a", "root[\"a\"]"},
    {"an 11-character closing tag is read", "<textfield>a</textfield>b", "root[textfield[\"a\"],\"b\"]"},
    {"a 12-character closing tag closes nothing", "<textfield>a</textfields>b", "root[textfield[\"a\",\"b\"]]"},
    {"white space right after '<' gives no tag", "< group>x<>y", "root[\"x\",\"y\"]"},
    {"no self-closing form", "<rectangle/><arc/ x=1><arc>", "root[arc]"},
    {"a '/' after white space is skipped", "<image / x=1>", "root[image{x=1}]"},
    {"an unknown tag leaves its content to the current node", "<group><foo a=1>t</foo></group>",
     "root[group[\"t\"]]"},
    {"leaves take no closing tag", "<group><rectangle>x</rectangle>y</group>", "root[group[rectangle,\"x\",\"y\"]]"},
    {"an unclosed group stays open to the end", "<group>a<arc>", "root[group[\"a\",arc]]"},
    {"the first /group closes the inner group", "<screen><group><group>a</group>b</group>c</screen>d",
     "root[screen[group[group[\"a\"],\"b\"],\"c\"],\"d\"]"},
    {"/screen inside a group leaves the screen current", "<screen><group>a</screen>b",
     "root[screen[group[\"a\"],\"b\"]]"},
    {"/screen directly inside a screen makes the root current", "<screen>a</screen>b",
     "root[screen[\"a\"],\"b\"]"},
    {"a closing tag the element does not list changes nothing", "<group><textfield>t</group>u",
     "root[group[textfield[\"t\",\"u\"]]]"},
    {"closing attributes are not read", "<group></group x=1>", "root[group[]]"},
    {"a comment", "a<!-- c -->b", "root[\"a\",#,\"b\"]"},
    {"comments dropped", "a<!-- c -->b", "root[\"a\",\"b\"]", false},
    {"hyphens not before '>' do not end a comment", "a<!-- x -- y <group> -- \n >b", "root[\"a\",#,\"b\"]"},
    {"three hyphens end a comment", "<!-- x --->b", "root[#,\"b\"]"},
    {"the opening hyphens do not end it", "<!-->b-->c", "root[#,\"c\"]"},
    {"an unclosed comment swallows the rest", "a<!-- <group> never", "root[\"a\",#]"},
    {"'<!' without hyphens is one empty text", "<!DOCTYPE x \">\">z", "root[\"\",\"z\"]"},
    {"'<!-' at the end", "<!-", "root[\"\"]"},
};

TEST(MTMLParser, ParsesTheGrammarAndItsQuirks) {
  for (const ParseCase &c : kCases) EXPECT_EQ(parsed(c.text, c.keepComments), c.tree) << c.what;
}

TEST(MTMLParser, ContainersNestOnlySoDeep) {
  std::string text;
  // Ten more opening tags than the parser will nest.
  for (int i = 0; i < MTMLParser::kMaxDepth + 10; ++i) text += "<group>";
  text += "x";
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  // The parser is a temporary that is gone after this statement, while the tree is used further
  // down; nodes must not depend on it.
  ContentNode *root = MTMLParser().parse(buffer.data(), false);
  int depth = 0;
  const ContentNode *n = root;
  // Walks down through first children until it meets a node whose first child is not a container.
  // The emptiness test has to come first, because it guards the index.
  while (!n->m_children.empty() && n->m_children[0]->m_kind == ContentKind) {
    n = static_cast<const ContentNode *>(n->m_children[0]);
    ++depth;
  }
  EXPECT_EQ(depth, MTMLParser::kMaxDepth);
  // The surplus groups left no nodes, and the text went into the deepest group that was kept.
  ASSERT_EQ(n->m_children.size(), 1u);
  EXPECT_EQ(n->m_children[0]->m_kind, TextKind);
  delete root;
}

TEST(MTMLParser, DeletingNodesFreesEachOnce) {
  const ee::HeapStats before = ee::eeHeapStats();
  char text[] = "<screen><group name=a><arc><!-- c --><textfield>t</textfield></group>x</screen>";
  ContentNode *root = MTMLParser().parse(text, true);
  ASSERT_NE(root, nullptr);
  // The casts and indexes follow the text above: the screen is the root's first child and holds
  // the group and then the text "x".
  ContentNode *screen = static_cast<ContentNode *>(root->m_children[0]);
  MTMLNode *group = screen->m_children[0];
  MTMLNode *text_ = screen->m_children[1];
  // A child deleted alone leaves its parent's list.
  delete group;
  // Deleting the group also removed the arc, comment and text field inside it, and its parent's
  // list shrank from two entries to one.
  ASSERT_EQ(screen->m_children.size(), 1u);
  EXPECT_EQ(screen->m_children[0], text_);
  // erase takes a child out and refuses strangers.
  EXPECT_EQ(screen->erase(text_), text_);
  EXPECT_EQ(text_->m_parent, nullptr);
  EXPECT_EQ(screen->erase(text_), nullptr);
  EXPECT_EQ(screen->erase(nullptr), nullptr);
  EXPECT_TRUE(screen->empty());
  delete text_;
  delete root;
  // Equal counts show that nothing leaked after the three separate deletes of group, text and
  // root.
  EXPECT_EQ(ee::eeHeapStats().liveBlocks, before.liveBlocks);
}

// Pins which tags exist, which of them hold content, and which closing tags end them. Every
// container also accepts /screen, which is how the end of a screen can close an element left open
// inside it.
TEST(MTMLParser, ElementTable) {
  struct Row {
    const char *tag;
    Element::EndTag kind;
    std::vector<const char *> closedBy;
  };
  const Row rows[] = {{"screen", Element::Container, {"/screen"}},
                      {"group", Element::Container, {"/group", "/screen"}},
                      {"textfield", Element::Container, {"/textfield", "/screen"}},
                      {"animation", Element::Container, {"/animation", "/screen"}},
                      {"arc", Element::Leaf, {}},
                      {"image", Element::Leaf, {}},
                      {"rectangle", Element::Leaf, {}},
                      {"frame", Element::Leaf, {}},
                      {"event", Element::Leaf, {}}};
  for (const Row &r : rows) {
    const Element *e = elementMap.getElement(r.tag);
    ASSERT_NE(e, nullptr) << r.tag;
    EXPECT_EQ(e->m_endTag, r.kind) << r.tag;
    // Equal sizes plus a hit for each listed tag mean there are no further closing tags.
    ASSERT_EQ(e->m_closeTags.size(), r.closedBy.size()) << r.tag;
    for (const char *close : r.closedBy) EXPECT_TRUE(e->isCloseTag(close)) << r.tag << " " << close;
    // Not even arc accepts /arc, since leaves are never open.
    EXPECT_FALSE(e->isCloseTag("/arc"));
  }
  // The lookup is case-sensitive, so names have to be folded to lower case before they get here.
  EXPECT_EQ(elementMap.getElement("Screen"), nullptr);
  // The parser's top node prints as root, but no such tag can be written in a text.
  EXPECT_EQ(elementMap.getElement("root"), nullptr);
}

}  // namespace
