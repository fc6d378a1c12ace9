/*
 * Turns the name/value list of one quest-file element into a map and reads strings, integers and
 * sound entries out of it. The parser builds the map once per element and hands it on; to
 * getAttribute and hasAttribute a missing attribute is the same as an empty one.
 */
#include "quests/QuestAttributes.h"

#include <climits>
#include <cstdlib>

namespace vorrak {

QuestAttributes makeQuestAttributes(const char** attributes) {
  QuestAttributes map;
  if (!attributes) return map;
  for (const char** at = attributes; at[0]; at += 2) map[at[0]] = at[1] ? at[1] : "";
  return map;
}

const std::string& getAttribute(const QuestAttributes& attributes, const std::string& name) {
  // Static, so that the reference handed out for a missing name stays valid after the call.
  static const std::string kEmpty;
  const auto found = attributes.find(name);
  return found == attributes.end() ? kEmpty : found->second;
}

bool hasAttribute(const QuestAttributes& attributes, const std::string& name) {
  return !getAttribute(attributes, name).empty();
}

int readQuestInt(const std::string& text) {
  // atoi itself is undefined past the range of an int.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll itself stops at the limits of long long, so longer digit runs end here too:
  // "3000000000" gives 2147483647 with a 32-bit int.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool readSoundEntry(const QuestAttributes& attributes, Statement::SoundEntry& entry) {
  const auto sound = attributes.find("sound");
  if (sound == attributes.end()) return false;
  entry.soundName = sound->second;
  entry.unitName = getAttribute(attributes, "onUnit");
  const auto x = attributes.find("x");
  const auto y = attributes.find("y");
  entry.x = x == attributes.end() ? -1 : readQuestInt(x->second);
  entry.y = y == attributes.end() ? -1 : readQuestInt(y->second);
  return true;
}

}  // namespace vorrak
