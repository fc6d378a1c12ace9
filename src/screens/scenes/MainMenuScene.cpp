/*
 * Shows the main menu over an animated background and leads on to the campaign, the tutorial, the
 * world map, the arena and the shop. The background skeleton carries the logo and the two big
 * buttons on its bones. A press on one goes through m_pressedButton to playContinue, which plays
 * the leaving animation before the next scene is made; reopenMenu undoes that if the making fails.
 * m_inputEnabled and m_menuReady gate these presses, and onUiStackChanged ties the first to the
 * open popups. onEnter schedules the start-up popups and onExit cancels them while they are still
 * pending.
 */
#include "scenes/MainMenuScene.h"

#include <algorithm>
#include <cstdio>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "battle/GameStartParameters.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "core/MessageTypes.h"
#include "data/AchievementProgress.h"
#include "data/LevelData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/SaveGames.h"
#include "data/TextStyles.h"
#include "framework/core/Configuration.h"
#include "framework/core/Framework.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/social/SocialGamingManager.h"
#include "gxextensions/GxSpineActions.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "nodes/GxScene.h"
#include "party/Group.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/SceneFactories.h"
#include "services/GameAnalytics.h"
#include "services/VorrakCloudManager.h"
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/LibraryDelegate.h"
#include "shop/ShopScene.h"
#include "shop/TextItemListPopup.h"
#include "shop/XperiaRewardPopup.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/MenuMusicComponent.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ButtonFactories.h"
#include "ui/CloudSyncPopup.h"
#include "ui/CutsceneReplayPanel.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DailyRewards.h"
#include "ui/MenuButton.h"
#include "ui/PauseOverlaySwitch.h"
#include "ui/PausePopup.h"
#include "ui/QuestionPopup.h"
#include "ui/UiState.h"

namespace vorrak {

namespace {

constexpr const char* kMenuSceneSkeleton = "cinegraphs/intro/scene_menu.json";
constexpr const char* kMenuLogoSkeleton = "menu/living_logo.json";
constexpr const char* kMenuPlaySkeleton = "menu/button_play.json";
constexpr const char* kMenuArenaSkeleton = "menu/button_arena.json";
constexpr const char* kMenuNewFrame = "ktz_but_new";
constexpr const char* kMenuHugeClickSound = "menu/sfx_button_huge";
constexpr const char* kMenuQuestFolder = "data/quests/ingame/";
constexpr float kMenuFadeSeconds = 1.0f;
constexpr float kMenuButtonMixSeconds = 0.15f;
constexpr float kMenuContinueMixSeconds = 0.5f;
constexpr float kMenuStartupDelaySeconds = 1.5f;
// The login screens of the game network may cover the menu: the pause overlay waits this long.
constexpr float kMenuLoginSettleSeconds = 0.1f;
constexpr const char* kMenuSocialGamingModule = "module.SocialGamingPlugin";
constexpr const char* kMenuSocialGamingBackend = "gamecenter";
// showChangelog builds this many text keys, numbered from 1, so a new changelog text needs a
// higher count here.
constexpr int kMenuChangelogCount = 13;
constexpr const char* kMenuNewsBadgeFrame = "hud_ap_1";
constexpr float kMenuNewsBadgeDelay = 2.0f;
constexpr float kMenuNewsCountDelay = 2.1f;
constexpr float kMenuNewsScaleSeconds = 0.25f;
constexpr float kMenuSceneScale = 0.5f;
constexpr float kMenuBadgeScale = 2.0f;
// Windows narrower than this (width to height) get closer small buttons.
constexpr float kMenuNarrowRatio = 1.4f;
constexpr int32_t kMenuCampaignMode = 2;
// Where the social links go when the configuration names no address.
constexpr const char* kMenuDefaultFacebookUrl = "https://www.facebook.com/";
constexpr const char* kMenuDefaultYoutubeUrl = "https://www.youtube.com/";
constexpr const char* kMenuDefaultInstagramUrl = "https://www.instagram.com/";

// Outlives the single menu, so a menu made later in the same run does not start the game network
// again.
bool g_socialGamingStarted = false;

bool isCloudSyncSupported() { return VorrakCloudManager::getInstance()->isSupported(); }

/// A notice with both answers and nothing behind them.
QuestionPopup* createMenuNotice(const char* key) {
  return QuestionPopup::create(getLocalizedText(key), nullptr, nullptr,
                               QuestionPopup::kYesButton | QuestionPopup::kNoButton);
}

// The message is a local variable, so a receiver must not keep its address beyond the dispatch.
void dispatchMenuMessage(int type) {
  const Message message(type, 0, 0);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

// Returns the data with one reference for the caller to release, or null. init stores the results
// in members that the destructor releases.
spine::GxSpineSkeletonData* keepSkeletonData(const char* file) {
  spine::GxSpineSkeletonData* data = ResourceManager::getInstance()->getSkeletonData(file);
  if (data) data->retain();
  return data;
}

}  // namespace

// Runs when the last shared_ptr to the item goes, which can be after the menu's end, because the
// news callback holds one too.
MainMenuScene::NewsPageMenuItem::~NewsPageMenuItem() {
  GX_SAFE_RELEASE(badge);
  GX_SAFE_RELEASE(countLabel);
}

bool MainMenuScene::isSocialGamingStarted() { return g_socialGamingStarted; }

void MainMenuScene::setSocialGamingStarted(bool started) { g_socialGamingStarted = started; }

MainMenuScene* MainMenuScene::create() {
  auto* menu = new MainMenuScene();
  return gx::gxCreated(menu, menu->init());
}

gx::GxScene* MainMenuScene::scene() { return sceneWithLayer(create()); }

gx::GxScene* MainMenuScene::sceneWithLayer(MainMenuScene* menu) {
  // Null is passed through, so callers can hand over the result of create() unchecked and leave
  // the failure to whoever receives the scene.
  if (!menu) return nullptr;
  gx::GxScene* scene = gx::GxScene::create();
  if (scene) scene->addChild(menu);
  return scene;
}

// Translates the value stored in the profile into the mode for createWorldMapScene. The numbers
// are not the same on both sides: a stored 1 opens the map in mode 2, and an unexpected value such
// as 7 falls back to mode 0.
int MainMenuScene::worldMapModeFor(int lastResult) {
  switch (lastResult) {
    case 0:
      return 3;
    case 1:
    case 2:
      return 2;
    default:
      return 0;
  }
}

MainMenuScene::~MainMenuScene() {
  // Also stops the children's actions, some of which hold a bare pointer to this menu. The buttons
  // and skeleton nodes survive the removal, because the members released below still hold a
  // reference.
  removeAllChildrenWithCleanup(true);
  for (MenuButton* button : m_leftButtons) button->release();
  for (MenuButton* button : m_rightButtons) button->release();
  // Each entry is null or holds one reference taken by this class, so a skeleton or sprite frame
  // that was missing at init needs no special case.
  for (gx::GxObject* object : std::initializer_list<gx::GxObject*>{
           m_menuSceneData, m_logoData, m_playButtonData, m_arenaButtonData, m_menuSceneNode, m_playButton,
           m_arenaButton, m_logo, m_arenaNewBadge, m_playNewBadge, m_startupAction}) {
    if (object) object->release();
  }
  // The block is kept outside this object, so a menu destroyed below a dimming popup has to give
  // its own one back.
  if (m_inputBlockHeld) Utility::popInputBlock();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

bool MainMenuScene::init() {
  if (!util::UiStack::init()) return false;
  // The arena's screens lead back here and on to the party selection.
  ArenaSelectionLayer::setMainMenuCreator([] { return MainMenuScene::scene(); });
  ArenaSelectionLayer::setGroupSelectionCreator(
      [](SceneCreator back, SceneCreator next) { return createGroupSelectionScene(std::move(back), std::move(next)); });
  // Kept beyond the making of the nodes: playContinue hands m_menuSceneData to the action that
  // waits for the animation.
  m_menuSceneData = keepSkeletonData(kMenuSceneSkeleton);
  m_logoData = keepSkeletonData(kMenuLogoSkeleton);
  m_playButtonData = keepSkeletonData(kMenuPlaySkeleton);
  m_arenaButtonData = keepSkeletonData(kMenuArenaSkeleton);

  m_logo = spine::GxSpineSkeletonNode::create(m_logoData);
  if (m_logo) {
    m_logo->retain();
    m_logo->setAnimation("idle", true);
  }
  m_playButton = createBigButton(m_playButtonData, &m_playNewBadge);
  m_arenaButton = createBigButton(m_arenaButtonData, &m_arenaNewBadge);

  m_menuSceneNode = spine::GxSpineSkeletonNode::create(m_menuSceneData);
  if (m_menuSceneNode) {
    m_menuSceneNode->retain();
    // A bone the skeleton lacks leaves that node out.
    if (m_logo) m_menuSceneNode->attachNodeToBone("ATTACH_LOGO", m_logo, 0);
    if (m_playButton) m_menuSceneNode->attachNodeToBone("ATTACH_BUTTON2", m_playButton, 0);
    if (m_arenaButton) m_menuSceneNode->attachNodeToBone("ATTACH_BUTTON1", m_arenaButton, 0);
    const gx::GxSize visible = gx::GxDirector::sharedDirector()->getVisibleSize();
    m_menuSceneNode->setScale(kMenuSceneScale);
    m_menuSceneNode->setPosition(gx::GxPoint(visible.width / 2, visible.height / 2));
    // The order of -1 puts the background behind the small buttons, which are added at the default
    // order.
    addChild(m_menuSceneNode, -1);
  } else {
    gx::engineLog("MainMenuScene: no background scene %s", kMenuSceneSkeleton);
  }

  PlayerProfile* profile = PlayerProfile::getInstance();
  if (m_arenaNewBadge && profile->getArenaUnlocked() && profile->hasNewArenaLocations()) {
    m_arenaNewBadge->setVisible(true);
  }
  initMenuButtons();

  gx::GxNode* music = gx::GxNode::create();
  MenuMusicComponent::create(music);
  addChild(music);

  // The daily reward's doubling video, asked for ahead; without an ad network none would come.
  if (LibraryDelegate::hasAdNetwork() && DailyRewards::getInstance()->isRewardAvailable()) {
    LibraryDelegate::getInstance()->requestRewardedInterstitial(LibraryDelegate::kDoubleDailyModule);
  }
  return true;
}

// Builds a big button whose track 0 keeps the steady idle while track 1 shows hover and press, and
// hangs a hidden badge into its slot. Button and badge each come back with a reference for the
// caller to release. When the button cannot be made, `badge` is not written, so the caller's
// pointer has to be initialised beforehand.
spine::GxSpineSkeletonNode* MainMenuScene::createBigButton(spine::GxSpineSkeletonData* data, gx::GxSprite** badge) {
  spine::GxSpineSkeletonNode* button = spine::GxSpineSkeletonNode::create(data);
  if (!button) return nullptr;
  button->retain();
  button->setSkin("font_english");
  button->setMix("idle_button_font", "hover_button_font", kMenuButtonMixSeconds);
  button->setMix("hover_button_font", "idle_button_font", kMenuButtonMixSeconds);
  button->setMix("hover_button_font", "pressed_button_font", kMenuButtonMixSeconds);
  button->setAnimation(0, "idle_font", true);
  button->setAnimation(1, "idle_button_font", true);
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(kMenuNewFrame);
  if (sprite) {
    sprite->retain();
    sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    sprite->setScale(kMenuBadgeScale);
    sprite->setVisible(false);
    button->attachNodeToSlot("ATTACH_NEW", sprite, 0);
  }
  *badge = sprite;
  return button;
}

void MainMenuScene::initMenuButtons() {
  // Returns a button holding one reference, or null. The nulls are filtered out below, so the two
  // rows contain only real buttons and the layout and the destructor need no checks.
  auto make = [this](const char* frame, void (MainMenuScene::*action)(MenuButton*)) -> MenuButton* {
    MenuButton* button =
        createInfoButton(frame, nullptr, nullptr, this, static_cast<MenuButton::Selector>(action), 0);
    if (button) button->retain();
    return button;
  };
  MenuButton* newsletter = make("menu_but_newsletter", &MainMenuScene::onNewsletter);
  if (newsletter) initNewsBadge(newsletter);
  const std::vector<MenuButton*> left = {
      make("menu_but_fb", &MainMenuScene::onFacebook),
      make("menu_but_youtube", &MainMenuScene::onYoutube),
      make("menu_but_instagram", &MainMenuScene::onInstagram),
      newsletter,
  };
  // These two are extra pointers for updateSocialButtons; the reference the destructor releases is
  // the one that goes into the right row.
  m_leaderboardsButton = make("menu_but_leaderboards", &MainMenuScene::onLeaderboards);
  m_achievementsButton = make("menu_but_achievements", &MainMenuScene::onAchievements);
  // layoutButtons places this row from the right edge inwards, so the first entry ends up
  // outermost.
  const std::vector<MenuButton*> right = {
      m_leaderboardsButton,
      m_achievementsButton,
      make("menu_but_replay", &MainMenuScene::onReplay),
      make("menu_but_options", &MainMenuScene::onOptions),
      make("menu_but_purchase", &MainMenuScene::onPurchase),
  };
  for (MenuButton* button : left) {
    if (button) m_leftButtons.push_back(button);
  }
  for (MenuButton* button : right) {
    if (button) m_rightButtons.push_back(button);
  }
  for (MenuButton* button : m_leftButtons) addChild(button);
  for (MenuButton* button : m_rightButtons) addChild(button);
  // Ends in layoutButtons, so this call also gives both rows their first positions.
  updateSocialButtons();
}

void MainMenuScene::initNewsBadge(MenuButton* newsletter) {
  m_newsItem = std::make_shared<NewsPageMenuItem>();
  gx::GxSprite* badge = gx::GxSprite::createWithSpriteFrameName(kMenuNewsBadgeFrame);
  // Falls back to a sprite without a picture, so the lines below and the count label still have a
  // node to work on.
  if (!badge) badge = gx::GxSprite::create();
  badge->retain();
  m_newsItem->badge = badge;
  const gx::GxSize button = newsletter->getContentSize();
  badge->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // Puts the badge's centre near the upper right corner: at 68, 66 on a button of 80 by 80.
  badge->setPosition(gx::GxPoint(button.width - 12, button.height - 14));
  // Hidden and at scale 0 until showNewsCount has a number; the actions there show the badge and
  // let it grow.
  badge->setVisible(false);
  badge->setScale(0);
  newsletter->addChild(badge);
  // The callback captures the shared item instead of this, so an answer that comes after the menu
  // is gone still finds a valid badge.
  std::shared_ptr<NewsPageMenuItem> item = m_newsItem;
  zqutil::Framework::checkNewsItems([item](int news, int updates) { showNewsCount(item, news, updates); }, "", "");
}

void MainMenuScene::showNewsCount(const std::shared_ptr<NewsPageMenuItem>& item, int news, int updates) {
  // Widened before the addition, so two large counts cannot overflow an int.
  const int64_t total = static_cast<int64_t>(news) + updates;
  if (!item || !item->badge || total < 1) return;
  if (item->countLabel) {
    // A later answer replaces the number: the old label leaves the badge and then gives up the
    // reference taken below.
    item->countLabel->removeFromParentAndCleanup(true);
    GX_SAFE_RELEASE_NULL(item->countLabel);
  }
  solvane::BitmapLabel* label = solvane::BitmapLabel::create(std::to_string(total), getNumberFont(), "timefont");
  if (!label) return;
  label->retain();
  item->countLabel = label;
  gx::GxSprite* badge = item->badge;
  const gx::GxSize badgeSize = badge->getContentSize();
  label->setPosition(gx::GxPoint(badgeSize.width / 2, badgeSize.height / 2 + 3));
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  label->setVisible(false);
  label->setScale(0);
  badge->addChild(label);

  // The badge starts to grow after 2 seconds and the number 0.1 seconds later, so the number
  // appears on a badge that is already opening.
  badge->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(kMenuNewsBadgeDelay), gx::GxShow::create(),
      gx::GxEaseBackOut::create(gx::GxScaleTo::create(kMenuNewsScaleSeconds, 1.1f)), nullptr));
  const gx::GxSize labelSize = label->getContentSize();
  // Fits the number into half the badge in both directions but never enlarges it: a badge of 40 by
  // 40 and a label of 50 by 25 give min(1, 20/50, 20/25) = 0.4. As the label is the badge's child,
  // the badge's own 1.1 multiplies this to 0.44.
  float scale = 1;
  if (labelSize.width > 0) scale = std::min(scale, badgeSize.width / 2 / labelSize.width);
  if (labelSize.height > 0) scale = std::min(scale, badgeSize.height / 2 / labelSize.height);
  label->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(kMenuNewsCountDelay), gx::GxShow::create(),
      gx::GxEaseBackOut::create(gx::GxScaleTo::create(kMenuNewsScaleSeconds, scale)), nullptr));
}

void MainMenuScene::openNewsPage() {
  if (m_newsItem && m_newsItem->badge) {
    gx::GxSprite* badge = m_newsItem->badge;
    // Also ends an appearance still waiting in its delay; otherwise the badge would pop up after
    // the news had been opened.
    badge->stopAllActions();
    if (badge->isVisible()) {
      badge->runAction(gx::GxSequence::createWithTwoActions(
          gx::GxEaseBackIn::create(gx::GxScaleTo::create(kMenuNewsScaleSeconds, 0)), gx::GxHide::create()));
    }
  }
  zqutil::Framework::showNewsPage(nullptr, "", "");
}

void MainMenuScene::layoutButtons() { layoutButtons(gx::GxDirector::sharedDirector()->getWinSize()); }

void MainMenuScene::layoutButtons(const gx::GxSize& window) {
  // The height is tested first, so a window without height causes no division by zero. A 4:3
  // window (1.33) counts as narrow, a 3:2 window (1.5) does not.
  const bool narrow = window.height > 0 && window.width / window.height < kMenuNarrowRatio;
  const float margin = narrow ? 7.0f : 10.0f;
  const float factor = narrow ? 0.8f : 1.0f;
  float maxHeight = 0;
  // Hidden buttons count as well, so the common centre line does not move when the social buttons
  // come and go.
  for (const std::vector<MenuButton*>* row : {&m_leftButtons, &m_rightButtons}) {
    for (MenuButton* button : *row) maxHeight = std::max(maxHeight, button->getContentSize().height);
  }
  const float y = margin + maxHeight / 2;
  // Holds the left edge of the next button. Two buttons 80 wide get their centres at 50 and 130 in
  // the normal layout; in the narrow one the step is 0.8 * 80 = 64, so they sit at 47 and 111 and
  // their frames overlap by 16. Hidden buttons take no room.
  float x = margin;
  for (MenuButton* button : m_leftButtons) {
    if (!button->isVisible()) continue;
    const float width = button->getContentSize().width;
    button->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    button->setPosition(gx::GxPoint(x + width / 2, y));
    x += factor * width;
  }
  x = window.width - margin;
  for (MenuButton* button : m_rightButtons) {
    if (!button->isVisible()) continue;
    const float width = button->getContentSize().width;
    button->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    button->setPosition(gx::GxPoint(x - width / 2, y));
    x -= factor * width;
  }
}

void MainMenuScene::updateSocialButtons() {
  zqutil::SocialGamingManager* manager = zqutil::SocialGamingManager::getInstance();
  // The connector is asked for only on an initialised manager. When either is missing both buttons
  // hide, and the layout below closes the gap they leave.
  const bool connected = manager->isInitialized() && manager->getConnector("") != nullptr;
  if (m_leaderboardsButton) m_leaderboardsButton->setVisible(connected);
  if (m_achievementsButton) m_achievementsButton->setVisible(connected);
  layoutButtons();
}

void MainMenuScene::onEnter() {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgAppForeground, 0);
  util::UiStack::onEnter();
  zqutil::SocialGamingManager::getInstance()->addDelegate(this, "");
  zqutil::AdManager::getInstance()->setAdVisibility(false, "");
  GameAnalytics::enterRootScreen("MainMenu");
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Saved at once the first time; later entries skip the write.
  if (!profile->isMainMenuReached()) {
    profile->setMainMenuReached(true);
    profile->save();
  }
  if (m_menuSceneNode) m_menuSceneNode->setAnimation(0, "pause", true);
  gx::GxTouchDispatcher* touches = gx::GxDirector::sharedDirector()->getTouchDispatcher();
  // Registered to swallow, so a touch that gxTouchBegan accepts does not reach the handlers behind
  // it.
  touches->addTargetedDelegate(this, 0, true);
  touches->setMultiTouchEnabled(false);
  // Entering again, for instance after the shop was popped, comes through here too. An open popup
  // stops a second round here, and m_startupStarted stops it inside the call.
  if (getStates().empty()) scheduleStartupPopups();
}

void MainMenuScene::onEnterTransitionFinish() {
  util::UiStack::onEnterTransitionFinish();
  dispatchMenuMessage(kMsgMenuMusicStarts);
}

void MainMenuScene::onExitTransitionStart() {
  dispatchMenuMessage(kMsgMenuMusicStops);
  util::UiStack::onExitTransitionStart();
}

void MainMenuScene::onExit() {
  // playContinue leaves the suppression on when the next scene takes over, so the departing menu
  // lifts it here.
  setPauseOverlaySuppressed(false);
  util::UiStack::onExit();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  // Popups that have not been shown are only put off: m_startupStarted is still false, so the next
  // onEnter schedules them anew.
  cancelStartupPopups();
  // Asked first, so that leaving does not call getInstance for a manager that does not exist.
  if (zqutil::SocialGamingManager::hasInstance()) zqutil::SocialGamingManager::getInstance()->removeDelegate(this, "");
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

spine::GxSpineSkeletonNode* MainMenuScene::bigButtonAt(const gx::GxPoint& point) {
  // The play button comes first and therefore wins where the two overlap.
  for (spine::GxSpineSkeletonNode* button : {m_playButton, m_arenaButton}) {
    // The touch point has to be converted into the parent's space, so a button that was never
    // attached, because its bone is missing, is passed over.
    if (!button || !button->isVisible() || !button->getParent()) continue;
    if (button->containsPoint(button->getParent()->convertToNodeSpace(point))) return button;
  }
  return nullptr;
}

bool MainMenuScene::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  // m_menuReady is set at the end of showStartupPopups, so the big buttons ignore touches during
  // the start-up delay of 1.5 seconds.
  if (!m_inputEnabled || !m_menuReady) return false;
  m_pressedButton = bigButtonAt(touch->getLocation());
  if (!m_pressedButton) return false;
  m_pressedButton->setAnimation(1, "hover_button_font", true);
  return true;
}

void MainMenuScene::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) {
  // Sliding off the button cancels the press for good: m_pressedButton is null from then on, so
  // sliding back does not revive it.
  if (m_pressedButton && bigButtonAt(touch->getLocation()) != m_pressedButton) gxTouchCancelled(touch, event);
}

void MainMenuScene::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) {
  if (m_pressedButton) m_pressedButton->setAnimation(1, "idle_button_font", true);
  m_pressedButton = nullptr;
}

void MainMenuScene::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  spine::GxSpineSkeletonNode* pressed = m_pressedButton;
  // Cleared before anything else happens, so the press is used up once. After a cancelled press it
  // is already null, and the end of the touch does nothing.
  m_pressedButton = nullptr;
  if (!pressed) return;
  if (pressed == m_playButton) {
    onPlayPressed();
  } else {
    onArenaPressed();
  }
  // Keeps a second press out while the leaving animation runs; reopenMenu switches the input on
  // again if no scene follows.
  m_inputEnabled = false;
}

void MainMenuScene::onPlayPressed() {
  PlayerProfile::getInstance()->clearFirstPlayPending(false);
  Group::getInstance()->updateHealing();
  playContinue(m_playButton, &MainMenuScene::startGame);
}

void MainMenuScene::onArenaPressed() { playContinue(m_arenaButton, &MainMenuScene::startArena); }

// Plays the background's leaving animation and calls `then` at its end. Without a background there
// is nothing to wait for, so `then` runs at once.
void MainMenuScene::playContinue(spine::GxSpineSkeletonNode* button, void (MainMenuScene::*then)()) {
  if (button) button->setAnimation(1, "pressed_button_font", true);
  setPauseOverlaySuppressed(true);
  SoundSystem::getInstance()->playSound(kMenuHugeClickSound);
  if (!m_menuSceneNode) {
    (this->*then)();
    return;
  }
  m_menuSceneNode->setMix("pause", "continue", kMenuContinueMixSeconds);
  // The lambda holds a bare this. It runs as an action of a child node, and the destructor's
  // removeAllChildrenWithCleanup(true) stops it with that node.
  m_menuSceneNode->runAction(gx::GxSequence::createWithTwoActions(
      spine::GxSpineActionSetAnimationAndWait::create("continue", m_menuSceneData),
      solvane::LambdaAction::create([this, then] { (this->*then)(); })));
}

void MainMenuScene::startArena() { openArena(); }

// Chooses by what is saved: first the battle in the campaign slot, then the world map for an
// existing user save, and the tutorial when there is neither. The slot is tested first so that an
// unfinished battle wins over the map when both exist.
void MainMenuScene::startGame() {
  PlayerProfile::getInstance()->setGameMode(kMenuCampaignMode);
  if (SaveGames::slotExists(kCampaignSlot)) {
    // A battle that cannot be resumed brings the menu back; it does not fall through to the world
    // map or the tutorial.
    if (!replaceSceneWithFade(LoadingSceneGame::createResume(kCampaignSlot, nullptr, 0), "MainMenuScene")) {
      reopenMenu();
    }
    return;
  }
  if (SaveGames::userSaveExists()) {
    enterWorldMap();
    return;
  }
  if (!startTutorial()) reopenMenu();
}

void MainMenuScene::enterWorldMap() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setGameMode(kMenuCampaignMode);
  const int mode = worldMapModeFor(profile->getWorldMapMode());
  if (!replaceSceneWithFade(createWorldMapScene(mode, nullptr), "MainMenuScene")) reopenMenu();
}

// Returns false when the level is missing or the fade could not start; startGame then reopens the
// menu.
bool MainMenuScene::startTutorial() {
  LevelData::Handle level = LevelData::findLevel(kTutorialLevelId);
  if (!level) {
    gx::engineLog("MainMenuScene: there is no tutorial level %s; the menu stays", kTutorialLevelId);
    return false;
  }
  GameStartParameters::Handle parameters = GameStartParameters::create(level);
  // The parameters have to be complete before createForLocation, because the loading scene makes
  // the battle scene right away.
  parameters->rules = GameRules::load(GameRules::kTutorialRulesFile);
  // The level's text2 supplies the file name: "first.json" would give
  // "data/quests/ingame/first.json".
  parameters->questFile = std::string(kMenuQuestFolder) + level->text2;
  parameters->difficulty = DifficultyData(kTutorialDifficulty, 1);
  return replaceSceneWithFade(LoadingSceneGame::createForLocation(kCampaignSlot, parameters), "MainMenuScene");
}

// Brings the menu back after playContinue when no scene took over: the buttons, the background
// pose, the pause overlay and the input are all reset.
void MainMenuScene::reopenMenu() {
  for (spine::GxSpineSkeletonNode* button : {m_playButton, m_arenaButton}) {
    if (button) button->setAnimation(1, "idle_button_font", true);
  }
  if (m_menuSceneNode) {
    // "continue" moved the logo and the buttons away; "pause" does not key them back.
    m_menuSceneNode->stopAllActions();
    // The order matters: the old tracks go first, then the pose is reset, and "pause" is started
    // last. Clearing the tracks afterwards would remove "pause" as well.
    m_menuSceneNode->clearTracks();
    m_menuSceneNode->setToSetupPose();
    m_menuSceneNode->setAnimation(0, "pause", true);
  }
  setPauseOverlaySuppressed(false);
  m_inputEnabled = true;
  // The input was switched on above without looking at the popups; this call switches it off again
  // if one that dims is open.
  onUiStackChanged();
}

// Turns the menu's input off while a popup dims the background and on again when none does. The
// early returns leave a repeated call without effect, and m_inputBlockHeld pairs each pushed block
// with one pop, here or in the destructor.
void MainMenuScene::onUiStackChanged() {
  const std::vector<util::UiState*>& states = getStates();
  const bool dims = std::any_of(states.begin(), states.end(), [](util::UiState* state) { return state->dimsBackground(); });
  if (dims) {
    // The input can also be off because a big button was pressed; no block is pushed in that case,
    // and m_inputBlockHeld stays false so that none is popped later.
    if (!m_inputEnabled) return;
    if (!m_inputBlockHeld) {
      Utility::pushInputBlock();
      m_inputBlockHeld = true;
    }
    m_inputEnabled = false;
  } else {
    if (m_inputEnabled) return;
    if (m_inputBlockHeld) {
      Utility::popInputBlock();
      m_inputBlockHeld = false;
    }
    m_inputEnabled = true;
  }
}

void MainMenuScene::onBackKeyWithoutState() { gx::GxDirector::sharedDirector()->end(); }

void MainMenuScene::scheduleStartupPopups() {
  if (m_startupAction || m_startupStarted) return;
  m_startupAction = gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kMenuStartupDelaySeconds),
                                                        solvane::LambdaAction::create([this] { showStartupPopups(); }));
  // Holds the action for cancelStartupPopups, whose stopAction needs a pointer that is still
  // valid.
  m_startupAction->retain();
  runAction(m_startupAction);
}

void MainMenuScene::cancelStartupPopups() {
  if (!m_startupAction) return;
  stopAction(m_startupAction);
  // The null pointer also lets the check in scheduleStartupPopups pass the next time the menu is
  // entered.
  GX_SAFE_RELEASE_NULL(m_startupAction);
}

// Called by the delayed action. It starts the game network if no menu did so before, then goes
// through the popups that may be due, each under its own condition, and finally opens the big
// buttons for presses.
void MainMenuScene::showStartupPopups() {
  // The action that makes this call is at its end, so the reference is given up and
  // cancelStartupPopups finds nothing left to stop.
  GX_SAFE_RELEASE_NULL(m_startupAction);
  m_startupStarted = true;
  if (!g_socialGamingStarted) {
    g_socialGamingStarted = true;
    // Login screens may follow from here; onLoginAnswered lifts the suppression after either
    // answer.
    setPauseOverlaySuppressed(true);
    zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
    // A battle started without the menu may have brought the network up already.
    if (!network->isInitialized()) {
      // Set before initialize, so that the manager knows its backend when it starts.
      network->setItemData(kMenuSocialGamingModule, kMenuSocialGamingBackend);
      network->initialize();
      initAchievements();
    }
    VorrakCloudManager::getInstance();
    // The buttons need not wait for the first login answer to show.
    updateSocialButtons();
  }
  if (m_origin == kOriginRestoreSaveGame) {
    if (QuestionPopup* notice = createMenuNotice("T_CLOUD_SAVEGAMES_UPDATED")) pushState(notice);
  }
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Keeps the cloud reminder out of a round that already asks the first-use question. Once that
  // question has been answered, the flag stays false and later rounds may show the reminder.
  bool firstUseShown = false;
  if (!profile->isCloudFirstStartAnswered() && isCloudSyncSupported()) {
    showFirstUseCloudSavePopup();
    firstUseShown = true;
  }
  showAnalyticsDisclaimerIfDue();
  DailyRewards* daily = DailyRewards::getInstance();
  if (daily->isRewardAvailable()) {
    if (DailyRewardPopup* popup = DailyRewardPopup::create(daily->getNextRewardDay())) addState(popup, true);
  }
  if (isSonyDevice() && !profile->isDeviceRewardGranted()) {
    if (XperiaRewardPopup* popup = XperiaRewardPopup::create()) addState(popup, true);
  }
  if (profile->isShowChangelog()) {
    showChangelog();
    // Saved with the profile's next save.
    profile->setShowChangelog(false);
  }
  if (!firstUseShown && isCloudSyncSupported()) {
    if (CloudSyncPopup* popup = CloudSyncPopup::createReminderPopup(m_origin)) addState(popup, true);
  }
  // From here on the big buttons take touches, unless a dimming popup opened above still holds
  // m_inputEnabled off.
  m_menuReady = true;
}

void MainMenuScene::showAnalyticsDisclaimerIfDue() {
  if (PlayerProfile::getInstance()->isAnalyticsPopupDue()) showAnalyticsDisclaimer();
}

void MainMenuScene::showAnalyticsDisclaimer() {
  const std::string text =
      std::string(getLocalizedText("T_GOOGLE_ANALYTICS_TITLE")) + "\n" + getLocalizedText("T_GOOGLE_ANALYTICS_TEXT");
  // The answers capture a bare this; the popup is put on this menu's own stack.
  QuestionPopup* popup = QuestionPopup::create(
      text, [this] { onAnalyticsAccepted(); }, [this] { onAnalyticsDeclined(); });
  if (popup) addState(popup, true);
}

void MainMenuScene::onAnalyticsAccepted() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setAnalyticsAccepted(true);
  profile->save();
  // configure takes no argument, so the new answer has to be in the profile before this call.
  GameAnalytics::configure();
}

void MainMenuScene::onAnalyticsDeclined() {
  // The profile asks again after its interval, or at the next start-up with an interval of 0.
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setAnalyticsAccepted(false);
  profile->save();
  GameAnalytics::configure();
}

void MainMenuScene::showChangelog() {
  std::vector<std::string> texts;
  for (int n = 1; n <= kMenuChangelogCount; ++n) {
    char key[32];
    // Yields the keys T_CHANGELOG_01 to T_CHANGELOG_13. The longest needs 15 bytes with its end
    // mark, so 32 is ample, and snprintf would cut rather than overrun.
    std::snprintf(key, sizeof key, "T_CHANGELOG_%02d", n);
    texts.emplace_back(getLocalizedText(key));
  }
  if (TextItemListPopup* popup = TextItemListPopup::create(texts, getLocalizedText("T_CHANGELOG_HEADER"))) {
    addState(popup, true);
  }
}

// Both answers record that the question was answered, so showStartupPopups goes on asking in later
// rounds until one of them is given.
void MainMenuScene::showFirstUseCloudSavePopup() {
  QuestionPopup* popup = QuestionPopup::create(
      getLocalizedText("T_CLOUD_FIRST_START"),
      [this] {
        PlayerProfile::getInstance()->setCloudFirstStartAnswered(true);
        if (CloudSyncPopup* cloud = CloudSyncPopup::createFirstUsePopup()) pushState(cloud);
        if (QuestionPopup* hint = createMenuNotice("T_CLOUD_LOADING_SCREEN_HINT_MANUALSAVE_02")) addState(hint, false);
      },
      [] {
        // Cloud saving is offered through its reminder; declining switches that off.
        PlayerProfile* profile = PlayerProfile::getInstance();
        profile->setCloudReminder(false);
        profile->setCloudFirstStartAnswered(true);
      });
  if (popup) addState(popup, true);
}

void MainMenuScene::onLogin(const std::string& moduleId, zqutil::SocialGamingPlayer* player) { onLoginAnswered(); }

void MainMenuScene::onLoginFailed(const std::string& moduleId) { onLoginAnswered(); }

// Success and failure are treated alike: the buttons follow the new state of the connection, and
// the pause overlay is allowed again 0.1 seconds later.
void MainMenuScene::onLoginAnswered() {
  updateSocialButtons();
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kMenuLoginSettleSeconds),
                                                 solvane::LambdaAction::create([] { setPauseOverlaySuppressed(false); })));
}

void MainMenuScene::onLogout(const std::string& moduleId) { updateSocialButtons(); }

void MainMenuScene::handleEvent(const Message& message) {
  if (message.getType() != kMsgAppForeground) return;
  DailyRewards* daily = DailyRewards::getInstance();
  // A reward can have become due while the app was in the background. It is offered only when no
  // popup is open, so a daily popup still on screen does not get a second one on top.
  if (!daily->isRewardAvailable() || !getStates().empty()) return;
  if (DailyRewardPopup* popup = DailyRewardPopup::create(daily->getNextRewardDay())) addState(popup, true);
}

void MainMenuScene::openLink(const char* feature, const char* fallback) {
  std::string url = zqutil::Configuration::getInstance()->getFeatureValue(feature, "url");
  if (url.empty()) url = fallback;
  zqutil::Framework::openURL(url);
}

void MainMenuScene::onFacebook(MenuButton* button) {
  // The small buttons do not pass through gxTouchBegan, so the state of the menu's input has to be
  // tested in the handler itself.
  if (m_inputEnabled) openLink("config.key.facebook", kMenuDefaultFacebookUrl);
}

void MainMenuScene::onYoutube(MenuButton* button) {
  if (m_inputEnabled) openLink("config.key.youtube", kMenuDefaultYoutubeUrl);
}

void MainMenuScene::onInstagram(MenuButton* button) {
  if (m_inputEnabled) openLink("config.key.instagram", kMenuDefaultInstagramUrl);
}

void MainMenuScene::onNewsletter(MenuButton* button) { openNewsPage(); }

void MainMenuScene::onLeaderboards(MenuButton* button) {
  setPauseOverlaySuppressed(true);
  zqutil::SocialGamingManager* manager = zqutil::SocialGamingManager::getInstance();
  // The same test as in updateSocialButtons. If the connection was lost since the buttons were
  // last updated, the press starts a login instead, and its answer updates them.
  if (manager->isInitialized() && manager->getConnector("")) {
    manager->showLeaderboard("", 1, 4, "");
  } else {
    manager->login("");
  }
}

void MainMenuScene::onAchievements(MenuButton* button) {
  setPauseOverlaySuppressed(true);
  zqutil::SocialGamingManager* manager = zqutil::SocialGamingManager::getInstance();
  if (manager->isInitialized() && manager->getConnector("")) {
    manager->showAchievements("");
  } else {
    manager->login("");
  }
}

void MainMenuScene::onReplay(MenuButton* button) {
  if (!m_inputEnabled) return;
  if (CutsceneReplayPanel* panel = CutsceneReplayPanel::create()) pushState(panel);
}

void MainMenuScene::onOptions(MenuButton* button) {
  if (!m_inputEnabled) return;
  if (PausePopup* popup = PausePopup::createForMainMenu(this)) pushState(popup);
}

void MainMenuScene::onPurchase(MenuButton* button) {
  ShopScene* shop = ShopScene::create();
  if (!shop) {
    gx::engineLog("MainMenuScene: the shop could not be made");
    return;
  }
  // Pushed, not replaced: the menu stays below the shop and gets onEnter again when the shop is
  // popped.
  gx::GxDirector::sharedDirector()->pushScene(gx::GxTransitionFade::create(kMenuFadeSeconds, shop));
}

}  // namespace vorrak
