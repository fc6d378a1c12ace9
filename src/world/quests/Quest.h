#ifndef VORRAK_QUESTS_QUEST_H
#define VORRAK_QUESTS_QUEST_H

#include <string>

namespace vorrak {

/// One quest of a quest file, as the screens that run it read it.
struct Quest {
  std::string id;
  /// Screens list the quest; the battle and the quest panel react only to visible quests.
  bool visible = true;
};

}  // namespace vorrak

#endif
