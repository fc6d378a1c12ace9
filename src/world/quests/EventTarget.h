#ifndef VORRAK_CORE_EVENTTARGET_H
#define VORRAK_CORE_EVENTTARGET_H

#include <string>

#include "quests/QuestTarget.h"

namespace vorrak {

/// The world map's red quest arrow on a world event: a pinned quest marker, so it stays visible
/// whatever the quest messages say.
class EventTarget : public QuestTarget {
 public:
  static constexpr const char* kRedArrow = "HUD_ingame_quest_arrow_red";

  /// Autoreleased and shown, with the red arrow; null when its init fails. The location is not
  /// retained (see QuestTarget::create).
  template <typename LocationNode>
  static EventTarget* create(LocationNode* location, const gx::GxRect& visibleRect) {
    return afterCreate(createFor(new EventTarget(location, location), visibleRect));
  }

 private:
  EventTarget(Location* location, gx::GxRGBAProtocol* look);
  /// Shows the target it is given; null stays null.
  static EventTarget* afterCreate(QuestTarget* target);
};

}  // namespace vorrak

#endif
