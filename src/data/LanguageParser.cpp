/*
 * Turns a language file's text into key and value pairs and hands them to a callback. The file is
 * picked from the most specific locale to the fallback language, its text is cut into statements
 * at semicolons, and the key and value come from the double quotes in each statement.
 */
#include "data/LanguageParser.h"

#include <string_view>

#include "base/GxLog.h"
#include "core/FileHelpers.h"

namespace zqutil {

namespace {

// The key lies between the first two quotes, the value between the third and the last, so `"k" =
// "a "b" c"` gives k and `a "b" c`. An empty value is still reported; fewer than four quotes
// report nothing.
void extractPair(std::string_view statement, const LanguagePairHandler& handler) {
  const size_t first = statement.find('"');
  if (first == std::string_view::npos) return;
  const size_t second = statement.find('"', first + 1);
  if (second == std::string_view::npos) return;
  const size_t third = statement.find('"', second + 1);
  if (third == std::string_view::npos) return;
  const size_t last = statement.rfind('"');
  if (last <= third) return;
  handler(std::string(statement.substr(first + 1, second - first - 1)),
          std::string(statement.substr(third + 1, last - third - 1)));
}

}  // namespace

void LanguageParserOSXStrings::parseText(const char* text, size_t length, const LanguagePairHandler& handler) {
  if (!text) return;
  const std::string_view all(text, length);
  size_t search = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = all.find(';', search);
    if (end == std::string_view::npos || end == 0) return;
    search = end + 1;
    // A ";" that does not follow a double quote lies inside a value.
    if (all[end - 1] != '"') continue;
    extractPair(all.substr(start, end - start), handler);
    // Only a finished statement moves the start, so a semicolon inside a value stays part of it.
    // Text after the last terminator is dropped.
    start = search;
  }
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
  for (const std::string& candidate : candidates) {
    data = vorrak::readFileData(candidate);
    if (!data.empty()) break;
  }
  if (data.empty()) {
    gx::gxAssertFailed("Cannot open language file");
    return;
  }
  parseText(reinterpret_cast<const char*>(data.getData()), static_cast<size_t>(data.getLength()), handler);
}

}  // namespace zqutil
