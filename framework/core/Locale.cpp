/*
 * Splits a locale text into language and country by position and joins them again with an
 * underscore.
 */
#include "framework/core/Locale.h"

#include <utility>

#include "framework/core/Framework.h"

namespace zqutil {

Locale::Locale(std::string language, std::string country)
    : m_language(std::move(language)), m_country(std::move(country)) {}

// "pt-BR" and "pt_BR" both give "pt" and "BR"; "de" is too short and gives en_US.
Locale Locale::fromString(const std::string& text) {
  // The separator between the two codes is not looked at.
  if (text.size() > 4) return Locale(text.substr(0, 2), text.substr(3, 2));
  return Locale("en", "US");
}

Locale Locale::getSystemLocale() { return Framework::getCurrentLocale(); }

const Locale& Locale::fallback() {
  static const Locale english("en", "");
  return english;
}

std::string Locale::toString() const { return m_country.empty() ? m_language : m_language + "_" + m_country; }

}  // namespace zqutil
