/*
 * Keeps one process-wide table of texts by key and answers lookups from it, falling back to the
 * key itself so that a missing text still shows something. While loading, the parser hands each
 * key and raw value to addLocalizedText, which unescapes and stores it; afterwards the lookup
 * becomes the framework's text source. Lookups return pointers into the table, so a text must not
 * be changed or erased while a caller may still hold one.
 */
#include "data/Localization.h"

#include <cstdarg>

#include "data/LanguageParser.h"
#include "framework/core/Locale.h"
#include "framework/core/LocalizedTextSource.h"

namespace vorrak {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each half of a surrogate pair is encoded by itself, as the files were always read.
void appendUtf8(unsigned int codePoint, std::string& out) {
  // One, two or three bytes are enough because the caller reads at most four hex digits, so the
  // value stays within 0xFFFF. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
  if (codePoint <= 0x7F) {
    out += static_cast<char>(codePoint);
  } else if (codePoint <= 0x7FF) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string textSource(const char* key) { return getLocalizedText(key); }

}  // namespace

TextTable& getTextTable() {
  static TextTable table;
  return table;
}

const char* getLocalizedText(const char* key) {
  if (!key) return "";
  const TextTable& table = getTextTable();
  const auto found = table.find(key);
  return found == table.end() ? key : found->second.c_str();
}

std::string getLocalizedTextWithParams(const char* key, ...) {
  if (!key) return "";
  const TextTable& table = getTextTable();
  const auto found = table.find(key);
  if (found == table.end()) return key;
  std::string text = found->second;
  va_list arguments;
  va_start(arguments, key);
  // Only a null in a name's place ends the loop. A name passed without its value would take the
  // terminator as that value, and reading would run on past the arguments.
  while (const char* name = va_arg(arguments, const char*)) {
    const char* value = va_arg(arguments, const char*);
    replacePlaceholder(name, value ? value : "", text);
  }
  va_end(arguments);
  return text;
}

void replacePlaceholder(const std::string& name, const std::string& value, std::string& text) {
  const std::string placeholder = "{" + name + "}";
  // Pairs are applied in turn to the text filled so far, so a value that itself contains "{b}" can
  // be filled by a later pair named b.
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

void loadLanguage(zqutil::LanguageParser& parser, const std::string& directory) {
  TextTable& table = getTextTable();
  parser.parse(
      directory, zqutil::Locale::getSystemLocale(), zqutil::Locale::fallback(),
      [&table](const std::string& key, const std::string& rawValue) { addLocalizedText(table, key, rawValue); });
  zqutil::setLocalizedTextSource(textSource);
}

void addLocalizedText(TextTable& table, const std::string& key, const std::string& rawValue) {
  if (table.count(key)) return;
  table.emplace(key, unescapeText(rawValue));
}

std::string unescapeText(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  const size_t length = raw.size();
  for (size_t i = 0; i < length; ++i) {
    const char c = raw[i];
    // A backslash that ends the text has nothing to escape and is kept.
    if (c != '\\' || i + 1 == length) {
      out += c;
      continue;
    }
    const char escaped = raw[++i];
    if (escaped == '\\') {
      out += '\\';
    } else if (escaped == 'n') {
      out += '\n';
    } else if (escaped == 't') {
      out += '\t';
    } else if (escaped == 'u' || escaped == 'U') {
      // String files from other tools write the upper-case form as often as the lower.
      unsigned int codePoint = 0;
      int digits = 0;
      while (digits < 4 && i + 1 < length && hexValue(raw[i + 1]) >= 0) {
        codePoint = codePoint * 16 + static_cast<unsigned int>(hexValue(raw[++i]));
        ++digits;
      }
      // A short escape is dropped with the digits it had.
      if (digits == 4) appendUtf8(codePoint, out);
    }
    // Any other escaped character is dropped together with its backslash.
  }
  return out;
}

}  // namespace vorrak
