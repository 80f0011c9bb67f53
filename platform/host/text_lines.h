// The lines of a small text file held in memory (fault files, input scripts, key maps), numbered from
// 1, each with any '#' comment cut off.
#pragma once
#include <string_view>

namespace host {

class TextLines {
 public:
  explicit TextLines(std::string_view text) : m_text(text) {}

  // The next line without its comment; false once the text is used up.
  bool next(std::string_view &line) {
    if (m_pos > m_text.size()) return false;
    size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos) end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    m_pos = end + 1;
    ++m_line;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    return true;
  }
  // The number of the line next() gave last.
  int number() const { return m_line; }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
  int m_line = 0;
};

}  // namespace host
