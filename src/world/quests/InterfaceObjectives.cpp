/*
 * Turns battle events into the state of quest objectives. An objective reads its settings from
 * attributes and creates a tracker, whose start registers for message types with the event
 * dispatcher, provided the target is the battle scene. An arriving message leads to
 * checkCondition, which compares the objective's setting either with what the tracker remembered
 * from the message or with what the scene reports at that moment, and then sets the state. Some
 * trackers can return to incomplete, others only ever report completion. The camera and round
 * trackers also write a small state of their own into saves.
 */
#include "quests/InterfaceObjectives.h"

#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/HumanPlayer.h"
#include "battle/TurnHandler.h"
#include "battle/scripting/InteractableObject.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/UnitData.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// The classes these message types travel in; the portrait sends its element as a plain int.
constexpr MessageType<CustomValueMessage<HudElement>> kMsgHudElementUsedAsElement{kMsgHudElementUsed};
constexpr MessageType<CustomValueMessage<int>> kMsgHudElementUsedAsInt{kMsgHudElementUsed};

/// Loot kinds of interactable objects.
enum DropCurrency : int { kDropGold = 1, kDropHealthPotion = 3, kDropManaPotion = 4 };

// The cast gives null for a missing target as well as for a target that is not the battle scene,
// so one null check at the caller covers both.
GameScene* interfaceSceneOf(const ObjectiveTracker* tracker) {
  return dynamic_cast<GameScene*>(tracker->getTarget());
}

}  // namespace

// Withdraws the tracker from the dispatcher, which was given a plain pointer to it; a message sent
// after destruction would otherwise reach a dead object.
BattleEventTracker::~BattleEventTracker() { GameEventDispatcher::getInstance()->removeReceiver(this); }

// Reads the target through the tracker, so the start methods call it after the base start, which
// is handed that target. Without a battle scene nothing is registered and the tracker gets none of
// these messages.
bool BattleEventTracker::listenInBattle(std::initializer_list<int> types, int priority) {
  if (!interfaceSceneOf(this)) return false;
  for (int type : types) GameEventDispatcher::getInstance()->addReceiver(this, type, priority);
  return true;
}

bool ObjectiveCameraMoveFinished::initWithAttributes(const QuestAttributes& attributes) {
  m_name = getAttribute(attributes, "name");
  return true;
}

std::string ObjectiveCameraMoveFinished::describe() const {
  return std::string("Objective: ") + kTag + "(name: (" + m_name + ")";
}

// The tracker keeps a plain pointer to this objective and reads the settings through it later, so
// the objective must outlive its tracker. The same holds for the other trackers that store their
// objective.
std::unique_ptr<ObjectiveTracker> ObjectiveCameraMoveFinished::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveCameraMoveFinishedTracker>(this, questTracker);
}

void ObjectiveCameraMoveFinishedTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  listenInBattle({kMsgCameraMoveStarts, kMsgCameraMoveReturned});
}

void ObjectiveCameraMoveFinishedTracker::checkCondition() { setState(m_finished ? kComplete : kIncomplete); }

void ObjectiveCameraMoveFinishedTracker::handleEvent(const Message& message) {
  if (const auto* started = messageAs(message, kMsgCameraMoveStarts)) {
    // Only remembered for save; completion does not depend on having seen the start.
    if (started->getValue() == m_camera->getName()) m_started = true;
  } else if (const auto* ended = messageAs(message, kMsgCameraMoveReturned)) {
    // Camera moves with other names also send this message and must not complete the objective.
    if (ended->getValue() != m_camera->getName()) return;
    m_finished = true;
    checkCondition();
  }
}

void ObjectiveCameraMoveFinishedTracker::save(DataChunkOutputStream& out) const {
  // One number covers both flags: a move that is running and a move that has ended are both
  // written as 1, and 0 means it has not begun.
  out.writeShort(m_started || m_finished ? 1 : 0);
}

bool ObjectiveCameraMoveFinishedTracker::load(DataChunkInputStream& in) {
  // A move under way at the save never ends after loading: it counts as ended.
  const bool begun = in.readShort() != 0;
  m_started = begun;
  m_finished = begun;
  return true;
}

bool ObjectiveWaitRounds::initWithAttributes(const QuestAttributes& attributes) {
  // A missing attribute rejects the objective; with the default of 0 rounds it would be complete
  // at the first check.
  if (!hasAttribute(attributes, "rounds")) return false;
  m_rounds = readQuestNumber<int32_t>(getAttribute(attributes, "rounds"));
  return true;
}

std::string ObjectiveWaitRounds::describe() const {
  return std::string("Objective: ") + kTag + "(rounds: (" + std::to_string(m_rounds) + ")";
}

std::unique_ptr<ObjectiveTracker> ObjectiveWaitRounds::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveWaitRoundsTracker>(this, questTracker);
}

void ObjectiveWaitRoundsTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  GameScene* scene = interfaceSceneOf(this);
  // Without a turn handler the start round stays 0, and rounds are then counted from there.
  if (scene && scene->getTurnHandler()) m_startRound = scene->getTurnHandler()->getRoundNumber();
  // After every other receiver, so the turn start has settled when the rounds are counted.
  listenInBattle({kMsgTurnStartComplete}, 10000000);
}

void ObjectiveWaitRoundsTracker::checkCondition() {
  GameScene* scene = interfaceSceneOf(this);
  // Leaves the state as it is when no round number can be read.
  if (!scene || !scene->getTurnHandler()) return;
  // The difference counts round changes, not turns. With a start in round 3 and 2 rounds wanted,
  // round 4 gives 1 and stays incomplete, while round 5 gives 2 and completes.
  const int32_t passed = scene->getTurnHandler()->getRoundNumber() - m_startRound;
  setState(passed >= static_cast<int32_t>(getObjective()->getAmount()) ? kComplete : kIncomplete);
}

void ObjectiveWaitRoundsTracker::handleEvent(const Message& message) {
  const PlayerMessage* turn = messageAs(message, kMsgTurnStartComplete);
  // Turn starts of other kinds of player are skipped, and so is a message without a player, since
  // the cast of null is null.
  if (turn && dynamic_cast<HumanPlayer*>(turn->getPlayer())) checkCondition();
}

// Saves the start round rather than the rounds passed, so the difference taken after loading still
// includes the rounds waited before the save.
void ObjectiveWaitRoundsTracker::save(DataChunkOutputStream& out) const { out.writeInt(m_startRound); }

bool ObjectiveWaitRoundsTracker::load(DataChunkInputStream& in) {
  m_startRound = in.readInt();
  return true;
}

bool ObjectiveGlobalKey::initWithAttributes(const QuestAttributes& attributes) {
  m_key = getAttribute(attributes, "key");
  const std::string& value = getAttribute(attributes, "value");
  // A missing or empty value means the flag should be set. The comparison is exact, so "1" or
  // "True" counts as expecting false.
  m_expected = value.empty() || value == "true";
  return true;
}

std::string ObjectiveGlobalKey::describe() const {
  return std::string("Objective: ") + kTag + "(key: (" + m_key + "  value: " + (m_expected ? "1" : "0") + ")";
}

std::unique_ptr<ObjectiveTracker> ObjectiveGlobalKey::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveGlobalKeyTracker>(this, questTracker);
}

void ObjectiveGlobalKeyTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  listenInBattle({kMsgGlobalKeyChanged});
}

// Reads the flag afresh from the scene and follows it both ways: a flag that leaves the expected
// value sets the objective back to incomplete.
void ObjectiveGlobalKeyTracker::checkCondition() {
  GameScene* scene = interfaceSceneOf(this);
  if (!scene) return;
  setState(scene->getGlobalFlag(m_globalKey->getKey()) == m_globalKey->getExpected() ? kComplete : kIncomplete);
}

void ObjectiveGlobalKeyTracker::handleEvent(const Message& message) {
  // The key in the message is not looked at. A change of any global key causes a recheck, which
  // costs one lookup and gives the same result if another key changed.
  if (message.getType() == kMsgGlobalKeyChanged) checkCondition();
}

// Works from the flag itself and not from the tracker's state, so it is right even before the
// first checkCondition.
std::pair<int32_t, int32_t> ObjectiveGlobalKeyTracker::getProgress() const {
  GameScene* scene = interfaceSceneOf(this);
  if (!scene) return {0, 0};
  return {scene->getGlobalFlag(m_globalKey->getKey()) == m_globalKey->getExpected() ? 1 : 0, 1};
}

bool ObjectiveUnitWantToTalk::initWithAttributes(const QuestAttributes& attributes) {
  m_name = getAttribute(attributes, "name");
  return true;
}

std::string ObjectiveUnitWantToTalk::describe() const {
  return std::string("Objective: ") + kTag + "(name: (" + m_name + ")";
}

std::unique_ptr<ObjectiveTracker> ObjectiveUnitWantToTalk::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveUnitWantToTalkTracker>(this, questTracker);
}

void ObjectiveUnitWantToTalkTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  listenInBattle({kMsgConversationTaken});
}

void ObjectiveUnitWantToTalkTracker::checkCondition() {
  // Compares with the last talker only, so a tap on a unit of another name asks for the incomplete
  // state again.
  setState(m_lastTalker == m_talk->getName() ? kComplete : kIncomplete);
}

void ObjectiveUnitWantToTalkTracker::handleEvent(const Message& message) {
  const UnitMessage* tapped = messageAs(message, kMsgConversationTaken);
  // Messages without a unit keep the earlier talker and cause no check.
  if (!tapped || !tapped->getUnit()) return;
  m_lastTalker = tapped->getUnit()->getName();
  checkCondition();
}

bool ObjectiveHudElementInteraction::initWithAttributes(const QuestAttributes& attributes) {
  m_element = getAttribute(attributes, "element");
  return true;
}

std::string ObjectiveHudElementInteraction::describe() const {
  return std::string("Objective: ") + kTag + "(name: (" + m_element + ")";
}

std::unique_ptr<ObjectiveTracker> ObjectiveHudElementInteraction::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveHudElementInteractionTracker>(this, questTracker);
}

void ObjectiveHudElementInteractionTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  listenInBattle({kMsgHudElementUsed});
}

void ObjectiveHudElementInteractionTracker::checkCondition() {
  HudElement wanted = kHudElementNone;
  // The result of the lookup must be part of the test. Both wanted and the last element begin as
  // kHudElementNone, so an unknown name would otherwise match before any element had been used.
  const bool known = findHudElement(m_hud->getElementName(), wanted);
  setState(known && m_lastElement == wanted ? kComplete : kIncomplete);
}

void ObjectiveHudElementInteractionTracker::handleEvent(const Message& message) {
  // One message type arrives in two classes, so both are tried; either way the value ends up in
  // the same integer and is compared alike.
  if (const auto* used = messageAs(message, kMsgHudElementUsedAsElement)) {
    m_lastElement = used->getValue();
  } else if (const auto* usedNumber = messageAs(message, kMsgHudElementUsedAsInt)) {
    m_lastElement = usedNumber->getValue();
  } else {
    return;
  }
  checkCondition();
}

bool ObjectiveItemDrop::initWithAttributes(const QuestAttributes& attributes) {
  m_element = kHudElementNone;
  // Resolves the name when the quest is read, so an unknown element fails here and the tracker can
  // compare plain values.
  return findHudElement(getAttribute(attributes, "element"), m_element);
}

std::string ObjectiveItemDrop::describe() const { return std::string("Objective: ") + kTag; }

std::unique_ptr<ObjectiveTracker> ObjectiveItemDrop::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveItemDropTracker>(this, questTracker);
}

void ObjectiveItemDropTracker::start(QuestResultTarget* target) {
  ObjectiveTrackerPlayerTurn::start(target);
  // Clears the last drop so that loot seen before this start cannot satisfy the objective.
  m_lastDrop = kHudElementNone;
  if (interfaceSceneOf(this)) GameEventDispatcher::getInstance()->addReceiver(this, kMsgInteractableCreated, 0);
}

void ObjectiveItemDropTracker::checkCondition() {
  // Reports completion only; a later drop of another kind does not take it back.
  if (m_lastDrop == m_itemDrop->getElement()) reportState(kComplete);
}

void ObjectiveItemDropTracker::handleEvent(const Message& message) {
  const auto* created = messageAs(message, kMsgInteractableCreated);
  if (!created) {
    // The base class listens for messages of its own, so whatever is not a created object has to
    // be passed on to it.
    ObjectiveTrackerPlayerTurn::handleEvent(message);
    return;
  }
  const InteractableObject* object = created->getValue1();
  const int loot = object ? object->getLootKind() : 0;
  // Translates the loot kind into the HUD element that the objective names. Kind 3 becomes
  // kHudPotionHealthDrop, while a null object counts as kind 0 and, like other unlisted kinds,
  // becomes kHudElementNone.
  m_lastDrop = loot == kDropGold           ? kHudGoldDrop
               : loot == kDropHealthPotion ? kHudPotionHealthDrop
               : loot == kDropManaPotion   ? kHudPotionManaDrop
                                           : kHudElementNone;
  checkCondition();
}

bool ObjectiveUnitSelected::initWithAttributes(const QuestAttributes& attributes) {
  m_unitId = getAttribute(attributes, "unitID");
  return true;
}

std::string ObjectiveUnitSelected::describe() const { return std::string("Objective: ") + kTag; }

std::unique_ptr<ObjectiveTracker> ObjectiveUnitSelected::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveUnitSelectedTracker>(this, questTracker);
}

void ObjectiveUnitSelectedTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  listenInBattle({kMsgUnitSelected});
}

void ObjectiveUnitSelectedTracker::checkCondition() {
  // The one configured text may be a definition id or a unit's name, and either match is enough.
  // There is no incomplete branch, so selecting another unit afterwards changes nothing.
  if (m_lastDefinitionId == m_selected->getUnitId() || m_lastName == m_selected->getUnitId()) setState(kComplete);
}

void ObjectiveUnitSelectedTracker::handleEvent(const Message& message) {
  const UnitMessage* selected = messageAs(message, kMsgUnitSelected);
  if (!selected || !selected->getUnit()) return;
  const UnitData* data = selected->getUnit()->getUnitData();
  // Id and name are replaced together, so they belong to the same unit; a unit without data gets
  // an empty id instead of keeping the previous one.
  m_lastDefinitionId = data ? data->id : std::string();
  m_lastName = selected->getUnit()->getName();
  checkCondition();
}

}  // namespace vorrak
