/*
 * Turns quest attributes into typed fields, then hands those fields to a QuestResultTarget, which
 * does the showing, moving or playing. Each class works in two steps: initWithAttributes reads the
 * attributes and returns false when it refuses them, and execute passes the stored values on
 * without checking them again, so it must follow a successful init. The results share no state.
 * The conversation result is the exception at execution time: it first looks up its conversation
 * through the target's quest handler and reports false when it finds none.
 */
#include "quests/PresentationResults.h"

#include "base/GxLog.h"
#include "core/Coordinate.h"
#include "data/Localization.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/QuestResultTarget.h"

namespace vorrak {

namespace {

// Seconds for the camera's "speed" words; the member's default of 1.5 lies between them and stands
// for any other word.
constexpr float kSlowCameraSeconds = 2.5f;
constexpr float kFastCameraSeconds = 0.65f;
constexpr int kLowSoundPriority = -10;
constexpr int kHighSoundPriority = 10;
/// Bit 0 of a tooltip's flags: the player cannot close it.
constexpr int32_t kTooltipNotClosable = 1;

// Half a pair counts as none: with "x" but no "y", the callers fall back to a target name or to
// the id they already have.
bool bothGiven(const QuestAttributes& attributes, const char* first, const char* second) {
  return hasAttribute(attributes, first) && hasAttribute(attributes, second);
}

}  // namespace

// A tile given by x and y wins over the target name for the position, yet the name is kept and
// passed on as well. With neither a full pair nor a target name the marker has no place and is
// refused, as it is without a "name", which ResultMarkerHide needs to take it away again.
bool ResultMarker::initWithAttributes(const QuestAttributes& attributes) {
  m_targetName = getAttribute(attributes, "target-name");
  if (bothGiven(attributes, "x", "y")) {
    m_x = readQuestNumber<int>(getAttribute(attributes, "x"));
    m_y = readQuestNumber<int>(getAttribute(attributes, "y"));
  } else if (!m_targetName.empty()) {
    // Replaces the member defaults of 0, which would otherwise read as the tile 0/0.
    m_x = -1;
    m_y = -1;
  } else {
    return false;
  }
  m_markerName = getAttribute(attributes, "name");
  if (m_markerName.empty()) return false;
  // The three switches compare exact text. The hover marker is on unless the value is "false",
  // while the other two are off unless it is "true", so a value such as "yes" leaves all three at
  // their defaults.
  m_tileMarker = getAttribute(attributes, "tile-marker") == "true";
  m_hoverMarker = getAttribute(attributes, "hover-marker") != "false";
  m_includeChildren = getAttribute(attributes, "include-children") == "true";
  return true;
}

std::string ResultMarker::describe() const {
  return std::string("Result: ") + kTag + " (" + m_markerName + " " + std::to_string(m_x) + "/" + std::to_string(m_y) +
         " " + m_targetName + ")";
}

bool ResultMarker::execute(QuestResultTarget* target) {
  target->showMarker(m_markerName, Coordinate{m_x, m_y}, m_targetName, m_tileMarker, m_hoverMarker, m_includeChildren);
  return true;
}

bool ResultMarkerHide::initWithAttributes(const QuestAttributes& attributes) {
  m_markerName = getAttribute(attributes, "name");
  return !m_markerName.empty();
}

bool ResultMarkerHide::execute(QuestResultTarget* target) {
  target->hideMarker(m_markerName);
  return true;
}

// Checks only that a key is there; whether a text exists for it does not show until execute looks
// it up.
bool ResultMessage::initWithAttributes(const QuestAttributes& attributes) {
  m_textKey = getAttribute(attributes, "text");
  return !m_textKey.empty();
}

bool ResultMessage::execute(QuestResultTarget* target) {
  target->showMessage(getLocalizedText(m_textKey.c_str()));
  return true;
}

bool ResultPopup::initWithAttributes(const QuestAttributes& attributes) {
  m_textKey = getAttribute(attributes, "text");
  return !m_textKey.empty();
}

bool ResultPopup::execute(QuestResultTarget* target) {
  target->showPopup(m_textKey);
  return true;
}

bool ResultConversation::initWithAttributes(const QuestAttributes& attributes) {
  m_conversationId = getAttribute(attributes, "id");
  return !m_conversationId.empty();
}

// Each step guards the next, so a target without a handler, a handler without a quest database and
// an unknown id all return false before anything starts. The id can't be checked at init, because
// the database is reached only through the target.
bool ResultConversation::execute(QuestResultTarget* target) {
  QuestHandler* handler = target->getQuestHandler();
  QuestDB* quests = handler ? handler->getQuestDB() : nullptr;
  Conversation* conversation = quests ? quests->getConversation(m_conversationId) : nullptr;
  if (!conversation) return false;
  target->startConversation(conversation);
  return true;
}

// The target name is read only when x and y aren't both given. A full pair therefore leaves
// m_targetName empty, which describe relies on to tell the two forms apart.
bool ResultCameraMove::initWithAttributes(const QuestAttributes& attributes) {
  if (bothGiven(attributes, "x", "y")) {
    m_x = readQuestNumber<int>(getAttribute(attributes, "x"));
    m_y = readQuestNumber<int>(getAttribute(attributes, "y"));
  } else {
    m_targetName = getAttribute(attributes, "target-name");
    if (m_targetName.empty()) {
      gx::gxAssertFailed("needs at least x/y or target name!");
      return false;
    }
  }
  // Asking for the attribute first keeps the member default: the radius stays −1 when none is
  // written. The back flag and the two times below work the same way.
  if (hasAttribute(attributes, "radius")) m_radius = readQuestNumber<int>(getAttribute(attributes, "radius"));
  if (hasAttribute(attributes, "back")) m_back = getAttribute(attributes, "back") == "true";
  const std::string& speed = getAttribute(attributes, "speed");
  if (speed == "slow") {
    m_movementTime = kSlowCameraSeconds;
  } else if (speed == "fast") {
    m_movementTime = kFastCameraSeconds;
  }
  // Read after "speed" so that an exact number wins: speed "slow" with movementTime "4" first sets
  // 2.5 and then ends at 4 seconds.
  if (hasAttribute(attributes, "movementTime")) {
    m_movementTime = readQuestNumber<float>(getAttribute(attributes, "movementTime"));
  }
  if (hasAttribute(attributes, "waitTime")) m_waitTime = readQuestNumber<float>(getAttribute(attributes, "waitTime"));
  m_moveName = getAttribute(attributes, "name");
  m_sync = getAttribute(attributes, "sync");
  m_continuously = getAttribute(attributes, "continuously") == "true";
  return true;
}

std::string ResultCameraMove::describe() const {
  const std::string where = m_targetName.empty() ? std::to_string(m_x) + "/" + std::to_string(m_y) : m_targetName;
  return std::string("Result: ") + kTag + " (" + where + ")";
}

bool ResultCameraMove::execute(QuestResultTarget* target) {
  target->moveCamera(Coordinate{m_x, m_y}, m_radius, m_back, m_moveName, m_targetName, m_sync, m_continuously,
                     m_movementTime, m_waitTime);
  return true;
}

bool ResultShowTooltip::initWithAttributes(const QuestAttributes& attributes) {
  // Cleared first because the closable check further down only adds a bit and never removes one.
  m_info.value = 0;
  HudElement element = kHudElementNone;
  // An element name the lookup doesn't know refuses the whole tooltip before the other fields are
  // filled.
  if (!findHudElement(getAttribute(attributes, "element"), element)) return false;
  m_info.kind = element;
  m_info.target = getAttribute(attributes, "id");
  m_info.text = getAttribute(attributes, "message");
  // For a tile the pair replaces the id read above: tileX "3" and tileY "7" give the target "3:7".
  // With only one of them, or on another element, the id stays as written.
  if (element == kHudTile && bothGiven(attributes, "tileX", "tileY")) {
    m_info.target = std::to_string(readQuestInt(getAttribute(attributes, "tileX"))) + ":" +
                    std::to_string(readQuestInt(getAttribute(attributes, "tileY")));
  }
  if (getAttribute(attributes, "closable") == "false") m_info.value |= kTooltipNotClosable;
  // The text is required, but the target may be empty.
  return !m_info.text.empty();
}

std::string ResultShowTooltip::describe() const {
  return std::string("Result: ") + kTag + " (" + std::to_string(m_info.kind) + " " + m_info.target + " " + m_info.text +
         ")";
}

bool ResultShowTooltip::execute(QuestResultTarget* target) {
  target->showTooltip(m_info);
  return true;
}

// The lookup writes straight into the member, and its answer decides whether the result is
// accepted.
bool ResultHideTooltip::initWithAttributes(const QuestAttributes& attributes) {
  return findHudElement(getAttribute(attributes, "element"), m_element);
}

bool ResultHideTooltip::execute(QuestResultTarget* target) {
  target->hideTooltip(m_element);
  return true;
}

// Only the element is required; the id may be empty, and no attribute sets the value, which is
// always 0.
bool ResultMarkHudElement::initWithAttributes(const QuestAttributes& attributes) {
  if (!findHudElement(getAttribute(attributes, "element"), m_info.element)) return false;
  m_info.targetKey = getAttribute(attributes, "id");
  m_info.value = 0;
  return true;
}

std::string ResultMarkHudElement::describe() const {
  return std::string("Result: ") + kTag + " (" + std::to_string(m_info.element) + " " + m_info.targetKey + ")";
}

bool ResultMarkHudElement::execute(QuestResultTarget* target) {
  target->markHudElement(m_info);
  return true;
}

bool ResultMarkAbility::initWithAttributes(const QuestAttributes& attributes) {
  m_abilityId = getAttribute(attributes, "id");
  return true;
}

bool ResultMarkAbility::execute(QuestResultTarget* target) {
  // marks() is virtual, so this one execute also serves ResultMarkAbilityRevert, which overrides
  // it to false and thereby unmarks.
  target->markAbility(m_abilityId, marks());
  return true;
}

bool ResultPlaySound::initWithAttributes(const QuestAttributes& attributes) {
  return readSoundEntry(attributes, m_entry);
}

bool ResultPlaySound::execute(QuestResultTarget* target) {
  target->playSound(m_entry);
  return true;
}

bool ResultEnqueueSound::initWithAttributes(const QuestAttributes& attributes) {
  const std::string& priority = getAttribute(attributes, "priority");
  // The match is exact, so "High" gives 0 just like a missing priority. The priority never causes
  // a refusal; only the sound entry does.
  m_priority = priority == "low" ? kLowSoundPriority : priority == "high" ? kHighSoundPriority : 0;
  return readSoundEntry(attributes, m_entry);
}

std::string ResultEnqueueSound::describe() const {
  return std::string("Result: ") + kTag + " (" + m_entry.soundName + " " + std::to_string(m_priority) + ")";
}

bool ResultEnqueueSound::execute(QuestResultTarget* target) {
  target->enqueueSound(m_entry, m_priority);
  return true;
}

// Any name that isn't empty is accepted here; the target is the first to act on it.
bool ResultSwitchTheme::initWithAttributes(const QuestAttributes& attributes) {
  m_themeName = getAttribute(attributes, "name");
  return !m_themeName.empty();
}

bool ResultSwitchTheme::execute(QuestResultTarget* target) {
  target->switchTheme(m_themeName);
  return true;
}

}  // namespace vorrak
