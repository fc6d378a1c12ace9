/*
 * Fills a sound cue from parsed attributes. An optional attribute that is absent leaves its field
 * as it was, so a reused cue keeps its earlier unit name and tile.
 */
#include "units/SoundCue.h"

#include <cstdlib>

namespace vorrak {

bool SoundCue::read(const std::map<std::string, std::string>& attributes) {
  const auto found = attributes.find("sound");
  if (found == attributes.end()) return false;
  sound = found->second;
  const auto onUnitEntry = attributes.find("onUnit");
  if (onUnitEntry != attributes.end()) onUnit = onUnitEntry->second;
  for (auto [key, field] : {std::pair<const char*, int*>{"x", &x}, {"y", &y}}) {
    const auto entry = attributes.find(key);
    if (entry != attributes.end()) *field = std::atoi(entry->second.c_str());
  }
  return true;
}

}  // namespace vorrak
