/*
 * Builds and runs the full-window picture, texts and countdown of a house advertisement. Creation
 * lays out the children and, for a plain video, a close button; show() and dismiss() put the
 * overlay on the stage and take it off. Each frame update() compares the clock with the fixed end
 * time and rewrites the countdown when the whole second changes. The overlay does not end itself
 * at zero: it leaves through dismiss(), through the close handler, or when its holder lets go, and
 * its destructor then runs the gone handler if one is still set.
 */
#include "framework/services/interstitial/platform/AdVideoOverlay.h"

#include <algorithm>
#include <cmath>

#include "GxDirector.h"
#include "framework/services/ServiceOverlay.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/core/MainDispatchQueue.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"
#include "sprite_nodes/GxSprite.h"

namespace zqplatform {

namespace {

const gx::gxColor4B kBackground = {0, 0, 0, 255};
const gx::gxColor3B kTextColour = {240, 236, 224};
const gx::gxColor3B kSloganColour = {214, 170, 74};
constexpr const char* kPicture = "AdVideoHouse.png";
constexpr const char* kFont = "Helvetica";
constexpr const char* kBoldFont = "Helvetica-Bold";
constexpr float kSmallSize = 12;
constexpr float kSloganSize = 18;
constexpr float kMargin = 8;
// Above whatever else the notification node holds.
constexpr int kOverlayZOrder = 1001;
// The close button is asked first; the overlay then takes every other touch from the game.
constexpr int kClosePriority = gx::kGxMenuHandlerPriority - 2;
constexpr int kSwallowPriority = gx::kGxMenuHandlerPriority - 1;

// Replaces the first placeholder only: "Ends in {SECONDS} s" with 7 gives "Ends in 7 s". A text
// without the placeholder is shown unchanged.
std::string withSeconds(const char* key, int seconds) {
  std::string text = zqutil::localizedText(key);
  static const std::string kPlaceholder = "{SECONDS}";
  const size_t at = text.find(kPlaceholder);
  if (at != std::string::npos) text.replace(at, kPlaceholder.size(), std::to_string(seconds));
  return text;
}

// Scales the node down to `width` when it is wider.
void fitWidth(gx::GxNode* node, float width) {
  const float own = node->getContentSize().width;
  // A 400 wide label in a width of 320 gets scale 0.8; a narrower one keeps its size. The second
  // test prevents a division by zero when the window is so narrow that `width` is negative.
  if (own > width && own > 0) node->setScale(width / own);
}

}  // namespace

AdVideoOverlay* AdVideoOverlay::create(bool rewarded, double endsAt, std::function<void()> onClose) {
  auto* overlay = new AdVideoOverlay();
  return gx::gxCreated(overlay, overlay->initWithVideo(rewarded, endsAt, std::move(onClose)));
}

AdVideoOverlay::~AdVideoOverlay() {
  if (m_goneHandler) m_goneHandler();
}

bool AdVideoOverlay::initWithVideo(bool rewarded, double endsAt, std::function<void()> onClose) {
  if (!initWithColor(kBackground)) return false;
  m_rewarded = rewarded;
  m_endsAt = endsAt;
  const gx::GxSize window = getContentSize();

  // A missing picture leaves the texts on black.
  if (gx::GxSprite* picture = gx::GxSprite::create(kPicture)) {
    const gx::GxSize size = picture->getContentSize();
    // The smaller ratio shows the whole picture uncropped. A 960x480 picture in a 480x320 window
    // has ratios 0.5 and 0.67, so it becomes 480x240 with black bars of 40 above and below.
    if (size.width > 0 && size.height > 0)
      picture->setScale(std::min(window.width / size.width, window.height / size.height));
    picture->setPosition(gx::GxPoint(window.width / 2, window.height / 2));
    addChild(picture);
  }

  const float textWidth = window.width - 2 * kMargin;
  gx::GxLabelTTF* headline =
      gx::GxLabelTTF::create(zqutil::localizedText("T_AD_VIDEO_LABEL").c_str(), kFont, kSmallSize);
  if (headline) {
    headline->setColor(kTextColour);
    headline->setAnchorPoint(gx::GxPoint(0, 1));
    headline->setPosition(gx::GxPoint(kMargin, window.height - kMargin));
    addChild(headline, 1);
  }
  gx::GxLabelTTF* slogan =
      gx::GxLabelTTF::create(zqutil::localizedText("T_AD_VIDEO_HOUSE_TEXT").c_str(), kBoldFont, kSloganSize);
  if (slogan) {
    slogan->setColor(kSloganColour);
    slogan->setPosition(gx::GxPoint(window.width / 2, window.height * 0.2f));
    fitWidth(slogan, textWidth);
    addChild(slogan, 1);
  }
  m_countdown = gx::GxLabelTTF::create("", kFont, kSmallSize);
  if (m_countdown) {
    m_countdown->setColor(kTextColour);
    // Anchored at its lower right corner, so the text grows to the left and stays inside the
    // margin when its length changes.
    m_countdown->setAnchorPoint(gx::GxPoint(1, 0));
    m_countdown->setPosition(gx::GxPoint(window.width - kMargin, kMargin));
    addChild(m_countdown, 1);
  }
  // Fills the empty label before the first frame. m_shownSeconds starts at -1, which no clamped
  // time equals, so this call always counts as a change.
  refreshCountdown();

  if (!rewarded) {
    m_onClose = std::move(onClose);
    gx::GxLabelTTF* text = gx::GxLabelTTF::create(zqutil::localizedText("T_AD_VIDEO_CLOSE").c_str(), kBoldFont, 14);
    if (text) {
      text->setColor(kTextColour);
      m_closeButton = gx::GxMenuItemLabel::create(text, this, GX_MENU_SELECTOR(AdVideoOverlay::onCloseButton));
      m_closeButton->setAnchorPoint(gx::GxPoint(1, 1));
      m_closeButton->setPosition(gx::GxPoint(window.width - kMargin, window.height - kMargin));
      gx::GxMenu* menu = gx::GxMenu::createWithItem(m_closeButton);
      // Kept for the menu's registration, which comes when it enters the stage.
      menu->setTouchPriority(kClosePriority);
      // With the menu at the origin, the button's position above is in window coordinates.
      menu->setPosition(gx::GxPoint(0, 0));
      addChild(menu, 2);
    }
  }

  // In this mode each touch is offered to gxTouchBegan, whose true claims it. Mode and priority
  // are set before touches are switched on, so the registration uses them.
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchPriority(kSwallowPriority);
  setTouchEnabled(true);
  scheduleUpdate();
  return true;
}

std::string AdVideoOverlay::getCountdownText() const { return m_countdown ? m_countdown->getString() : ""; }

void AdVideoOverlay::update(float dt) { refreshCountdown(); }

void AdVideoOverlay::refreshCountdown() {
  // Clamped so that a late end timer leaves the countdown at 0 instead of below it.
  const double left = std::max(0.0, m_endsAt - MainDispatchQueue::now());
  // Rounded up: 14.2 s left shows 15 and 0.3 s shows 1, so 0 appears only once the time is over.
  const int seconds = static_cast<int>(std::ceil(left));
  // Runs every frame, so the label is rebuilt only when the number differs.
  if (seconds == m_shownSeconds || !m_countdown) return;
  m_shownSeconds = seconds;
  m_countdown->setString(withSeconds(m_rewarded ? "T_AD_VIDEO_REWARD_IN" : "T_AD_VIDEO_ENDS_IN", seconds).c_str());
}

void AdVideoOverlay::onCloseButton(gx::GxObject* sender) {
  if (!m_onClose) return;
  // The handler takes the overlay away, while the pressed item and its menu still run: keep
  // them until the frame ends.
  std::function<void()> close = std::move(m_onClose);
  // A moved-from std::function has no guaranteed state; clearing it makes a second press return at
  // the top.
  m_onClose = nullptr;
  retain();
  close();
  // Balances the retain() above, but only when the autorelease pool is drained.
  autorelease();
}

void AdVideoOverlay::show() {
  // The result is kept because dismiss() must hand it back to undo the same kind of placement.
  m_ownsNotificationNode = showServiceOverlay(this, kOverlayZOrder);
}

void AdVideoOverlay::dismiss() {
  hideServiceOverlay(this, m_ownsNotificationNode);
}

}  // namespace zqplatform
