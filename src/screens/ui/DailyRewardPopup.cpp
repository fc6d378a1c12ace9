/*
 * Builds a popup that pays out a day's gold, either as it stands or doubled after a rewarded
 * video. init stacks text, buttons and chest row from the bottom up inside m_content, and the
 * later fades act on that one node. Both ways to the gold meet in collectReward: the claim button
 * calls it directly, while the double button has LibraryDelegate show a video and the payment
 * waits for the finished message in handleEvent. m_rewardWasReceived lets the first of them pay
 * and turns later calls away. After paying, the day's chest opens and a timed action closes the
 * popup.
 */
#include "ui/DailyRewardPopup.h"

#include <algorithm>
#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/DailyRewards.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr const char* kSkeletonFile = "effects/collect_reward.json";
constexpr float kFadeTime = 0.3f;
constexpr float kButtonLabelWidth = 120;

// Null when the cache has no frame of that name, so init checks the result before reading sizes
// from it.
gx::GxSpriteFrame* frameNamed(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// The width in `dimensions` wraps the text; a height of 0 leaves the label free to grow by as many
// lines as it needs.
gx::GxLabelTTF* textLabel(const std::string& text, int sizeStyle, int colour, const gx::GxSize& dimensions) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0),
                                                 static_cast<float>(getFontSize(sizeStyle)), dimensions, 1, 0);
  label->setColor(getTextColor(colour));
  return label;
}

/// The amount with the small coin after it, centred on the holder's origin.
gx::GxNodeRGBA* amountWithCoin(int64_t amount) {
  gx::GxNodeRGBA* holder = gx::GxNodeRGBA::create();
  // Lets buildChestRow dim number and coin together with one setOpacity on the holder.
  holder->setCascadeOpacityEnabled(true);
  solvane::BitmapLabel* number = solvane::BitmapLabel::create(Utility::formatNumber(amount), getNumberFont(), "gold2");
  gx::GxSprite* coin = spriteOrEmpty("hud_ingame_currency_small");
  const float numberWidth = number ? number->getContentSize().width : 0;
  // With a number 40 wide and a coin 20 wide the total is 60: the number starts at -30 and the
  // coin at -30 + 40 = 10, ending at 30. Without a number the coin alone is centred.
  const float width = numberWidth + coin->getContentSize().width;
  if (number) {
    number->setAnchorPoint(gx::GxPoint(0, 0.5f));
    number->setPosition(gx::GxPoint(-width / 2, 0));
    holder->addChild(number);
  }
  coin->setAnchorPoint(gx::GxPoint(0, 0.5f));
  coin->setPosition(gx::GxPoint(-width / 2 + numberWidth, 0));
  holder->addChild(coin);
  return holder;
}

}  // namespace

// The origin is the bottom centre of the strip. The side parts are anchored by their inner edges
// at plus and minus half the title's width, so they meet the ends of the stretched middle whatever
// the language's text length.
gx::GxNode* createRewardBanner(gx::GxLabelTTF* title) {
  gx::GxNode* banner = gx::GxNode::create();
  title->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  title->setPosition(gx::GxPoint(0, 14.5f));
  const float titleWidth = title->getContentSize().width;
  gx::GxSprite* middle = spriteOrEmpty("daily_reward_banner_midpart");
  middle->setAnchorPoint(gx::GxPoint(0.5f, 0));
  // A title 200 wide over a middle part 50 wide gives a scale of 4. The lower bound of 1 avoids a
  // division by zero when the sprite has no width.
  middle->setScaleX(titleWidth / std::max(middle->getContentSize().width, 1.0f));
  gx::GxSprite* left = spriteOrEmpty("daily_reward_banner_leftpart");
  left->setAnchorPoint(gx::GxPoint(1, 0));
  left->setPosition(gx::GxPoint(-titleWidth / 2, 0));
  gx::GxSprite* right = spriteOrEmpty("daily_reward_banner_rightpart");
  right->setAnchorPoint(gx::GxPoint(0, 0));
  right->setPosition(gx::GxPoint(titleWidth / 2, 0));
  banner->addChild(middle);
  banner->addChild(left);
  banner->addChild(right);
  banner->addChild(title, 1);
  return banner;
}

DailyRewardPopup* DailyRewardPopup::create(int rewardDay) {
  auto* popup = new DailyRewardPopup(rewardDay);
  if (!popup->init()) {
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  return popup;
}

// The three releases balance the retains in init. The double button is null when there is no ad
// network, which the macro tolerates. The chests were not retained, so m_chests needs no release.
DailyRewardPopup::~DailyRewardPopup() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_claimButton);
  GX_SAFE_RELEASE(m_doubleButton);
}

// Walks `cursor` from left to right, giving each background a margin of 5 on both sides and a
// further 5 between neighbours. With backgrounds 60 wide, day 1 is centred at 35 and leaves the
// cursor at 70; day 2 moves it to 75 and is centred at 110. The row therefore starts at x = 0 and
// has its vertical origin at the middle of the backgrounds.
gx::GxNode* DailyRewardPopup::buildChestRow(float& width) {
  gx::GxNodeRGBA* row = gx::GxNodeRGBA::create();
  ResourceManager* resources = ResourceManager::getInstance();
  spine::GxSpineSkeletonData* skeleton = resources->getSkeletonData(kSkeletonFile);
  const int count = DailyRewards::getRewardCount();
  float cursor = 0;
  for (int day = 1; day <= count; ++day) {
    const bool last = day == count;
    // Includes the day being paid, which gets the highlighted background while its chest is still
    // closed.
    const bool reached = day <= m_rewardDay;
    gx::GxSprite* background = spriteOrEmpty(last ? (reached ? "daily_reward_chest_bg_1" : "daily_reward_chest_bg_0")
                                                : (reached ? "daily_reward_bag_bg_1" : "daily_reward_bag_bg_0"));
    const gx::GxSize size = background->getContentSize();
    spine::GxSpineSkeletonNode* chest = spine::GxSpineSkeletonNode::create(skeleton);
    if (chest) {
      chest->setSkin(last ? "chest" : "bag");
      // Strictly earlier days are shown open. The current day's stays closed so that
      // playCollectAnimation can open it.
      chest->setAnimation(day < m_rewardDay ? "opened" : "closed", false);
      chest->setScale(0.5f);
      chest->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
      background->addChild(chest);
      // The order matters: playCollectAnimation finds the current day's chest at index m_rewardDay
      // - 1.
      m_chests.push_back(chest);
    }
    if (day > 1) cursor += 5;
    const float centreX = cursor + size.width / 2 + 5;
    background->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    background->setPosition(gx::GxPoint(centreX, 0));
    row->addChild(background);
    cursor += size.width + 10;

    const std::string dayText = std::to_string(day);
    gx::GxLabelTTF* label = gx::GxLabelTTF::create(
        getLocalizedTextWithParams("T_GAME_NOTIFICATION_DAILY_REWARD_DAY", "DAY", dayText.c_str(), nullptr).c_str(),
        getFontForStyle(0), static_cast<float>(getFontSize(1)));
    label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    label->setColor(getTextColor(0));
    // Half the background, a gap of 2 and half the label: for heights 80 and 20 that is 40 + 2 +
    // 10 = 52 above the centre. The amount uses the same distance below it.
    const float labelOffset = size.height / 2 + 2 + label->getContentSize().height / 2;
    label->setPosition(gx::GxPoint(centreX, labelOffset));
    row->addChild(label);

    // Days still to come show no amount; past ones are smaller and about half transparent, so the
    // current one stands out.
    if (!reached) continue;
    gx::GxNodeRGBA* amount = amountWithCoin(DailyRewards::getRewardAmount(day));
    amount->setPosition(gx::GxPoint(centreX, -labelOffset));
    if (day == m_rewardDay) {
      amount->setScale(0.8f);
    } else {
      amount->setScale(0.6f);
      amount->setOpacity(128);
    }
    row->addChild(amount);
  }
  // The nodes hold the data now.
  resources->releaseSkeletonData(kSkeletonFile);
  width = cursor;
  return row;
}

// The button's size comes from the fixed label width and not from the text, so both buttons ask
// for the same size and init can place them with one height and one spread. A stock frame 90 wide
// gives 90 / 3 + 120 = 150.
MenuButton* DailyRewardPopup::buildButton(const char* textKey, MenuButton::Callback callback) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(getLocalizedText(textKey), getFontForStyle(0), static_cast<float>(getFontSize(4)));
  label->setColor(getTextColor(4));
  Utility::scaleToMaxWidth(label, kButtonLabelWidth);
  const gx::GxSize frame = getLongTextButtonFrameSize();
  return createLongTextButton(label, gx::GxSize(frame.width / 3 + kButtonLabelWidth, frame.height),
                              std::move(callback));
}

// `height` is the running top edge of the stack and `width` its widest part so far; x = 0 is the
// middle. Each block is placed at the current height before its own height is added, so the order
// of the blocks is their order on screen from bottom to top. The backgrounds come last because
// they need the final sizes.
bool DailyRewardPopup::init() {
  if (!util::UiState::init()) return false;
  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  // Without an ad network no video ever comes: the popup offers no doubling and asks for none.
  m_hasDoubleButton = LibraryDelegate::hasAdNetwork();
  const gx::GxRect area = Utility::getVisibleRectWithoutBanner();
  const gx::GxPoint centre(area.getMidX(), area.getMidY());
  float width = 0;
  float height = 0;

  float rowWidth = 0;
  // Built first, although it is placed above the buttons, because its width sets the wrapping
  // width of the text below.
  gx::GxNode* row = buildChestRow(rowWidth);

  gx::GxLabelTTF* comeback =
      textLabel(getLocalizedText("T_GAME_NOTIFICATION_DAILY_REWARD_COMEBACK"), 1, 0, gx::GxSize(rowWidth - 10, 0));
  comeback->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  comeback->setPosition(gx::GxPoint(0, height + comeback->getContentSize().height / 2));
  m_content->addChild(comeback);
  width = std::max(width, comeback->getContentSize().width);
  height += comeback->getContentSize().height + 10;

  m_claimButton =
      buildButton("T_GAME_NOTIFICATION_DAILY_REWARD_GETIT", [this](MenuButton* sender) { onClaimButton(sender); });
  m_claimButton->retain();
  const float buttonHeight = m_claimButton->getContentSize().height;
  if (m_hasDoubleButton) {
    m_doubleButton =
        buildButton("T_ADCOLONY_DOUBLE_REWARD", [this](MenuButton* sender) { onButtonClaimDoubleReward(sender); });
    m_doubleButton->retain();
    // The centres lie 0.54 of the current width apart: for 300 that is 162, so the buttons sit at
    // -81 and 81. Together they span one button's width plus the spread, which may widen the
    // popup.
    const float spread = width * 0.54f;
    m_doubleButton->setPosition(gx::GxPoint(-spread / 2, height + buttonHeight / 2));
    m_claimButton->setPosition(gx::GxPoint(spread / 2, height + buttonHeight / 2));
    m_content->addChild(m_doubleButton);
    width = std::max(width, m_doubleButton->getContentSize().width + spread);
  } else {
    m_claimButton->setPosition(gx::GxPoint(0, height + buttonHeight / 2));
    width = std::max(width, m_claimButton->getContentSize().width);
  }
  m_content->addChild(m_claimButton);
  height += buttonHeight;

  gx::GxSpriteFrame* chestBackground = frameNamed("daily_reward_chest_bg_0");
  // The extra 50 makes room for the day labels above the backgrounds and the amounts below them.
  const float rowHeight = (chestBackground ? chestBackground->getRect().size.height : 0) + 50;
  row->setPosition(gx::GxPoint(-rowWidth / 2, height + rowHeight / 2));
  m_content->addChild(row);
  width = std::max(width, rowWidth);
  height += rowHeight;

  gx::GxSpriteFrame* info = frameNamed("grp_sel_info_frame");
  const float inset = info ? info->getOriginalSize().width / 3 : 0;
  // The paper reaches beyond the frame on each side. For an inset of 10 and contents of 300 by 200
  // the frame is 320 by 220 and the paper 350 by 250.
  const float paperInset = 2.5f * inset;
  const gx::GxSize paperSize(width + 2 * paperInset, height + 2 * paperInset);
  gx::GxSpriteFrame* largePaper = frameNamed("UI_paper_512x342");
  // The large picture is taken only when the paper is at least as tall as it, so its height is
  // never squeezed; smaller popups use the small one.
  gx::GxSpriteFrame* paperFrame = largePaper && paperSize.height >= largePaper->getOriginalSize().height
                                      ? largePaper
                                      : frameNamed("UI_paper_250x200");
  solvane::StretchBox* paper = solvane::StretchBox::create(paperFrame, paperSize);
  paper->setAnchorPoint(gx::GxPoint(0, 0));
  paper->setPosition(gx::GxPoint(-paperSize.width / 2, -paperInset));
  m_content->addChild(paper, -3);
  const gx::GxSize frameSize(width + 2 * inset, height + 2 * inset);
  solvane::StretchBox* frame = solvane::StretchBox::create(info, frameSize);
  frame->setAnchorPoint(gx::GxPoint(0, 0));
  frame->setPosition(gx::GxPoint(-frameSize.width / 2, -inset));
  m_content->addChild(frame, -2);

  gx::GxLabelTTF* title = gx::GxLabelTTF::create(getLocalizedText("T_GAME_NOTIFICATION_DAILY_REWARD_TITLE"),
                                                 getFontForStyle(0), static_cast<float>(getFontSize(17)));
  title->setColor(getTextColor(3));
  gx::GxNode* banner = createRewardBanner(title);
  // The banner's bottom edge sits on top of the contents. Its order of -1 puts it over paper (-3)
  // and frame (-2).
  banner->setPosition(gx::GxPoint(0, height));
  m_content->addChild(banner, -1);

  // The origin of m_content is at the bottom of the stack, so it goes half the height below the
  // centre of the visible area.
  m_content->setPosition(gx::GxPoint(centre.x, centre.y - height / 2));
  addChild(m_content);
  // The fades change the opacity of m_content alone, so it has to pass down to the children added
  // above.
  enableCascading(m_content);
  setBlocksTouchesBelow(true);
  setHidesStatesBelow(true);
  setDimsBackground(true);
  return true;
}

// Listens only when there is a double button, since both messages concern its video. The update at
// the end sets the button's first state and requests a video if none is ready.
void DailyRewardPopup::onEnter() {
  util::UiState::onEnter();
  if (!m_hasDoubleButton) return;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgRewardedVideoReady, 0);
  bus->addReceiver(this, kMsgRewardedVideoFinished, 0);
  updateDoubleRewardButton();
}

void DailyRewardPopup::onExit() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  util::UiState::onExit();
}

// The cast drops messages that carry no string, and the comparison drops videos of other modules.
// A finished video pays here, not when the button is pressed.
void DailyRewardPopup::handleEvent(const Message& message) {
  const auto* video = dynamic_cast<const CustomValueMessage<std::string>*>(&message);
  if (!video || video->getValue() != kVideoModule) return;
  if (message.getType() == kMsgRewardedVideoReady) {
    updateDoubleRewardButton();
  } else if (message.getType() == kMsgRewardedVideoFinished) {
    collectReward(true);
  }
}

void DailyRewardPopup::onClaimButton(MenuButton*) { collectReward(false); }

void DailyRewardPopup::onButtonClaimDoubleReward(MenuButton* sender) {
  gx::engineLog(
      "++++++++ DailyRewardPopup::onButtonClaimDoubleReward() rewardWasReceived=%i, watchVideoWasRequested=%i",
      m_rewardWasReceived ? 1 : 0, m_watchVideoWasRequested ? 1 : 0);
  // A null sender passes the first test, so the method can also be called without a button.
  if ((sender && !sender->isClickable()) || m_rewardWasReceived || m_watchVideoWasRequested) return;
  LibraryDelegate* videos = LibraryDelegate::getInstance();
  if (videos->isRewardedInterstitualReady(kVideoModule)) {
    // Set before the video is shown, so another press or an update of the button meanwhile finds
    // the request already made.
    m_watchVideoWasRequested = true;
    videos->showRewardedInterstitial(kVideoModule, 2);
  } else {
    updateDoubleRewardButton();
  }
}

// On day 3 this pays 1500, or 3000 when doubled. The flag is set before the animation starts, so a
// press or video message during it pays nothing more.
void DailyRewardPopup::collectReward(bool doubled) {
  if (m_rewardWasReceived) return;
  DailyRewards::getInstance()->claimReward(m_rewardDay, doubled ? 1 : 0);
  m_rewardWasReceived = true;
  setButtonsClickable(false);
  playCollectAnimation();
}

// When no video is ready, the request made here is answered by the ready message, and handleEvent
// then calls this method again to enable the button.
void DailyRewardPopup::updateDoubleRewardButton() {
  LibraryDelegate* videos = LibraryDelegate::getInstance();
  if (videos->isRewardedInterstitualReady(kVideoModule)) {
    setDoubleRewardButtonEnabled(!m_rewardWasReceived && !m_watchVideoWasRequested);
  } else {
    setDoubleRewardButtonEnabled(false);
    videos->requestRewardedInterstitial(kVideoModule);
  }
}

void DailyRewardPopup::setDoubleRewardButtonEnabled(bool enabled) {
  if (!m_hasDoubleButton) return;
  m_doubleButton->setEnabledWhileBlocked(enabled);
  m_doubleButton->setButtonState(enabled ? MenuButton::Normal : MenuButton::Disabled);
  m_doubleButton->setClickable(enabled);
}

// Changes clickability alone. The handlers check for themselves whether a reward was paid or a
// video is ready.
void DailyRewardPopup::setButtonsClickable(bool clickable) {
  m_claimButton->setClickable(clickable);
  if (m_hasDoubleButton) m_doubleButton->setClickable(clickable);
}

void DailyRewardPopup::playCollectAnimation() {
  if (m_rewardDay < 1 || m_rewardDay > static_cast<int>(m_chests.size())) return;
  skeletal::Animator::Entry* opening = m_chests[m_rewardDay - 1]->setAnimation("closed-to-opened", false);
  if (zqutil::AudioPlayer* player =
          zqutil::SoundEngine::getInstance()->createPlayer("ui", "objects/sfx_collect_gold_1")) {
    player->play();
  }
  // Without the animation entry the delay is 0 and the popup closes at once.
  const float duration = opening ? opening->clip().duration() : 0;
  // Runs on the popup and not on m_content, because the fades stop the actions of m_content and
  // would cancel the closing.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration),
                                                 solvane::LambdaAction::create([this] { close(); })));
}

// Stops a running fade first; otherwise a hide followed quickly by an unhide would leave two fades
// pulling at the same opacity.
void DailyRewardPopup::fadeContent(unsigned char opacity) {
  m_content->stopAllActions();
  m_content->runAction(gx::GxEaseSineOut::create(gx::GxFadeTo::create(kFadeTime, opacity)));
}

void DailyRewardPopup::fadeIn() {
  // Undoes the scale of 0 that fadeOut leaves behind.
  m_content->setScale(1);
  fadeContent(255);
  setButtonsClickable(true);
}

void DailyRewardPopup::onUiStateUnhide() {
  fadeContent(255);
  setButtonsClickable(true);
}

void DailyRewardPopup::onUiStateHide() {
  fadeContent(0);
  setButtonsClickable(false);
}

// The contents fade for kFadeTime and then collapse to scale 0. The popup's own action waits for
// the same time, so the fade can finish before the suicide action runs.
void DailyRewardPopup::fadeOut() {
  setButtonsClickable(false);
  if (m_hasDoubleButton) m_doubleButton->setVisible(false);
  m_content->stopAllActions();
  m_content->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineOut::create(gx::GxFadeTo::create(kFadeTime, 0)), gx::GxScaleTo::create(0, 0)));
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kFadeTime), zqutil::GxActionSuicide::create()));
}

}  // namespace vorrak
