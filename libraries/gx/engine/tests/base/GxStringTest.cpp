/*
 * Covers the string's conversions, its ways of being built, comparison and copying. Strings from
 * the create functions are not released here, while a copy starts with a count of 1 that the
 * caller must release. Conversions don't fail on bad text: they fall back to zero.
 */
#include <string>

#include "GxTestSupport.h"
#include "base/GxString.h"
#include "base/GxValues.h"

using gx::GxString;

namespace {

class GxStringTest : public gxtest::GxPoolTest {};

TEST_F(GxStringTest, BoolValueIsFalseOnlyForEmptyZeroAndFalse) {
  // The match is exact, with no trimming, case folding or number parsing, so "00", " 0" and
  // "FALSE" count as true.
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"", false},  {"0", false}, {"false", false}, {"FALSE", true}, {"False", true},
      {"no", true}, {"00", true}, {"1", true},      {"true", true},  {" 0", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(GxString::create(k.text)->boolValue(), k.expected);
  }
}

TEST_F(GxStringTest, NumbersParseLikeAtoiAndAtof) {
  // Parsing stops at the first character that doesn't fit, so "3.75xyz" gives 3.75. A negative
  // number wraps as unsigned: 4294967296 - 7 = 4294967289.
  const struct {
    const char* text;
    int i;
    unsigned int u;
    float f;
    double d;
  } cases[] = {
      {"", 0, 0u, 0.0f, 0.0},          {"42", 42, 42u, 42.0f, 42.0}, {"-7", -7, 4294967289u, -7.0f, -7.0},
      {"3.75xyz", 3, 3u, 3.75f, 3.75}, {"abc", 0, 0u, 0.0f, 0.0},    {"0.1", 0, 0u, 0.1f, 0.1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    GxString* s = GxString::create(k.text);
    EXPECT_EQ(s->intValue(), k.i);
    EXPECT_EQ(s->uintValue(), k.u);
    EXPECT_FLOAT_EQ(s->floatValue(), k.f);
    EXPECT_DOUBLE_EQ(s->doubleValue(), k.d);
  }
}

TEST_F(GxStringTest, CreateWithDataStopsAtTheFirstZeroByte) {
  const unsigned char bytes[] = {'a', 'b', 0, 'c', 'd'};
  GxString* s = GxString::createWithData(bytes, sizeof(bytes));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->getCString(), "ab");
  EXPECT_EQ(s->length(), 2u);

  const unsigned char unterminated[] = {'x', 'y', 'z'};
  // There is no terminator in the array, so the length passed is what ends the text.
  EXPECT_STREQ(GxString::createWithData(unterminated, 2)->getCString(), "xy");
  EXPECT_EQ(GxString::createWithData(nullptr, 4), nullptr);
}

TEST_F(GxStringTest, FormatCutsTextAtTheWorkBuffer) {
  EXPECT_STREQ(GxString::createWithFormat("%s-%03d", "x", 7)->getCString(), "x-007");
  const std::string big(200000, 'q');
  GxString* cut = GxString::createWithFormat("%s", big.c_str());
  // The text is cut without failing, at 100 × 1024 characters less one.
  EXPECT_EQ(cut->length(), 102399u);
}

TEST_F(GxStringTest, CompareGivesTheSignOfTheByteOrder) {
  GxString* s = GxString::create("abc");
  EXPECT_EQ(s->compare("abc"), 0);
  EXPECT_LT(s->compare("abd"), 0);
  EXPECT_GT(s->compare("ab"), 0);
  // 0x7f is 127 and 0x80 is 128; as signed chars the second would be -128 and the sign would flip.
  EXPECT_LT(GxString::create("\x7f")->compare("\x80"), 0);  // bytes compare unsigned
}

TEST_F(GxStringTest, EqualMeansSameClassAndSameText) {
  GxString* s = GxString::create("5");
  EXPECT_TRUE(s->isEqual(GxString::create("5")));
  EXPECT_FALSE(s->isEqual(GxString::create("6")));
  // The integer 5 reads the same as text, but its class differs.
  EXPECT_FALSE(s->isEqual(gx::GxInteger::create(5)));
  EXPECT_FALSE(s->isEqual(nullptr));
}

TEST_F(GxStringTest, CopyIsANewStringOwnedByTheCaller) {
  GxString* s = GxString::create("text");
  auto* copy = static_cast<GxString*>(s->copy());
  EXPECT_NE(copy, s);
  EXPECT_EQ(copy->retainCount(), 1u);
  EXPECT_TRUE(copy->isEqual(s));
  copy->release();

  std::string log = gxtest::captureStdout([&] {
    int zone = 0;
    // A zone that isn't null triggers the assert, which only logs: a copy still comes back and
    // must be released.
    GxString* other = static_cast<GxString*>(s->copyWithZone(&zone));
    EXPECT_STREQ(other->getCString(), "text");
    other->release();
  });
  EXPECT_EQ(log, "Gx: Assert failed: GxString should not be inherited.\n");
}

}  // namespace
