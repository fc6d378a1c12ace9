/*
 * Keeps a marker in step with its world-map location. After init has registered it on the event
 * bus, messages show, hide, raise, lower or remove it, while update copies the location's opacity
 * on each frame. A change of place runs as one short action on the container, and m_mode names the
 * place it is heading for. The destructor takes the marker off the bus, which holds a plain
 * pointer to it.
 */
#include "quests/QuestTarget.h"

#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "nodes/GxNodeRGBA.h"

namespace vorrak {

namespace {

constexpr gx::GxPoint kRestingPlace{0, 15};
constexpr gx::GxPoint kRaisedPlace{0, 78};
// A move covers 63 units, from height 15 to 78 or back, in this time.
constexpr float kMoveSeconds = 0.1f;
/// The location's selection states: not selected, then selected, travel offered, travel target.
constexpr int kNotSelected = 1;
// States 2 to 4 raise the marker and 1 lowers it; another value leaves it where it is.
constexpr int kFirstSelectedState = 2;
constexpr int kLastSelectedState = 4;

constexpr MessageType<Custom3ValuesMessage<Location*, SelectionState, bool>> kMsgQuestTargetSelection{
    kMsgLocationSelectionChanged};

}  // namespace

QuestTarget::QuestTarget(Location* location, gx::GxRGBAProtocol* look, std::string imageName)
    : MapMarker(std::move(imageName)), m_location(location), m_look(look) {}

QuestTarget* QuestTarget::createFor(QuestTarget* target, const gx::GxRect& visibleRect) {
  target->setVisibleRect(visibleRect);
  return gx::gxCreated(target, target->init(nullptr));
}

QuestTarget::~QuestTarget() {
  unregisterFromMessages();
  GX_SAFE_RELEASE(m_moveAction);
}

// Registers only once the base init has succeeded.
bool QuestTarget::init() {
  if (!MapMarker::init()) return false;
  registerForMessages();
  hide();
  setRotation(0);
  // Placed without an action, to agree with the initial mode, kResting.
  getContainer()->setPosition(kRestingPlace);
  return true;
}

void QuestTarget::registerForMessages() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // The casts turn typed message constants into plain numbers, giving the braced list one element
  // type.
  for (int type :
       {kMsgLocationSelectionChanged, int(kMsgLocationReached), int(kMsgHideQuestTargets), int(kMsgShowQuestTargets),
        int(kMsgLocationRemoved), int(kMsgEventLocationEnded), int(kMsgMarkerAreaChanged)}) {
    bus->addReceiver(this, type, 0);
  }
}

void QuestTarget::unregisterFromMessages() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void QuestTarget::stopMoveAction() {
  if (!m_moveAction) return;
  if (!m_moveAction->isDone()) getContainer()->stopAction(m_moveAction);
  GX_SAFE_RELEASE_NULL(m_moveAction);
}

void QuestTarget::moveToRest() { moveTo(kResting, kRestingPlace); }

void QuestTarget::moveToRaised() { moveTo(kRaised, kRaisedPlace); }

// The mode changes as the move begins, not when it ends. A location going from state 2 to 3 during
// the move finds kRaised already set and does not start the move again. The old action is stopped
// first, so that two moves never pull at the container together.
void QuestTarget::moveTo(int mode, const gx::GxPoint& place) {
  m_mode = mode;
  stopMoveAction();
  m_moveAction = gx::GxEaseSineIn::create(gx::GxMoveTo::create(kMoveSeconds, place));
  // Keeps the action alive after the container has finished with it, so stopMoveAction can still
  // ask isDone.
  m_moveAction->retain();
  getContainer()->runAction(m_moveAction);
}

void QuestTarget::update(float dt) {
  MapMarker::update(dt);
  if (m_look) setOpacity(m_look->getOpacity());
}

// Gives the place of the current mode, even while the container is still moving there.
gx::GxPoint QuestTarget::getAttachOffset() { return m_mode == kRaised ? kRaisedPlace : kRestingPlace; }

void QuestTarget::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgEventLocationEnded:
    case kMsgLocationRemoved:
      // Both carry the location; the marker goes with it.
      if (const auto* gone = dynamic_cast<const CustomValueMessage<Location*>*>(&message);
          gone && gone->getValue() == m_location) {
        // This may drop the last reference to the marker, so nothing after it touches a member.
        removeFromParentAndCleanup(true);
      }
      return;
    case kMsgLocationSelectionChanged:
      if (const auto* selection = messageAs(message, kMsgQuestTargetSelection)) {
        if (selection->getValue1() != m_location) return;
        const int state = selection->getValue2();
        if (state >= kFirstSelectedState && state <= kLastSelectedState && m_mode != kRaised) moveToRaised();
        if (state == kNotSelected && m_mode != kResting) moveToRest();
      }
      return;
    case kMsgShowQuestTargets:
      if (const auto* shown = messageAs(message, kMsgShowQuestTargets); shown && !m_pinned) {
        // A null location addresses every marker that is not pinned. A message for location A
        // shows A's marker; its second value decides whether the others hide or stay as they are.
        if (!shown->getValue1() || shown->getValue1() == m_location) {
          show();
        } else if (shown->getValue2()) {
          hide();
        }
      }
      return;
    case kMsgHideQuestTargets:
      if (const auto* hidden = messageAs(message, kMsgHideQuestTargets); hidden && !m_pinned) {
        if (!hidden->getValue() || hidden->getValue() == m_location) hide();
      }
      return;
    case kMsgMarkerAreaChanged:
      if (const auto* area = messageAs(message, kMsgMarkerAreaChanged)) setVisibleRect(area->getValue());
      return;
    default:
      MapMarker::handleEvent(message);
      return;
  }
}

}  // namespace vorrak
