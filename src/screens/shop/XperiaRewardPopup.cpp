/*
 * Shows a one-time gold gift and pays it when the button is tapped. init() stacks the parts from
 * the bottom up in m_content, starting with the button at y 0 and keeping a running width and
 * height, then sizes the paper and border around the result. onClaim() pays first and only then
 * plays the chest and closes. The fade hooks animate m_content, while the delayed close and the
 * final removal run on the popup itself, so stopping the content's actions does not cancel them.
 * m_claimed is shared by the claim and the hooks that enable the button.
 */
#include "shop/XperiaRewardPopup.h"

#include <algorithm>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/Framework.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/DailyRewardPopup.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr const char* kXperiaChestSkeleton = "effects/collect_reward.json";
constexpr float kXperiaFadeSeconds = 0.3f;

// The frame belongs to the cache and may be null when the name is not loaded.
gx::GxSpriteFrame* xperiaFrame(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

gx::GxLabelTTF* xperiaLabel(const char* key, int sizeStyle, int colour, const gx::GxSize& dimensions) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(getLocalizedText(key), getFontForStyle(0),
                                                 static_cast<float>(getFontSize(sizeStyle)), dimensions, 1, 0);
  label->setColor(getTextColor(colour));
  return label;
}

/// The amount with the small coin after it, both centred together on the holder's origin.
gx::GxNodeRGBA* xperiaAmount(int amount) {
  gx::GxNodeRGBA* holder = gx::GxNodeRGBA::create();
  holder->setCascadeOpacityEnabled(true);
  gx::GxSprite* coin = spriteOrEmpty("hud_ingame_currency_small");
  coin->setCascadeOpacityEnabled(true);
  solvane::BitmapLabel* number = solvane::BitmapLabel::create(std::to_string(amount), getNumberFont(), "gold2");
  const float labelWidth = number ? number->getContentSize().width : 0;
  const float iconWidth = coin->getContentSize().width;
  // Both parts are laid out around x 0. A number 60 wide and a coin 20 wide make 80: the number's
  // centre is at 30 - 40 = -10 and the coin's at 40 - 10 = 30, so they span -40 to 40 and touch at
  // 20.
  const float both = labelWidth + iconWidth;
  if (number) {
    number->setCascadeOpacityEnabled(true);
    number->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    number->setPosition(gx::GxPoint(labelWidth / 2 - both / 2, 0));
    holder->addChild(number);
  }
  coin->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  coin->setPosition(gx::GxPoint(both / 2 - iconWidth / 2, 0));
  holder->addChild(coin);
  // The holder takes the number's height, not the coin's; without a number it is 0 and init()
  // reserves no room for the row.
  holder->setContentSize(gx::GxSize(both, number ? number->getContentSize().height : 0));
  return holder;
}

}  // namespace

bool isSonyDevice(const std::string& vendorName) {
  // A shorter name cannot hold the four letters, so this only saves the searches. The match may
  // lie anywhere in the name, but case counts: "SONY" gives false.
  if (vendorName.size() < 4) return false;
  return vendorName.find("Sony") != std::string::npos || vendorName.find("sony") != std::string::npos;
}

bool isSonyDevice() { return isSonyDevice(zqutil::Framework::getVendorName()); }

// Each call adds the gold again, so callers must guard against repeats, as onClaim() does with
// m_claimed. The gold and the mark are both set before the single save, which stores them
// together.
void grantXperiaReward() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->getInventory()->addCount(kItemGold, XperiaRewardPopup::kRewardGold);
  profile->setDeviceRewardGranted();
  profile->save();
}

XperiaRewardPopup* XperiaRewardPopup::create() {
  auto* popup = new XperiaRewardPopup();
  return gx::gxCreated(popup, popup->init());
}

// These balance the retains in init(). The macro skips null, which covers a missing chest and an
// init() that stopped early.
XperiaRewardPopup::~XperiaRewardPopup() {
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_claimButton);
  GX_SAFE_RELEASE(m_chestBackground);
  GX_SAFE_RELEASE(m_chestNode);
}

bool XperiaRewardPopup::init() {
  if (!util::UiState::init()) return false;
  m_rewardGold = kRewardGold;
  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  const gx::GxRect area = Utility::getVisibleRectWithoutBanner();
  const gx::GxPoint centre(area.getMidX(), area.getMidY());
  gx::GxSpriteFrame* smallPaper = xperiaFrame("UI_paper_250x200");
  gx::GxSpriteFrame* largePaper = xperiaFrame("UI_paper_512x342");
  gx::GxSpriteFrame* info = xperiaFrame("grp_sel_info_frame");
  // A third of the info frame's width is the unit for the margins around the column; it is 0 when
  // the frame is missing.
  const float d = info ? info->getOriginalSize().width / 3 : 0;
  float width = 0;
  float height = 0;

  gx::GxLabelTTF* claimText = xperiaLabel("T_GAME_NOTIFICATION_DAILY_REWARD_GETIT", 4, 4, gx::GxSize());
  const gx::GxSize frame = getLongTextButtonFrameSize();
  m_claimButton = createLongTextButton(
      claimText, gx::GxSize(claimText->getContentSize().width + frame.width / 3, frame.height),
      [this](MenuButton*) { onClaim(); });
  m_claimButton->retain();
  m_claimButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize button = m_claimButton->getContentSize();
  // The anchor is the centre, so half the height puts the button's lower edge on y 0, the bottom
  // of the column.
  m_claimButton->setPosition(gx::GxPoint(0, button.height / 2));
  m_content->addChild(m_claimButton);
  width = std::max(width, button.width);
  height = button.height + 10;

  gx::GxNodeRGBA* amount = xperiaAmount(m_rewardGold);
  // The height is read before scaling and the column grows by that full height. Drawn at 0.8, the
  // row leaves a tenth of it free above and below.
  const float amountHeight = amount->getContentSize().height;
  amount->setScale(0.8f);
  amount->setPosition(gx::GxPoint(0, height + amountHeight / 2));
  m_content->addChild(amount);
  height += amountHeight;

  ResourceManager* resources = ResourceManager::getInstance();
  spine::GxSpineSkeletonData* skeleton = resources->getSkeletonData(kXperiaChestSkeleton);
  m_chestNode = spine::GxSpineSkeletonNode::create(skeleton);
  // The node holds the data now.
  resources->releaseSkeletonData(kXperiaChestSkeleton);
  m_chestBackground = spriteOrEmpty("daily_reward_chest_bg_0");
  m_chestBackground->retain();
  const gx::GxSize chestSize = m_chestBackground->getContentSize();
  // Without a chest node the background is still shown and still takes its place in the column, so
  // the layout does not change.
  if (m_chestNode) {
    m_chestNode->retain();
    m_chestNode->setSkin("chest");
    m_chestNode->setAnimation("closed", false);
    m_chestNode->setScale(0.5f);
    // Child positions count from the parent's lower left corner, so half the size centres the
    // chest on its background.
    m_chestNode->setPosition(gx::GxPoint(chestSize.width / 2, chestSize.height / 2));
    m_chestBackground->addChild(m_chestNode);
  }
  m_chestBackground->setPosition(gx::GxPoint(0, height + chestSize.height / 2));
  m_content->addChild(m_chestBackground);
  height += chestSize.height + 10;

  gx::GxLabelTTF* text = xperiaLabel("T_XPERIA_REWARDS_POPUP_TEXT_02", 1, 0, gx::GxSize(340, 50));
  text->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  text->setPosition(gx::GxPoint(0, height + text->getContentSize().height / 2));
  m_content->addChild(text);
  width = std::max(width, text->getContentSize().width);
  height += text->getContentSize().height + 5;

  // The paper reaches 2.5 d beyond the column and the border 1 d. With d 10 and a 340 x 300
  // column, the paper is 390 x 350 from (-195, -25) and the border 360 x 320 from (-180, -10),
  // leaving 15 of paper visible on each side.
  const float a = 2.5f * d;
  const gx::GxSize paperSize(width + 2 * a, height + 2 * a);
  // The large paper is used only when the sheet is at least as high as that frame's original; a
  // lower sheet, or a missing large frame, takes the small one.
  gx::GxSpriteFrame* paperFrame =
      largePaper && paperSize.height >= largePaper->getOriginalSize().height ? largePaper : smallPaper;
  solvane::StretchBox* paper = solvane::StretchBox::create(paperFrame, paperSize);
  paper->setAnchorPoint(gx::GxPoint(0, 0));
  paper->setPosition(gx::GxPoint(-paperSize.width / 2, -a));
  // Negative z-orders put paper, border and banner, in that order, behind the parts added earlier
  // at the default 0.
  m_content->addChild(paper, -3);
  const gx::GxSize frameSize(width + 2 * d, height + 2 * d);
  solvane::StretchBox* border = solvane::StretchBox::create(info, frameSize);
  border->setAnchorPoint(gx::GxPoint(0, 0));
  border->setPosition(gx::GxPoint(-frameSize.width / 2, -d));
  m_content->addChild(border, -2);

  gx::GxNode* banner = createRewardBanner(xperiaLabel("T_XPERIA_REWARDS_POPUP_TEXT_01", 17, 3, gx::GxSize()));
  banner->setPosition(gx::GxPoint(0, height));
  m_content->addChild(banner, -1);

  // The column runs from 0 to height, so dropping its origin by half the height centres it: centre
  // 160 and height 300 give y 10, spanning 10 to 310.
  m_content->setPosition(gx::GxPoint(centre.x, centre.y - height / 2));
  addChild(m_content);
  // This follows the last addChild so that the whole tree is in place for the opacity fades run on
  // m_content.
  enableCascading(m_content);
  setDimsBackground(true);
  setHidesStatesBelow(true);
  setBlocksTouchesBelow(true);
  return true;
}

void XperiaRewardPopup::onClaim() {
  if (m_claimed) return;
  // The flag is set before paying, so a second call returns at the top. The gold is saved before
  // the animation starts, and an interrupted animation cannot lose it.
  m_claimed = true;
  m_claimButton->setClickable(false);
  grantXperiaReward();
  // Stays 0 without a chest or its opening animation, and the popup then closes without waiting.
  float duration = 0;
  if (m_chestNode) {
    skeletal::Animator::Entry* opening = m_chestNode->setAnimation("closed-to-opened", false);
    if (opening) duration = opening->clip().duration();
  }
  if (zqutil::AudioPlayer* player =
          zqutil::SoundEngine::getInstance()->createPlayer("ui", "objects/sfx_collect_gold_1")) {
    player->play();
  }
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration),
                                                 solvane::LambdaAction::create([this] { close(); })));
}

void XperiaRewardPopup::fadeContent(unsigned char opacity) {
  // An earlier fade still running would compete for the opacity; the new one starts from the
  // current value.
  m_content->stopAllActions();
  m_content->runAction(gx::GxEaseSineOut::create(gx::GxFadeTo::create(kXperiaFadeSeconds, opacity)));
}

void XperiaRewardPopup::fadeIn() {
  // Undoes the zero scale that fadeOut() leaves behind.
  m_content->setScale(1);
  fadeContent(255);
  m_claimButton->setClickable(!m_claimed);
}

void XperiaRewardPopup::fadeOut() {
  m_claimButton->setClickable(false);
  m_content->stopAllActions();
  // The content fades for 0.3 s and then drops to scale 0 at once. The popup waits the same time
  // in its own sequence before GxActionSuicide runs, so the two durations must stay equal.
  m_content->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineOut::create(gx::GxFadeTo::create(kXperiaFadeSeconds, 0)), gx::GxScaleTo::create(0, 0)));
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kXperiaFadeSeconds),
                                                 zqutil::GxActionSuicide::create()));
}

void XperiaRewardPopup::onUiStateHide() {
  fadeContent(0);
  // The content is only transparent now, not removed, so the button has to be switched off
  // separately.
  m_claimButton->setClickable(false);
}

void XperiaRewardPopup::onUiStateUnhide() {
  fadeContent(255);
  m_claimButton->setClickable(!m_claimed);
}

}  // namespace vorrak
