#ifndef VORRAK_DATA_LANGUAGEPARSER_H
#define VORRAK_DATA_LANGUAGEPARSER_H

#include <cstddef>
#include <functional>
#include <string>

#include "framework/core/Locale.h"

namespace zqutil {

/// Receives one (key, raw value) pair of a language file, in file order.
using LanguagePairHandler = std::function<void(const std::string& key, const std::string& rawValue)>;

/// Reads the language file of a locale and hands over its pairs.
class LanguageParser {
 public:
  virtual ~LanguageParser() = default;
  /// Reads `directory`'s file for `locale`, else for its language, else for the fallback's
  /// language. Without any, raises "Cannot open language file" and hands over nothing.
  virtual void parse(const std::string& directory, const Locale& locale, const Locale& fallback,
                     const LanguagePairHandler& handler) = 0;
};

/// Language files of the ".strings" form: "key" = "value"; statements.
class LanguageParserOSXStrings : public LanguageParser {
 public:
  void parse(const std::string& directory, const Locale& locale, const Locale& fallback,
             const LanguagePairHandler& handler) override;

  /// The pairs of one file's bytes. A statement ends at a ";" right after a double quote; the
  /// key lies between its first two double quotes, the value between the third and the last.
  /// A statement that cannot be read (fewer than four double quotes, an unquoted key, a value
  /// never closed before the next line's "key" =) is skipped alone; one log line per file
  /// names how many and the line of the first.
  static void parseText(const char* text, size_t length, const LanguagePairHandler& handler,
                        const std::string& fileName = "");
};

}  // namespace zqutil

#endif
