#include "scenes/MainMenuScene.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "base/GxLog.h"
#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "battle/GameStartParameters.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/SaveGames.h"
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
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/LibraryDelegate.h"
#include "shop/ShopScene.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/MenuMusicComponent.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ButtonFactories.h"
#include "ui/CutsceneReplayPanel.h"
#include "ui/DailyRewards.h"
#include "ui/MenuButton.h"
#include "ui/PauseOverlaySwitch.h"
#include "ui/PausePopup.h"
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
constexpr float kMenuSceneScale = 0.5f;
constexpr float kMenuBadgeScale = 2.0f;
// Windows narrower than this (width to height) get closer small buttons.
constexpr float kMenuNarrowRatio = 1.4f;
constexpr int32_t kMenuCampaignMode = 2;
constexpr int32_t kMenuTutorialDifficulty = 30;
// Where the social links go when the configuration names no address.
constexpr const char* kMenuDefaultFacebookUrl = "https://www.facebook.com/";
constexpr const char* kMenuDefaultYoutubeUrl = "https://www.youtube.com/";
constexpr const char* kMenuDefaultInstagramUrl = "https://www.instagram.com/";

void dispatchMenuMessage(int type) {
  const Message message(type, 0, 0);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

spine::GxSpineSkeletonData* keepSkeletonData(const char* file) {
  spine::GxSpineSkeletonData* data = ResourceManager::getInstance()->getSkeletonData(file);
  if (data) data->retain();
  return data;
}

}  // namespace

MainMenuScene* MainMenuScene::create() {
  auto* menu = new MainMenuScene();
  return gx::gxCreated(menu, menu->init());
}

gx::GxScene* MainMenuScene::scene() { return sceneWithLayer(create()); }

gx::GxScene* MainMenuScene::sceneWithLayer(MainMenuScene* menu) {
  if (!menu) return nullptr;
  gx::GxScene* scene = gx::GxScene::create();
  if (scene) scene->addChild(menu);
  return scene;
}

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
  removeAllChildrenWithCleanup(true);
  for (MenuButton* button : m_leftButtons) button->release();
  for (MenuButton* button : m_rightButtons) button->release();
  for (gx::GxObject* object : std::initializer_list<gx::GxObject*>{
           m_menuSceneData, m_logoData, m_playButtonData, m_arenaButtonData, m_menuSceneNode, m_playButton,
           m_arenaButton, m_logo, m_arenaNewBadge, m_playNewBadge, m_startupAction}) {
    if (object) object->release();
  }
  if (m_inputBlockHeld) Utility::popInputBlock();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

bool MainMenuScene::init() {
  if (!util::UiStack::init()) return false;
  // The arena's screens lead back here and on to the party selection.
  ArenaSelectionLayer::setMainMenuCreator([] { return MainMenuScene::scene(); });
  ArenaSelectionLayer::setGroupSelectionCreator(
      [](SceneCreator back, SceneCreator next) { return createGroupSelectionScene(std::move(back), std::move(next)); });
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

  if (DailyRewards::getInstance()->isRewardAvailable()) {
    LibraryDelegate::getInstance()->requestRewardedInterstitial(LibraryDelegate::kDoubleDailyModule);
  }
  return true;
}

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
  auto make = [this](const char* frame, void (MainMenuScene::*action)(MenuButton*)) -> MenuButton* {
    MenuButton* button =
        createInfoButton(frame, nullptr, nullptr, this, static_cast<MenuButton::Selector>(action), 0);
    if (button) button->retain();
    return button;
  };
  const std::vector<MenuButton*> left = {
      make("menu_but_fb", &MainMenuScene::onFacebook),
      make("menu_but_youtube", &MainMenuScene::onYoutube),
      make("menu_but_instagram", &MainMenuScene::onInstagram),
      make("menu_but_newsletter", &MainMenuScene::onNewsletter),
  };
  m_leaderboardsButton = make("menu_but_leaderboards", &MainMenuScene::onLeaderboards);
  m_achievementsButton = make("menu_but_achievements", &MainMenuScene::onAchievements);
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
  updateSocialButtons();
}

void MainMenuScene::layoutButtons() { layoutButtons(gx::GxDirector::sharedDirector()->getWinSize()); }

void MainMenuScene::layoutButtons(const gx::GxSize& window) {
  const bool narrow = window.height > 0 && window.width / window.height < kMenuNarrowRatio;
  const float margin = narrow ? 7.0f : 10.0f;
  const float factor = narrow ? 0.8f : 1.0f;
  float maxHeight = 0;
  for (const std::vector<MenuButton*>* row : {&m_leftButtons, &m_rightButtons}) {
    for (MenuButton* button : *row) maxHeight = std::max(maxHeight, button->getContentSize().height);
  }
  const float y = margin + maxHeight / 2;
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
  if (!profile->isMainMenuReached()) {
    profile->setMainMenuReached(true);
    profile->save();
  }
  if (m_menuSceneNode) m_menuSceneNode->setAnimation(0, "pause", true);
  gx::GxTouchDispatcher* touches = gx::GxDirector::sharedDirector()->getTouchDispatcher();
  touches->addTargetedDelegate(this, 0, true);
  touches->setMultiTouchEnabled(false);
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
  setPauseOverlaySuppressed(false);
  util::UiStack::onExit();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  cancelStartupPopups();
  if (zqutil::SocialGamingManager::hasInstance()) zqutil::SocialGamingManager::getInstance()->removeDelegate(this, "");
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

spine::GxSpineSkeletonNode* MainMenuScene::bigButtonAt(const gx::GxPoint& point) {
  for (spine::GxSpineSkeletonNode* button : {m_playButton, m_arenaButton}) {
    if (!button || !button->isVisible() || !button->getParent()) continue;
    if (button->containsPoint(button->getParent()->convertToNodeSpace(point))) return button;
  }
  return nullptr;
}

bool MainMenuScene::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!m_inputEnabled || !m_menuReady) return false;
  m_pressedButton = bigButtonAt(touch->getLocation());
  if (!m_pressedButton) return false;
  m_pressedButton->setAnimation(1, "hover_button_font", true);
  return true;
}

void MainMenuScene::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) {
  if (m_pressedButton && bigButtonAt(touch->getLocation()) != m_pressedButton) gxTouchCancelled(touch, event);
}

void MainMenuScene::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) {
  if (m_pressedButton) m_pressedButton->setAnimation(1, "idle_button_font", true);
  m_pressedButton = nullptr;
}

void MainMenuScene::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  spine::GxSpineSkeletonNode* pressed = m_pressedButton;
  m_pressedButton = nullptr;
  if (!pressed) return;
  if (pressed == m_playButton) {
    onPlayPressed();
  } else {
    onArenaPressed();
  }
  m_inputEnabled = false;
}

void MainMenuScene::onPlayPressed() {
  PlayerProfile::getInstance()->clearFirstPlayPending(false);
  Group::getInstance()->updateHealing();
  playContinue(m_playButton, &MainMenuScene::startGame);
}

void MainMenuScene::onArenaPressed() { playContinue(m_arenaButton, &MainMenuScene::startArena); }

void MainMenuScene::playContinue(spine::GxSpineSkeletonNode* button, void (MainMenuScene::*then)()) {
  if (button) button->setAnimation(1, "pressed_button_font", true);
  setPauseOverlaySuppressed(true);
  SoundSystem::getInstance()->playSound(kMenuHugeClickSound);
  if (!m_menuSceneNode) {
    (this->*then)();
    return;
  }
  m_menuSceneNode->setMix("pause", "continue", kMenuContinueMixSeconds);
  m_menuSceneNode->runAction(gx::GxSequence::createWithTwoActions(
      spine::GxSpineActionSetAnimationAndWait::create("continue", m_menuSceneData),
      solvane::LambdaAction::create([this, then] { (this->*then)(); })));
}

void MainMenuScene::startArena() { openArena(); }

void MainMenuScene::startGame() {
  PlayerProfile::getInstance()->setGameMode(kMenuCampaignMode);
  if (SaveGames::slotExists(kCampaignSlot)) {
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

bool MainMenuScene::startTutorial() {
  LevelData::Handle level = LevelData::findLevel(kTutorialLevelId);
  if (!level) {
    gx::engineLog("MainMenuScene: there is no tutorial level %s; the menu stays", kTutorialLevelId);
    return false;
  }
  GameStartParameters::Handle parameters = GameStartParameters::create(level);
  parameters->rules = GameRules::load(GameRules::kTutorialRulesFile);
  parameters->questFile = std::string(kMenuQuestFolder) + level->text2;
  parameters->difficulty = DifficultyData(kMenuTutorialDifficulty, 1);
  return replaceSceneWithFade(LoadingSceneGame::createForLocation(kCampaignSlot, parameters), "MainMenuScene");
}

void MainMenuScene::reopenMenu() {
  for (spine::GxSpineSkeletonNode* button : {m_playButton, m_arenaButton}) {
    if (button) button->setAnimation(1, "idle_button_font", true);
  }
  if (m_menuSceneNode) {
    // "continue" moved the logo and the buttons away; "pause" does not key them back.
    m_menuSceneNode->stopAllActions();
    m_menuSceneNode->clearTracks();
    m_menuSceneNode->setToSetupPose();
    m_menuSceneNode->setAnimation(0, "pause", true);
  }
  setPauseOverlaySuppressed(false);
  m_inputEnabled = true;
  onUiStackChanged();
}

void MainMenuScene::onUiStackChanged() {
  const std::vector<util::UiState*>& states = getStates();
  const bool dims = std::any_of(states.begin(), states.end(), [](util::UiState* state) { return state->dimsBackground(); });
  if (dims) {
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
  m_startupAction->retain();
  runAction(m_startupAction);
}

void MainMenuScene::cancelStartupPopups() {
  if (!m_startupAction) return;
  stopAction(m_startupAction);
  GX_SAFE_RELEASE_NULL(m_startupAction);
}

void MainMenuScene::showStartupPopups() {
  GX_SAFE_RELEASE_NULL(m_startupAction);
  m_startupStarted = true;
  m_menuReady = true;
}

void MainMenuScene::onLogin(const std::string& moduleId, zqutil::SocialGamingPlayer* player) { updateSocialButtons(); }

void MainMenuScene::onLoginFailed(const std::string& moduleId) { updateSocialButtons(); }

void MainMenuScene::onLogout(const std::string& moduleId) { updateSocialButtons(); }

void MainMenuScene::handleEvent(const Message& message) {}

void MainMenuScene::openLink(const char* feature, const char* fallback) {
  std::string url = zqutil::Configuration::getInstance()->getFeatureValue(feature, "url");
  if (url.empty()) url = fallback;
  zqutil::Framework::openURL(url);
}

void MainMenuScene::onFacebook(MenuButton* button) {
  if (m_inputEnabled) openLink("config.key.facebook", kMenuDefaultFacebookUrl);
}

void MainMenuScene::onYoutube(MenuButton* button) {
  if (m_inputEnabled) openLink("config.key.youtube", kMenuDefaultYoutubeUrl);
}

void MainMenuScene::onInstagram(MenuButton* button) {
  if (m_inputEnabled) openLink("config.key.instagram", kMenuDefaultInstagramUrl);
}

void MainMenuScene::onNewsletter(MenuButton* button) { zqutil::Framework::showNewsPage(nullptr, "", ""); }

void MainMenuScene::onLeaderboards(MenuButton* button) {
  setPauseOverlaySuppressed(true);
  zqutil::SocialGamingManager* manager = zqutil::SocialGamingManager::getInstance();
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
  gx::GxDirector::sharedDirector()->pushScene(gx::GxTransitionFade::create(kMenuFadeSeconds, shop));
}

}  // namespace vorrak
