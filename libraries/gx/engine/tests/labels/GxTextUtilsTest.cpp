/*
 * Checks the text helpers behind the labels: strict UTF-8 to UTF-16 conversion, whitespace tests,
 * trimming and searching, as well as rounding up to a power of two and the version string.
 * Conversions go through a local helper that turns the returned array into a vector, or into a
 * marker value if the text was refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/GxTextUtils.h"

namespace {

using Units = std::vector<unsigned short>;

Units toUnits(const std::string& bytes) {
  // Starts at -1 so that a conversion which leaves the length unset fails the comparison below.
  int length = -1;
  unsigned short* units = gx::gx_utf8_to_utf16(bytes.c_str(), &length);
  if (!units) return {0xFFFF, 0xFFFF, 0xFFFF};  // marks a refused text
  Units result = gx::gx_utf16_vec_from_utf16_str(units);
  EXPECT_EQ(length, static_cast<int>(result.size()));
  // The converted array belongs to the caller and was allocated with new[].
  delete[] units;
  return result;
}

// Must match the marker returned by toUnits; no row may expect these three units as real text.
const Units kRefused = {0xFFFF, 0xFFFF, 0xFFFF};

TEST(GxTextUtilsTest, Utf8ToUtf16ConvertsStrictly) {
  struct Row {
    const char* name;
    std::string bytes;
    Units units;
  } rows[] = {
      {"empty", "", {}},
      {"ascii", "Ab", {'A', 'b'}},
      {"two-byte", "\xC3\xA9", {0x00E9}},
      {"three-byte", "\xE2\x82\xAC", {0x20AC}},
      {"four-byte pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"overlong", std::string("\xC0\x80", 2), kRefused},
      {"truncated", "\xE2\x82", kRefused},
      {"bad trailing byte", "\xC3\x41", kRefused},
      {"surrogate", "\xED\xA0\x80", kRefused},
      {"overlong three-byte", "\xE0\x80\x80", kRefused},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kRefused},
      {"five-byte form", "\xF8\x88\x80\x80\x80", kRefused},
      {"lone continuation", "\x80", kRefused},
  };
  // Above U+FFFF a pair is needed: U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give
  // 0xD83D and lower ten bits 0x200 give 0xDE00.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(toUnits(row.bytes), row.units);
  }
  EXPECT_EQ(gx::gx_utf8_to_utf16(nullptr), nullptr);
  // A refused conversion passed straight on reads as no units.
  EXPECT_TRUE(gx::gx_utf16_vec_from_utf16_str(gx::gx_utf8_to_utf16("ab\xff")).empty());
  EXPECT_EQ(gx::gx_wcslen(nullptr), 0);
}

TEST(GxTextUtilsTest, WhitespaceTrimAndSearch) {
  for (unsigned short unit : {9, 13, 32, 133, 160, 5760, 8192, 8202, 8232, 8233, 8239, 8287, 12288}) {
    EXPECT_TRUE(gx::isspace_unicode(unit)) << unit;
  }
  // Apart from the letter 97, these lie right beside whitespace ranges: 8 and 14 around 9 to 13,
  // 8203 after 8202.
  for (unsigned short unit : {8, 14, 97, 8203, 12289}) EXPECT_FALSE(gx::isspace_unicode(unit)) << unit;

  Units units = {'a', 'b', 32, 12288};
  gx::gx_utf8_trim_ws(&units);
  EXPECT_EQ(units, (Units{'a', 'b'}));
  Units empty;
  gx::gx_utf8_trim_ws(&empty);
  EXPECT_TRUE(empty.empty());

  // The result is the index of the last unit that differs from the given one, or -1 if there is
  // none.
  EXPECT_EQ(gx::gx_utf8_find_last_not_char({'a', ' ', ' '}, ' '), 0);
  EXPECT_EQ(gx::gx_utf8_find_last_not_char({' ', ' '}, ' '), -1);
  EXPECT_EQ(gx::gx_utf8_find_last_not_char({}, ' '), -1);
}

TEST(GxTextUtilsTest, NextPowerOfTwoAndVersion) {
  // Exact powers and 0 stay as they are, and the last row needs more than 32 bits.
  const std::pair<uint64_t, uint64_t> rows[] = {{0, 0},       {1, 1},       {3, 4},
                                                {1024, 1024}, {1025, 2048}, {1ull << 32, 1ull << 32}};
  for (const auto& [x, expected] : rows) EXPECT_EQ(gx::gxNextPowerOfTwo(x), expected) << x;
  EXPECT_STREQ(gx::engineVersion(), "gx 1.0");
}

}  // namespace
