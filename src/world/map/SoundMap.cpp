/*
 * Reads the sound file whole and parses it line by line into a multimap, counting unusable lines
 * so that a bad file gives one log message instead of many.
 */
#include "map/SoundMap.h"

#include <vector>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "core/StringHelpers.h"

namespace vorrak {

namespace {

constexpr const char* kSoundMapFile = "sounds/soundmap";

}  // namespace

SoundMap loadSoundMap() {
  const ByteArray bytes = readFileData(kSoundMapFile);
  if (bytes.empty()) return {};
  return parseSoundMap(std::string(bytes.begin(), bytes.end()));
}

SoundMap parseSoundMap(const std::string& text) {
  SoundMap sounds;
  int skipped = 0;
  int firstSkipped = 0;
  int lineNumber = 0;
  size_t start = 0;
  // Text ending in a newline gives one last empty line, which is skipped; start then passes the
  // size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts;
    splitString(line, "=", parts, true);
    const std::string object = parts.size() >= 2 ? trimString(parts[0]) : std::string();
    const std::string sound = parts.size() >= 2 ? trimString(parts[1]) : std::string();
    if (!object.empty() && !sound.empty()) {
      // Equal names keep their insertion order in a multimap.
      sounds.emplace(object, sound);
    } else if (!trimString(line).empty() && skipped++ == 0) {
      firstSkipped = lineNumber;
    }
  }
  if (skipped > 0) {
    gx::engineLog("%s: skipped %d line(s) without \"object = sound\", the first at line %d", kSoundMapFile, skipped,
                  firstSkipped);
  }
  return sounds;
}

}  // namespace vorrak
