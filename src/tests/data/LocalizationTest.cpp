/*
 * Checks the way of a text from a .strings file to its reader: escapes are resolved, the first
 * value of a key enters the shared table, and a lookup falls back to the key. Placeholders are
 * then filled in the text that a lookup found. The table outlives a single test, so the fixture
 * empties it before and after each one; a load also makes the framework read its own texts from
 * the table, which teardown undoes.
 */
#include <string>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "data/LanguageParser.h"
#include "data/Localization.h"
#include "files/GxFileUtils.h"
#include "framework/core/Framework.h"
#include "framework/core/LocalizedTextSource.h"

namespace {

using vorrak::getLocalizedText;
using vorrak::getLocalizedTextWithParams;
using vorrak::getTextTable;
using vorrak::unescapeText;

class LocalizationTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override { getTextTable().clear(); }
  void TearDown() override {
    getTextTable().clear();
    zqutil::setLocalizedTextSource(nullptr);
    GxPoolTest::TearDown();
  }
};

TEST_F(LocalizationTest, AMissingTextIsItsOwnKey) {
  const char* key = "T_NOT_THERE";
  // This compares addresses, not characters: a missing text hands back the very pointer that was
  // passed in.
  EXPECT_EQ(getLocalizedText(key), key);
  vorrak::addLocalizedText(getTextTable(), "T_THERE", "here");
  EXPECT_STREQ(getLocalizedText("T_THERE"), "here");
}

TEST_F(LocalizationTest, TheFirstDefinitionOfAKeyWins) {
  vorrak::addLocalizedText(getTextTable(), "T_A", "first");
  vorrak::addLocalizedText(getTextTable(), "T_A", "second");
  EXPECT_STREQ(getLocalizedText("T_A"), "first");
}

TEST_F(LocalizationTest, PlaceholdersAreFilledOnceEach) {
  vorrak::addLocalizedText(getTextTable(), "T_GOLD", "{name} found {gold} gold, {name}!");
  EXPECT_EQ(getLocalizedTextWithParams("T_GOLD", "name", "Aria", "gold", "12", nullptr), "Aria found 12 gold, {name}!");
  // A null value fills its placeholder with nothing, which leaves the two spaces; a null in the
  // place of a name ends the list.
  EXPECT_EQ(getLocalizedTextWithParams("T_GOLD", "gold", nullptr, "unused", "x", nullptr),
            "{name} found  gold, {name}!");
  EXPECT_EQ(getLocalizedTextWithParams("T_ABSENT {name}", "name", "Aria", nullptr), "T_ABSENT {name}");
  std::string text = "no placeholder";
  vorrak::replacePlaceholder("name", "Aria", text);
  EXPECT_EQ(text, "no placeholder");
}

TEST(UnescapeTest, EscapesResolveAndBrokenOnesStayInsideTheValue) {
  // Code point 0xE9 gives the two UTF-8 bytes 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) =
  // 0xA9. A broken escape loses the digits it had and reading goes on after them, so 12 vanishes
  // and G4 stays.
  const struct {
    const char* what;
    std::string raw;
    std::string text;
  } cases[] = {
      {"backslash", "a\\\\b", "a\\b"},
      {"line feed and tab", "a\\nb\\tc", "a\nb\tc"},
      {"one byte", "\\u0041", "A"},
      {"two bytes", "caf\\u00e9", "caf\xC3\xA9"},
      {"three bytes", "\\u20AC", "\xE2\x82\xAC"},
      {"upper-case U as other tools write it", "\\U00E9t\\U00C9 \\UC548", "\xC3\xA9t\xC3\x89 \xEC\x95\x88"},
      {"short upper-case U escape", "x\\U0", "x"},
      {"surrogate half alone", "\\uD83D", "\xED\xA0\xBD"},
      {"code point zero", "a\\u0000b", std::string("a\0b", 3)},
      {"escaped quote dropped", "say \\\"hi\\\"", "say hi"},
      {"unknown escape dropped", "a\\qb", "ab"},
      {"trailing backslash kept", "end\\", "end\\"},
      {"short u escape at the end", "x\\u12", "x"},
      {"u escape with a non-digit", "x\\u12G4", "xG4"},
      {"bare u", "\\u", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(unescapeText(row.raw), row.text);
  }
}

TEST_F(LocalizationTest, LoadingFillsTheTableForTheSystemLocale) {
  gxtest::TempDir folder;
  folder.write("l10n/de.strings", "\"T_APPNAME\" = \"Vorrak\";\n\"T_HELLO\" = \"Gr\\u00FC\\u00DF dich\";");
  folder.write("l10n/en.strings", "\"T_HELLO\" = \"Hello\";\n\"T_ONLY_EN\" = \"English\";");
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  files->addSearchPath(folder.path().c_str());
  files->purgeCachedEntries();
  // LC_ALL outranks LANG and the other LC_ variables, so the machine's own locale does not matter.
  // It holds for the whole process and has to be unset again below.
  setenv("LC_ALL", "de_DE.UTF-8", 1);

  vorrak::addLocalizedText(getTextTable(), "T_HELLO", "kept");
  zqutil::LanguageParserOSXStrings parser;
  vorrak::loadLanguage(parser, "l10n");
  EXPECT_STREQ(getLocalizedText("T_HELLO"), "kept");
  EXPECT_STREQ(getLocalizedText("T_APPNAME"), "Vorrak");
  EXPECT_STREQ(getLocalizedText("T_ONLY_EN"), "T_ONLY_EN");  // one file only, no merging
  // The framework's own texts now come from the table.
  EXPECT_EQ(zqutil::localizedText("T_APPNAME"), "Vorrak");
  // A find result of 0 means the text starts this way; the first two keys have no entry and show
  // as themselves.
  EXPECT_EQ(zqutil::Framework::getInfoText("").find("T_INFO_COPYRIGHT\nT_INFO_VENDOR\nVorrak\n"), 0u);

  unsetenv("LC_ALL");
  files->removeSearchPath(folder.path().c_str());
  files->purgeCachedEntries();
}

}  // namespace
