/*
 * Parses two-column text tables and supplies byte-wise string operations. readTextTable() loads
 * the bytes and hands them to parseTextTable(), which cuts lines, splits each with splitString()
 * and trims the first two fields. The rows own copies of their text, so the input buffer may go
 * once parsing returns.
 */
#include "core/StringHelpers.h"

#include "core/FileHelpers.h"

namespace vorrak {

namespace {

// The C locale's white space; bytes of 128 and above never count.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

TextRows readTextTable(const std::string& name) {
  const ByteArray bytes = readFileData(name);
  return parseTextTable(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength());
}

TextRows parseTextTable(const char* data, size_t size) {
  TextRows table;
  std::vector<std::string> fields;
  size_t position = 0;
  while (position < size) {
    size_t end = position;
    while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
    const std::string line(data + position, end - position);
    position = end + 1;
    // Steps over the second byte of "\r\n". It may also swallow a following empty line, which
    // would give no row anyway.
    if (position < size && data[position] == '\r') ++position;
    if (position < size && data[position] == '\n') ++position;

    // splitString() appends, so the fields of the previous line must go first.
    fields.clear();
    // With empty pieces kept, one delimiter guarantees two fields, so fields[1] exists: "a;" gives
    // "a" and "".
    if (splitString(line, ";", fields, true) == 0) continue;
    table.emplace_back(trimString(fields[0]), trimString(fields[1]));
  }
  return table;
}

const std::pair<std::string, std::string>* getTextTableRow(const TextRows& table, int index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(index)];
}

std::string trimString(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string toLowerCase(const std::string& text) {
  std::string lowered = text;
  for (char& c : lowered) {
    // Bytes of 128 and above stay as they are, so UTF-8 sequences survive.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first because the subtraction would wrap for a suffix longer than the
  // text.
  return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int splitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces,
                bool keepEmpty) {
  if (text.empty() || delimiter.empty()) return 0;
  size_t found = text.find(delimiter);
  if (found == std::string::npos) return 0;
  int count = 0;
  size_t start = 0;
  for (; found != std::string::npos; found = text.find(delimiter, start)) {
    ++count;
    // "a,,b" split at "," gives "a", "", "b" with keepEmpty and "a", "b" without; the count is 2
    // both times.
    if (keepEmpty || found > start) pieces.push_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
  if (keepEmpty || start < text.size()) pieces.push_back(text.substr(start));
  return count;
}

std::string& replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
  // An empty search string matches at every position, so the loop would never end.
  if (search.empty()) return text;
  // The search resumes behind the inserted text, so replacing "a" with "aa" ends: "aba" becomes
  // "aabaa".
  for (size_t found = text.find(search); found != std::string::npos;
       found = text.find(search, found + replacement.size())) {
    text.replace(found, search.size(), replacement);
  }
  return text;
}

}  // namespace vorrak
