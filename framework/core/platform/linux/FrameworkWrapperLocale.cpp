// The current locale from the environment, and dates formatted under it.
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/LinuxLocale.h"

namespace zqplatform {

namespace {

// An empty field means the name did not give that part. Language and script are kept in lower
// case, the country in upper case.
struct LocaleParts {
  std::string language;
  std::string script;
  std::string country;
};

// An empty text fails, so a missing field does not pass as letters or digits.
bool allOf(const std::string& text, int (*test)(int)) {
  for (char c : text) {
    if (!test(static_cast<unsigned char>(c))) return false;
  }
  return !text.empty();
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string raised(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// POSIX names are language[_COUNTRY][.codeset][@modifier]; BCP 47 names join the language,
// script and region with dashes. Both shapes are read by one rule.
LocaleParts splitLocaleName(const std::string& name) {
  LocaleParts parts;
  // Cuts the codeset and modifier: "de_DE.UTF-8@euro" leaves "de_DE".
  const std::string base = name.substr(0, name.find_first_of(".@"));
  std::vector<std::string> fields;
  size_t start = 0;
  // "zh-Hant-TW" splits into "zh", "Hant" and "TW". The <= lets a trailing separator yield an
  // empty last field, which matches no rule below.
  while (start <= base.size()) {
    const size_t end = base.find_first_of("_-", start);
    fields.push_back(base.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The names "C" and "POSIX" fail on their length, 1 and 5 letters. All parts then stay empty,
  // which resolveLocaleName() turns into its default.
  if (fields.empty() || !allOf(fields[0], isalpha) || fields[0].size() < 2 || fields[0].size() > 3) return parts;
  parts.language = lowered(fields[0]);
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::string& field = fields[i];
    // Fields are told apart by shape: four letters are a script if no country came before, two
    // letters or three digits (such as "419") are a country. The first of each kind wins and other
    // fields are skipped.
    if (field.size() == 4 && allOf(field, isalpha) && parts.script.empty() && parts.country.empty()) {
      parts.script = lowered(field);
    } else if (parts.country.empty() &&
               ((field.size() == 2 && allOf(field, isalpha)) || (field.size() == 3 && allOf(field, isdigit)))) {
      parts.country = raised(field);
    }
  }
  return parts;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The locale to format with; the C locale when the named one is not installed.
locale_t openLocale() {
  const std::string name = FrameworkWrapper::getCurrentLocale();
  // Tries the UTF-8 spellings first, so the plain name, which may carry another encoding, is the
  // last resort before "C".
  for (const std::string& candidate : {name + ".UTF-8", name + ".utf8", name}) {
    if (locale_t opened = newlocale(LC_ALL_MASK, candidate.c_str(), static_cast<locale_t>(0))) return opened;
  }
  return newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
}

// Gives an empty string when the time cannot be converted, no locale opens or the text does not
// fit the buffer, as strftime_l then returns 0. The locale is opened and freed on each call.
std::string formatLocalTime(int64_t seconds, const char* format) {
  const time_t when = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&when, &local)) return "";
  locale_t locale = openLocale();
  if (!locale) return "";
  char text[256] = {};
  const size_t length = strftime_l(text, sizeof(text), format, &local, locale);
  freelocale(locale);
  return std::string(text, length);
}

}  // namespace

// The script outranks a named country: "zh-Hant-HK" gives "zh_TW". Otherwise the name's own
// country comes first, then the system's: "de" with "AT" gives "de_AT". Without a language or a
// country the result is "en_US".
std::string resolveLocaleName(const std::string& name, const std::string& systemCountry) {
  const LocaleParts parts = splitLocaleName(name);
  std::string country;
  if (parts.script == "hant") {
    country = "TW";
  } else if (parts.script == "hans") {
    country = "CN";
  } else {
    country = parts.country.empty() ? systemCountry : parts.country;
  }
  if (parts.language.empty() || country.empty()) return "en_US";
  return parts.language + "_" + country;
}

std::string countryOfLocaleName(const std::string& name) { return splitLocaleName(name).country; }

std::string localeFromEnvironment() {
  std::string preferred;
  std::string systemCountry;
  // The first variable set gives the language, but the country may come from a later one: LC_ALL
  // "de" and LANG "en_AT.UTF-8" give "de_AT".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string value = environmentValue(variable);
    if (value.empty()) continue;
    if (preferred.empty()) preferred = value;
    if (systemCountry.empty()) systemCountry = countryOfLocaleName(value);
  }
  return resolveLocaleName(preferred, systemCountry);
}

std::string FrameworkWrapper::getCurrentLocale() { return localeFromEnvironment(); }

std::string FrameworkWrapper::formatTimestampToLocalizedDate(int64_t seconds) { return formatLocalTime(seconds, "%x"); }

std::string FrameworkWrapper::formatTimestampToLocalizedDateLong(int64_t seconds) {
  // Date and time in the locale's own forms, where the short version has the date alone.
  return formatLocalTime(seconds, "%x %X");
}

}  // namespace zqplatform
