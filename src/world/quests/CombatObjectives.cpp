/*
 * Builds four kinds of combat objective from quest attributes and follows them during a battle.
 * Each objective stores its filters and creates a tracker, which reads them back through a plain
 * pointer, so the objective must outlive its tracker. The kill tracker recounts the scene's units
 * when a relevant message arrives. The other three judge each message by itself: it passes a chain
 * of filters, where an empty id or selector restricts nothing, and one that passes them all
 * reports completion.
 */
#include "quests/CombatObjectives.h"

#include <cstdio>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"

namespace vorrak {

namespace {

/// -1 for "all" or no word, the word's bit, or 0 for a word outside the table.
int32_t readCombatKindWord(const std::string& word, std::initializer_list<std::pair<const char*, int32_t>> table) {
  // -1 has every bit set, so a mask test against it passes for any kind.
  if (word.empty() || word == "all") return -1;
  for (const auto& entry : table) {
    if (word == entry.first) return entry.second;
  }
  // 0 shares no bit with any kind, so a mask test against it always fails; initWithAttributes()
  // can also use it to refuse the objective.
  return 0;
}

// Printed as unsigned, so the "every kind" value -1 becomes ffffffff; those eight digits and the
// terminator fit the buffer.
std::string combatKindsInHex(int32_t kinds) {
  char text[16];
  std::snprintf(text, sizeof(text), "%x", static_cast<uint32_t>(kinds));
  return text;
}

}  // namespace

bool ObjectiveKillEnemies::initWithAttributes(const QuestAttributes& attributes) {
  m_uniqueId = getAttribute(attributes, "unique-id");
  // -1 stands for "not given"; in m_amount it makes count() use every matching unit as the total.
  m_amount = -1;
  m_left = -1;
  m_percent = -1.0f;
  if (hasAttribute(attributes, "amount")) {
    m_countMode = kCountKills;
    m_amount = readQuestNumber<int32_t>(getAttribute(attributes, "amount"));
  }
  // Changes the mode but keeps an amount read above, which stays the total. With amount 5 and left
  // 2 the objective completes at three kills, because 5 - 3 <= 2.
  if (hasAttribute(attributes, "left")) {
    m_countMode = kCountLeft;
    m_left = readQuestNumber<int32_t>(getAttribute(attributes, "left"));
  }
  if (hasAttribute(attributes, "percent")) {
    m_countMode = kCountFraction;
    m_percent = readQuestNumber<float>(getAttribute(attributes, "percent"));
  }
  m_includeChildren = getAttribute(attributes, "include-children") == "true";
  m_reverse = getAttribute(attributes, "reverse") == "true";
  if (hasAttribute(attributes, "name")) m_name = getAttribute(attributes, "name");
  return true;
}

std::string ObjectiveKillEnemies::describe() const {
  std::string text = std::string("Objective: ") + kTag;
  if (!m_uniqueId.empty()) {
    text += " id: " + m_uniqueId;
  } else if (!m_name.empty()) {
    text += " targets with the name: " + m_name;
  }
  return text + " / count: " + std::to_string(m_amount);
}

std::unique_ptr<ObjectiveTracker> ObjectiveKillEnemies::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveKillEnemiesTracker>(this, questTracker);
}

ObjectiveKillEnemiesTracker::~ObjectiveKillEnemiesTracker() {
  // The dispatcher was handed this object's address in start(), so the registrations must go
  // before the object does.
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

// Null when there is no target or it is not a battle scene; callers must test the result.
GameScene* ObjectiveKillEnemiesTracker::getScene() const { return dynamic_cast<GameScene*>(getTarget()); }

void ObjectiveKillEnemiesTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  GameScene* scene = getScene();
  if (!scene) return;
  // Uses the same selector and child setting as count(), otherwise the subtraction there would mix
  // two different sets of units.
  m_killsAtStart = scene->countDeadUnits(m_kill->getSelector(), m_kill->includesChildren());
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgUnitLeavesPlay, 0);
  bus->addReceiver(this, kMsgTurnStartComplete, 0);
}

std::pair<int32_t, int32_t> ObjectiveKillEnemiesTracker::count(GameScene* scene) const {
  const std::string& selector = m_kill->getSelector();
  const bool children = m_kill->includesChildren();
  const int32_t dead = scene->countDeadUnits(selector, children);
  // Without an amount every matching unit is the goal, and deaths before the quest count too.
  if (m_kill->getAmountToKill() == -1) return {dead, scene->countUnits(selector, children)};
  // Only deaths since the start count: with 4 dead at the start and an amount of 3, 6 dead gives
  // {2, 3} and 7 dead gives {3, 3}.
  return {dead - m_killsAtStart, m_kill->getAmountToKill()};
}

void ObjectiveKillEnemiesTracker::checkCondition() {
  GameScene* scene = getScene();
  if (!scene) return;
  const auto [kills, total] = count(scene);
  bool complete = false;
  switch (m_kill->getCountMode()) {
    case ObjectiveKillEnemies::kCountKills:
      // Without an amount and without any matching unit this is 0 >= 0, which is complete, unlike
      // in the fraction mode.
      complete = kills >= total;
      break;
    case ObjectiveKillEnemies::kCountLeft:
      // With a total of 10 and 2 allowed to be left, the eighth kill completes it.
      complete = total - kills <= m_kill->getLeft();
      break;
    // The limit is a fraction of 1, not of 100: with 0.25 and 8 units, 6 kills leave 2 / 8 = 0.25,
    // which completes.
    case ObjectiveKillEnemies::kCountFraction:
      // 0 / 0 is not a number and never at most the fraction: no matching unit never completes.
      complete = static_cast<double>(total - kills) / static_cast<double>(total) <= m_kill->getPercent();
      break;
    default:
      break;
  }
  setState(complete ? kComplete : kIncomplete);
}

void ObjectiveKillEnemiesTracker::handleEvent(const Message& message) {
  if (const PlayerMessage* turn = messageAs(message, kMsgTurnStartComplete)) {
    // A turn without a player is not skipped, only one known to belong to the AI.
    if (turn->getPlayer() && turn->getPlayer()->isAi()) return;
  } else if (message.getType() == kMsgUnitLeavesPlay) {
    ActionRecorder* recorder = ActionRecorder::existingInstance();
    // During a replay deaths do not trigger a check. None is lost, because count() recounts the
    // whole scene at the next check.
    if (recorder && recorder->hasReplay()) return;
  } else {
    return;
  }
  // The quest may end, and this tracker go, in here.
  checkCondition();
}

std::pair<int32_t, int32_t> ObjectiveKillEnemiesTracker::getProgress() const {
  GameScene* scene = getScene();
  if (!scene) return {0, 0};
  const auto [kills, total] = count(scene);
  // Reversed progress counts down: 3 kills out of 10 give {7, 10}.
  return {m_kill->isReverse() ? total - kills : kills, total};
}

// Only the baseline is stored, since kills and total are counted from the scene each time. load()
// must read exactly this one integer.
void ObjectiveKillEnemiesTracker::save(DataChunkOutputStream& out) const { out.writeInt(m_killsAtStart); }

bool ObjectiveKillEnemiesTracker::load(DataChunkInputStream& in) {
  // start() writes the same field, so a loaded baseline lasts only if start() does not run after
  // it.
  m_killsAtStart = in.readInt();
  return true;
}

bool ObjectiveHitTarget::initWithAttributes(const QuestAttributes& attributes) {
  m_ability = getAttribute(attributes, "ability");
  m_caster = getAttribute(attributes, "caster");
  m_target = getAttribute(attributes, "target");
  m_effectKinds = readCombatKindWord(getAttribute(attributes, "type"),
                                     {{"damage", kEffectDamage}, {"regeneration", kEffectRegeneration}});
  m_hitKinds = readCombatKindWord(getAttribute(attributes, "hitttype"),
                                  {{"hit", kHitPlain}, {"critical", kHitCritical}, {"proc", kHitProc}});
  return m_hitKinds != 0;
}

std::string ObjectiveHitTarget::describe() const {
  std::string text = "HitTarget";
  if (!m_caster.empty()) text += " attacker=" + m_caster;
  if (!m_target.empty()) text += " target=" + m_target;
  if (!m_ability.empty()) {
    // An ability id that finds no data is left out of the text.
    if (const AbilityData* ability = AbilityData::getById(m_ability)) text += " ability=" + ability->getName();
  }
  return text + " hittypes=" + combatKindsInHex(m_hitKinds);
}

std::unique_ptr<ObjectiveTracker> ObjectiveHitTarget::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveHitTargetTracker>(this, questTracker);
}

ObjectiveHitTargetTracker::ObjectiveHitTargetTracker(ObjectiveHitTarget* objective, QuestTracker* questTracker)
    : ObjectiveTrackerPlayerTurn(objective, questTracker), m_hit(objective) {
  // From construction on, so that a hit before the quest starts still counts.
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgUnitDamaged, 0);
  bus->addReceiver(this, kMsgUnitHealed, 0);
}

void ObjectiveHitTargetTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgTurnStartComplete) {
    // The quest may end, and this tracker go, in here.
    ObjectiveTrackerPlayerTurn::handleEvent(message);
    return;
  }
  const AbilityDamageMessage* damage = messageAs(message, kMsgUnitDamaged);
  // Provisional: true for any message that is not damage, until the null test below drops those
  // that are not healing either.
  const bool healed = !damage;
  if (!damage) damage = messageAs(message, kMsgUnitHealed);
  if (!damage) return;

  const AbilityCastingInfo* cast = damage->getCastingInfo().get();
  int32_t hitKind = ObjectiveHitTarget::kHitPlain;
  // Each hit gets exactly one kind, and triggered wins over critical: a critical hit from a
  // triggered cast counts as "proc" and does not satisfy "critical". Without casting info only the
  // record's flags decide.
  if (cast && cast->castKind == kCastTriggered) {
    hitKind = ObjectiveHitTarget::kHitProc;
  } else if (damage->getRecord().flags & DamageRecord::kCritical) {
    hitKind = ObjectiveHitTarget::kHitCritical;
  }
  // An objective for "critical" holds 2; a plain hit is 1, and 2 & 1 is 0, so it is ignored.
  if (!(m_hit->getHitKinds() & hitKind)) return;
  const int32_t effect = healed ? ObjectiveHitTarget::kEffectRegeneration : ObjectiveHitTarget::kEffectDamage;
  if (!(m_hit->getEffectKinds() & effect)) return;
  if (!m_hit->getAbility().empty()) {
    // Once an ability is asked for, a message that carries none is refused.
    if (!damage->getAbility() || damage->getAbility()->id != m_hit->getAbility()) return;
  }
  if (!m_hit->getCaster().empty() && !matchesUnitSelector(damage->getCasterUnit(), m_hit->getCaster())) return;
  if (!m_hit->getTargetSelector().empty() && !matchesUnitSelector(damage->getTarget(), m_hit->getTargetSelector())) {
    return;
  }
  reportState(kComplete);
}

bool ObjectiveCastingAbility::initWithAttributes(const QuestAttributes& attributes) {
  m_ability = getAttribute(attributes, "ability");
  m_caster = getAttribute(attributes, "caster");
  m_target = getAttribute(attributes, "target");
  const std::string& word = getAttribute(attributes, "type");
  // The values fit the shift in handleEvent(): cast kind 1 gives 2 for "cast" and cast kind 3
  // gives 8 for "proc".
  m_castKinds = word == "cast" ? kCastPlain : word == "proc" ? kCastProc : word == "channeling" ? kCastChanneling : 0;
  return m_castKinds != 0;
}

std::string ObjectiveCastingAbility::describe() const {
  std::string text = "HitTarget";
  if (!m_caster.empty()) text += " attacker=" + m_caster;
  if (!m_target.empty()) text += " target=" + m_target;
  if (!m_ability.empty()) {
    if (const AbilityData* ability = AbilityData::getById(m_ability)) text += " ability=" + ability->getName();
  }
  return text;
}

std::unique_ptr<ObjectiveTracker> ObjectiveCastingAbility::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveCastingAbilityTracker>(this, questTracker);
}

ObjectiveCastingAbilityTracker::ObjectiveCastingAbilityTracker(ObjectiveCastingAbility* objective,
                                                               QuestTracker* questTracker)
    : ObjectiveTrackerPlayerTurn(objective, questTracker), m_casting(objective) {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgAbilityStarted, 0);
}

void ObjectiveCastingAbilityTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgTurnStartComplete) {
    ObjectiveTrackerPlayerTurn::handleEvent(message);
    // Nothing of this object may be used after the base call, which can end the quest and destroy
    // the tracker.
    return;
  }
  const AbilityTargetMessage* cast = messageAs(message, kMsgAbilityStarted);
  if (!cast || !cast->getTargetInfo()) return;
  const AbilityTargetInfo& info = *cast->getTargetInfo();
  // The channel start flag wins over the cast kind. Otherwise the kind picks the bit, and the mask
  // with 31 keeps the shift within the 32 bits of an int.
  const int32_t castKind =
      (info.flags & kCastChannelStart) ? ObjectiveCastingAbility::kCastChanneling : (1 << (info.castKind & 31));
  if (!(m_casting->getCastKinds() & castKind)) return;
  if (!m_casting->getAbility().empty()) {
    if (!cast->getAbility() || cast->getAbility()->id != m_casting->getAbility()) return;
  }
  if (!m_casting->getCaster().empty() && !matchesUnitSelector(cast->getCasterUnit(), m_casting->getCaster())) return;
  if (!m_casting->getTargetSelector().empty()) {
    // One matching target is enough; a cast with no targets fails as soon as a target selector is
    // set.
    bool found = false;
    for (const AbilityTarget& target : info.targets) {
      if (matchesUnitSelector(target.getUnit(), m_casting->getTargetSelector())) found = true;
    }
    if (!found) return;
  }
  reportState(kComplete);
}

bool ObjectiveBuffedTarget::initWithAttributes(const QuestAttributes& attributes) {
  m_buff = getAttribute(attributes, "buff");
  m_caster = getAttribute(attributes, "caster");
  m_target = getAttribute(attributes, "target");
  m_polarities =
      readCombatKindWord(getAttribute(attributes, "type"),
                         {{"neutral", kBuffNeutral}, {"positive", kBuffPositive}, {"negative", kBuffNegative}});
  return m_polarities != 0;
}

// The polarity set is shown as hex: "negative" alone gives 4, and every polarity gives ffffffff.
std::string ObjectiveBuffedTarget::describe() const {
  std::string text = "HitTarget";
  if (!m_caster.empty()) text += " attacker=" + m_caster;
  if (!m_target.empty()) text += " target=" + m_target;
  if (!m_buff.empty()) {
    if (const BuffData* buff = BuffData::getById(m_buff)) text += " buff=" + buff->getName();
  }
  return text + " types=" + combatKindsInHex(m_polarities);
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuffedTarget::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveBuffedTargetTracker>(this, questTracker);
}

ObjectiveBuffedTargetTracker::ObjectiveBuffedTargetTracker(ObjectiveBuffedTarget* objective, QuestTracker* questTracker)
    : ObjectiveTrackerPlayerTurn(objective, questTracker), m_buffed(objective) {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgBuffAdded, 0);
}

void ObjectiveBuffedTargetTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgTurnStartComplete) {
    ObjectiveTrackerPlayerTurn::handleEvent(message);
    return;
  }
  const UnitBuffMessage* buffed = messageAs(message, kMsgBuffAdded);
  // Both the polarity and the id come from the buff data, so a message without it cannot be
  // judged.
  if (!buffed || !buffed->getBuffData()) return;
  // The buff's category is its polarity: 0 neutral, 1 positive, 2 negative.
  const int32_t polarity = 1 << (buffed->getBuffData()->category & 31);
  // An objective for "negative" holds 4; a category 1 buff gives 2, and 4 & 2 is 0, so it is
  // ignored.
  if (!(m_buffed->getPolarities() & polarity)) return;
  if (!m_buffed->getBuff().empty() && buffed->getBuffData()->id != m_buffed->getBuff()) return;
  if (!m_buffed->getCaster().empty() && !matchesUnitSelector(buffed->getSource(), m_buffed->getCaster())) return;
  if (!m_buffed->getTargetSelector().empty() &&
      !matchesUnitSelector(buffed->getTarget(), m_buffed->getTargetSelector())) {
    return;
  }
  reportState(kComplete);
}

}  // namespace vorrak
