/*
 * Shows the player's gold on a bar with a plus button and, if wanted, a second plate that offers a
 * rewarded video. Inventory messages start a count-up that changes m_shownGold, and update copies
 * it to the label frame by frame. The video button is active when a video is ready and the button
 * is not disabled; applyAdButtonState brings both conditions together. Video requests are spaced
 * by a time shared between all boxes. Messages are received from init until destruction, but
 * touches and updates just between onEnter and onExit.
 */
#include "hud/MoneyBox.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionEase.h"
#include "base/GxSharedPtr.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/Localization.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionChangeValueOverTime.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxLabelTTF.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/BitmapLabel.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/PlusButton.h"
#include "ui/ShineNode.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kTouchPriority = 1;
constexpr float kShineBand = 60;
constexpr float kShineTilt = 20;
constexpr float kPlusInset = 3;
constexpr float kAdLabelRoom = 2.5f;
constexpr int kHintId = 14;
constexpr float kMoneyBoxHintTimeout = 30;
constexpr int kReadyTextColour = 7;
constexpr int kGreyTextColour = 6;
constexpr int kGoldVideo = 0;

MoneyBox::Clock& clock() {
  static MoneyBox::Clock s_clock;
  return s_clock;
}

// An empty clock function means the system clock, so setClock with an empty one restores normal
// time.
std::chrono::system_clock::time_point now() { return clock() ? clock()() : std::chrono::system_clock::now(); }

/// When the last video was asked for; the clock's zero when never.
std::chrono::system_clock::time_point& lastAdRequest() {
  // One static value serves all boxes, so opening several in a row does not send a request for
  // each.
  static std::chrono::system_clock::time_point s_lastRequest{};
  return s_lastRequest;
}

std::shared_ptr<gx::GxSprite> spriteOf(const char* frameName) { return gx::gxShared(spriteOrEmpty(frameName)); }

void dispatchMoneyBox(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

MoneyBox* MoneyBox::create(std::shared_ptr<InventoryManager> inventory, Style style) {
  auto* box = new MoneyBox();
  // The inventory has to be in place before init, which reads the first gold value from it.
  box->m_inventory = std::move(inventory);
  return gx::gxCreated(box, box->init(style));
}

void MoneyBox::setClock(Clock clock) { ::vorrak::clock() = std::move(clock); }

void MoneyBox::resetAdRequestTime() { lastAdRequest() = {}; }

// init hands this to the dispatcher, which must not keep the pointer once the box is gone, whether
// or not the box was ever on screen.
MoneyBox::~MoneyBox() { unregisterEvents(); }

std::string MoneyBox::formatGold(int value) { return Utility::formatNumber(value); }

// Builds the bar, then the optional video plate, and fails if the plus button or the shine is
// missing. Events are registered last, so a box that fails here does not start to receive
// messages.
bool MoneyBox::init(Style style) {
  if (!gx::GxNode::init()) return false;
  m_greyShader = gx::gxShared(ResourceManager::getInstance()->getShaderProgram("grayscale", false));
  m_goldBar = spriteOf("hud_ingame_goldbar");
  m_goldBar->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(m_goldBar.get(), 0);
  const gx::GxSize bar = m_goldBar->getContentSize();

  m_plusButton = gx::gxShared(PlusButton::create([this] { onPlusPressed(); }));
  if (!m_plusButton) return false;
  m_plusButton->setAnchorPoint(gx::GxPoint(0, 0.5f));
  m_plusButton->setPosition(gx::GxPoint(kPlusInset, bar.height * 0.5f));
  m_goldBar->addChild(m_plusButton.get(), 1);

  // The sweep covers the gold bar; the box itself has no size yet.
  m_shine = gx::gxShared(ShineNode::create(bar, kShineBand));
  if (!m_shine) return false;
  m_shine->setAnchorPoint(gx::GxPoint(0, 0));
  // The tilt is taken off the rotation the band already has, not set as an absolute angle.
  m_shine->getBand()->setRotation(m_shine->getBand()->getRotation() - kShineTilt);
  m_goldBar->addChild(m_shine.get(), 3);

  const int gold = m_inventory ? static_cast<int>(m_inventory->getTotalCount(kItemGold)) : 0;
  // All three values start equal, so update has nothing to redraw before the first change.
  m_shownGold = m_targetGold = m_displayedGold = gold;
  m_goldLabel = solvane::BitmapLabel::create(formatGold(gold), getNumberFont(), kNumberFontGold);
  // The label may be missing; the later uses check for that, and setGold then runs its count-up on
  // the bar.
  if (m_goldLabel) {
    m_goldLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_goldLabel->setPosition(gx::GxPoint(bar.width * 0.5f, bar.height * 0.5f));
    m_goldBar->addChild(m_goldLabel, 2);
  }

  float width = bar.width;
  // Without an ad network no video ever comes: the box offers none.
  if (style == kWithEarnPart && LibraryDelegate::hasAdNetwork()) {
    m_earnSprite = spriteOf("hud_ingame_earn_gold");
    m_earnSprite->setAnchorPoint(gx::GxPoint(0, 0));
    m_earnSprite->setPosition(gx::GxPoint(bar.width, 0));
    addChild(m_earnSprite.get(), 0);
    const gx::GxSize earn = m_earnSprite->getContentSize();
    width += earn.width;
    m_earnButton = gx::gxShared(createMenuButton(
        "hud_button_earn_out", "hud_button_earn_in", "hud_button_earn_out", [this](MenuButton*) { watchAd(); }, 0));
    m_earnButton->setAnchorPoint(gx::GxPoint(0, 0.5f));
    m_earnButton->setPosition(gx::GxPoint(kPlusInset, earn.height * 0.5f));
    m_earnSprite->addChild(m_earnButton.get(), 1);
    m_adLabel = gx::gxShared(gx::GxLabelTTF::create(getLocalizedText("T_GAME_WATCH_AD_GOLD_GROUPSCREEN"),
                                                    getFontForStyle(0), getFontSize(4), gx::GxSize(0, 0), 1, 1));
    // The text gets the plate's width less 2.5 button widths. With a plate of 200 and a button of
    // 40 the room is 100, so a label of 160 shrinks to 100 / 160 = 0.625. A negative room gives
    // scale 0, and a label that fits keeps its size.
    const float room = earn.width - kAdLabelRoom * m_earnButton->getContentSize().width;
    const float labelWidth = m_adLabel->getContentSize().width;
    if (labelWidth > room && labelWidth > 0) m_adLabel->setScale(std::max(room, 0.0f) / labelWidth);
    m_adLabel->setColor(getTextColor(kReadyTextColour));
    m_adLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_adLabel->setPosition(gx::GxPoint(earn.width * 0.5f + kPlusInset, earn.height * 0.5f));
    m_earnSprite->addChild(m_adLabel.get(), 2);
  }
  setContentSize(gx::GxSize(width, bar.height));
  registerEvents();
  return true;
}

void MoneyBox::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type :
       {int(kMsgInventoryChanged), kMsgHintRequested, int(kMsgRewardedVideoReady), int(kMsgInterstitialsFinished)}) {
    bus->addReceiver(this, type, 0);
  }
}

void MoneyBox::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void MoneyBox::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgInventoryChanged:
      // Any inventory's gold: the box shows the total of its own one, parent included.
      if (const auto* change = dynamic_cast<const InventoryMessage*>(&message);
          change && change->getItem() == kItemGold) {
        setGold(m_inventory ? static_cast<int>(m_inventory->getTotalCount(kItemGold)) : 0);
      }
      break;
    case kMsgHintRequested:
      if (const auto* request = dynamic_cast<const TooltipMessage*>(&message);
          request && request->getValue() == kHintId) {
        if (TooltipNode* tooltip = TooltipNode::create(kHintId)) {
          tooltip->setTarget(this);
          tooltip->setText("XXX_not_used_XXX");
          tooltip->setTimeout(kMoneyBoxHintTimeout);
          dispatchMoneyBox(TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
        }
      }
      break;
    case kMsgRewardedVideoReady:
      if (const auto* ready = dynamic_cast<const CustomValueMessage<std::string>*>(&message);
          ready && ready->getValue() == LibraryDelegate::kRewardedModule) {
        setAdReady(true);
      }
      break;
    case kMsgInterstitialsFinished:
      if (const auto* closed = dynamic_cast<const CustomValueMessage<std::string>*>(&message);
          closed && closed->getValue() == LibraryDelegate::kRewardedModule) {
        // Clearing the time lets the refresh below ask for the next video at once, without waiting
        // out the interval.
        lastAdRequest() = {};
        refreshAdButton();
      }
      break;
    default:
      break;
  }
}

// Counts up or down to the new total. m_targetGold holds the end value, while the action moves
// m_shownGold there over kCountUpSeconds. The sound plays just while the box is on screen.
void MoneyBox::setGold(int value) {
  if (isRunning()) SoundSystem::getInstance()->playSound("menu/sfx_rewscreen_countup_gold");
  m_targetGold = value;
  gx::GxNode* counter = m_goldLabel ? static_cast<gx::GxNode*>(m_goldLabel) : m_goldBar.get();
  // The earlier count must stop first, or two actions would write m_shownGold at the same time.
  counter->stopAllActions();
  counter->runAction(gx::GxEaseSineOut::create(
      zqutil::GxActionChangeValueOverTime<int>::create(&m_shownGold, m_targetGold, kCountUpSeconds)));
  shine();
}

void MoneyBox::shine() { m_shine->shine(); }

void MoneyBox::update(float dt) {
  // The label text is rebuilt when the number has changed and not on each frame.
  if (m_shownGold == m_displayedGold) return;
  m_displayedGold = m_shownGold;
  if (m_goldLabel) m_goldLabel->setString(formatGold(m_displayedGold));
}

void MoneyBox::layout() {
  const gx::GxSize bar = m_goldBar->getContentSize();
  if (m_goldLabel) {
    // With the plus button hidden the number moves left by half the button's width: 20 for a
    // button of 40.
    const float dx = m_plusButton->isVisible() ? 0 : -m_plusButton->getContentSize().width * 0.5f;
    m_goldLabel->setPosition(gx::GxPoint(bar.width * 0.5f + dx, bar.height * 0.5f));
  }
  if (m_earnButton) {
    const float dy = m_earnButton->isVisible() ? 0 : -m_earnButton->getContentSize().width * 0.5f;
    m_adLabel->setPosition(gx::GxPoint(bar.width * 0.5f + dy, bar.height * 0.5f));
  }
}

bool MoneyBox::isAdReady() {
  return m_earnButton && LibraryDelegate::getInstance()->isRewardedInterstitualReady(LibraryDelegate::kRewardedModule);
}

void MoneyBox::requestAd() {
  const auto last = lastAdRequest();
  const auto current = now();
  // A request within kAdRequestInterval of the last one is dropped. The zero time means that none
  // was made yet, so the first request passes.
  if (last != std::chrono::system_clock::time_point{} && current - last < std::chrono::seconds(kAdRequestInterval)) {
    return;
  }
  lastAdRequest() = current;
  LibraryDelegate::getInstance()->requestRewardedInterstitial(LibraryDelegate::kRewardedModule);
}

void MoneyBox::refreshAdButton() {
  if (!m_earnButton) return;
  if (isAdReady()) {
    setAdReady(true);
    return;
  }
  // The button is greyed before the request; kMsgRewardedVideoReady turns it on later, when the
  // video has arrived.
  setAdReady(false);
  requestAd();
}

void MoneyBox::setAdReady(bool ready) {
  m_adReady = ready;
  applyAdButtonState();
}

void MoneyBox::applyAdButtonState() {
  if (!m_earnButton) return;
  // Readiness and permission are kept apart. A video that arrives while the button is disabled is
  // remembered, and setAdDisabled(false) then makes the button active without a new request.
  const bool active = m_adReady && m_adEnabled;
  m_earnButton->setClickable(active);
  m_earnButton->setButtonState(active ? MenuButton::Normal : MenuButton::Disabled);
  // An inactive plate is drawn in grey; if the grey shader could not be loaded, it keeps the
  // normal one and the button state and text colour show the difference.
  gx::GxGLProgram* shader =
      active || !m_greyShader
          ? gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor)
          : m_greyShader.get();
  m_earnSprite->setShaderProgram(shader);
  m_adLabel->setColor(getTextColor(active ? kReadyTextColour : kGreyTextColour));
}

void MoneyBox::watchAd() {
  if (!m_earnButton || !m_adEnabled) return;
  // The delegate is asked again, because m_adReady may be out of date by the time of the tap. If
  // the video is gone, the button turns grey and a new one is requested.
  if (!isAdReady()) {
    refreshAdButton();
    return;
  }
  LibraryDelegate::getInstance()->showRewardedInterstitial(LibraryDelegate::kRewardedModule, kGoldVideo);
}

void MoneyBox::onPlusPressed() {
  // The message carries a spending reason, which the battle HUD takes as a request to open the
  // shop. Both the button and a tap on the bar come through here, so the enabled flag is checked
  // at this point.
  if (m_plusEnabled) dispatchMoneyBox(CustomValueMessage<CurrencySpentReason>(kMsgCurrencyChanged, kSpentMoneyBoxPlus));
}

void MoneyBox::setPlusDisabled(bool disabled) {
  m_plusEnabled = !disabled;
  m_plusButton->setEnabled(!disabled);
}

void MoneyBox::setAdDisabled(bool disabled) {
  m_adEnabled = !disabled;
  applyAdButtonState();
}

void MoneyBox::setPlusHidden(bool hidden) {
  m_plusButton->setVisible(!hidden);
  layout();
}

void MoneyBox::setAdHidden(bool hidden) {
  if (m_earnButton) {
    m_earnButton->setVisible(!hidden);
    // The plate goes with its button: it would offer a video nobody can start. The box shrinks to
    // the bar, so that a box placed by its anchor keeps the bar where the whole box stood.
    m_earnSprite->setVisible(!hidden);
    // For a bar of 150 and a plate of 100 the box is 250 wide with the plate and 150 without it.
    const gx::GxSize bar = m_goldBar->getContentSize();
    setContentSize(gx::GxSize(bar.width + (hidden ? 0 : m_earnSprite->getContentSize().width), bar.height));
  }
  layout();
}

// Takes the node's position as its lower left corner, which holds for the bar and the plate
// because both are anchored at (0, 0). The point must be in the box's own space, as both are its
// direct children.
bool MoneyBox::isOn(gx::GxNode* node, const gx::GxPoint& point) const {
  const gx::GxSize size = node->getContentSize();
  return gx::GxRect(node->getPositionX(), node->getPositionY(), size.width, size.height).containsPoint(point);
}

bool MoneyBox::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  // The whole bar or plate reacts, not just its button, but each one just while its button is
  // visible. Returning false leaves the touch to others.
  if (m_plusButton->isVisible() && isOn(m_goldBar.get(), point)) {
    m_touchedNode = m_goldBar.get();
  } else if (m_earnButton && m_earnButton->isVisible() && isOn(m_earnSprite.get(), point)) {
    m_touchedNode = m_earnSprite.get();
  } else {
    return false;
  }
  return true;
}

void MoneyBox::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  gx::GxNode* touched = m_touchedNode;
  // The member is cleared before anything else, so no early return or callback leaves an old node
  // behind.
  m_touchedNode = nullptr;
  // The finger has to lift over the node it went down on; sliding off cancels the tap. Visibility
  // is tested again below, since a button may have been hidden in the meantime.
  if (!touched || !isOn(touched, convertToNodeSpace(touch->getLocation()))) return;
  if (touched == m_goldBar.get() && m_plusButton->isVisible()) onPlusPressed();
  if (touched == m_earnSprite.get() && m_earnButton && m_earnButton->isVisible()) watchAd();
}

void MoneyBox::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) { m_touchedNode = nullptr; }

void MoneyBox::onEnter() {
  gx::GxNode::onEnter();
  scheduleUpdate();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
  // Asks for the state anew on each entry, since a video may have come or gone while the box was
  // off screen.
  refreshAdButton();
}

void MoneyBox::onExit() {
  // Undoes onEnter: the dispatcher must not send touches to a box that has left the scene.
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  unscheduleUpdate();
  gx::GxNode::onExit();
}

}  // namespace vorrak
