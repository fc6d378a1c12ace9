#ifndef ZQPLATFORM_LINUXLOCALE_H
#define ZQPLATFORM_LINUXLOCALE_H

#include <string>

namespace zqplatform {

/// language_COUNTRY for a locale name ("de_DE.UTF-8", "zh-Hant-HK", "fr"): the script Hant
/// gives TW and Hans CN; a name without a country takes `systemCountry`; "en_US" when the
/// language or the country is still missing.
std::string resolveLocaleName(const std::string& name, const std::string& systemCountry);

/// The country of a locale name, upper case; empty when it names none.
std::string countryOfLocaleName(const std::string& name);

/// The user's language from LC_ALL, LC_MESSAGES or LANG (the first one set), with the first
/// country any of them names as the system's.
std::string localeFromEnvironment();

}  // namespace zqplatform

#endif
