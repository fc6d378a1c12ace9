/*
 * Translates condition operator words into codes and reduces the completion of a list of trackers
 * to one yes or no.
 */
#include "quests/Quest.h"

#include <algorithm>

#include "quests/Objective.h"
#include "quests/Result.h"

namespace vorrak {

// Defined here because the header only declares Objective and Result, and destroying the owning
// pointers needs the full types.
Quest::Quest() = default;
Quest::~Quest() = default;

int32_t parseConditionOperator(const std::string& text) {
  if (text == "or") return kConditionOr;
  if (text == "and_not") return kConditionAndNot;
  if (text == "or_not") return kConditionOrNot;
  return kConditionAnd;
}

bool evaluateCondition(int32_t conditionOperator, const std::vector<std::unique_ptr<ObjectiveTracker>>& trackers) {
  auto complete = [](const std::unique_ptr<ObjectiveTracker>& tracker) { return tracker->isComplete(); };
  switch (conditionOperator) {
    case kConditionOr:
      return std::any_of(trackers.begin(), trackers.end(), complete);
    case kConditionAndNot:
      return std::none_of(trackers.begin(), trackers.end(), complete);
    // Holds while at least one tracker is incomplete: one complete of two passes here but fails
    // "and_not".
    case kConditionOrNot:
      return !std::all_of(trackers.begin(), trackers.end(), complete);
    default:
      return std::all_of(trackers.begin(), trackers.end(), complete);
  }
}

}  // namespace vorrak
