/*
 * Watches the world map for the conditions of quest objectives. An objective reads its attributes
 * once and then creates trackers; a started tracker registers for a single message type, and a
 * fitting message leads through handleEvent to checkCondition, which sets the state. Stamps,
 * counters and the input lock are read afresh from the map behind the target, so those conditions
 * are incomplete without a world map. A touch or the highest level is known only from its message,
 * so those trackers remember it in a flag.
 */
#include "quests/WorldMapObjectives.h"

#include "base/GxLog.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "quests/QuestResultTarget.h"
#include "quests/WorldMapQuestView.h"

namespace vorrak {

/// A location's selection state (messages 162 and 163); the location defines its values.
enum SelectionState : int;

namespace {

/// The selection state of a location touched while selected.
constexpr int kTouchedWhileSelected = 2;
/// The name prefix of world events' locations, and the "location" that stands for them.
constexpr char kEventLocationPrefix[] = "event";

// Ties the message id to its payload of location, selection state and a bool, so that messageAs
// can hand out the typed message. The enum's declared int base lets it be used here without its
// values.
constexpr MessageType<Custom3ValuesMessage<Location*, SelectionState, bool>> kMsgLockedLocationTouch{
    kMsgLockedLocationTouched};

}  // namespace

// Covers a tracker destroyed without having been stopped: the dispatcher would otherwise keep a
// pointer to a dead receiver. After onStop it asks for the removal a second time.
WorldMapEventTracker::~WorldMapEventTracker() { GameEventDispatcher::getInstance()->removeReceiver(this); }

// The call names the base class on purpose: start is virtual and the subclasses' versions call
// this method, so a plain start(target) would recurse without end. The target is kept before
// registering, so it is there when the first message arrives.
void WorldMapEventTracker::startListening(QuestResultTarget* target, int type) {
  ObjectiveTracker::start(target);
  GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
}

void WorldMapEventTracker::onStop() { GameEventDispatcher::getInstance()->removeReceiver(this); }

// The cast crosses from the target's type to an interface it may also implement. It gives null for
// a target that doesn't, and for a null target, so callers test the result.
WorldMapQuestView* WorldMapEventTracker::getWorldMap() const { return dynamic_cast<WorldMapQuestView*>(getTarget()); }

bool ObjectiveCompleteMap::initWithAttributes(const QuestAttributes& attributes) {
  m_location = getAttribute(attributes, "location");
  m_map = getAttribute(attributes, "map");
  const std::string& marker = getAttribute(attributes, "marker");
  // Other text, such as "no" or "False", leaves the marker as it was, initially true.
  if (marker == "false") {
    m_marker = false;
  } else if (marker == "true") {
    m_marker = true;
  }
  return !m_location.empty() && !m_map.empty();
}

std::unique_ptr<ObjectiveTracker> ObjectiveCompleteMap::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveCompleteMapTracker>(this, questTracker);
}

void ObjectiveCompleteMapTracker::start(QuestResultTarget* target) { startListening(target, kMsgMapCompleted.value); }

// Nothing is latched: the state follows the stamp at each call and can also return to incomplete.
void ObjectiveCompleteMapTracker::checkCondition() {
  // The stamps are the record of won maps; the message itself is not read.
  const WorldMapQuestView* map = getWorldMap();
  const bool won = map && map->hasQuestStamp(m_completeMap->getLocationName(), m_completeMap->getMapName());
  setState(won ? kComplete : kIncomplete);
}

void ObjectiveCompleteMapTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgMapCompleted.value) checkCondition();
}

bool ObjectiveDoEvents::initWithAttributes(const QuestAttributes& attributes) {
  // Only the exact "encounter" selects encounters; other text falls back to world events.
  m_kind = getAttribute(attributes, "type") == "encounter" ? kEncounters : kWorldEvents;
  m_count = readQuestInt(getAttribute(attributes, "count"));
  // A count of 0 would be met at once, since the counter already equals the baseline at the start.
  if (m_count < 1) {
    gx::gxAssertFailed("do-event count under 1 is not supported");
    return false;
  }
  return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveDoEvents::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveDoEventsTracker>(this, questTracker);
}

bool ObjectiveDoEventsTracker::readCounter(int32_t& counter) const {
  const WorldMapQuestView* map = getWorldMap();
  if (!map) return false;
  counter = m_doEvents->getKind() == ObjectiveDoEvents::kEncounters ? map->getEncountersWon() : map->getEventsWon();
  return true;
}

// startListening has to come first, because readCounter reaches the map through the target stored
// there. With no world map the baseline keeps its value.
void ObjectiveDoEventsTracker::start(QuestResultTarget* target) {
  startListening(target, kMsgWorldCounterRaised.value);
  int32_t counter = 0;
  if (readCounter(counter)) m_baseline = counter;
}

// With a baseline of 7 and a count of 3 the objective completes once the counter shows 10. If
// there is no map, readCounter returns false and the comparison is skipped.
void ObjectiveDoEventsTracker::checkCondition() {
  int32_t counter = 0;
  // 64 bits: a baseline near the top of an int32 plus the count must not wrap.
  const bool reached = readCounter(counter) && int64_t{counter} >= int64_t{m_baseline} + m_doEvents->getCount();
  setState(reached ? kComplete : kIncomplete);
}

void ObjectiveDoEventsTracker::handleEvent(const Message& message) {
  // Raised for both counters: the condition tells them apart.
  if (message.getType() == kMsgWorldCounterRaised.value) checkCondition();
}

void ObjectiveDoEventsTracker::save(DataChunkOutputStream& out) const { out.writeInt(m_baseline); }

// Say 7 was saved and the counter now stands at 9: start has set the baseline to 9, and loading
// puts back 7, so the two wins in between count. Loading before the start would lose them.
bool ObjectiveDoEventsTracker::load(DataChunkInputStream& in) {
  // Loading follows the start: progress made before the save still counts.
  m_baseline = in.readInt();
  return true;
}

bool ObjectiveLocationInteraction::initWithAttributes(const QuestAttributes& attributes) {
  m_location = getAttribute(attributes, "location");
  return true;
}

// A prefix is enough only when the objective's location is exactly "event": "event12" then
// matches, while "castle" does not match "castle2". A name shorter than the prefix compares as
// unequal.
bool ObjectiveLocationInteraction::matches(const std::string& locationName) const {
  if (locationName == m_location) return true;
  return m_location == kEventLocationPrefix && locationName.compare(0, m_location.size(), m_location) == 0;
}

std::unique_ptr<ObjectiveTracker> ObjectiveLocationInteraction::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveLockedLocationInteractionTracker>(this, questTracker);
}

void ObjectiveLockedLocationInteractionTracker::start(QuestResultTarget* target) {
  startListening(target, kMsgLockedLocationTouched);
}

void ObjectiveLockedLocationInteractionTracker::checkCondition() { setState(m_clicked ? kComplete : kIncomplete); }

// The flag is set only after the message, the selection state, the map and the location have
// passed their checks. It must be set before checkCondition, which looks at nothing else. Later
// touches do not clear it.
void ObjectiveLockedLocationInteractionTracker::handleEvent(const Message& message) {
  const auto* touch = messageAs(message, kMsgLockedLocationTouch);
  if (!touch || static_cast<int>(touch->getValue2()) != kTouchedWhileSelected) return;
  const WorldMapQuestView* map = getWorldMap();
  if (!map || !touch->getValue1() || !m_interaction->matches(map->getQuestLocationName(touch->getValue1()))) return;
  m_clicked = true;
  checkCondition();
}

void ObjectiveLockedLocationInteractionTracker::save(DataChunkOutputStream& out) const {
  out.writeShort(m_clicked ? 1 : 0);
}

// Restores only the flag; the state follows at the next checkCondition.
bool ObjectiveLockedLocationInteractionTracker::load(DataChunkInputStream& in) {
  m_clicked = in.readShort() != 0;
  return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveCameraFinished::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveCameraFinishedTracker>(this, questTracker);
}

void ObjectiveCameraFinishedTracker::start(QuestResultTarget* target) {
  startListening(target, kMsgWorldMapInputFree.value);
}

void ObjectiveCameraFinishedTracker::checkCondition() {
  const WorldMapQuestView* map = getWorldMap();
  setState(map && !map->isInputLocked() ? kComplete : kIncomplete);
}

// A message carrying false leaves the state alone. One carrying true is just the prompt to ask, as
// checkCondition still wants the map itself to report its input as unlocked.
void ObjectiveCameraFinishedTracker::handleEvent(const Message& message) {
  const auto* inputFree = messageAs(message, kMsgWorldMapInputFree);
  if (inputFree && inputFree->getValue()) checkCondition();
}

std::unique_ptr<ObjectiveTracker> ObjectiveMaxLevelReached::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveMaxLevelReachedTracker>(this, questTracker);
}

void ObjectiveMaxLevelReachedTracker::start(QuestResultTarget* target) {
  startListening(target, kMsgMaxLevelReached.value);
}

void ObjectiveMaxLevelReachedTracker::checkCondition() { setState(m_reached ? kComplete : kIncomplete); }

// The flag is not cleared again, so a checkCondition after the first such message keeps giving
// complete.
void ObjectiveMaxLevelReachedTracker::handleEvent(const Message& message) {
  if (message.getType() != kMsgMaxLevelReached.value) return;
  m_reached = true;
  checkCondition();
}

}  // namespace vorrak
