/*
 * Offers a fallen unit's revival for gold in a tooltip box and carries out the purchase. The unit,
 * inventory and price come in through setters; buildContent hands the price to the shop item, so
 * it has to be set before the content is built. A click on the item leads to onReviveClicked,
 * which either pays and revives or broadcasts that gold is short. Battle messages reach
 * handleEvent, which closes the offer when it no longer applies.
 */
#include "hud/ReviveNode.h"

#include <cmath>

#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "hud/HudServices.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButton.h"
#include "units/Unit.h"

namespace vorrak {

ReviveNode* ReviveNode::create(int id) {
  auto* node = new ReviveNode(id);
  return gx::gxCreated(node, node->init());
}

ReviveNode::~ReviveNode() {
  // Pairs with the registration in init, so that the dispatcher does not call a destroyed node.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_offerItem);
}

bool ReviveNode::init() {
  if (!TooltipNode::init()) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {222, 7, 12}) bus->addReceiver(this, type, 0);
  setState(kUnfolded);
  return true;
}

void ReviveNode::buildContent() {
  getContent()->removeAllChildrenWithCleanup(true);
  GX_SAFE_RELEASE_NULL(m_offerItem);
  // Both callbacks capture this node, so the item must not be used after the node is gone. The
  // call also fills m_offerButton, which is not retained here.
  m_offerItem = HudServices::get().createReviveItem([this] { onReviveClicked(); }, [this] { invokeCloseCallback(); },
                                                    m_price, &m_offerButton);
  m_offerItem->retain();
  m_offerItem->setAnchorPoint({0.5f, 0.5f});
  getContent()->addChild(m_offerItem);
  setSize(m_offerItem->getContentSize());
  setContentSize(m_offerItem->getContentSize());
  place();
}

void ReviveNode::place() { positionInRect(gx::GxRect(), 8); }

void ReviveNode::positionInRect(const gx::GxRect& rect, int side) {
  const gx::GxPoint point = convertToNodeSpace(getTargetPoint());
  const gx::GxSize figure = figureSizeOnScreen();
  const gx::GxSize box = getSize();
  // Half the box width cancels out in the content position: for a point at x 200 and a figure 50
  // wide, the box's middle lies at 200 − 6 = 194, whatever its width.
  const gx::GxPoint corner{point.x - box.width / 2 - 0.12f * figure.width, point.y + 0.1f * figure.height};
  getArrow()->setVisible(false);
  getContent()->setPosition({corner.x + box.width / 2, corner.y + box.height / 2});
}

// Measures the transformed edges, so scale and rotation count: a 100 × 200 figure at half scale
// gives 50 × 100 at any angle. Without a target the size is zero and the box gets no offset.
gx::GxSize ReviveNode::figureSizeOnScreen() const {
  gx::GxNode* figure = getTarget();
  if (!figure) return {0, 0};
  const gx::GxSize size = figure->getContentSize();
  const gx::GxPoint origin = figure->convertToWorldSpace({0, 0});
  const gx::GxPoint right = figure->convertToWorldSpace({size.width, 0});
  const gx::GxPoint top = figure->convertToWorldSpace({0, size.height});
  return {std::hypot(right.x - origin.x, right.y - origin.y), std::hypot(top.x - origin.x, top.y - origin.y)};
}

void ReviveNode::onReviveClicked() {
  if (!m_unit) {
    if (isTouchEnabled()) invokeCloseCallback();
    return;
  }
  // A free revive (the tutorial, or purchases switched off) needs no inventory.
  const bool paid =
      m_price <= 0 || (m_inventory && m_inventory->consume(kItemGold, static_cast<uint64_t>(m_price), kSpentRevive));
  if (paid) {
    m_unit->revive();
    // The box stays open after the purchase, so this keeps a second click from paying again.
    if (m_offerButton) m_offerButton->setClickable(false);
    return;
  }
  CustomValueMessage<CurrencySpentReason> shortOfGold(kMsgCurrencyChanged, kSpentRevive);
  GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
}

void ReviveNode::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgTurnStarted:
      if (const auto* turn = dynamic_cast<const PlayerMessage*>(&message)) {
        Player* player = turn->getPlayer();
        if (player && (player->isAi() || player->isNeutral()) && isTouchEnabled()) invokeCloseCallback();
      }
      break;
    case kMsgLevelEnds:
      invokeCloseCallback();
      break;
    default:
      break;
  }
}

}  // namespace vorrak
