/*
 * Checks number and text conversion against tables of inputs and results.
 */
#include <gtest/gtest.h>

#include "framework/services/StringConversion.h"

namespace {

TEST(StringConversionTest, FloatToTextTable) {
  struct Row {
    float value;
    const char* text;
  };
  // Six significant digits are kept, so 1234567 becomes 1.23457e+06.
  const Row rows[] = {
      {2.0f, "2"}, {0.5f, "0.5"}, {-1.25f, "-1.25"}, {1.0f / 3, "0.333333"}, {1234567.0f, "1.23457e+06"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(zqutil::toString(row.value), row.text);
  }
}

TEST(StringConversionTest, TextToIntTable) {
  struct Row {
    const char* text;
    int value;
    bool whole;
  };
  // `whole` is false when text is left over, nothing is read or the number overflows.
  const Row rows[] = {{"3", 3, true}, {"-12", -12, true}, {"7 apples", 7, false},   {"abc", 0, false},
                      {"", 0, false}, {" 5", 5, true},    {"99999999999", 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Starting at -1 shows that a failure writes 0.
    int value = -1;
    EXPECT_EQ(zqutil::fromString(row.text, value), row.whole);
    EXPECT_EQ(value, row.value);
  }
}

}  // namespace
