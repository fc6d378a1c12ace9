#ifndef ZQUTIL_LOCALE_H
#define ZQUTIL_LOCALE_H

#include <string>

namespace zqutil {

/// A language and a country, as the platform reports them and the language files are named.
class Locale {
 public:
  Locale() = default;
  Locale(std::string language, std::string country);

  /// "de_DE": characters 0-1 and 3-4 of a text longer than four characters; else en_US.
  static Locale fromString(const std::string& text);
  /// The platform's current locale.
  static Locale getSystemLocale();
  /// English without a country: the language the texts fall back to.
  static const Locale& fallback();

  const std::string& getLanguage() const { return m_language; }
  /// Empty when the locale names none.
  const std::string& getCountry() const { return m_country; }
  /// "de_DE", or "de" without a country.
  std::string toString() const;

  bool operator==(const Locale& other) const { return m_language == other.m_language && m_country == other.m_country; }
  bool operator!=(const Locale& other) const { return !(*this == other); }

 private:
  std::string m_language;
  std::string m_country;
};

}  // namespace zqutil

#endif
