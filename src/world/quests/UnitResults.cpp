/*
 * Applies quest results to the units of a battle. initWithAttributes comes first: it turns level
 * text into stored fields and returns false when the result can't be used. execute later passes
 * those fields to the QuestResultTarget, while describe puts them into a short text.
 * ResultSetUnitValue is the exception, as it looks up the units and changes them itself. Words
 * such as AI states and resources become numbers during initWithAttributes, so execute has no text
 * to interpret, and it returns true even when nothing was changed.
 */
#include "quests/UnitResults.h"

#include <map>

#include "base/GxLog.h"
#include "core/Coordinate.h"
#include "core/StringHelpers.h"
#include "data/LevelEnums.h"
#include "data/LevelRecords.h"
#include "map/HexMap.h"
#include "quests/QuestResultTarget.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

/// Exact words, letter case included.
const std::map<std::string, int> kAiStateWords = {{"idle", 0}, {"normal", 1}, {"aggressive", 2}};
// Also matched with letter case: "HP" is not found, and ResultSetUnitValue then refuses its
// attributes.
const std::map<std::string, int> kResourceWords = {
    {"hp", kResourceHealth}, {"ap", kResourceActionPoints}, {"mana", kResourceMana}};
/// Compared after lowering; the bit of the unit-state word.
const std::map<std::string, unsigned> kUnitStateWords = {
    {"shackled", 0}, {"silenced", 1}, {"stunned", 2}, {"frozen", 3}};

/// The first word of the text, as a stream reads a string.
std::string firstWord(const std::string& text) { return readQuestNumber<std::string>(text); }

// Leaves value untouched when the word is unknown, so a field passed in keeps its earlier content
// and the caller has to check the return value. The template serves both the int tables and the
// unsigned one.
template <typename Value>
bool lookUp(const std::map<std::string, Value>& words, const std::string& word, Value& value) {
  const auto found = words.find(word);
  if (found == words.end()) return false;
  value = found->second;
  return true;
}

}  // namespace

bool ResultSpawnPool::initWithAttributes(const QuestAttributes& attributes) {
  m_poolId = getAttribute(attributes, "id");
  return !m_poolId.empty();
}

bool ResultSpawnPool::execute(QuestResultTarget* target) {
  target->triggerSpawnPool(m_poolId);
  return true;
}

bool ResultSpawnList::initWithAttributes(const QuestAttributes& attributes) {
  // describe and execute take a non-empty position name as the sign to ignore the coordinates, so
  // an old name must not survive into a result that gives x and y.
  m_positionName.clear();
  // Coordinates win: with both present, "positionName" is not even read. A lone x or y counts as
  // none, so the result then needs a name or is refused.
  if (hasAttribute(attributes, "x") && hasAttribute(attributes, "y")) {
    m_x = readQuestNumber<int>(getAttribute(attributes, "x"));
    m_y = readQuestNumber<int>(getAttribute(attributes, "y"));
  } else {
    if (!hasAttribute(attributes, "positionName")) return false;
    // "gate north" is stored as "gate", the form in which execute looks it up.
    m_positionName = firstWord(getAttribute(attributes, "positionName"));
  }
  m_listId = getAttribute(attributes, "id");
  if (hasAttribute(attributes, "faction")) m_faction = getAttribute(attributes, "faction");
  if (hasAttribute(attributes, "groupName")) m_groupName = getAttribute(attributes, "groupName");
  return true;
}

std::string ResultSpawnList::describe() const {
  const std::string where = m_positionName.empty() ? std::to_string(m_x) + "/" + std::to_string(m_y) : m_positionName;
  return std::string("Result: ") + kTag + " (" + m_listId + " " + where + ")";
}

bool ResultSpawnList::execute(QuestResultTarget* target) {
  // Starts from the stored coordinates and replaces them only if the running map knows the name. A
  // result set up by name has not read x and y, so on a new object the fallback is 0/0; the list
  // is triggered there all the same.
  Coordinate position{m_x, m_y};
  if (!m_positionName.empty()) {
    HexMap* map = HexMap::getCurrent();
    if (const LevelPoint* point = map ? map->getNamedPosition(m_positionName) : nullptr) {
      position = Coordinate{point->x, point->y};
    }
  }
  target->triggerSpawnList(m_listId, position, m_faction, m_groupName);
  return true;
}

bool ResultSetAiState::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "name");
  // The name is tested first, so an empty one returns false before the state word is looked up.
  // "aggressive" stores 2; "Aggressive" is refused.
  return !m_unitName.empty() && lookUp(kAiStateWords, getAttribute(attributes, "state"), m_state);
}

std::string ResultSetAiState::describe() const {
  return std::string("Result: ") + kTag + " (" + m_unitName + " " + std::to_string(m_state) + ")";
}

bool ResultSetAiState::execute(QuestResultTarget* target) {
  target->setAiState(m_unitName, m_state);
  return true;
}

bool ResultSetFaction::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "name");
  m_factionId = getAttribute(attributes, "id");
  // Only the exact text "true" keeps the notice once the attribute is present; "True" or "yes"
  // turn it off. Without the attribute the field keeps its initial true.
  if (hasAttribute(attributes, "notifyPlayer")) m_notifyPlayer = getAttribute(attributes, "notifyPlayer") == "true";
  return !m_unitName.empty() && !m_factionId.empty();
}

std::string ResultSetFaction::describe() const {
  return std::string("Result: ") + kTag + " (" + m_unitName + " " + m_factionId + ")";
}

bool ResultSetFaction::execute(QuestResultTarget* target) {
  target->setFaction(m_unitName, m_factionId, m_notifyPlayer);
  return true;
}

bool ResultSetUnitValue::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "name");
  if (m_unitName.empty() || !lookUp(kResourceWords, getAttribute(attributes, "resource"), m_resourceKind)) {
    return false;
  }
  // An absolute value takes precedence: when "value" and "percent" are both given, the percentage
  // is ignored. With neither, the result is refused.
  if (hasAttribute(attributes, "value")) {
    m_amount = readQuestNumber<int>(getAttribute(attributes, "value"));
    m_percentMode = false;
    return true;
  }
  if (!hasAttribute(attributes, "percent")) return false;
  m_amount = readQuestNumber<int>(getAttribute(attributes, "percent"));
  m_percentMode = true;
  return true;
}

std::string ResultSetUnitValue::describe() const {
  return std::string("Result: ") + kTag + " (" + m_unitName + " " + std::to_string(m_resourceKind) + " " +
         std::to_string(m_amount) + (m_percentMode ? "%)" : ")");
}

// The cast cuts off the fraction, so adding 0.5 first rounds to the nearest whole number. A
// maximum of 45 at 50 percent gives 22.5 + 0.5 = 23.
int ResultSetUnitValue::percentOf(int resourceKind, int maximum, int percent) {
  const int value = static_cast<int>(static_cast<float>(maximum) * static_cast<float>(percent) / 100.0f + 0.5f);
  // 1 percent of 30 health is 0.3, which rounds to 0 and is lifted to 1 here; the same sum for
  // mana stays 0. Testing for percent >= 1 lets an explicit 0 percent still bring health to 0.
  if (resourceKind == kResourceHealth && percent >= 1 && value <= 1) return 1;
  return value;
}

// Several units can share the name, and the percentage is worked out for each from its own
// maximum: at 50 percent, maxima of 40 and 60 give 20 and 30. A fixed amount is passed on as it
// stands, without a comparison with the maximum.
bool ResultSetUnitValue::execute(QuestResultTarget*) {
  for (Unit* unit : Unit::findByName(m_unitName)) {
    // Dead units are passed over, so a health value is not written to them.
    if (!unit->isAlive()) continue;
    const int value =
        m_percentMode ? percentOf(m_resourceKind, unit->getMaxResource(m_resourceKind), m_amount) : m_amount;
    unit->setResource(m_resourceKind, value, nullptr);
  }
  return true;
}

bool ResultSwitchInvincibleState::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "name");
  const std::string& invincible = getAttribute(attributes, "invincible");
  // Empty text means on, so the attribute is needed only to switch off. Text other than the exact
  // "true" means off.
  m_invincible = invincible.empty() || invincible == "true";
  const std::string& percent = getAttribute(attributes, "percent");
  m_percent = percent.empty() ? 0.1f : readQuestNumber<float>(percent);
  return !m_unitName.empty();
}

std::string ResultSwitchInvincibleState::describe() const {
  return std::string("Result: ") + kTag + " (" + m_unitName + (m_invincible ? " on)" : " off)");
}

bool ResultSwitchInvincibleState::execute(QuestResultTarget* target) {
  target->switchInvincibleState(m_unitName, m_invincible, m_percent);
  return true;
}

// Only the name is required; an empty animation is accepted and handed on.
bool ResultTacticalRetreat::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "name");
  m_animation = getAttribute(attributes, "animation");
  return !m_unitName.empty();
}

std::string ResultTacticalRetreat::describe() const {
  return std::string("Result: ") + kTag + " (" + m_unitName + " " + m_animation + ")";
}

bool ResultTacticalRetreat::execute(QuestResultTarget* target) {
  target->tacticalRetreat(m_unitName, m_animation);
  return true;
}

// Shared by the inflicting and the curing result, which differ only in the target call they make.
// "Stunned" is lowered to "stunned" and stores 2, a bit number and not a mask, which is why
// "shackled" can be 0. An unknown word is logged in its lowered form.
bool ResultHeroState::initWithAttributes(const QuestAttributes& attributes) {
  const std::string state = toLowerCase(getAttribute(attributes, "state"));
  if (lookUp(kUnitStateWords, state, m_stateBit)) return true;
  gx::engineLog("%s is not a valid state!", state.c_str());
  return false;
}

std::string ResultInflictStateOnHeroes::describe() const {
  return std::string("Result: ") + kTag + " (" + std::to_string(m_stateBit) + ")";
}

bool ResultInflictStateOnHeroes::execute(QuestResultTarget* target) {
  target->inflictStateOnHeroes(m_stateBit);
  return true;
}

std::string ResultCureStateOfHeroes::describe() const {
  return std::string("Result: ") + kTag + " (" + std::to_string(m_stateBit) + ")";
}

bool ResultCureStateOfHeroes::execute(QuestResultTarget* target) {
  target->cureStateOfHeroes(m_stateBit);
  return true;
}

bool ResultWantToTalk::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "name");
  return !m_unitName.empty();
}

bool ResultWantToTalk::execute(QuestResultTarget* target) {
  target->wantToTalk(m_unitName);
  return true;
}

// The unit name comes from "id" here, not from "name" as in the other unit results, and the result
// is accepted whatever it holds.
bool ResultSelectUnit::initWithAttributes(const QuestAttributes& attributes) {
  m_unitName = getAttribute(attributes, "id");
  return true;
}

bool ResultSelectUnit::execute(QuestResultTarget* target) {
  target->selectUnit(m_unitName);
  return true;
}

}  // namespace vorrak
