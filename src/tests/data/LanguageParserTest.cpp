/*
 * Checks the strings parser on text in memory, on language files picked by locale, and on the
 * language files of the source tree. The in-memory tests hand text straight to parseText and
 * gather what its callback reports. The locale tests write candidate files into a temporary folder
 * that is a search path of the shared file utilities for the length of a test. Those utilities
 * outlive a test, so search path, cached lookups and notice setting have to be put back
 * afterwards.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "data/LanguageParser.h"
#include "files/GxFileUtils.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using zqutil::LanguageParserOSXStrings;
using zqutil::Locale;

// Keeps the pairs in callback order, and a repeated key would appear twice, so comparing with a
// row checks order and count as well as content.
Pairs parse(const std::string& text) {
  Pairs pairs;
  LanguageParserOSXStrings::parseText(
      text.data(), text.size(), [&pairs](const std::string& key, const std::string& v) { pairs.emplace_back(key, v); });
  return pairs;
}

// A quote, a semicolon or a line break inside a value does not end it by itself. A missing
// semicolon is forgiven when another statement follows on the next line, but the same gap at the
// end of the text loses the statement.
TEST(LanguageParserTest, StatementsSplitIntoKeyAndRawValue) {
  const struct {
    const char* what;
    std::string text;
    Pairs pairs;
  } cases[] = {
      {"two statements", "\"A\" = \"one\";\n\"B\" = \"two\";\n", {{"A", "one"}, {"B", "two"}}},
      {"comments before a key", "/* header */\n// note\n\"A\" = \"x\";", {{"A", "x"}}},
      {"semicolon inside a value", "\"A\" = \"one; two\";", {{"A", "one; two"}}},
      {"quotes inside a value", "\"A\" = \"say \"hi\" now\";", {{"A", "say \"hi\" now"}}},
      {"raw escapes stay", "\"A\" = \"a\\nb\";", {{"A", "a\\nb"}}},
      {"no space", "\"A\"=\"\";\"B\"=\"b\";", {{"A", ""}, {"B", "b"}}},
      {"text after the last statement", "\"A\" = \"a\"; \"B\" = \"b\"", {{"A", "a"}}},
      {"two quotes only", "\"A\";\"B\" = \"b\";", {{"B", "b"}}},
      {"three quotes only", "\"A\" = \";\"B\" = \"b\";", {{"B", "b"}}},
      {"a lone semicolon", "\";\"", {}},
      {"starts with a semicolon", ";\"A\" = \"a\";", {{"A", "a"}}},
      {"empty statements", ";;\"A\" = \"a\";;\"B\" = \"b\";", {{"A", "a"}, {"B", "b"}}},
      {"an unclosed value loses only itself", "\"A\" = \"one;\n\"B\" = \"two\";\n\"C\" = \"three\";",
       {{"B", "two"}, {"C", "three"}}},
      {"a missing semicolon", "\"A\" = \"one\"\n  \"B\" = \"two\";", {{"A", "one"}, {"B", "two"}}},
      {"an unquoted key", "KEY = \"v\";\n\"B\" = \"b\";", {{"B", "b"}}},
      {"empty", "", {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(parse(row.text), row.pairs);
  }
}

TEST(LanguageParserTest, SkippedStatementsAreLoggedOncePerFileWithTheFirstLine) {
  const std::string text = "\"A\" = \"a\";\n\n  KEY = \"v\";\n\"B\" = \"b;\n\"C\" = \"c\";\n";
  testing::internal::CaptureStdout();
  Pairs pairs;
  LanguageParserOSXStrings::parseText(
      text.data(), text.size(), [&pairs](const std::string& key, const std::string& v) { pairs.emplace_back(key, v); },
      "l10n/fr.strings");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Gx: Language file l10n/fr.strings: 2 damaged statement(s) skipped, the first at line 3\n");
  EXPECT_EQ(pairs, (Pairs{{"A", "a"}, {"C", "c"}}));
  // Fetching the captured text ended the first capture, and googletest allows one stdout capture
  // at a time, so a new one can start here.
  testing::internal::CaptureStdout();
  parse("\"A\" = \"a\";\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a sound file logs nothing";
}

TEST(LanguageParserTest, ShortStatementsNeverReadPastTheText) {
  // Cut copies of a statement, each in a buffer of its own size, so a read past the end shows.
  const std::string statement = "\"KEY\" = \"value\";";
  // The full statement is 16 characters long. At length 15 both strings are closed and just the
  // semicolon is missing, which still has to report nothing.
  for (size_t length = 0; length <= statement.size(); ++length) {
    SCOPED_TRACE(length);
    std::vector<char> bytes(statement.begin(), statement.begin() + length);
    size_t count = 0;
    LanguageParserOSXStrings::parseText(bytes.data(), bytes.size(),
                                        [&count](const std::string&, const std::string&) { ++count; });
    EXPECT_EQ(count, length == statement.size() ? 1u : 0u);
  }
}

class LanguageFileTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    files = gx::GxFileUtils::sharedFileUtils();
    files->addSearchPath(folder.path().c_str());
    // Lookups cached before the folder became a search path could hide the files a test writes.
    files->purgeCachedEntries();
  }
  void TearDown() override {
    files->removeSearchPath(folder.path().c_str());
    files->purgeCachedEntries();
    // The notice test ends with the setting at false, so it is switched back on for whatever runs
    // next in this process.
    files->setPopupNotify(true);
    GxPoolTest::TearDown();
  }
  // Returns the raw value of the last pair reported, or "none" if the callback never ran. The test
  // files hold one statement each, so the value tells which file was read.
  std::string chosen(const Locale& locale) {
    std::string value = "none";
    LanguageParserOSXStrings parser;
    parser.parse("l10n", locale, Locale::fallback(),
                 [&value](const std::string&, const std::string& raw) { value = raw; });
    // Without this, a later call could still resolve to a file that the test has deleted since.
    files->purgeCachedEntries();
    return value;
  }

  gxtest::TempDir folder;
  gx::GxFileUtils* files = nullptr;
};

// For de_AT there is no region file, so de.strings is read. For fr_FR the region file exists but
// is empty and there is no fr.strings, so the search goes on to English.
TEST_F(LanguageFileTest, CandidatesGoFromRegionToLanguageToEnglish) {
  folder.write("l10n/de_DE.strings", "\"W\" = \"de_DE\";");
  folder.write("l10n/de.strings", "\"W\" = \"de\";");
  folder.write("l10n/en.strings", "\"W\" = \"en\";");
  folder.write("l10n/fr_FR.strings", "");
  EXPECT_EQ(chosen(Locale("de", "DE")), "de_DE");
  EXPECT_EQ(chosen(Locale("de", "AT")), "de");
  EXPECT_EQ(chosen(Locale("de", "")), "de");
  EXPECT_EQ(chosen(Locale("fr", "FR")), "en");  // an empty file does not count
  EXPECT_EQ(chosen(Locale("it", "IT")), "en");
  // With the region file gone, the same locale that gave "de_DE" above has to fall through to
  // "de".
  std::filesystem::remove(folder.file("l10n/de_DE.strings"));
  EXPECT_EQ(chosen(Locale("de", "DE")), "de");
}

TEST_F(LanguageFileTest, WithoutAnyFileNothingIsReadAndTheNoticeSettingStays) {
  // Both settings are tried because a parser that simply switched the notice on or off at the end
  // would pass with one of them.
  for (const bool notify : {true, false}) {
    files->setPopupNotify(notify);
    std::string log;
    std::string value;
    // The failed assertion is reported on stdout, so the lookup runs inside the capture and its
    // result leaves through the reference.
    log = gxtest::captureStdout([&] { value = chosen(Locale("de", "DE")); });
    EXPECT_EQ(value, "none");
    EXPECT_NE(log.find("Assert failed: Cannot open language file"), std::string::npos) << log;
    EXPECT_EQ(files->isPopupNotify(), notify);
  }
}

TEST(LanguageContentTest, EveryLanguageDefinesTheSameKeys) {
  // Lists the keys in file order with duplicates kept. The comparison below therefore also fails
  // when two languages hold the same keys in a different order.
  auto keysOf = [](const char* name) {
    std::vector<std::string> keys;
    unsigned long size = 0;
    const std::string path = std::string(VORRAK_SOURCE_DIR) + "/content/l10n/" + name;
    unsigned char* data = gx::GxFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    // This has to be EXPECT, since the ASSERT macros return without a value and the lambda returns
    // a vector.
    EXPECT_NE(data, nullptr) << path;
    LanguageParserOSXStrings::parseText(reinterpret_cast<const char*>(data), size,
                                        [&keys](const std::string& key, const std::string&) { keys.push_back(key); });
    // The buffer from getFileData belongs to the caller. The keys were copied into strings, so
    // they outlive it.
    delete[] data;
    return keys;
  };
  const std::vector<std::string> english = keysOf("en.strings");
  EXPECT_EQ(keysOf("de.strings"), english);
  // Looking in the English list is enough, because the German one was just compared with it.
  for (const char* key :
       {"T_APPNAME", "T_INFO_COPYRIGHT", "T_INFO_VENDOR", "T_INFO_SUPPORT_EMAIL", "T_INFO_DISCLAIMER_GOOGLE",
        "T_GAME_NOTIFICATION_ALLHEALED", "T_GAME_NOTIFICATION_DAILY_REWARD_FLAVOR"}) {
    EXPECT_NE(std::find(english.begin(), english.end(), key), english.end()) << key;
  }
}

}  // namespace
