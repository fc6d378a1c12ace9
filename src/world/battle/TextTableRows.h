#ifndef VORRAK_BATTLE_TEXTTABLEROWS_H
#define VORRAK_BATTLE_TEXTTABLEROWS_H

#include <cstdint>
#include <string>
#include <vector>

namespace vorrak {

/// Cuts a text into lines that end at "\n", "\r" or "\r\n"; a last line without an end counts.
class LineTokenizer {
 public:
  /// The text must outlive the tokenizer.
  explicit LineTokenizer(const std::string& text) : m_text(text) {}
  /// The next line, without its end, into `line`; false once the text is used up.
  bool next(std::string& line);

 private:
  const std::string& m_text;
  size_t m_position = 0;
};

/// A line of a ';' table: its fields and where it stands.
struct TextTableRow {
  std::vector<std::string> fields;  ///< trimmed; empty for a line without ';'
  int line = 0;                     ///< counted from 1
};

/// The rows of an arena or reward table's text: empty lines and lines whose first character is
/// '#' are left out; every other line is split at each ';', empty fields kept, each trimmed.
std::vector<TextTableRow> parseTextTableRows(const std::string& text);

/// A field's leading decimal number, as atoi reads it: 0 when it does not start with one.
int32_t readTableInt(const std::string& field);

}  // namespace vorrak

#endif
