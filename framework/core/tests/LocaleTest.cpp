/*
 * Tests how locale names become a language and a country, which environment variables supply them,
 * and how timestamps become localized dates. The first two tests are tables of pure conversions.
 * The last two override environment variables for the length of a block, since the functions under
 * test read the process environment.
 */
#include <chrono>

#include "FrameworkTestSupport.h"
#include "framework/core/Framework.h"
#include "framework/core/Locale.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/LinuxLocale.h"

namespace {

using zqtest::ScopedEnv;
using zqutil::Locale;

TEST(LocaleTest, FromStringTakesTwoLettersEachSideOfAnyCharacter) {
  const struct {
    const char* text;
    const char* language;
    const char* country;
  } cases[] = {
      {"de_DE", "de", "DE"}, {"zh-TW", "zh", "TW"}, {"abcde", "ab", "de"}, {"pt_BR.UTF-8", "pt", "BR"},
      {"de", "en", "US"},    {"en_U", "en", "US"},  {"", "en", "US"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const Locale locale = Locale::fromString(row.text);
    EXPECT_EQ(locale.getLanguage(), row.language);
    EXPECT_EQ(locale.getCountry(), row.country);
  }
  EXPECT_EQ(Locale("de", "").toString(), "de");
  EXPECT_EQ(Locale::fallback(), Locale("en", ""));
}

TEST(LocaleTest, LocaleNamesMapToLanguageAndCountry) {
  const struct {
    const char* name;
    const char* systemCountry;
    const char* expected;
  } cases[] = {
      {"zh-Hant-HK", "", "zh_TW"},  {"zh-Hans", "", "zh_CN"},      {"zh_Hant", "US", "zh_TW"},
      {"pt-BR", "", "pt_BR"},       {"fr", "DE", "fr_DE"},         {"fr", "", "en_US"},
      {"de_DE.UTF-8", "", "de_DE"}, {"de_AT@euro", "DE", "de_AT"}, {"sr_RS@latin", "", "sr_RS"},
      {"sr-Latn-RS", "", "sr_RS"},  {"es-419", "", "es_419"},      {"C", "DE", "en_US"},
      {"POSIX", "DE", "en_US"},     {"C.UTF-8", "", "en_US"},      {"", "DE", "en_US"},
      {"EN_gb", "", "en_GB"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(zqplatform::resolveLocaleName(row.name, row.systemCountry), row.expected);
  }
}

TEST(LocaleTest, EnvironmentGivesTheLanguageAndTheFirstCountryNamed) {
  {
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", "fr");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    // The language comes from LC_MESSAGES, which names no country, so the search goes on to LANG
    // and takes DE from there. The result may therefore mix two variables.
    EXPECT_EQ(zqplatform::FrameworkWrapper::getCurrentLocale(), "fr_DE");
  }
  {
    ScopedEnv all("LC_ALL", "it_IT.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(zqutil::Framework::getCurrentLocale(), Locale("it", "IT"));
    EXPECT_EQ(Locale::getSystemLocale(), Locale("it", "IT"));
  }
  {
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", std::nullopt);
    ScopedEnv lang("LANG", std::nullopt);
    EXPECT_EQ(zqutil::Framework::getCurrentLocale(), Locale("en", "US"));
  }
}

TEST(LocaleTest, DatesUseTheWholeSecondOfTheTimePoint) {
  {
    ScopedEnv zone("TZ", "UTC");
    ScopedEnv all("LC_ALL", "C");
    // The C library keeps its zone settings until tzset() rereads TZ. The call after the block
    // does this again, so that later tests do not run with the zone set here.
    tzset();
    EXPECT_EQ(zqplatform::FrameworkWrapper::formatTimestampToLocalizedDate(1500000000), "07/14/17");
    // 1,500,000,999,999 microseconds is second 1,500,000: still the 18th of January 1970.
    const std::chrono::system_clock::time_point late{std::chrono::microseconds(1500000999999)};
    EXPECT_EQ(zqutil::Framework::formatTimestampToLocalizedDate(late), "01/18/70");
    EXPECT_EQ(zqplatform::FrameworkWrapper::formatTimestampToLocalizedDateLong(1500000000), "07/14/17 02:40:00");
  }
  tzset();
}

}  // namespace
