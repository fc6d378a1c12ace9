#ifndef VORRAK_QUESTS_RESULTARENAENCOUNTERFINISHED_H
#define VORRAK_QUESTS_RESULTARENAENCOUNTERFINISHED_H

#include <string>

#include "quests/Result.h"

namespace vorrak {

/// "arena-encounter-finished": tells the arena that the running wave's encounter is over
/// (message 281). It takes no attributes.
class ResultArenaEncounterFinished : public Result {
 public:
  static constexpr const char* kTag = "arena-encounter-finished";

  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  std::string describe() const override { return std::string("Result: ") + kTag; }
  bool execute(QuestResultTarget* target) override;
};

}  // namespace vorrak

#endif
