/*
 * Checks the base64 decoder's results for whole, padded, incomplete and malformed input. The
 * decoder returns the byte count and hands back a buffer that the caller frees with delete[].
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/GxBase64.h"

namespace {

struct Case {
  const char* input;
  int length;
  const char* decoded;
};

TEST(GxBase64, DecodesGroupsPaddingAndSkipsForeignCharacters) {
  // For example, "+/+/" holds the values 62, 63, 62, 63, whose 24 bits regroup into the bytes fb
  // ff bf.
  const Case cases[] = {
      {"TWFu", 3, "Man"},
      {"TWE=", 2, "Ma"},
      {"TQ==", 1, "M"},
      {"TWE", 0, ""},  // no "=": the incomplete group is dropped
      {"TWFuTWE", 3, "Man"},
      {"TW\nFu\r\n", 3, "Man"},  // characters outside the alphabet are skipped
      {"", 0, ""},
      {"TWFu=ignored", 3, "Man"},  // "=" ends the data
      {"+/+/", 3, "\xfb\xff\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    unsigned char* out = nullptr;
    const int length = gx::base64Decode(reinterpret_cast<const unsigned char*>(c.input),
                                        static_cast<unsigned int>(std::strlen(c.input)), &out);
    // Even a result of length 0 comes with a buffer here, unlike malformed input.
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), std::string(c.decoded, c.length));
    delete[] out;
  }
}

TEST(GxBase64, OneCharacterBeforePaddingIsMalformed) {
  // Starting from a non-null pointer proves that the decoder itself clears it on failure.
  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  EXPECT_EQ(gx::base64Decode(reinterpret_cast<const unsigned char*>("TWFuT="), 6, &out), 0);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
