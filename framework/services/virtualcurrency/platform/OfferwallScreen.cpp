/*
 * Builds a full-window offer list once, at creation, and then reacts to input. create stores the
 * catalogue and handlers and lays out the views, show puts the finished screen on the service
 * overlay, and close takes it down and tells the close handler. The back key and the close button
 * both end in close, a tap on an offer in completeOffer. g_shown is shared by the instances and
 * refuses a second screen while one is up; a closed screen cannot be shown again.
 */
#include "framework/services/virtualcurrency/platform/OfferwallScreen.h"

#include <algorithm>
#include <cstdio>

#include "GxDirector.h"
#include "framework/services/ServiceOverlay.h"
#include "framework/core/LocalizedTextSource.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"

namespace zqplatform {

namespace {

const gx::gxColor4B kBackground = {24, 30, 24, 255};
const gx::gxColor3B kTitleColour = {240, 236, 224};
const gx::gxColor3B kOfferColour = {220, 216, 204};
const gx::gxColor3B kRewardColour = {250, 214, 96};
const gx::gxColor3B kButtonColour = {122, 178, 255};
constexpr const char* kTitleFont = "Helvetica-Bold";
constexpr const char* kTextFont = "Helvetica";
constexpr float kTitleSize = 20;
constexpr float kTextSize = 14;
constexpr float kMargin = 12;
constexpr float kRowHeight = 30;
// Above whatever else the notification node holds.
constexpr int kScreenZOrder = 1000;
// The screen's buttons are asked first; the screen itself then takes every other touch.
constexpr int kButtonPriority = gx::kGxMenuHandlerPriority - 2;
constexpr int kScreenPriority = gx::kGxMenuHandlerPriority - 1;

// Not an owner: show sets it, and dismiss or the destructor clears it, so it does not outlive the
// screen it points at.
OfferwallScreen* g_shown = nullptr;

// The number has up to six significant digits and no trailing zeros, so 12.50 reads 12.5 and 100
// stays 100. A localized text without the {COINS} slot is returned as it is, without the amount.
std::string coinsText(double coins) {
  char number[32];
  std::snprintf(number, sizeof(number), "%.6g", coins);
  std::string text = zqutil::localizedText("T_OFFERWALL_REWARD");
  const std::string slot = "{COINS}";
  const size_t at = text.find(slot);
  if (at != std::string::npos) text.replace(at, slot.size(), number);
  return text;
}

// Shrinks the node to `width` when it is wider.
void fitWidth(gx::GxNode* node, float width) {
  // The content size ignores the scale, so the factor comes from the node's natural width: 250
  // into 200 gives 0.8.
  const float own = node->getContentSize().width;
  if (own > width && own > 0) node->setScale(width / own);
}

}  // namespace

OfferwallScreen* OfferwallScreen::create(OfferCatalogue catalogue, CompleteHandler onComplete, CloseHandler onClose) {
  auto* screen = new OfferwallScreen();
  if (!screen->initWithCatalogue(std::move(catalogue), std::move(onComplete), std::move(onClose))) {
    delete screen;
    return nullptr;
  }
  return gx::gxAutorelease(screen);
}

OfferwallScreen* OfferwallScreen::shownScreen() { return g_shown; }

OfferwallScreen::~OfferwallScreen() {
  if (g_shown == this) g_shown = nullptr;
}

bool OfferwallScreen::initWithCatalogue(OfferCatalogue catalogue, CompleteHandler onComplete, CloseHandler onClose) {
  if (!gx::GxDirector::sharedDirectorHasScheduler() || !initWithColor(kBackground)) return false;
  m_catalogue = std::move(catalogue);
  m_onComplete = std::move(onComplete);
  m_onClose = std::move(onClose);
  // One flag for each offer, including those without room for a row, so completeOffer works on
  // them too.
  m_done.assign(m_catalogue.offers.size(), false);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchPriority(kScreenPriority);
  setTouchEnabled(true);
  // Registered once shown, after the game's screens, so the back key comes here first.
  setKeypadEnabled(true);
  layoutViews();
  return true;
}

// Works downwards from the window's top edge, with `top` as the upper bound of the space still
// free. In a 320 high window it starts at 308; a 24 high title, taller than the close button,
// leaves 308 - 24 - 12 = 272, enough for nine rows of 30.
void OfferwallScreen::layoutViews() {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float width = window.width;
  float top = window.height - kMargin;

  gx::GxMenu* menu = gx::GxMenu::create();
  menu->setTouchPriority(kButtonPriority);
  // At the origin, so the buttons' positions are window coordinates like those of the labels.
  menu->setPosition(gx::GxPoint(0, 0));
  addChild(menu, 1);

  gx::GxLabelTTF* close =
      gx::GxLabelTTF::create(zqutil::localizedText("T_OFFERWALL_CLOSE").c_str(), kTitleFont, kTextSize + 2);
  close->setColor(kButtonColour);
  m_closeButton = gx::GxMenuItemLabel::create(close, this, GX_MENU_SELECTOR(OfferwallScreen::onCloseButton));
  m_closeButton->setAnchorPoint(gx::GxPoint(1, 1));
  m_closeButton->setPosition(gx::GxPoint(width - kMargin, top));
  menu->addChild(m_closeButton);

  gx::GxLabelTTF* title =
      gx::GxLabelTTF::create(zqutil::localizedText("T_OFFERWALL_TITLE").c_str(), kTitleFont, kTitleSize);
  title->setColor(kTitleColour);
  title->setAnchorPoint(gx::GxPoint(0, 1));
  title->setPosition(gx::GxPoint(kMargin, top));
  fitWidth(title, std::max(0.0f, width - 3 * kMargin - m_closeButton->getContentSize().width));
  addChild(title);
  // A shrunken title takes less height than its content size says, hence the scale.
  top -=
      std::max(title->getContentSize().height * title->getScaleY(), m_closeButton->getContentSize().height) + kMargin;

  if (m_catalogue.offers.empty()) {
    gx::GxLabelTTF* none =
        gx::GxLabelTTF::create(zqutil::localizedText("T_OFFERWALL_NO_OFFERS").c_str(), kTextFont, kTextSize);
    none->setColor(kOfferColour);
    none->setPosition(gx::GxPoint(width / 2, top / 2));
    fitWidth(none, std::max(0.0f, width - 2 * kMargin));
    addChild(none);
    return;
  }

  // Offers that do not fit the window are left out.
  const std::string completeText = zqutil::localizedText("T_OFFERWALL_COMPLETE");
  for (size_t i = 0; i < m_catalogue.offers.size() && top - kRowHeight >= 0; ++i) {
    const float middle = top - kRowHeight / 2;
    gx::GxLabelTTF* buttonLabel = gx::GxLabelTTF::create(completeText.c_str(), kTitleFont, kTextSize);
    buttonLabel->setColor(kButtonColour);
    gx::GxMenuItemLabel* button =
        gx::GxMenuItemLabel::create(buttonLabel, this, GX_MENU_SELECTOR(OfferwallScreen::onCompleteButton));
    // The tag carries the offer's index to onCompleteButton.
    button->setTag(static_cast<int>(i));
    button->setAnchorPoint(gx::GxPoint(1, 0.5f));
    button->setPosition(gx::GxPoint(width - kMargin, middle));
    menu->addChild(button);
    m_completeButtons.resize(i + 1, nullptr);
    m_completeButtons[i] = button;

    gx::GxLabelTTF* reward =
        gx::GxLabelTTF::create(coinsText(m_catalogue.offers[i].coins).c_str(), kTextFont, kTextSize);
    reward->setColor(kRewardColour);
    reward->setAnchorPoint(gx::GxPoint(0, 0.5f));
    reward->setPosition(gx::GxPoint(width * 0.55f, middle));
    // At a width of 480 the reward starts at 264, and a 70 wide button leaves it 216 - 24 - 70 =
    // 122, so it ends at 386 at the latest, one margin short of the button's left edge at 398.
    fitWidth(reward, std::max(0.0f, width * 0.45f - 2 * kMargin - button->getContentSize().width));
    addChild(reward);

    gx::GxLabelTTF* offer = gx::GxLabelTTF::create(m_catalogue.offers[i].title.c_str(), kTextFont, kTextSize);
    offer->setColor(kOfferColour);
    offer->setAnchorPoint(gx::GxPoint(0, 0.5f));
    offer->setPosition(gx::GxPoint(kMargin, middle));
    fitWidth(offer, std::max(0.0f, width * 0.55f - 2 * kMargin));
    addChild(offer);
    top -= kRowHeight;
  }
}

bool OfferwallScreen::show() {
  if (g_shown || m_closed || !gx::GxDirector::sharedDirectorHasScheduler()) return false;
  m_ownsNotificationNode = showServiceOverlay(this, kScreenZOrder);
  g_shown = this;
  return true;
}

// The handler decides: on false neither the flag nor the button changes, and the player can try
// again. Without a handler the offer simply counts as done.
void OfferwallScreen::completeOffer(size_t index) {
  if (m_closed || index >= m_catalogue.offers.size() || m_done[index]) return;
  if (m_onComplete && !m_onComplete(m_catalogue.offers[index])) return;
  m_done[index] = true;
  if (gx::GxMenuItemLabel* button = index < m_completeButtons.size() ? m_completeButtons[index] : nullptr) {
    button->setString(zqutil::localizedText("T_OFFERWALL_COMPLETED").c_str());
    button->setEnabled(false);
  }
}

void OfferwallScreen::close() {
  if (m_closed) return;
  // Set before anything else, so a close called from the handler returns at once.
  m_closed = true;
  // The handler may drop the last reference elsewhere: keep the screen until this call ends.
  retain();
  // Off the screen before the handler runs, so the handler can already show another one.
  dismiss();
  // Moved to a local so that whatever the handler captured is let go when this call ends, not when
  // the screen is destroyed. The member is cleared explicitly because a moved-from std::function
  // has no specified content.
  CloseHandler onClose = std::move(m_onClose);
  m_onClose = nullptr;
  if (onClose) onClose();
  release();
}

void OfferwallScreen::keyBackClicked() { close(); }

gx::GxMenuItem* OfferwallScreen::getCloseButton() const { return m_closeButton; }

gx::GxMenuItem* OfferwallScreen::getCompleteButton(size_t index) const {
  return index < m_completeButtons.size() ? m_completeButtons[index] : nullptr;
}

void OfferwallScreen::onCompleteButton(gx::GxObject* sender) {
  auto* item = dynamic_cast<gx::GxNode*>(sender);
  if (item && item->getTag() >= 0) completeOffer(static_cast<size_t>(item->getTag()));
}

void OfferwallScreen::onCloseButton(gx::GxObject* sender) { close(); }

void OfferwallScreen::dismiss() {
  if (g_shown == this) g_shown = nullptr;
  hideServiceOverlay(this, m_ownsNotificationNode);
}

}  // namespace zqplatform
