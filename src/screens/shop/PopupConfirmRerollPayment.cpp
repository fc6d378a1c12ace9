/*
 * Asks the player to pay gold for a reroll, takes the price on confirmation and then runs the
 * stored callback. create sets the price, init builds the fixed-size layout from it, and fadeIn
 * decides whether the confirm button can be used with the gold then held. Both buttons end in
 * closeWithoutButtons, but only the confirm path spends gold and schedules the callback. That
 * callback is run by a node other than the popup where one is available, since the popup is
 * closing meanwhile.
 */
#include "shop/PopupConfirmRerollPayment.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "scenes/UiSound.h"
#include "shop/SkullBadge.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"

namespace vorrak {

namespace {

// The popup and both of its buttons use this one priority, so a change here moves them together.
constexpr int kRerollPopupTouchPriority = -75;
constexpr float kRerollPopupWidth = 200;
constexpr float kRerollPopupHeight = 150;
constexpr float kRerollPopupConfirmDelay = 0.3f;

/// The program on every node of the tree: the bitmap label draws its glyphs as children.
void setTreeShader(gx::GxNode* node, gx::GxGLProgram* program) {
  // Sets the node first, then recurses into its children; a node without a child array ends the
  // recursion.
  node->setShaderProgram(program);
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    setTreeShader(static_cast<gx::GxNode*>(children->objectAtIndex(i)), program);
  }
}

}  // namespace

// The base gets the whole visible area as its size; init then reduces the content to 200 by 150.
PopupConfirmRerollPayment::PopupConfirmRerollPayment()
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kRerollPopupTouchPriority) {}

PopupConfirmRerollPayment* PopupConfirmRerollPayment::create() {
  auto* popup = new PopupConfirmRerollPayment();
  // Has to be set before init, which formats it into the price label.
  popup->m_price = kRerollPrice;
  return gx::gxCreated(popup, popup->init());
}

PopupConfirmRerollPayment::~PopupConfirmRerollPayment() {
  // Balances the retains made in init and createCornerDecoration. The macro skips null, so a popup
  // whose init stopped early can be destroyed too. The close button is not retained here and so is
  // not released.
  GX_SAFE_RELEASE(m_priceLabel);
  GX_SAFE_RELEASE(m_confirmButton);
  GX_SAFE_RELEASE(m_rightDecoration);
  GX_SAFE_RELEASE(m_leftDecoration);
}

bool PopupConfirmRerollPayment::init() {
  if (!KTZPopup::init()) return false;
  setDimsBackground(true);
  const float w = kRerollPopupWidth;
  const float h = kRerollPopupHeight;
  const gx::GxSize size(w, h);
  setContentSize(size);
  m_container->setContentSize(size);
  gx::GxNodeRGBA* frame = m_container;

  m_rightDecoration = createCornerDecoration(true);
  m_leftDecoration = createCornerDecoration(false);
  placeSkullBadges(frame, m_rightDecoration, m_leftDecoration, 2);

  // A height of 0 lets the text wrap at 190 points and grow as tall as it needs. With the anchor
  // on its top edge it hangs down from y = 0.75 * 150 - 8 = 104.5.
  gx::GxLabelTTF* question =
      gx::GxLabelTTF::create(getLocalizedText("T_ARENA_REWARD_REROLL_QUESTION2"), getFontForStyle(1),
                             static_cast<float>(getFontSize(39)), gx::GxSize(w - 10, 0), 1, 1);
  question->setAnchorPoint(gx::GxPoint(0.5f, 1));
  question->setColor(getTextColor(3));
  question->setPosition(gx::GxPoint(w / 2, 0.75f * h - 8));
  frame->addChild(question, 3);

  m_closeButton = createImageButton("hud_button_tooltip_cancel_out", "hud_button_tooltip_cancel_in",
                                    "hud_button_tooltip_cancel_out", nullptr, nullptr);
  m_closeButton->setCallback([this](MenuButton* sender) { onButtonClose(sender); });
  m_closeButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_closeButton->setEnabledWhileBlocked(true);
  m_closeButton->setTouchMargin(20);
  m_closeButton->setTouchPriority(kRerollPopupTouchPriority);
  const gx::GxSize close = m_closeButton->getContentSize();
  m_closeButton->setPosition(gx::GxPoint(w - close.width / 2 - 2.5f, h - close.height / 2 - 2.5f));
  frame->addChild(m_closeButton, 4);

  m_confirmButton = createMenuButton("long_button_out", "long_button_in", "long_button_in",
                                     [this](MenuButton* sender) { onButtonConfirm(sender); });
  m_confirmButton->retain();
  m_confirmButton->setEnabledWhileBlocked(true);
  m_confirmButton->setTouchPriority(kRerollPopupTouchPriority);
  m_confirmButton->setPosition(gx::GxPoint(w / 2, 25));
  frame->addChild(m_confirmButton, 4);

  m_priceLabel = solvane::BitmapLabel::create(Utility::formatNumber(m_price), getNumberFont(), kNumberFontGold);
  // The popup also works without the label, so every later use of it checks for null.
  if (m_priceLabel) {
    m_priceLabel->retain();
    m_priceLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    const gx::GxSize button = m_confirmButton->getContentSize();
    // Relative to the button, as the label is its child: 7 points left of the centre and 1 above.
    m_priceLabel->setPosition(gx::GxPoint(button.width / 2 - 7, button.height / 2 + 1));
    m_confirmButton->addChild(m_priceLabel, 1);
  }

  enableCascading(this);
  // Brings the base's frame down from the visible area to the popup's own size before the layout
  // is updated.
  if (m_frame) m_frame->setContentSize(size);
  updateLayout();

  frame->addChild(makeCardGlow(size), -1);
  return true;
}

// The extra reference belongs to the caller, which keeps the node in a member until the destructor
// releases it.
gx::GxNodeRGBA* PopupConfirmRerollPayment::createCornerDecoration(bool right) {
  gx::GxNodeRGBA* node = makeSkullBadge(right);
  node->retain();
  return node;
}

// Makes everything clickable first and then takes the confirm button back if the gold is short, so
// the check uses the amount held at this moment. Holding exactly the price is enough.
void PopupConfirmRerollPayment::fadeIn() {
  setButtonsClickable(true);
  m_closeButton->setClickable(true);
  m_confirmButton->setClickable(true);
  const uint64_t gold = PlayerProfile::getInstance()->getInventory()->getCount(kItemGold);
  if (gold < static_cast<uint64_t>(m_price)) {
    m_confirmButton->setButtonState(MenuButton::Disabled);
    m_confirmButton->setClickable(false);
    // Greys the price along with the disabled button; the label's glyphs are child nodes, hence
    // the walk through the tree.
    if (m_priceLabel) setTreeShader(m_priceLabel, ResourceManager::getInstance()->getShaderProgram("grayscale"));
  }
}

// Both buttons go dead before the closing starts, so a second tap during the fade-out cannot
// confirm again.
void PopupConfirmRerollPayment::closeWithoutButtons() {
  m_confirmButton->setClickable(false);
  m_closeButton->setClickable(false);
  disableButtonsAndClose();
}

void PopupConfirmRerollPayment::onButtonConfirm(MenuButton*) {
  // The gold goes at once, while the callback follows 0.3 seconds later.
  PlayerProfile::getInstance()->getInventory()->consume(kItemGold, static_cast<uint64_t>(m_price),
                                                        kSpentArenaRewardReroll);
  // The popup leaves its parent with its fade-out, as long as the delay: the call runs elsewhere.
  gx::GxNode* target = m_delayedCallTarget ? m_delayedCallTarget : getUiStack() ? static_cast<gx::GxNode*>(getUiStack()) : this;
  // Copied so that the action holds its own callback and not the popup, which may be gone by the
  // time it runs. An empty callback is allowed and skipped.
  std::function<void()> onConfirmed = m_onConfirmed;
  target->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kRerollPopupConfirmDelay),
                                                         solvane::LambdaAction::create([onConfirmed] {
                                                           if (onConfirmed) onConfirmed();
                                                         })));
  closeWithoutButtons();
  playUiSound("menu/sfx_rewscreen_reward_card_reject_and_turn_back");
}

void PopupConfirmRerollPayment::onButtonClose(MenuButton*) { closeWithoutButtons(); }

}  // namespace vorrak
