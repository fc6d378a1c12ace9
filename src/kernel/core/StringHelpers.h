#ifndef VORRAK_CORE_STRINGHELPERS_H
#define VORRAK_CORE_STRINGHELPERS_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vorrak {

/// Rows of a two-column ';' table in file order, duplicates included.
using TextRows = std::vector<std::pair<std::string, std::string>>;

/// Reads a resource file as a text table; empty when the file cannot be read. Lines end at
/// "\n", "\r" or "\r\n"; a line without ';' is skipped; otherwise its first two fields,
/// trimmed, make a row and further fields are ignored. There are no comments or header lines.
TextRows readTextTable(const std::string& name);
/// The same for bytes already in memory.
TextRows parseTextTable(const char* data, size_t size);
/// The row at an index, or null for a negative index or one past the last row.
const std::pair<std::string, std::string>* getTextTableRow(const TextRows& table, int index);

/// A copy without leading and trailing spaces, tabs, line feeds, vertical tabs, form feeds and
/// carriage returns.
std::string trimString(const std::string& text);
/// A copy with A to Z lowered; other bytes unchanged.
std::string toLowerCase(const std::string& text);
/// True for an empty prefix; false when the prefix is longer than the text.
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
/// Appends to `pieces` the text before, between and after the (non-overlapping) occurrences
/// of the delimiter, empty pieces only with `keepEmpty`, and returns how many occurrences
/// there were. A text without the delimiter appends nothing and returns 0.
int splitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces,
                bool keepEmpty);
/// Replaces every occurrence of `search` (not empty) in place, never searching inside an
/// inserted replacement; returns the text.
std::string& replaceAll(std::string& text, const std::string& search, const std::string& replacement);

}  // namespace vorrak

#endif
