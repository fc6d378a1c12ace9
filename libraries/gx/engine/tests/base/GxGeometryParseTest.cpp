/*
 * Feeds text such as {x,y} and {{x,y},{w,h}} to the geometry parsers and checks that malformed or
 * null text gives zero values.
 */
#include <gtest/gtest.h>

#include "base/GxGeometryParse.h"

namespace {

using namespace gx;

TEST(GxGeometryParseTest, Points) {
  // Parsing is all or nothing: "{1,}" gives (0, 0), not (1, 0). Blanks around the parts are
  // accepted, a third number is not.
  const struct {
    const char* text;
    float x, y;
  } rows[] = {
      {"{1,2}", 1, 2},     {"{ 1.5 , -2 }", 1.5f, -2},
      {"{3abc,4}", 3, 4},  // trailing garbage ignored
      {"  {5,6}  ", 5, 6}, {"{1,2,3}", 0, 0},
      {"{,2}", 0, 0},      {"{1,}", 0, 0},
      {"{1}", 0, 0},       {"{}", 0, 0},
      {"", 0, 0},          {"1,2", 0, 0},
      {"}1,2{", 0, 0},     {"{{1,2}", 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const GxPoint p = GxPointParse(row.text);
    EXPECT_EQ(p.x, row.x);
    EXPECT_EQ(p.y, row.y);
    // Points and sizes share one syntax, so each row serves both.
    const GxSize s = GxSizeParse(row.text);
    EXPECT_EQ(s.width, row.x);
    EXPECT_EQ(s.height, row.y);
  }
}

TEST(GxGeometryParseTest, NullTextGivesZero) {
  // Null is treated like malformed text.
  EXPECT_TRUE(GxPointParse(nullptr).equals(GxPointZero));
  EXPECT_TRUE(GxSizeParse(nullptr).equals(GxSizeZero));
  EXPECT_TRUE(GxRectParse(nullptr).equals(GxRectZero));
}

TEST(GxGeometryParseTest, Rects) {
  // A bad part discards the whole rectangle, so "{{1},{3,4}}" does not keep its valid size.
  const struct {
    const char* text;
    GxRect expected;
  } rows[] = {
      {"{{1,2},{3,4}}", GxRect(1, 2, 3, 4)},
      {"{ { -1.5, 2 } , { 30 , 40.25 } }", GxRect(-1.5f, 2, 30, 40.25f)},
      {"{{1,2},{3,4}", GxRectZero},
      {"{{1,2}{3,4}}", GxRectZero},
      {"{{1,2},{3,4,5}}", GxRectZero},
      {"{{1},{3,4}}", GxRectZero},
      {"}}}{{1,2},{3,4}}", GxRectZero},
      {"{1,2}", GxRectZero},
      {"", GxRectZero},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(GxRectParse(row.text).equals(row.expected));
  }
}

}  // namespace
