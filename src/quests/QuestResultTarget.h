#ifndef VORRAK_QUESTS_QUESTRESULTTARGET_H
#define VORRAK_QUESTS_QUESTRESULTTARGET_H

#include "battle/Statement.h"

namespace vorrak {

/// What carries out quest results on a screen; so far the sound of a spoken statement.
class QuestResultTarget {
 public:
  virtual ~QuestResultTarget() = default;
  virtual void playSoundEntry(const Statement::SoundEntry& entry) = 0;
};

}  // namespace vorrak

#endif
