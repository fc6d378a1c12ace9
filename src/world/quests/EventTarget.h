#ifndef VORRAK_CORE_EVENTTARGET_H
#define VORRAK_CORE_EVENTTARGET_H

#include "quests/QuestTarget.h"

namespace vorrak {

/// The world map's red quest arrow on a world event: a quest marker that stays visible whatever
/// the quest messages say.
class EventTarget : public QuestTarget {
 public:
  /// An autoreleased marker with the frame "HUD_ingame_quest_arrow_red", shown; null when its
  /// init fails.
  static EventTarget* create(Location* location, const gx::GxPoint& position);

  using QuestTarget::init;
  /// Pins the marker, then the base init; shows it when that succeeds.
  bool init() override;

 private:
  EventTarget(Location* location, const gx::GxPoint& position);
};

}  // namespace vorrak

#endif
