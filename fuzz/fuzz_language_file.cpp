// Text files found by lookup along the search paths, as the game finds them: a language file
// chosen by locale (its pairs into a text table) and a properties file read with each separator.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "GxFuzzFiles.h"
#include "data/LanguageParser.h"
#include "data/Localization.h"
#include "files/GxFileUtils.h"
#include "framework/core/Locale.h"
#include "solvane/gx/Properties.h"

namespace {
gxfuzz::MemoryFile* s_language = nullptr;
gxfuzz::MemoryFile* s_properties = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  std::filesystem::create_directories(gxfuzz::scratchFolder() + "l10n");
  s_language = new gxfuzz::MemoryFile("l10n/fr.strings");
  s_properties = new gxfuzz::MemoryFile("rules.properties");
  gx::GxFileUtils::sharedFileUtils()->addSearchPath(gxfuzz::scratchFolder().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_language->write(data, size);
  s_properties->write(data, size);
  gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  vorrak::TextTable table;
  zqutil::LanguageParserOSXStrings parser;
  parser.parse("l10n", zqutil::Locale("fr", "FR"), zqutil::Locale::fallback(),
               [&table](const std::string& key, const std::string& rawValue) {
                 vorrak::addLocalizedText(table, key, rawValue);
               });
  for (const char separator : {'=', ':'}) {
    solvane::Properties properties;
    properties.loadFromFile("rules.properties", separator);
    for (const auto& entry : properties.getTable()) properties.getBool(entry.first, false);
  }
  return 0;
}
