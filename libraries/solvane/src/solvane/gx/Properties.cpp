/*
 * Parses text lines into an ordered table of keys and values and converts a value when it is asked
 * for. Loading a file reads its bytes and hands them to the text loader, which adds to the table
 * without clearing it, so several sources can be layered. Values stay text in m_table: the numeric
 * getters parse again on each call and use their default for an absent key, not for a value that
 * fails to convert.
 */
#include "solvane/gx/Properties.h"

#include <sstream>

#include "files/GxFileUtils.h"

namespace solvane {

namespace {

// The C locale's white space; bytes of 128 and above never count.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trimmed(const char* begin, const char* end) {
  while (begin < end && isSpace(*begin)) ++begin;
  while (end > begin && isSpace(end[-1])) --end;
  return std::string(begin, end);
}

template <typename Value>
Value extract(const std::string& text) {
  // Starts at zero because extraction from an empty text leaves the variable untouched. As an int,
  // "12abc" gives 12.
  Value value{};
  std::istringstream stream(text);
  stream >> value;
  return value;
}

}  // namespace

bool Properties::loadFromFile(const std::string& path, char separator) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const bool notify = files->isPopupNotify();
  // The file utilities object is shared, so the flag is off just for this read and then gets its
  // earlier value back, whether or not the read worked.
  files->setPopupNotify(false);
  unsigned long size = 0;
  unsigned char* data = files->getFileData(path.c_str(), "rb", &size);
  files->setPopupNotify(notify);
  if (!data || size == 0) {
    delete[] data;
    return false;
  }
  loadFromString(std::string(reinterpret_cast<const char*>(data), size), separator);
  delete[] data;
  return true;
}

bool Properties::loadFromString(const std::string& text, char separator) {
  const char* cursor = text.data();
  const char* const end = cursor + text.size();
  while (cursor <= end) {
    const char* lineEnd = cursor;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    const std::string line = trimmed(cursor, lineEnd);
    // Steps over the line break, or to end + 1 after the last line, which ends the loop. In a CR
    // LF pair the LF forms an empty line of its own, which is skipped.
    cursor = lineEnd + 1;

    if (line.empty() || line[0] == '#') continue;
    if (line.size() >= 3 && line[0] == '/' && line[1] == '/') continue;
    const size_t split = line.find(separator);
    if (split == std::string::npos) continue;
    const char* begin = line.data();
    // With '=' the line "a = b = c" stores "b = c" under "a".
    m_table[trimmed(begin, begin + split)] = trimmed(begin + split + 1, begin + line.size());
  }
  return true;
}

bool Properties::hasKey(const std::string& key) const { return m_table.count(key) != 0; }

int Properties::getInt(const std::string& key, int defaultValue) const {
  const auto found = m_table.find(key);
  return found == m_table.end() ? defaultValue : extract<int>(found->second);
}

bool Properties::getBool(const std::string& key, bool defaultValue) const {
  const auto found = m_table.find(key);
  return found == m_table.end() ? defaultValue : extract<bool>(found->second);
}

float Properties::getFloat(const std::string& key, float defaultValue) const {
  const auto found = m_table.find(key);
  return found == m_table.end() ? defaultValue : extract<float>(found->second);
}

std::string Properties::getString(const std::string& key, const std::string& defaultValue) const {
  const auto found = m_table.find(key);
  return found == m_table.end() ? defaultValue : found->second;
}

void Properties::setValue(const std::string& key, const std::string& value) { m_table[key] = value; }

void Properties::write(std::ostream& stream, char separator) const {
  for (const auto& [key, value] : m_table) stream << key << ' ' << separator << ' ' << value << '\n';
}

}  // namespace solvane
