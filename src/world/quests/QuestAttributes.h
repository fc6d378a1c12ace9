#ifndef VORRAK_QUESTS_QUESTATTRIBUTES_H
#define VORRAK_QUESTS_QUESTATTRIBUTES_H

#include <map>
#include <sstream>
#include <string>

#include "battle/Statement.h"

namespace vorrak {

/// The attributes of one quest-file element, by name; a name given twice keeps its later value.
using QuestAttributes = std::map<std::string, std::string>;

/// The map of an attribute list of name/value pairs ending with a null name; null gives none.
QuestAttributes makeQuestAttributes(const char** attributes);

/// The value, or the empty string when the attribute is missing.
const std::string& getAttribute(const QuestAttributes& attributes, const std::string& name);

/// Present and not empty.
bool hasAttribute(const QuestAttributes& attributes, const std::string& name);

/// The text read by formatted extraction: leading white space skipped, the first character that
/// cannot continue the number ends it, and text that does not begin with a number gives 0.
template <typename T>
T readQuestNumber(const std::string& text) {
  std::istringstream in(text);
  T value{};
  in >> value;
  return value;
}

/// The leading decimal integer of the text as atoi reads it, held to the range of an int.
int readQuestInt(const std::string& text);

/// A statement's sound from the attributes "sound", "onUnit", "x" and "y" (x and y -1 when
/// absent); false, with the entry untouched, when there is no "sound" attribute at all.
bool readSoundEntry(const QuestAttributes& attributes, Statement::SoundEntry& entry);

}  // namespace vorrak

#endif
