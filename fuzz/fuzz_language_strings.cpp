// ".strings" language-file bytes to (key, value) pairs, each value unescaped as the text table does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/LanguageParser.h"
#include "data/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::TextTable table;
  zqutil::LanguageParserOSXStrings::parseText(reinterpret_cast<const char*>(data), size,
                                              [&table](const std::string& key, const std::string& rawValue) {
                                                vorrak::addLocalizedText(table, key, rawValue);
                                              });
  return 0;
}
