#include "quests/EventTarget.h"

namespace vorrak {

// Pinned before init, so that the quest messages never reach it.
EventTarget::EventTarget(Location* location, gx::GxRGBAProtocol* look) : QuestTarget(location, look, kRedArrow) {
  setPinned(true);
}

EventTarget* EventTarget::afterCreate(QuestTarget* target) {
  auto* event = static_cast<EventTarget*>(target);
  if (event) event->show();
  return event;
}

}  // namespace vorrak
