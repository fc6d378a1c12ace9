/*
 * Checks a table of text keys and values read from lines: how lines are split and trimmed, how
 * values convert to numbers and booleans, and how repeated loads, writing and files affect the
 * table. Most checks compare the whole table, so an extra or lost entry fails too.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GxTempDir.h"
#include "solvane/gx/Properties.h"

namespace {

using Table = std::map<std::string, std::string>;

// Loads into a fresh object, so no entry carries over from one case to the next.
Table parse(const std::string& text, char separator = '=') {
  solvane::Properties properties;
  EXPECT_TRUE(properties.loadFromString(text, separator));
  return properties.getTable();
}

TEST(PropertiesTest, ParsesLines) {
  struct Case {
    const char* text;
    Table expected;
  };
  // The first separator splits the line, so "a = b = c" gives the value "b = c". An empty key or
  // value is kept, a line without a separator is dropped, and a repeated key takes its last value.
  // A single slash starts an ordinary key, unlike "//".
  const Case cases[] = {
      {"  a = b = c  ", {{"a", "b = c"}}},
      {"=v\nk=", {{"", "v"}, {"k", ""}}},
      {"# c=1\n//x=1\n/k=v\n", {{"/k", "v"}}},
      {"a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"a=1\rb=2", {{"a", "1"}, {"b", "2"}}},
      {"k=1\nk=2", {{"k", "2"}}},
      {"no separator\n\n \t \nx\t=\ty\v", {{"x", "y"}}},
      {"k=caf\xc3\xa9\xa0", {{"k", "caf\xc3\xa9\xa0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), c.expected);
  }
  EXPECT_EQ(parse("Level: 7\nCreated on: x:y", ':'), (Table{{"Level", "7"}, {"Created on", "x:y"}}));
}

TEST(PropertiesTest, ReadsNumbersAndBooleansLikeStreamExtraction) {
  solvane::Properties properties;
  properties.loadFromString("i=12abc\nneg= -3\nword=abc\ntwo=2\nzero=0\ntrue=true\nf=0.25x\n");
  EXPECT_EQ(properties.getInt("i", 5), 12);
  EXPECT_EQ(properties.getInt("neg", 5), -3);
  // The default stands in only for a missing key; a value that is not a number reads as 0.
  EXPECT_EQ(properties.getInt("word", 5), 0);
  EXPECT_EQ(properties.getInt("missing", 5), 5);
  EXPECT_TRUE(properties.getBool("two", false));
  EXPECT_FALSE(properties.getBool("zero", true));
  // Booleans are read as numbers, so the word "true" gives 0 and thus false, whatever the default.
  EXPECT_FALSE(properties.getBool("true", true));
  EXPECT_TRUE(properties.getBool("missing", true));
  EXPECT_FLOAT_EQ(properties.getFloat("f", 1), 0.25f);
  EXPECT_EQ(properties.getString("word"), "abc");
  EXPECT_TRUE(properties.hasKey("zero"));
  EXPECT_FALSE(properties.hasKey("missing"));
}

TEST(PropertiesTest, LoadsAddToTheTableAndWritingRoundTrips) {
  solvane::Properties properties;
  properties.loadFromString("b=2\na=1");
  properties.loadFromString("a=3\nc = x = y");
  std::ostringstream written;
  properties.write(written);
  // The second load replaces "a" and leaves "b"; the map writes its keys in sorted order.
  EXPECT_EQ(written.str(), "a = 3\nb = 2\nc = x = y\n");

  solvane::Properties back;
  back.loadFromString(written.str());
  EXPECT_EQ(back.getTable(), properties.getTable());

  solvane::Properties copy = properties;
  copy.setValue("a", "4");
  EXPECT_EQ(properties.getInt("a", 0), 3);
  EXPECT_EQ(copy.getInt("a", 0), 4);
}

TEST(PropertiesTest, LoadFromFileRefusesMissingAndEmptyFiles) {
  gxtest::TempDir folder;
  solvane::Properties properties;
  properties.setValue("kept", "1");
  EXPECT_FALSE(properties.loadFromFile(folder.file("missing.properties")));
  EXPECT_FALSE(properties.loadFromFile(folder.write("empty.properties", "")));
  // A refused load leaves the earlier entries as they were.
  EXPECT_EQ(properties.getTable(), (Table{{"kept", "1"}}));

  EXPECT_TRUE(properties.loadFromFile(folder.write("rules.properties", "MaxRounds = 30\n")));
  EXPECT_EQ(properties.getInt("MaxRounds", 0), 30);
  EXPECT_TRUE(properties.hasKey("kept"));
}

}  // namespace
