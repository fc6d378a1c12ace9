/*
 * Checks the string and text-table helpers against exact results, mostly through tables of cases.
 * The split, replace and parse tests concentrate on the inputs where such helpers tend to differ:
 * empty text, adjacent separators, overlapping matches and mixed line ends. The last test also
 * goes through real files in a temporary folder, so that reading, parsing and row lookup are
 * exercised together.
 */
#include <gtest/gtest.h>

#include "GxTempDir.h"
#include "core/StringHelpers.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(StringHelpersTest, SplitString) {
  struct Case {
    const char* text;
    bool keepEmpty;
    int count;
    Pieces pieces;
  };
  // The expected count is the number of separators found, not of pieces added: "a;;b" without
  // empties gives 2 separators and 2 pieces, ";;" gives 2 and none. Text without a separator adds
  // nothing, not even itself.
  const Case cases[] = {
      {"a;b", false, 1, {"a", "b"}},
      {"a;", false, 1, {"a"}},
      {"a;", true, 1, {"a", ""}},
      {"abc", true, 0, {}},
      {";;", true, 2, {"", "", ""}},
      {";;", false, 2, {}},
      {"", true, 0, {}},
      {"a;;b", false, 2, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" keepEmpty " << c.keepEmpty);
    // The vector starts with an entry so that a split which clears its output, rather than
    // appending, fails.
    Pieces pieces{"kept"};
    EXPECT_EQ(vorrak::splitString(c.text, ";", pieces, c.keepEmpty), c.count);
    Pieces expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(pieces, expected);
  }
  Pieces pieces;
  EXPECT_EQ(vorrak::splitString("a::b", "::", pieces, true), 1);
  // The match at index 0 uses up two characters, so "aaa" leaves "" before it and "a" after it,
  // added behind the "a" and "b" of the call above.
  EXPECT_EQ(vorrak::splitString("aaa", "aa", pieces, true), 1);  // occurrences never overlap
  EXPECT_EQ(pieces, (Pieces{"a", "b", "", "a"}));
  EXPECT_EQ(vorrak::splitString("abc", "", pieces, true), 0);
}

TEST(StringHelpersTest, TrimCaseAndAffixes) {
  EXPECT_EQ(vorrak::trimString(" \t \n"), "");
  EXPECT_EQ(vorrak::trimString("a b"), "a b");
  EXPECT_EQ(vorrak::trimString("\v x\r\f"), "x");
  // In UTF-8 the byte 0xA0 can be the tail of a longer character, so trimming must leave it alone.
  EXPECT_EQ(vorrak::trimString("\xa0x\xa0"), "\xa0x\xa0");
  EXPECT_EQ(vorrak::toLowerCase("Hello WORLD \xc3\x89"), "hello world \xc3\x89");
  EXPECT_TRUE(vorrak::endsWith("dir/", "/"));
  EXPECT_TRUE(vorrak::startsWith("", ""));
  EXPECT_TRUE(vorrak::startsWith("abc", "ab"));
  EXPECT_FALSE(vorrak::startsWith("ab", "abc"));
  EXPECT_FALSE(vorrak::endsWith("c", "bc"));
  EXPECT_TRUE(vorrak::endsWith("abc", ""));
}

TEST(StringHelpersTest, ReplaceAllNeverSearchesTheReplacement) {
  std::string script = "a\r\nb\r\n";
  EXPECT_EQ(vorrak::replaceAll(script, "\r\n", "\n"), "a\nb\n");
  std::string grow = "aa";
  EXPECT_EQ(vorrak::replaceAll(grow, "a", "aa"), "aaaa");
  // Two separate matches give "aa"; searching the result again would shrink it to "a".
  std::string shrink = "aaaa";
  EXPECT_EQ(vorrak::replaceAll(shrink, "aa", "a"), "aa");
}

TEST(StringHelpersTest, ParsesTextTables) {
  using Table = vorrak::TextRows;
  struct Case {
    const char* name;
    std::string text;
    Table rows;
  };
  const Case cases[] = {
      {"fields trimmed, extra ignored", " k ; v ; x ", {{"k", "v"}}},
      {"no ';' skipped, lone ';'", "header\n;\n", {{"", ""}}},
      {"line ends", "a;1\r\nb;2\rc;3\nd;4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {"duplicates and comments are data", "#k;v\nk;1\nk;2\n", {{"#k", "v"}, {"k", "1"}, {"k", "2"}}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vorrak::parseTextTable(c.text.data(), c.text.size()), c.rows);
  }

  gxtest::TempDir folder;
  const Table unix = vorrak::readTextTable(folder.write("unix.csv", "a;1\nb;2\n"));
  EXPECT_EQ(vorrak::readTextTable(folder.write("dos.csv", "a;1\r\nb;2\r\n")), unix);
  EXPECT_TRUE(vorrak::readTextTable(folder.file("missing.csv")).empty());

  // Two rows make 0 and 1 the valid indexes; 2 is the first one past the end.
  ASSERT_NE(vorrak::getTextTableRow(unix, 1), nullptr);
  EXPECT_EQ(vorrak::getTextTableRow(unix, 1)->first, "b");
  EXPECT_EQ(vorrak::getTextTableRow(unix, 2), nullptr);
  EXPECT_EQ(vorrak::getTextTableRow(unix, -1), nullptr);
}

}  // namespace
