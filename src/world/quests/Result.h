#ifndef VORRAK_QUESTS_RESULT_H
#define VORRAK_QUESTS_RESULT_H

#include <string>

#include "quests/QuestAttributes.h"

namespace vorrak {

class QuestResultTarget;

/// An action of a quest, one class per result tag. Executing never changes the result, so a
/// repeated quest runs the same objects again.
class Result {
 public:
  virtual ~Result() = default;
  /// False rejects the element; the loader drops it.
  virtual bool initWithAttributes(const QuestAttributes& attributes) = 0;
  /// "Result: " with the tag and the main parameters.
  virtual std::string describe() const = 0;
  /// Acts on the target; whether it could act is never looked at by the quests.
  virtual bool execute(QuestResultTarget* target) = 0;
};

}  // namespace vorrak

#endif
