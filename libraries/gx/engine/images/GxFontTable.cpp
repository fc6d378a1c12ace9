#include "images/GxFontTable.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "files/GxFileUtils.h"

namespace gx {

namespace {

struct FontEntry {
  const char* name;
  const char* pattern;
};

// The fonts the game names, mapped to free fonts of the fonts-dejavu-core package.
constexpr FontEntry kFontTable[] = {
    {"Helvetica", "DejaVu Sans"},
    {"Helvetica-Bold", "DejaVu Sans:bold"},
    {"Arial", "DejaVu Sans"},
    {"Arial-BoldMT", "DejaVu Sans:bold"},
    {"GillSans", "DejaVu Sans"},
    {"GillSans-Bold", "DejaVu Sans:bold"},
    {"Marker Felt", "DejaVu Sans:bold"},
    {"MarkerFelt-Thin", "DejaVu Sans"},
    {"MarkerFelt-Wide", "DejaVu Sans:bold"},
    {"Courier", "DejaVu Sans Mono"},
    {"Courier-Bold", "DejaVu Sans Mono:bold"},
    {"Times New Roman", "DejaVu Serif"},
    {"TimesNewRomanPSMT", "DejaVu Serif"},
    {"Georgia", "DejaVu Serif"},
    {"Georgia-Bold", "DejaVu Serif:bold"},
};

constexpr const char* kFallbackFontName = "MarkerFelt-Wide";

/// The font configuration, loaded on first use and handed back to fontconfig at exit.
class FontConfig {
 public:
  FontConfig() : m_config(FcInitLoadConfigAndFonts()) {}
  ~FontConfig() {
    if (m_config) FcConfigDestroy(m_config);
    FcFini();
  }
  FcConfig* get() const { return m_config; }

 private:
  FcConfig* m_config;
};

FcConfig* fontConfig() {
  static FontConfig config;
  return config.get();
}

std::string fileOf(FcPattern* font) {
  FcChar8* file = nullptr;
  if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file) {
    return reinterpret_cast<const char*>(file);
  }
  return {};
}

/// Best installed font for a fontconfig pattern; fontconfig always answers with something.
std::string matchPattern(const char* text) {
  FcConfig* config = fontConfig();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
  if (!config || !pattern) {
    if (pattern) FcPatternDestroy(pattern);
    return {};
  }
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  std::string file = fileOf(font);
  if (font) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  return file;
}

/// An installed font whose `property` is exactly `name`; regular styles are preferred.
std::string findInstalled(const char* property, const char* name) {
  FcConfig* config = fontConfig();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_STYLE, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  std::string found;
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* style = nullptr;
      const bool regular = FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &style) == FcResultMatch &&
                           (std::strcmp(reinterpret_cast<char*>(style), "Book") == 0 ||
                            std::strcmp(reinterpret_cast<char*>(style), "Regular") == 0);
      if (found.empty() || regular) found = fileOf(fonts->fonts[i]);
      if (regular) break;
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

/// A ".ttf" or ".otf" name found through the file utilities' search paths, else "".
std::string fontFile(const char* name) {
  const size_t length = std::strlen(name);
  if (length < 5) return {};
  const char* extension = name + length - 4;
  if (std::strcmp(extension, ".ttf") != 0 && std::strcmp(extension, ".otf") != 0) return {};
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(name);
  return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

/// The installed font for a name or pattern of the table, else the fallback font.
std::string matchInstalled(const std::string& name) {
  if (!name.empty()) {
    if (const char* pattern = gxFontPatternForName(name.c_str())) {
      std::string file = matchPattern(pattern);
      if (!file.empty()) return file;
    }
    for (const char* property : {FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
      std::string file = findInstalled(property, name.c_str());
      if (!file.empty()) return file;
    }
  }
  std::string file = matchPattern(gxFontPatternForName(kFallbackFontName));
  if (file.empty()) file = matchPattern("sans-serif");
  return file;
}

}  // namespace

const char* gxFontPatternForName(const char* name) {
  if (!name) return nullptr;
  for (const FontEntry& entry : kFontTable) {
    if (std::strcmp(entry.name, name) == 0) return entry.pattern;
  }
  return nullptr;
}

std::string gxFontFileForName(const char* name, bool* custom) {
  if (custom) *custom = false;
  if (name && *name) {
    // Search paths can change, so font files are looked up every time; it is cheap.
    std::string file = fontFile(name);
    if (!file.empty()) {
      if (custom) *custom = true;
      return file;
    }
  }
  // Fontconfig matching is slow and its answers stay put for the run: remember them.
  static std::mutex s_mutex;
  static std::map<std::string, std::string> s_matched;
  const std::string key = name ? name : "";
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    const auto found = s_matched.find(key);
    if (found != s_matched.end()) return found->second;
  }
  std::string file = matchInstalled(key);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_matched.emplace(key, file);
  return file;
}

}  // namespace gx
