/*
 * Passes quest results for the world map on to the quest target. initWithAttributes must run
 * before execute, since execute only hands over the fields stored there. ResultOverrideLocation is
 * the one that can refuse its attributes; the others accept what they get, empty text included.
 */
#include "quests/WorldMapResults.h"

#include <vector>

#include "core/Coordinate.h"
#include "core/StringHelpers.h"
#include "quests/QuestResultTarget.h"

namespace vorrak {

namespace {

constexpr int kOverrideOnce = 0;
constexpr int kOverrideCustom = 1;

}  // namespace

bool ResultShowLocation::initWithAttributes(const QuestAttributes& attributes) {
  m_locationName = getAttribute(attributes, "name");
  // The animation is on unless the text is exactly "false"; "False" or "no" leave it on.
  m_animated = getAttribute(attributes, "anim") != "false";
  return true;
}

bool ResultShowLocation::execute(QuestResultTarget* target) {
  target->showLocation(m_locationName, m_animated);
  return true;
}

bool ResultLockLocation::initWithAttributes(const QuestAttributes& attributes) {
  m_locationName = getAttribute(attributes, "name");
  m_lockConversation = getAttribute(attributes, "lock-conversation");
  return true;
}

bool ResultLockLocation::execute(QuestResultTarget* target) {
  target->lockLocation(m_locationName, m_lockConversation);
  return true;
}

// The location is checked before anything else is read, so a refused result leaves its other
// fields unchanged.
bool ResultOverrideLocation::initWithAttributes(const QuestAttributes& attributes) {
  m_location = getAttribute(attributes, "location");
  if (m_location.empty()) return false;
  m_map = getAttribute(attributes, "map");
  m_overrideId = getAttribute(attributes, "override-id");
  // Only the exact "custom" gives 1; other text, misspellings included, gives 0.
  m_mode = getAttribute(attributes, "mode") == "custom" ? kOverrideCustom : kOverrideOnce;
  // Without the attribute the field keeps its initial value, which execute passes on as well.
  if (hasAttribute(attributes, "difficulty")) {
    m_difficulty = readQuestNumber<int>(getAttribute(attributes, "difficulty"));
  }
  return true;
}

bool ResultOverrideLocation::execute(QuestResultTarget* target) {
  target->overrideLocation(m_location, m_map, m_overrideId, m_mode, m_difficulty);
  return true;
}

bool ResultGenerateWorldEvent::initWithAttributes(const QuestAttributes& attributes) {
  m_x = readQuestNumber<int>(getAttribute(attributes, "x"));
  m_y = readQuestNumber<int>(getAttribute(attributes, "y"));
  m_mapId = getAttribute(attributes, "map-id");
  m_questFile = getAttribute(attributes, "quest-file");
  m_background = getAttribute(attributes, "background");
  m_foreground = getAttribute(attributes, "foreground");
  m_title = getAttribute(attributes, "title");
  m_description = getAttribute(attributes, "description");
  m_icon = getAttribute(attributes, "icon");
  std::vector<std::string> keys;
  // The text is cut at semicolons into a local list and then inserted. Inserting adds to m_keys,
  // so a second call on the same object would keep the earlier keys, while the other fields are
  // replaced.
  splitString(getAttribute(attributes, "keys"), ";", keys, false);
  m_keys.insert(keys.begin(), keys.end());
  return true;
}

std::string ResultGenerateWorldEvent::describe() const {
  return std::string("Result: ") + kTag + " (" + m_mapId + " " + std::to_string(m_x) + "/" + std::to_string(m_y) + ")";
}

bool ResultGenerateWorldEvent::execute(QuestResultTarget* target) {
  // The arguments follow the order in which initWithAttributes reads them, with x and y joined
  // into one coordinate.
  target->generateWorldEvent(Coordinate{m_x, m_y}, m_mapId, m_questFile, m_background, m_foreground, m_title,
                             m_description, m_icon, m_keys);
  return true;
}

bool ResultStartGeneratingWorldevents::initWithAttributes(const QuestAttributes& attributes) {
  m_subtitle = getAttribute(attributes, "subtitle");
  return true;
}

bool ResultStartGeneratingWorldevents::execute(QuestResultTarget* target) {
  target->startGeneratingWorldEvents(m_subtitle);
  return true;
}

}  // namespace vorrak
