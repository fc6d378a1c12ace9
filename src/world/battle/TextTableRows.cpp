/*
 * Splits table text into rows in one pass: LineTokenizer walks the text by position, and
 * parseTextTableRows cuts each line it keeps into trimmed fields.
 */
#include "battle/TextTableRows.h"

#include <cstdlib>

#include "core/StringHelpers.h"

namespace vorrak {

bool LineTokenizer::next(std::string& line) {
  if (m_position >= m_text.size()) return false;
  size_t end = m_text.find_first_of("\r\n", m_position);
  if (end == std::string::npos) end = m_text.size();
  line.assign(m_text, m_position, end - m_position);
  // For a last line without an end this lands one past the text's size, which the next call's
  // first check catches.
  m_position = end + 1;
  if (end < m_text.size() && m_text[end] == '\r' && m_position < m_text.size() && m_text[m_position] == '\n') {
    ++m_position;
  }
  return true;
}

std::vector<TextTableRow> parseTextTableRows(const std::string& text) {
  std::vector<TextTableRow> rows;
  LineTokenizer lines(text);
  std::string line;
  for (int number = 1; lines.next(line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    TextTableRow row;
    row.line = number;
    splitString(line, ";", row.fields, true);
    for (std::string& field : row.fields) field = trimString(field);
    rows.push_back(std::move(row));
  }
  return rows;
}

int32_t readTableInt(const std::string& field) { return static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10)); }

}  // namespace vorrak
