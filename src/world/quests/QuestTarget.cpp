#include "quests/QuestTarget.h"

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"

namespace vorrak {

QuestTarget::QuestTarget(Location* location, std::string frameName, const gx::GxPoint& position)
    : m_location(location), m_frameName(std::move(frameName)) {
  setPosition(position);
}

bool QuestTarget::init() {
  if (!MapObject::init()) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgShowQuestTargets, 0);
  bus->addReceiver(this, kMsgHideQuestTargets, 0);
  hide();
  return true;
}

void QuestTarget::handleEvent(const Message& message) {
  if (m_pinned) return;
  if (const auto* shown = messageAs(message, kMsgShowQuestTargets)) {
    if (!shown->getValue1() || shown->getValue1() == m_location) {
      show();
    } else if (shown->getValue2()) {
      hide();
    }
  } else if (const auto* hidden = messageAs(message, kMsgHideQuestTargets)) {
    if (!hidden->getValue() || hidden->getValue() == m_location) hide();
  }
}

}  // namespace vorrak
