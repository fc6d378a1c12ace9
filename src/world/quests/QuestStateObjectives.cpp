/*
 * Three kinds of quest condition: another quest has ended, a conversation has been read, and one
 * that never holds. An objective keeps the id parsed from its attributes and makes a tracker,
 * which copies that id and follows the game for one running quest. The first tracker listens to
 * the quest handler, the second to the event bus; both report through setState. Their
 * checkCondition works the state out anew from what is known at that moment, so an event from
 * before the check still counts.
 */
#include "quests/QuestStateObjectives.h"

#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "quests/QuestHandler.h"
#include "quests/QuestResultTarget.h"
#include "quests/QuestTracker.h"

namespace vorrak {

bool ObjectiveQuestDone::initWithAttributes(const QuestAttributes& attributes) {
  m_questId = getAttribute(attributes, "id");
  return !m_questId.empty();
}

std::string ObjectiveQuestDone::describe() const { return std::string("Objective: ") + kTag + "(" + m_questId + ")"; }

std::unique_ptr<ObjectiveTracker> ObjectiveQuestDone::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveQuestDoneTracker>(this, questTracker);
}

// Null before the tracker has a target and on a screen without quests, so callers test it before
// use.
QuestHandler* ObjectiveQuestDoneTracker::getHandler() const {
  return getTarget() ? getTarget()->getQuestHandler() : nullptr;
}

// The base call comes first because getHandler reaches the handler through getTarget.
void ObjectiveQuestDoneTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (QuestHandler* handler = getHandler()) handler->addListener(this);
}

void ObjectiveQuestDoneTracker::checkCondition() {
  // A quest that failed counts as finished.
  QuestHandler* handler = getHandler();
  setState(handler && handler->isQuestFinished(m_questId) ? kComplete : kIncomplete);
}

// Sets the state directly: the handler does not list the quest as finished yet, so checkCondition
// would still find it incomplete.
void ObjectiveQuestDoneTracker::questFinished(QuestTracker* quest) {
  if (quest->getQuest()->id == m_questId) setState(kComplete);
}

// The handler holds a plain pointer to this tracker, which must be withdrawn before the tracker is
// deleted.
void ObjectiveQuestDoneTracker::onStop() {
  if (QuestHandler* handler = getHandler()) handler->removeListener(this);
}

bool ObjectiveFinishConversation::initWithAttributes(const QuestAttributes& attributes) {
  m_conversationId = getAttribute(attributes, "id");
  return !m_conversationId.empty();
}

std::string ObjectiveFinishConversation::describe() const {
  return std::string("Objective: ") + kTag + " " + m_conversationId;
}

std::unique_ptr<ObjectiveTracker> ObjectiveFinishConversation::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveFinishConversationTracker>(this, questTracker);
}

ObjectiveFinishConversationTracker::~ObjectiveFinishConversationTracker() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

void ObjectiveFinishConversationTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgConversationStarts, 0);
  bus->addReceiver(this, kMsgConversationEnded, 0);
}

void ObjectiveFinishConversationTracker::checkCondition() { setState(m_finished ? kComplete : kIncomplete); }

void ObjectiveFinishConversationTracker::handleEvent(const Message& message) {
  if (const auto* ended = messageAs(message, kMsgConversationEnded)) {
    if (ended->getValue() != m_conversationId) return;
    // Set before checkCondition, which derives the state from this flag.
    m_finished = true;
    // The quest may end, and this tracker go, in here.
    checkCondition();
  } else if (const auto* opened = messageAs(message, kMsgConversationStarts)) {
    // Opening does not change the objective's state; it is remembered for save.
    if (opened->getValue() == m_conversationId) m_started = true;
  }
}

// An opened conversation writes the same 1 as one read to its end, so load cannot tell them apart
// and sets both flags.
void ObjectiveFinishConversationTracker::save(DataChunkOutputStream& out) const {
  out.writeShort(m_started || m_finished ? 1 : 0);
}

// Restores the flags alone; the state follows at the next checkCondition.
bool ObjectiveFinishConversationTracker::load(DataChunkInputStream& in) {
  if (in.readShort() != 0) {
    m_started = true;
    m_finished = true;
  }
  return true;
}

std::string ObjectiveFalse::describe() const { return std::string("Objective: ") + kTag + " "; }

std::unique_ptr<ObjectiveTracker> ObjectiveFalse::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveFalseTracker>(this, questTracker);
}

}  // namespace vorrak
