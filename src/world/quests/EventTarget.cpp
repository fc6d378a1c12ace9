#include "quests/EventTarget.h"

namespace vorrak {

EventTarget::EventTarget(Location* location, const gx::GxPoint& position)
    : QuestTarget(location, "HUD_ingame_quest_arrow_red", position) {}

EventTarget* EventTarget::create(Location* location, const gx::GxPoint& position) {
  EventTarget* target = new EventTarget(location, position);
  if (!target->init()) {
    target->release();
    return nullptr;
  }
  target->autorelease();
  return target;
}

bool EventTarget::init() {
  setPinned(true);
  if (!QuestTarget::init()) return false;
  show();
  return true;
}

}  // namespace vorrak
