#ifndef VORRAK_QUESTS_QUEST_H
#define VORRAK_QUESTS_QUEST_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorrak {

class Objective;
class ObjectiveTracker;
class Result;

/// Attribute "start": who starts a quest. Only instant quests start on their own.
enum QuestStartKind : int32_t { kQuestStartInstant = 0, kQuestStartRandom = 1, kQuestStartCustom = 2 };

/// Attribute "repeatable": whether a finished quest may run again, and whether at once.
enum QuestRepeatKind : int32_t { kQuestRepeatNever = 0, kQuestRepeatInstant = 1, kQuestRepeatCustom = 2 };

/// How a list of conditions combines the states of its trackers.
enum ConditionOperator : int32_t { kConditionAnd = 0, kConditionOr = 1, kConditionAndNot = 2, kConditionOrNot = 3 };

/// The state of a running quest.
enum QuestState : int32_t { kQuestWaiting = 0, kQuestRunning = 1, kQuestSucceeded = 2, kQuestFailed = 3 };

/// What the level-end screen grants for a quest.
struct QuestReward {
  static constexpr uint32_t kUnlockArenas = 1;

  std::string message;  ///< text key of the line; empty: the quest's title
  std::string unlockCharacter;
  std::string unlockAbility;
  int64_t xp = 0;
  int64_t gold = 0;
  uint32_t flags = 0;
  /// A quest that did not succeed lists its reward only when this is false.
  bool hideWhenFailed = false;
};

/// One quest of a quest file: what starts it, what makes it succeed or fail, and the results
/// of its start, success, failure and end. It owns its objectives, results and reward; the
/// trackers that run it refer to it and must go before it.
struct Quest {
  Quest();
  ~Quest();
  Quest(const Quest&) = delete;
  Quest& operator=(const Quest&) = delete;

  std::string id;
  std::string title;        ///< text key
  std::string description;  ///< text key
  std::string avatar;
  std::string startedNotification;
  std::string successNotification;
  std::string failedNotification;
  std::unique_ptr<QuestReward> reward;  ///< may be absent
  int32_t startKind = kQuestStartCustom;
  int32_t repeatKind = kQuestRepeatNever;
  bool isKeyQuest = false;
  /// Screens list the quest; the battle and the quest panel react only to visible quests.
  bool visible = true;
  bool ticket = true;
  bool xpEnabled = true;
  /// The quest panel shows the summed progress of the objectives.
  bool counted = false;
  float startTimeout = 0;       ///< seconds from the start condition holding to the start
  float objectivesTimeout = 0;  ///< seconds the objectives must hold to succeed
  float failTimeout = 0;        ///< seconds the fail condition must hold to fail
  int32_t startOperator = kConditionAnd;
  int32_t objectivesOperator = kConditionAnd;
  int32_t failOperator = kConditionAnd;
  /// Prerequisites kept for callers; the quests themselves do not consult them.
  std::set<std::string> requiredKeys;
  std::vector<std::unique_ptr<Objective>> startConditions;
  std::vector<std::unique_ptr<Objective>> objectives;
  std::vector<std::unique_ptr<Objective>> failConditions;
  std::vector<std::unique_ptr<Result>> onStartedResults;
  std::vector<std::unique_ptr<Result>> onSuccessResults;
  std::vector<std::unique_ptr<Result>> onFailedResults;
  /// Run by the handler when it ends a quest that succeeded.
  std::vector<std::unique_ptr<Result>> results;
};

/// "and" 0, "or" 1, "and_not" 2, "or_not" 3; any other text 0.
int32_t parseConditionOperator(const std::string& text);

/// Whether the trackers meet the operator (a tracker counts when complete). An empty list holds
/// under "and" and "and_not" and fails under "or" and "or_not"; an unknown operator is "and".
bool evaluateCondition(int32_t conditionOperator, const std::vector<std::unique_ptr<ObjectiveTracker>>& trackers);

}  // namespace vorrak

#endif
