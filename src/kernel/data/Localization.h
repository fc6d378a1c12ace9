#ifndef VORRAK_DATA_LOCALIZATION_H
#define VORRAK_DATA_LOCALIZATION_H

#include <functional>
#include <map>
#include <string>

#if defined(__GNUC__)
#define VORRAK_SENTINEL __attribute__((sentinel))
#else
#define VORRAK_SENTINEL
#endif

namespace zqutil {
class LanguageParser;
}

namespace vorrak {

/// Texts by key, ordered by byte-wise key comparison.
using TextTable = std::map<std::string, std::string, std::less<>>;

/// The process-wide text table: filled once at boot, then only read.
TextTable& getTextTable();

/// The text of `key`, or `key` itself when the table has none. The pointer lives as long as
/// the table, or the caller's key.
const char* getLocalizedText(const char* key);

/// The text of `key` with placeholders filled: the arguments are name/value pairs of C
/// strings ending with a null name; each "{name}" is replaced once. A key without a text
/// comes back unchanged, placeholders and all. A null value counts as empty.
std::string getLocalizedTextWithParams(const char* key, ...) VORRAK_SENTINEL;

/// Replaces the first "{name}" in `text` with `value`; nothing when there is none.
void replacePlaceholder(const std::string& name, const std::string& value, std::string& text);

/// Fills the text table from `directory`'s language file for the system locale (English as
/// the fallback); keys already present keep their text.
void loadLanguage(zqutil::LanguageParser& parser, const std::string& directory);

/// Stores the unescaped value unless the key already has a text: the first definition wins.
void addLocalizedText(TextTable& table, const std::string& key, const std::string& rawValue);

/// Resolves \\ \n \t and \uXXXX or \UXXXX (to UTF-8); any other escape is dropped with its
/// character, and so is a \u without four hex digits.
std::string unescapeText(const std::string& raw);

}  // namespace vorrak

#endif
