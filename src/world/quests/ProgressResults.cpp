/*
 * Reads and carries out the results that change campaign progress. Level end, experience, quest
 * starts, global keys and lock flags act through the QuestResultTarget given to execute, while
 * campaign difficulty, character unlocks and achievements bypass it and call shared game data
 * directly. Limits on numbers are enforced in initWithAttributes, so execute uses the stored
 * values unchecked and must come after a successful init. Starting a quest is the one result here
 * whose execution can return false.
 */
#include "quests/ProgressResults.h"

#include "data/AchievementProgress.h"
#include "party/Group.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/QuestResultTarget.h"

namespace vorrak {

namespace {

constexpr const char* kMapFinishQuestFolder = "data/quests/ingame/";

}  // namespace

bool ResultGainXp::initWithAttributes(const QuestAttributes& attributes) {
  if (!hasAttribute(attributes, "value")) return false;
  m_amount = readQuestNumber<int>(getAttribute(attributes, "value"));
  // Both "0" and "-5" are refused here, so execute never has to handle a loss or an empty gain.
  return m_amount > 0;
}

std::string ResultGainXp::describe() const { return "Result: xp " + std::to_string(m_amount); }

bool ResultGainXp::execute(QuestResultTarget* target) {
  target->gainXp(m_amount);
  return true;
}

bool ResultStartQuest::initWithAttributes(const QuestAttributes& attributes) {
  if (!hasAttribute(attributes, "id")) return false;
  m_questId = getAttribute(attributes, "id");
  return true;
}

std::string ResultStartQuest::describe() const { return "Result: start-quest " + m_questId; }

// The quest is found through the handler, so a quest that isn't null proves the handler isn't null
// either, and the last line may use it unchecked. A null answer from startQuest also counts as
// failure.
bool ResultStartQuest::execute(QuestResultTarget* target) {
  QuestHandler* handler = target->getQuestHandler();
  QuestDB* quests = handler ? handler->getQuestDB() : nullptr;
  Quest* quest = quests ? quests->getQuest(m_questId) : nullptr;
  if (!quest) return false;
  return handler->startQuest(quest) != nullptr;
}

bool ResultSetCampaignDifficulty::initWithAttributes(const QuestAttributes& attributes) {
  if (!hasAttribute(attributes, "level")) return false;
  m_level = readQuestNumber<int>(getAttribute(attributes, "level"));
  return m_level > 0;
}

std::string ResultSetCampaignDifficulty::describe() const {
  return "Result: set-campaign-difficulty " + std::to_string(m_level);
}

bool ResultSetCampaignDifficulty::execute(QuestResultTarget*) {
  DifficultyData::raiseCampaignDifficulty(m_level);
  return true;
}

// Every attribute is optional and nothing is refused; a bare result still finishes the map, with
// empty strings, the reward screen on and no difficulty.
bool ResultMapFinished::initWithAttributes(const QuestAttributes& attributes) {
  m_questFile = getAttribute(attributes, "quest-file");
  m_rules = getAttribute(attributes, "rules");
  m_map = getAttribute(attributes, "map");
  m_showRewardScreen = getAttribute(attributes, "reward_screen") != "false";
  m_cutscene = getAttribute(attributes, "cutscene");
  const std::string& difficulty = getAttribute(attributes, "difficulty");
  if (!difficulty.empty()) {
    const int level = readQuestInt(difficulty);
    // Level 0 is treated like a missing attribute and leaves the pointer null, whereas "3" builds
    // DifficultyData(3, 1).
    if (level != 0) m_difficulty = std::make_unique<DifficultyData>(level, 1);
  }
  return true;
}

std::string ResultMapFinished::describe() const {
  return "Result: map-finish " + m_map + " " + m_questFile + " " + m_rules;
}

bool ResultMapFinished::execute(QuestResultTarget* target) {
  // The folder is added only to a real name: "a.xml" becomes "data/quests/ingame/a.xml", while an
  // empty name stays empty so that the target can still tell that none was given.
  const std::string questPath = m_questFile.empty() ? std::string() : kMapFinishQuestFolder + m_questFile;
  // The difficulty goes over as a plain pointer, possibly null. This result keeps ownership, so
  // the pointer is valid only while the result lives.
  target->mapFinished(questPath, m_rules, m_map, m_difficulty.get(), m_showRewardScreen, m_cutscene);
  return true;
}

bool ResultMapFailed::execute(QuestResultTarget* target) {
  target->mapFailed();
  return true;
}

bool ResultLevelEndReward::initWithAttributes(const QuestAttributes& attributes) {
  m_message = getAttribute(attributes, "message");
  if (attributes.count("gold")) m_gold = readQuestNumber<uint64_t>(getAttribute(attributes, "gold"));
  if (attributes.count("runes")) m_runes = readQuestNumber<uint32_t>(getAttribute(attributes, "runes"));
  if (attributes.count("xp")) m_xp = readQuestNumber<uint64_t>(getAttribute(attributes, "xp"));
  // One amount other than zero is enough, so runes "5" alone passes, but a message without any
  // amount is refused.
  return m_gold != 0 || m_runes != 0 || m_xp != 0;
}

std::string ResultLevelEndReward::describe() const {
  return "Result: levelend-reward " + std::to_string(m_gold) + " " + std::to_string(m_runes) + " " +
         std::to_string(m_xp);
}

bool ResultLevelEndUnlockCharacter::initWithAttributes(const QuestAttributes& attributes) {
  if (!hasAttribute(attributes, "id")) return false;
  m_characterId = getAttribute(attributes, "id");
  return true;
}

// Unlike the level-end variant above, this accepts a missing id; nothing is checked before execute
// passes it to the group.
bool ResultUnlockCharacter::initWithAttributes(const QuestAttributes& attributes) {
  m_characterId = getAttribute(attributes, "id");
  return true;
}

bool ResultUnlockCharacter::execute(QuestResultTarget*) {
  Group::getInstance()->unlockCharacter(m_characterId);
  return true;
}

bool ResultGrantAchievement::initWithAttributes(const QuestAttributes& attributes) {
  m_name = getAttribute(attributes, "id");
  return true;
}

bool ResultGrantAchievement::execute(QuestResultTarget*) {
  grantAchievementByName(m_name);
  return true;
}

bool ResultSetGlobalKey::initWithAttributes(const QuestAttributes& attributes) {
  m_key = getAttribute(attributes, "key");
  const std::string& value = getAttribute(attributes, "value");
  // A missing value means true here, so naming the key is enough to set it. Other text, such as
  // "false" or "1", clears it.
  m_value = value.empty() || value == "true";
  return true;
}

std::string ResultSetGlobalKey::describe() const {
  return "Result: set-globalkey " + m_key + (m_value ? " true" : " false");
}

bool ResultSetGlobalKey::execute(QuestResultTarget* target) {
  target->setGlobalKey(m_key, m_value);
  return true;
}

bool ResultSetLockFlag::initWithAttributes(const QuestAttributes& attributes) {
  m_key = getAttribute(attributes, "key");
  // The opposite default to the global key: a missing or empty value gives false.
  m_value = getAttribute(attributes, "value") == "true";
  return true;
}

std::string ResultSetLockFlag::describe() const { return "Result: lock " + m_key + (m_value ? " true" : " false"); }

bool ResultSetLockFlag::execute(QuestResultTarget* target) {
  target->setLockFlag(m_key, m_value ? 1 : 0);
  return true;
}

}  // namespace vorrak
