#include "data/LanguageParser.h"

#include <algorithm>
#include <string_view>

#include "base/GxLog.h"
#include "core/FileHelpers.h"

namespace zqutil {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool extractPair(std::string_view statement, const LanguagePairHandler& handler) {
  const size_t first = statement.find('"');
  if (first == std::string_view::npos) return false;
  const size_t second = statement.find('"', first + 1);
  if (second == std::string_view::npos) return false;
  const size_t third = statement.find('"', second + 1);
  if (third == std::string_view::npos) return false;
  const size_t last = statement.rfind('"');
  if (last <= third) return false;
  handler(std::string(statement.substr(first + 1, second - first - 1)),
          std::string(statement.substr(third + 1, last - third - 1)));
  return true;
}

// Where a later line of the statement begins a statement of its own ("key" =): the value
// before it was never closed. npos when none does.
size_t nextStatementInside(std::string_view statement) {
  const size_t keyQuote = statement.find('"');
  if (keyQuote == std::string_view::npos) return std::string_view::npos;
  for (size_t line = statement.find('\n', keyQuote); line != std::string_view::npos;
       line = statement.find('\n', line + 1)) {
    size_t i = line + 1;
    while (i < statement.size() && (statement[i] == ' ' || statement[i] == '\t' || statement[i] == '\r')) ++i;
    if (i >= statement.size() || statement[i] != '"') continue;
    const size_t keyEnd = statement.find_first_of("\"\n", i + 1);
    if (keyEnd == std::string_view::npos || statement[keyEnd] != '"') continue;
    size_t j = keyEnd + 1;
    while (j < statement.size() && (statement[j] == ' ' || statement[j] == '\t')) ++j;
    if (j < statement.size() && statement[j] == '=') return line + 1;
  }
  return std::string_view::npos;
}

// Counts the statements that could not be read and remembers where the first one began.
class SkippedStatements {
 public:
  explicit SkippedStatements(std::string_view text) : m_text(text) {}
  void add(size_t at) {
    while (at < m_text.size() && isBlank(m_text[at])) ++at;
    if (m_count++ == 0) m_firstAt = at;
  }
  void report(const std::string& fileName) const {
    if (m_count == 0) return;
    const size_t line = 1 + static_cast<size_t>(std::count(m_text.begin(), m_text.begin() + m_firstAt, '\n'));
    gx::engineLog("Language file %s: %zu damaged statement(s) skipped, the first at line %zu",
                  fileName.empty() ? "(text)" : fileName.c_str(), m_count, line);
  }

 private:
  std::string_view m_text;
  size_t m_count = 0;
  size_t m_firstAt = 0;
};

}  // namespace

void LanguageParserOSXStrings::parseText(const char* text, size_t length, const LanguagePairHandler& handler,
                                         const std::string& fileName) {
  if (!text) return;
  const std::string_view all(text, length);
  SkippedStatements skipped(all);
  size_t search = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = all.find(';', search);
    if (end == std::string_view::npos) break;
    search = end + 1;
    // A ";" that does not follow a double quote lies inside a value (or stands alone).
    if (end == 0 || all[end - 1] != '"') continue;
    std::string_view statement = all.substr(start, end - start);
    // An unclosed value swallows the statements after it up to the next end: split them off.
    for (size_t inside = nextStatementInside(statement); inside != std::string_view::npos;
         inside = nextStatementInside(statement)) {
      std::string_view damaged = statement.substr(0, inside);
      while (!damaged.empty() && isBlank(damaged.back())) damaged.remove_suffix(1);
      // Only a statement that merely lacks its ";" still holds a whole pair.
      if (damaged.empty() || damaged.back() != '"' || !extractPair(damaged, handler)) skipped.add(start);
      start += inside;
      statement = all.substr(start, end - start);
    }
    if (!extractPair(statement, handler)) skipped.add(start);
    start = search;
  }
  // What follows the last statement is lost when it holds anything but blanks.
  if (all.find('"', start) != std::string_view::npos) skipped.add(start);
  skipped.report(fileName);
}

void LanguageParserOSXStrings::parse(const std::string& directory, const Locale& locale, const Locale& fallback,
                                     const LanguagePairHandler& handler) {
  const std::string languageFile = directory + "/" + locale.getLanguage() + ".strings";
  const std::string candidates[] = {
      locale.getCountry().empty() ? languageFile : directory + "/" + locale.toString() + ".strings",
      languageFile,
      directory + "/" + fallback.getLanguage() + ".strings",
  };
  // A candidate counts only when it has at least one byte.
  vorrak::ByteArray data;
  std::string readFrom;
  for (const std::string& candidate : candidates) {
    data = vorrak::readFileData(candidate);
    readFrom = candidate;
    if (!data.empty()) break;
  }
  if (data.empty()) {
    gx::gxAssertFailed("Cannot open language file");
    return;
  }
  parseText(reinterpret_cast<const char*>(data.getData()), static_cast<size_t>(data.getLength()), handler,
            readFrom);
}

}  // namespace zqutil
