/*
 * Tests the pending item dictionary that a set of free functions fills, and the typed readers that
 * take values out of a dictionary by key. The pending dictionary is shared process state: a begin
 * call creates it, set calls fill it and an end call removes it. The reader tests build
 * dictionaries of their own, and their tables fix how text is parsed. The default stands in for a
 * missing key, not for text that cannot be parsed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "framework/core/ItemData.h"

namespace {

using zqplatform::ItemDictionary;

TEST(ItemDataTest, PendingDictionaryLivesFromBeginToEnd) {
  frameworkSetItemData("before", "begin");  // nothing pending: ignored
  frameworkBeginItemData();
  ASSERT_NE(zqplatform::pendingItemData(), nullptr);
  EXPECT_TRUE(zqplatform::pendingItemData()->empty());
  frameworkSetItemData("a.key", "1");
  frameworkSetItemData("a.key", "2");
  frameworkSetItemData(nullptr, "x");
  frameworkSetItemData("no.value", nullptr);
  // A null key or a null value adds nothing and a repeated key overwrites, so four set calls leave
  // one entry, a.key with 2.
  EXPECT_EQ(*zqplatform::pendingItemData(), (ItemDictionary{{"a.key", "2"}}));
  frameworkBeginItemData();  // a new begin drops the earlier dictionary
  EXPECT_TRUE(zqplatform::pendingItemData()->empty());
  frameworkEndItemData();
  EXPECT_EQ(zqplatform::pendingItemData(), nullptr);
}

TEST(ItemDataTest, BooleanReadingTable) {
  struct Row {
    const char* text;
    bool expected;
  };
  const Row rows[] = {
      // Words are not numbers: they read false, whatever they say.
      {"true", false}, {"false", false}, {"YES", false}, {"yes", false},  {"no", false},     {"T", false},
      {"1", true},     {"0", false},     {"007", true},  {"000", false},  {"  +0009", true}, {"-1", true},
      {"", false},     {"   ", false},   {"x", false},   {"0x1", false},  {"\ttrue", false}, {"2.5", true},
      {"0.5", true},   {".5", true},     {"0.0", false}, {"1 apple", true}, {"0e5", false},  {"-0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The default is the opposite of the expected answer, so a row that fell back to it would
    // fail. 0.5 reads true although its integer part is 0: the fraction counts.
    EXPECT_EQ(zqplatform::getBooleanProperty("k", {{"k", row.text}}, !row.expected), row.expected);
  }
  EXPECT_TRUE(zqplatform::getBooleanProperty("missing", {}, true));
  EXPECT_FALSE(zqplatform::getBooleanProperty("missing", {}, false));
}

TEST(ItemDataTest, NumberReadingTable) {
  struct Row {
    const char* text;
    int integer;
    int64_t longValue;
    float floating;
  };
  const Row rows[] = {
      {"42", 42, 42, 42.0f},
      {"  -17 apples", -17, -17, -17.0f},
      {"+8", 8, 8, 8.0f},
      {"3.75", 3, 3, 3.75f},
      {"abc", 0, 0, 0.0f},
      {"", 0, 0, 0.0f},
      {"-", 0, 0, 0.0f},
      {"0x10", 0, 0, 0.0f},
      {"inf", 0, 0, 0.0f},
      {".5", 0, 0, 0.5f},
      {"1e3", 1, 1, 1000.0f},
      {"99999999999", INT_MAX, 99999999999LL, 99999999999.0f},
      {"-99999999999", INT_MIN, -99999999999LL, -99999999999.0f},
      {"99999999999999999999", INT_MAX, INT64_MAX, 1e20f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ItemDictionary items = {{"k", row.text}};
    // No row expects -5, so a present but unreadable text such as "abc" must give 0 and not the
    // default. The integer readers stop at an exponent, so 1e3 gives 1, and clamp what does not
    // fit: 99999999999 becomes INT_MAX as int but stays whole as int64_t.
    EXPECT_EQ(zqplatform::getIntegerProperty("k", items, -5), row.integer);
    EXPECT_EQ(zqplatform::getLongProperty("k", items, -5), row.longValue);
    EXPECT_FLOAT_EQ(zqplatform::getFloatProperty("k", items, -5.0f), row.floating);
  }
  EXPECT_EQ(zqplatform::getIntegerProperty("missing", {}, -5), -5);
  // INT64_MIN does not fit an int, so a default narrowed on its way through would show here.
  EXPECT_EQ(zqplatform::getLongProperty("missing", {}, INT64_MIN), INT64_MIN);
  EXPECT_FLOAT_EQ(zqplatform::getFloatProperty("missing", {}, 2.5f), 2.5f);
}

TEST(ItemDataTest, StringReadingKeepsAMissingDefault) {
  const ItemDictionary items = {{"set", "value"}, {"empty", ""}};
  EXPECT_EQ(zqplatform::getStringProperty("set", items), "value");
  EXPECT_EQ(zqplatform::getStringProperty("empty", items, "default"), "");
  EXPECT_EQ(zqplatform::getStringProperty("missing", items, "default"), "default");
  EXPECT_FALSE(zqplatform::getStringProperty("missing", items).has_value());
}

}  // namespace
