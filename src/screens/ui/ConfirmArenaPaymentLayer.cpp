/*
 * Lays the fee page over the arena popup and charges the visit. The layer takes its size from the
 * popup's content node and holds the two texts itself, while the pay button is put into the
 * content node and so has to be hidden separately on exit. A tap compares the gold with the
 * arena's fee and ends in one of two messages on the dispatcher; moving on or opening the shop is
 * left to the receivers.
 */
#include "ui/ConfirmArenaPaymentLayer.h"

#include "battle/ArenaLocationData.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "shop/ArenaMenuPopup.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

namespace {

constexpr float kTextGap = 10;
// Taken off the body's position only when the text had to be shrunk.
constexpr float kScaledBodyDrop = 15;
constexpr float kButtonExtraWidth = 65;
constexpr float kPriceInset = 5;
constexpr int kButtonZ = 4;

// The height of 0 lets the label grow with its wrapped text, which is why init measures the labels
// before it scales and places them.
gx::GxLabelTTF* textLabel(const char* key, int sizeStyle, float width, int verticalAlignment) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(getLocalizedText(key), getFontForStyle(0), static_cast<float>(getFontSize(sizeStyle)),
                             gx::GxSize(width, 0), 1, verticalAlignment);
  label->setColor(getTextColor(3));
  return label;
}

/// A stretch box of the frame; an empty node of the size when the frame is missing.
gx::GxNode* buttonFace(gx::GxSpriteFrame* frame, const gx::GxSize& size) {
  // StretchBox::create may also give null, so that case and a missing frame share the fallback
  // below, and callers can use the result unchecked.
  gx::GxNode* face = frame ? solvane::StretchBox::create(frame, size) : nullptr;
  if (!face) {
    face = gx::GxNode::create();
    face->setContentSize(size);
  }
  face->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return face;
}

}  // namespace

ConfirmArenaPaymentLayer* ConfirmArenaPaymentLayer::create(ArenaMenuPopup* popup,
                                                           std::shared_ptr<ArenaLocationData> arena) {
  auto* layer = new ConfirmArenaPaymentLayer(popup, std::move(arena));
  return gx::gxCreated(layer, layer->init());
}

bool ConfirmArenaPaymentLayer::init() {
  if (!gx::GxNode::init()) return false;
  gx::GxNode* content = m_popup->getContentNode();
  const gx::GxSize size = content ? content->getContentSize() : gx::GxSize();
  const float width = size.width;
  const float height = size.height;
  setContentSize(size);
  // The layer's origin lies in the middle of the content node, so the labels below use x 0 for the
  // centre and height / 2 for the top edge.
  setPosition(gx::GxPoint(width / 2, height / 2));

  gx::GxLabelTTF* headline = textLabel("T_GAME_ARENA_WELCOME", 0, width * 0.9f, 0);
  const float headlineWidth = headline->getContentSize().width;
  // Limits the headline to three quarters of the page: at a width of 400, a label 360 wide exceeds
  // 300 and is scaled by 300 / 360, about 0.83.
  if (headlineWidth > width * 0.75f) headline->setScale(width * 0.75f / headlineWidth);
  headline->setPosition(gx::GxPoint(0, height / 2 - headline->getContentSize().height / 2 - kTextGap));
  addChild(headline, 0);

  gx::GxLabelTTF* body = textLabel("T_GAME_ARENA_NORMAL_VISIT_PAYNOW", 1, width * 0.92f, 1);
  const float bodyHeight = body->getContentSize().height;
  // The body may take up to 40% of the height. On a page 500 high the limit is 200: a text 250
  // high is scaled by 0.8 and its centre goes to 200 / 2 - 10 - 15 = 75, while one 100 high keeps
  // its size and goes to 50 - 10 = 40. Its lower edge thus ends 10 below the middle, or 25 when
  // shrunk.
  const bool scaled = bodyHeight > height * 0.4f;
  if (scaled) body->setScale(height * 0.4f / bodyHeight);
  body->setPosition(gx::GxPoint(0, bodyHeight * body->getScale() / 2 - kTextGap - (scaled ? kScaledBodyDrop : 0)));
  addChild(body, 0);

  // Without an arena the price is 0; onPayClicked follows the same rule, so the amount shown is
  // the amount charged.
  const int price = m_arena ? m_arena->getEntryFee() : 0;
  const std::string text = Utility::formatNumber(price, getLocalizedText("T_GAME_TEXT_NRSEPERATOR"));
  solvane::BitmapLabel* priceLabel = solvane::BitmapLabel::create(text, getNumberFont(), kNumberFontGold);

  m_payButton = createLabelButton(std::bind(&ConfirmArenaPaymentLayer::onPayClicked, this, std::placeholders::_1),
                                  "long_button_out", "long_button_in");
  const gx::GxSize button = m_payButton->getContentSize();
  if (priceLabel) {
    priceLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    priceLabel->setPosition(gx::GxPoint(button.width / 2 - kPriceInset, button.height / 2));
    m_payButton->addChild(priceLabel);
  }
  // These are coordinates of the content node, counted from its corner and not from the middle as
  // for the labels.
  m_payButton->setPosition(gx::GxPoint(width / 2, button.height));
  if (content) content->addChild(m_payButton, kButtonZ);
  return true;
}

MenuButton* ConfirmArenaPaymentLayer::createLabelButton(std::function<void(MenuButton*)> callback,
                                                        const std::string& normalFrame,
                                                        const std::string& pressedFrame) {
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  gx::GxSpriteFrame* normal = frames->spriteFrameByName(normalFrame.c_str());
  gx::GxSpriteFrame* pressed = frames->spriteFrameByName(pressedFrame.c_str());
  // Only the normal frame sets the size, and all three faces share it: a frame 150 wide gives 150
  // / 3 + 65 = 115. The pressed face is built twice because a node can have only one parent.
  const gx::GxSize rect = normal ? normal->getRect().size : gx::GxSize();
  const gx::GxSize size(rect.width / 3 + kButtonExtraWidth, rect.height);
  MenuButton* button = createSpriteButton(buttonFace(normal, size), buttonFace(pressed, size),
                                          buttonFace(pressed, size), std::move(callback), 0);
  button->setEnabledWhileBlocked(true);
  button->setTouchPriority(m_popup->getButtonTouchPriority());
  return button;
}

// A null sender skips the clickable check, so code can start the payment without a button.
void ConfirmArenaPaymentLayer::onPayClicked(MenuButton* sender) {
  if (sender && !sender->isClickable()) return;
  const InventoryManager::Handle& inventory = PlayerProfile::getInstance()->getInventory();
  const int64_t gold = inventory ? static_cast<int64_t>(inventory->getTotalCount(kItemGold)) : 0;
  const int64_t price = m_arena ? m_arena->getEntryFee() : 0;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // Gold equal to the price is enough: 50 pays a fee of 50, 49 does not. A missing inventory takes
  // this branch even at price 0, which keeps the consume call below from using an empty handle.
  if (gold < price || !inventory) {
    const CustomValueMessage<CurrencySpentReason> shop(kMsgCurrencyChanged, kSpentArenaVisit);
    bus->dispatch(&shop);
    return;
  }
  // The gold is taken before the message goes out, so receivers already find the reduced balance.
  inventory->consume(kItemGold, static_cast<uint64_t>(price), kSpentArenaVisit);
  const Message paid(kMsgArenaVisitPaid);
  bus->dispatch(&paid);
}

void ConfirmArenaPaymentLayer::onExit() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // The button belongs to the content node, so it would stay on screen after this layer has left.
  // It is null when init stopped early.
  if (m_payButton) m_payButton->setVisible(false);
  gx::GxNode::onExit();
}

}  // namespace vorrak
