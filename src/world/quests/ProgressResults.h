#ifndef VORRAK_QUESTS_PROGRESSRESULTS_H
#define VORRAK_QUESTS_PROGRESSRESULTS_H

#include <cstdint>
#include <memory>
#include <string>

#include "battle/DifficultyData.h"
#include "quests/Result.h"

namespace vorrak {

// Results that move the campaign on: level end, further quests, difficulty, unlocks,
// achievements, global keys and lock flags.

/// Experience, which no screen grants; refused unless the value is above 0.
class ResultGainXp : public Result {
 public:
  static constexpr const char* kTag = "xp";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  int m_amount = 0;
};

/// Starts a quest of the target's quest file; false when there is none to start.
class ResultStartQuest : public Result {
 public:
  static constexpr const char* kTag = "start-quest";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_questId;
};

/// Raises the profile's campaign difficulty; refused unless the level is above 0.
class ResultSetCampaignDifficulty : public Result {
 public:
  static constexpr const char* kTag = "set-campaign-difficulty";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  int m_level = 0;
};

/// Wins the level, optionally naming what the next one brings.
class ResultMapFinished : public Result {
 public:
  static constexpr const char* kTag = "map-finish";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;
  /// The next map's level id; empty: the finished level's following map.
  const std::string& getMap() const { return m_map; }
  /// The next map's quest file name; empty: the finished level's own.
  const std::string& getQuestFile() const { return m_questFile; }
  /// Null when no non-zero "difficulty" was given.
  const DifficultyData* getDifficulty() const { return m_difficulty.get(); }

 private:
  std::string m_questFile;
  std::string m_rules;
  std::string m_map;
  std::string m_cutscene;
  bool m_showRewardScreen = true;
  std::unique_ptr<DifficultyData> m_difficulty;  ///< none without a "difficulty" number
};

class ResultMapFailed : public Result {
 public:
  static constexpr const char* kTag = "map-fail";
  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  std::string describe() const override { return "Result: map-fail"; }
  bool execute(QuestResultTarget* target) override;
};

/// A reward the level end once read; checked at load, does nothing.
class ResultLevelEndReward : public Result {
 public:
  static constexpr const char* kTag = "levelend-reward";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override { return true; }

 private:
  std::string m_message;
  uint64_t m_gold = 0;
  uint32_t m_runes = 0;
  uint64_t m_xp = 0;
};

/// A character the level end once unlocked; checked at load, does nothing.
class ResultLevelEndUnlockCharacter : public Result {
 public:
  static constexpr const char* kTag = "levelend-unlock-character";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return "Result: levelend-unlock-character " + m_characterId; }
  bool execute(QuestResultTarget* target) override { return true; }

 private:
  std::string m_characterId;
};

/// Unlocks a roster character, whatever the screen.
class ResultUnlockCharacter : public Result {
 public:
  static constexpr const char* kTag = "unlock-character";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return "Result: unlock-character " + m_characterId; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_characterId;
};

/// Completes a single-step achievement by name.
class ResultGrantAchievement : public Result {
 public:
  static constexpr const char* kTag = "grant-achievement";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return "Result: grant-achievement " + m_name; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_name;
};

/// A global key; a missing or empty value sets it.
class ResultSetGlobalKey : public Result {
 public:
  static constexpr const char* kTag = "set-globalkey";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_key;
  bool m_value = false;
};

/// A lock flag; only "true" sets it.
class ResultSetLockFlag : public Result {
 public:
  static constexpr const char* kTag = "lock";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_key;
  bool m_value = false;
};

}  // namespace vorrak

#endif
