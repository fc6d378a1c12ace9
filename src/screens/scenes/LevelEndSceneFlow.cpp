// The level end's steps:
//  0 set up, waiting 0.5 s          1 result animation over the battle   2 rewards computed
//  4 defeat panel dropping          5 defeat panel shown                 6 defeat panel rising
//  7 battle released                8 caches purged                      9 textures loading
// 10 reward panel built            11 reward panel dropping             12 next reward step
// 13 a reward step animates        14 lines done                        15 arena reward box
// 16 finished: continue or replay
#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "battle/ArenaHandler.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/services/dialog/DialogManager.h"
#include "data/UnitData.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/MoneyBox.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "party/AchievementTriggers.h"
#include "party/Group.h"
#include "scenes/LevelEndBackground.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LevelEndXpBar.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/UiSound.h"
#include "services/AnalyticsSubjects.h"
#include "services/GameAnalytics.h"
#include "shop/ArenaRewardBox.h"
#include "shop/ShopPopup.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sound/SoundFadeAction.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ButtonFactories.h"
#include "ui/MenuButtonCosts.h"
#include "ui/PauseMenuServices.h"
#include "ui/UiStack.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Runs the screen after a battle as a step machine. init() builds the nodes and schedules
// beginTransition(), after which control passes between update(), which does the work of the
// waiting steps, and timed actions that set the next step when an animation ends. A tap in onTap()
// cancels such a timer and does its work at once, so each animation has one way on at a time. The
// battle stays retained under this screen so that a revive can return to it, and is released once
// that choice has passed. Rewards are granted before results are saved, and m_resultsSaved keeps
// the saving to once.
constexpr float kLevelEndFadeSeconds = 1.0f;
constexpr float kResultFadeSeconds = 4.5f;
constexpr float kResultStartScale = 0.35f;
constexpr float kResultPanelScale = 0.2f;
constexpr int kLevelEndTouchPriority = 100;
constexpr const char* kTimeOfNeedUnit = "27828bdc-386b-4e56-b274-ca11c269a163";
constexpr const char* kLostMusic = "bgm/misc/bgm_rewscreen_lost";
constexpr const char* kWonMusic = "bgm/misc/bgm_rewscreen_won";

// The function-local static is built on first use, so a creator can be set before any level end
// exists. While it is empty, onRewardUiDisappeared() makes an ArenaRewardBox itself.
LevelEndScene::ArenaRewardBoxCreator& arenaRewardBoxCreator() {
  static LevelEndScene::ArenaRewardBoxCreator creator;
  return creator;
}

/// The battle as the analytics see it.
class LevelEndAnalyticsBattle : public IAnalyticsBattle, public IAnalyticsArena {
 public:
  // Keeps a plain pointer without retaining the battle, so the object must not outlive it. init()
  // uses one on the stack for a single call.
  explicit LevelEndAnalyticsBattle(GameScene* scene) : m_scene(scene) {}
  const LevelData* getLocationData() const override { return m_scene->getLevelData(); }
  const IAnalyticsArena* getArenaHandler() const override { return m_scene->getArenaHandler() ? this : nullptr; }
  // Reads through the arena handler without a check, so it may be asked only after
  // getArenaHandler() has returned non-null.
  int getWaveNumber() const override { return m_scene->getArenaHandler()->getWaveNumber(); }

 private:
  GameScene* m_scene;
};

gx::GxFiniteTimeAction* callBack(std::function<void()> work) { return solvane::LambdaAction::create(std::move(work)); }

// Takes 1.1 seconds in all, 0.4 of waiting and 0.7 of falling, which fits inside the 1.8 seconds
// the callers wait before the next step. The sound name is captured as a bare pointer, so it must
// outlive the action; the callers pass string literals.
gx::GxFiniteTimeAction* dropFromAbove(const gx::GxPoint& place, const char* sound) {
  return gx::GxSequence::create(gx::GxDelayTime::create(0.4f), callBack([sound] { playUiSound(sound); }),
                                gx::GxEaseBounceOut::create(gx::GxMoveTo::create(0.7f, place)), nullptr);
}

}  // namespace

LevelEndTransitionScene* LevelEndTransitionScene::create(LevelEndScene* scene) {
  auto* transition = new LevelEndTransitionScene();
  // A null scene is refused before initWithDuration() sees it. Either failure deletes the
  // half-made transition here, because it has not been autoreleased yet.
  if (!scene || !transition->initWithDuration(0, scene)) {
    delete transition;
    return nullptr;
  }
  transition->m_isInSceneOnTop = true;
  return gx::gxAutorelease(transition);
}

void LevelEndTransitionScene::onEnter() {
  gx::GxTransitionScene::onEnter();
  // The level end takes taps while the battle still shows under it.
  if (gx::GxTouchDispatcher* touch = gx::GxDirector::sharedDirector()->getTouchDispatcher()) {
    touch->setDispatchEvents(true);
  }
}

void LevelEndTransitionScene::cleanup() {
  // Two ways lead here: after handOver() the battle must survive for a revive, and without it
  // nothing else would clean up either scene.
  if (m_handedOver) {
    // The battle lives on under the level end until step 7.
    m_isSendCleanupToScene = false;
    gx::GxTransitionScene::cleanup();
    return;
  }
  // Taken off the stage before the level end had it (the director's end): the battle and the
  // level end go with it, or the level end and this transition would hold each other, and the
  // battle with its HUD and music on the event bus, into the next run.
  m_isSendCleanupToScene = true;
  gx::GxTransitionScene::cleanup();
  // onExit() takes the level end off the touch dispatcher, then cleanup() makes it release its
  // hold on this transition, which breaks the circle between the two.
  getInScene()->onExit();
  getInScene()->cleanup();
}

void LevelEndTransitionScene::handOver() {
  // Set before finish(), because cleanup() reads the flag to decide whether the battle is kept.
  m_handedOver = true;
  finish();
}

LevelEndScene* LevelEndScene::create(GameScene* gameScene, Player* player, int mode) {
  auto* scene = new LevelEndScene();
  scene->m_mode = mode;
  scene->m_gameScene = gameScene;
  // Retained before init() can fail, since the destructor releases m_gameScene in every case. The
  // delete below therefore keeps the count balanced.
  if (gameScene) gameScene->retain();
  scene->m_player = player;
  // init() reads the mode and the battle, so both are set above. Without a battle it is not called
  // at all and the caller gets null.
  if (!gameScene || !scene->init()) {
    delete scene;
    return nullptr;
  }
  return gx::gxAutorelease(scene);
}

void LevelEndScene::setArenaRewardBoxCreator(ArenaRewardBoxCreator creator) {
  arenaRewardBoxCreator() = std::move(creator);
}

LevelEndScene::~LevelEndScene() {
  // The children go first, while the members they may refer to still exist. The releases below
  // then give up the scene's own holds on the same nodes.
  removeAllChildrenWithCleanup(true);
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_music) m_music->stop();
  GX_SAFE_RELEASE(m_music);
  GX_SAFE_RELEASE(m_gameScene);
  GX_SAFE_RELEASE(m_transition);
  GX_SAFE_RELEASE(m_mainLayer);
  GX_SAFE_RELEASE(m_uiStack);
  GX_SAFE_RELEASE(m_levelEndBackground);
  GX_SAFE_RELEASE(m_moneyBox);
  GX_SAFE_RELEASE(m_resultAnimation);
  GX_SAFE_RELEASE(m_panelRoot);
  GX_SAFE_RELEASE(m_panelFrame);
  GX_SAFE_RELEASE(m_surrenderButton);
  GX_SAFE_RELEASE(m_reviveButton);
  GX_SAFE_RELEASE(m_continueButton);
  GX_SAFE_RELEASE(m_replayButton);
  GX_SAFE_RELEASE(m_currentEffect);
}

const LevelData* LevelEndScene::getLevel() const {
  // The start parameters come first because they outlast the battle, which is gone after step 7.
  // Null is possible when neither has a level, so callers check the result.
  return m_startParameters && m_startParameters->level ? m_startParameters->level.get()
         : m_gameScene                                 ? m_gameScene->getLevelData()
                                                       : nullptr;
}

bool LevelEndScene::init() {
  if (!LoadingScene::init()) return false;
  LevelEndAnalyticsBattle analyticsBattle(m_gameScene);
  GameAnalytics::logMapFinished(m_gameScene->getLevelData(), m_mode);
  GameAnalytics::logArenaLevelEnd(&analyticsBattle);
  m_gameScene->setLevelEndShown(true);
  // Taken while the battle still exists; getLevel() and onReplayPressed() depend on this copy
  // after releaseGameScene().
  m_startParameters = m_gameScene->createGameStartParameters();

  const bool lost = m_mode != 0;
  // Loaded here, half a second or more before beginTransition() asks the same "music" pool for a
  // player of the same track.
  if (zqutil::SoundEngine* sound = zqutil::SoundEngine::existingInstance()) sound->loadSound("music", lost ? kLostMusic : kWonMusic);

  // Only the list is filled here. The textures are loaded at step 9, after the battle is released
  // and the caches are purged.
  m_texturePreloads = getBattleSheets();
  addPreloadSheets(m_texturePreloads, getRewardSheets());

  const gx::GxRect visible = Utility::getVisibleRect();
  const gx::GxRect withoutBanner = Utility::getVisibleRectWithoutBanner();
  // Shrinks the layer by the share of height a banner takes: with 320 points visible and 288 left
  // above or below the banner, the scale is 0.9. A zero height gives 1 instead of a division by
  // zero.
  m_layerScale = visible.size.height > 0 ? withoutBanner.size.height / visible.size.height : 1;
  m_mainLayer = gx::GxNode::create();
  m_mainLayer->retain();
  // The layer's origin lies on the horizontal middle, so x = 0 means centred for its children. The
  // result positions use that, and the panel root is shifted left by half its width.
  m_mainLayer->setPosition(gx::GxPoint(withoutBanner.getMidX(), 0));
  m_mainLayer->setScale(m_layerScale);
  addChild(m_mainLayer, 1);

  m_levelEndBackground =
      LevelEndBackground::create(lost ? gx::gxColor4B{64, 24, 24, 0} : gx::gxColor4B{24, 24, 64, 0}, visible.size);
  if (m_levelEndBackground) {
    m_levelEndBackground->retain();
    // Starts fully transparent so that the battle stays visible; beginTransition() fades it to
    // 255, or a tap sets that at once.
    m_levelEndBackground->setOpacity(0);
    m_levelEndBackground->setPosition(gx::GxPoint(0, 0));
    addChild(m_levelEndBackground, 0);
  }

  m_moneyBox = MoneyBox::create(PlayerProfile::getInstance()->getInventory(), MoneyBox::kWithEarnPart);
  if (m_moneyBox) {
    m_moneyBox->retain();
    m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_moneyBox->setPosition(gx::GxPoint(withoutBanner.getMidX(), withoutBanner.getMaxY()));
    m_moneyBox->setPlusDisabled(true);
    m_moneyBox->setAdHidden(true);
    addChild(m_moneyBox, 4);
  }

  m_rewardPanelRect = gx::GxRect((withoutBanner.size.width - 300) / 2, 20, 300, 215);
  // Where the banner comes to rest, 5 points under the panel's top edge: 20 + 215 - 5 = 230.
  m_rewardPanelPosition = gx::GxPoint(0, m_rewardPanelRect.getMaxY() - 5);
  m_resultStartPosition = gx::GxPoint(0, 0.4f * visible.size.height);

  const char* textKey = lost ? "T_GAME_LEVELEND_FAILED" : "T_GAME_LEVELEND_SUCCESS";
  const char* skeleton =
      lost ? "objects/defeat_animation/defeat_animation.json" : "objects/victory_animation/victory_animation.json";
  spine::GxSpineSkeletonData* data = ResourceManager::getInstance()->getSkeletonData(skeleton);
  m_resultAnimation = data ? spine::GxSpineSkeletonNode::create(data) : nullptr;
  // A missing skeleton is logged and not fatal. m_resultAnimation then stays null, which is why
  // later code checks it before use.
  if (!m_resultAnimation) {
    gx::engineLog("LevelEndScene: no result animation %s", skeleton);
  } else {
    m_resultAnimation->retain();
    m_resultAnimation->setPosition(m_resultStartPosition);
    m_resultAnimation->setScale(kResultStartScale);
    gx::GxLabelTTF* text =
        gx::GxLabelTTF::create(getLocalizedText(textKey), getFontForStyle(3), static_cast<float>(getFontSize(26)));
    text->setColor(lost ? getTextColor(3) : gx::gxColor3B{255, 255, 255});
    text->setCascadeColorEnabled(true);
    text->setCascadeOpacityEnabled(true);
    const gx::GxSize size = text->getContentSize();
    // Takes the smaller ratio so that the text fits 400 by 75 without distortion. A text of 500 by
    // 50 gives 0.8 and 1.5, so it is scaled by 0.8. Smaller texts are enlarged the same way, and
    // an empty size is left alone to avoid dividing by zero.
    if (size.width > 0 && size.height > 0) text->setScale(std::min(400 / size.width, 75 / size.height));
    m_resultAnimation->attachNodeToSlot("ATTACH_TEXT", text, 0);
    m_resultAnimation->setVisible(false);
    // Without this clip the duration stays 0, and the background fade in beginTransition() starts
    // with no delay.
    if (const skeletal::Clip* clip = data->findAnimation("stand_idle")) m_resultAnimDuration = clip->duration();
    m_mainLayer->addChild(m_resultAnimation, 5);
  }

  m_uiStack = util::UiStack::create();
  m_uiStack->retain();
  // The highest z of the scene's own children here, so popups pushed on the stack cover the money
  // box at 4 and the panels in the main layer at 1.
  addChild(m_uiStack, 8);

  // Counts the units with this one id over all players of the battle, not just m_player, and
  // passes the number on even when it is 0.
  int timeOfNeed = 0;
  for (Player* battlePlayer : m_gameScene->getPlayers()) {
    for (Unit* unit : battlePlayer->getUnitList()) {
      if (unit && unit->getUnitData() && unit->getUnitData()->id == kTimeOfNeedUnit) ++timeOfNeed;
    }
  }
  onLevelEndSurvivors(timeOfNeed);

  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgAppBackground, 0);
  bus->addReceiver(this, kMsgCurrencyChanged, 0);
  // Interval 0, no repeat and a delay of 0.5 make this a single call half a second later. Until
  // then the step stays 0, for which neither onTap() nor update() has a case.
  schedule(static_cast<gx::SEL_SCHEDULE>(&LevelEndScene::beginTransition), 0, 0, 0.5f);
  // Posted last, so receivers meet a scene whose nodes and subscriptions are complete.
  bus->post(new Message(kMsgLevelEndSceneStarts));
  return true;
}

// From here the scene and its transition hold each other. The circle is broken by
// onResultAnimationDone() in the normal course, or by cleanup() when the screen ends earlier.
gx::GxScene* LevelEndScene::createTransition() {
  GX_SAFE_RELEASE_NULL(m_transition);
  m_transition = LevelEndTransitionScene::create(this);
  if (m_transition) m_transition->retain();
  return m_transition;
}

void LevelEndScene::onEnter() {
  LoadingScene::onEnter();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kLevelEndTouchPriority, true);
}

void LevelEndScene::onExit() {
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  LoadingScene::onExit();
}

void LevelEndScene::cleanup() {
  // The transition holds this scene; a level end cleaned up while it still shows lets go of it.
  GX_SAFE_RELEASE_NULL(m_transition);
  LoadingScene::cleanup();
}

void LevelEndScene::beginTransition(float) {
  unschedule(static_cast<gx::SEL_SCHEDULE>(&LevelEndScene::beginTransition));
  if (m_resultAnimation) {
    m_resultAnimation->setAnimation("stand_idle", false);
    m_resultAnimation->setVisible(true);
  }
  if (m_levelEndBackground) {
    // Times the fade to end with the animation: a clip of 6 seconds waits 1.5 and then fades for
    // 4.5. A clip shorter than 4.5 seconds does not wait, and the fade then outlasts it. The
    // callback sits on the background's own actions, so a tap has to stop those to keep it from
    // running twice.
    m_levelEndBackground->runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(std::max(0.0f, m_resultAnimDuration - kResultFadeSeconds)),
        gx::GxFadeTo::create(kResultFadeSeconds, 255), callBack([this] { onResultAnimationDone(); }), nullptr));
  } else {
    // Without a background the scene carries the timer itself, always 4.5 seconds whatever the
    // clip's length.
    runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kResultFadeSeconds),
                                                   callBack([this] { onResultAnimationDone(); })));
  }
  const bool lost = m_mode != 0;
  m_music = zqutil::SoundEngine::existingInstance()
                ? zqutil::SoundEngine::existingInstance()->createPlayer("music", lost ? kLostMusic : kWonMusic)
                : nullptr;
  playUiSound(lost ? "menu/sfx_rewscreen_animation_lose" : "menu/sfx_rewscreen_animation_win");
  if (m_music) {
    m_music->setLooping(true);
    m_music->retain();
    // Runs on the scene, not on the player, so anything that stops the scene's actions in the
    // first 2 seconds also drops the fade-in.
    runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(2.0f),
                                                   SoundFadeAction::createFadeIn(m_music, true, 0.1f)));
  }
  GameEventDispatcher::getInstance()->post(new Message(kMsgLevelEnds, m_mode));
  setStep(1);
}

void LevelEndScene::onResultAnimationDone() {
  // The hand-over comes first, and the transition is released only after it has finished. The
  // rewards are computed right after, while the battle they are read from is still held.
  if (m_transition) {
    m_transition->handOver();
    GX_SAFE_RELEASE_NULL(m_transition);
  }
  computeRewards(m_gameScene);
  setStep(2);
}

void LevelEndScene::buildDefeatPanel() {
  gx::GxSpriteFrame* buttonFrame =
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("hud_long_round_button");
  const gx::GxSize button = buttonFrame ? buttonFrame->getOriginalSize() : gx::GxSize(120, 40);
  const float width = 4 * button.width;
  // Holds the button row and margins; the text's height is added below once it has been measured.
  // With the fallback button of 120 by 40 the panel is 480 wide and starts at 120 high.
  float height = 80 + button.height;

  // The price is 2000 plus 1000 for each dead unit of this player that is also a character of the
  // group, so three fallen characters cost 5000. Dead units unknown to the group add nothing.
  m_revivePrice = 2000;
  Group* group = Group::getInstance();
  if (m_player) {
    for (Unit* unit : m_player->getUnitList()) {
      if (unit && unit->getUnitData() && group->getCharacter(unit->getUnitData()->id) && !unit->isAlive()) {
        m_revivePrice += 1000;
      }
    }
  }
  const bool special = getLevel() && getLevel()->isSpecialMap();

  m_surrenderButton = createImageButton("long_button_normal_out", "long_button_normal_in", "long_button_normal_out",
                                        this, static_cast<MenuButton::Selector>(&LevelEndScene::onSurrenderPressed));
  m_surrenderButton->retain();
  gx::GxLabelTTF* surrenderLabel = gx::GxLabelTTF::create(getLocalizedText("T_GAME_SURRENDER_TITLE"),
                                                         getFontForStyle(0), static_cast<float>(getFontSize(2)));
  surrenderLabel->setColor(getTextColor(4));
  surrenderLabel->setPosition(gx::GxPoint(m_surrenderButton->getContentSize().width / 2,
                                          m_surrenderButton->getContentSize().height / 2));
  m_surrenderButton->addChild(surrenderLabel, 1);
  // On a special map the button shows 0, and onRevivePressed() skips the payment there, although
  // m_revivePrice keeps the computed sum.
  m_reviveButton = MenuButtonCosts::create(special ? 0 : static_cast<int>(m_revivePrice),
                                           [this](MenuButton* pressed) { onRevivePressed(pressed); });
  m_reviveButton->retain();

  gx::GxLabelTTF* text = gx::GxLabelTTF::create(
      getLocalizedText("T_GAME_REVIVE_SCREEN_DEFEATED"), getFontForStyle(0), static_cast<float>(getFontSize(2)),
      gx::GxSize(width - 80, 0), gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentCenter);
  text->setColor(getTextColor(5));
  const gx::GxSize textSize = text->getContentSize();
  gx::GxLayerColor* shade =
      gx::GxLayerColor::create(gx::gxColor4B{255, 255, 255, 24}, textSize.width + 20, textSize.height + 20);
  // The shade is 20 points larger than the text in both directions, so the shift of -10 leaves an
  // even margin of 10 around it.
  shade->setPosition(gx::GxPoint(-10, -10));
  text->addChild(shade, -1);
  height += textSize.height + 20;

  const gx::GxRect withoutBanner = Utility::getVisibleRectWithoutBanner();
  // Centred across, with 40 percent of the free height below it. A panel 180 high on 320 points
  // starts at 56, its top is at 236 and the banner rests at 231.
  m_defeatPanelRect = gx::GxRect((withoutBanner.size.width - width) * 0.5f,
                                 (withoutBanner.size.height - height) * 0.4f, width, height);
  m_defeatPanelPosition = gx::GxPoint(0, m_defeatPanelRect.getMaxY() - 5);

  m_panelRoot = gx::GxNode::create();
  m_panelRoot->retain();
  m_panelRoot->setPosition(gx::GxPoint(-width / 2, m_defeatPanelRect.origin.y));
  const gx::GxSize revive = m_reviveButton->getContentSize();
  // Puts the two button centres 1.25 revive widths apart. For a width of 100 they sit 62.5 to
  // either side of the middle, which leaves a gap of 25 if both are equally wide.
  const float offset = revive.width * 1.25f / 2;
  m_surrenderButton->setPosition(gx::GxPoint(width / 2 - offset, revive.height));
  m_reviveButton->setPosition(gx::GxPoint(width / 2 + offset, revive.height));
  text->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  text->setPosition(gx::GxPoint(width / 2, 2 * revive.height + (textSize.height + 20) / 2));
  m_panelRoot->addChild(m_surrenderButton);
  m_panelRoot->addChild(m_reviveButton);
  m_panelRoot->addChild(text);

  gx::GxSpriteFrame* stone = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_stone_256x512");
  m_panelFrame = stone ? solvane::StretchBox::create(stone, m_defeatPanelRect.size) : nullptr;
  if (m_panelFrame) {
    m_panelFrame->retain();
    m_panelFrame->setAnchorPoint(gx::GxPoint(0, 0));
    m_panelFrame->setPosition(gx::GxPoint(0, 0));
    m_panelFrame->setVisible(true);
    m_panelRoot->addChild(m_panelFrame, -1);
  }
  // On a special map giving up is blocked, so the free revive is the button left to press.
  if (special) m_surrenderButton->setButtonState(MenuButton::Disabled);
  m_mainLayer->addChild(m_panelRoot, 3);
  GameAnalytics::enterRootScreen("LevelEndWipe");
}

void LevelEndScene::beginWipeScreenAppearance() {
  const float top = Utility::getVisibleRectWithoutBanner().getMaxY();
  if (m_resultAnimation) {
    m_resultAnimation->runAction(gx::GxSpawn::createWithTwoActions(
        gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.5f, m_defeatPanelPosition)),
        gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.5f, kResultPanelScale))));
  }
  // The built position is remembered as the landing place before the panel is lifted out of view.
  // With a top of 320 it starts at 480. m_panelRoot is used unchecked, so buildDefeatPanel() must
  // have run.
  const gx::GxPoint place = m_panelRoot->getPosition();
  m_panelRoot->setPosition(gx::GxPoint(place.x, 1.5f * top));
  m_panelRoot->runAction(dropFromAbove(place, "menu/sfx_rewscreen_sign_drops_no_flags"));
  // The timer belongs to the scene, so the tap at step 4 can cancel it with stopAllActions() and
  // set step 5 itself. Step 5 then waits for one of the two buttons.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(1.8f), callBack([this] { setStep(5); })));
  setStep(4);
}

void LevelEndScene::onSurrenderPressed(MenuButton* button) {
  // A null button counts as a real press; only a disabled one is ignored.
  if (button && button->getButtonState() == MenuButton::Disabled) return;
  beginWipeScreenDisappearance();
}

void LevelEndScene::beginWipeScreenDisappearance() {
  // Both buttons are locked at once, so neither a second surrender nor a late revive can start
  // while the panel rises.
  if (m_surrenderButton) m_surrenderButton->setClickable(false);
  if (m_reviveButton) m_reviveButton->setClickable(false);
  const float top = Utility::getVisibleRectWithoutBanner().getMaxY();
  m_panelRoot->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(0.8f), callBack([] { playUiSound("menu/sfx_rewscreen_sign_up"); }),
      gx::GxEaseBackIn::create(gx::GxMoveTo::create(0.7f, gx::GxPoint(m_panelRoot->getPositionX(), 1.5f * top))),
      nullptr));
  // 1.5 seconds is the panel's wait of 0.8 plus its rise of 0.7, so it is removed just as it
  // reaches the top.
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(1.5f), callBack([this] { removeDefeatPanel(); })));
  setStep(6);
}

void LevelEndScene::removeDefeatPanel() {
  if (m_panelRoot) m_panelRoot->removeFromParentAndCleanup(true);
  if (m_panelFrame) m_panelFrame->removeFromParentAndCleanup(true);
  // The fields are cleared because m_panelRoot serves the reward panel next; beginUiAppearance()
  // moves whatever it holds then.
  GX_SAFE_RELEASE_NULL(m_panelRoot);
  GX_SAFE_RELEASE_NULL(m_panelFrame);
  GX_SAFE_RELEASE_NULL(m_surrenderButton);
  GX_SAFE_RELEASE_NULL(m_reviveButton);
  setStep(7);
}

void LevelEndScene::onRevivePressed(MenuButton* button) {
  if (button && button->getButtonState() == MenuButton::Disabled) return;
  const bool special = getLevel() && getLevel()->isSpecialMap();
  const std::shared_ptr<InventoryManager>& inventory = m_player ? m_player->getInventory() : nullptr;
  // The order matters: a special map short-circuits the payment, and otherwise consume() has to
  // succeed before the battle is shown again. Without an inventory the revive counts as unpaid.
  if (special || (inventory && inventory->consume(1, static_cast<uint64_t>(m_revivePrice), kSpentReviveAll))) {
    GameEventDispatcher::getInstance()->post(new Message(kMsgLevelEndShown));
    if (m_gameScene) {
      // Returns to the same battle object, not a new one. That works because handOver() kept the
      // transition from cleaning it up and step 7 has not released it yet.
      gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kLevelEndFadeSeconds, m_gameScene));
    }
    return;
  }
  // An unpaid revive comes back to this scene's own handleEvent(), which reads the reason from the
  // message and opens the shop popup. The defeat panel stays, so the player can try again.
  GameEventDispatcher::getInstance()->post(
      new CustomValueMessage<CurrencySpentReason>(kMsgCurrencyChanged, kSpentReviveAll));
}

void LevelEndScene::releaseGameScene() {
  // The transition skipped the battle's cleanup, so it is made up for here before the last hold of
  // this scene goes. The player pointer is cleared with it, and a null m_gameScene also tells
  // handleEvent() that the battle is over.
  if (m_gameScene) m_gameScene->cleanup();
  GX_SAFE_RELEASE_NULL(m_gameScene);
  m_player = nullptr;
}

void LevelEndScene::beginUiAppearance() {
  const float top = Utility::getVisibleRectWithoutBanner().getMaxY();
  if (m_resultAnimation) {
    m_resultAnimation->runAction(gx::GxSpawn::createWithTwoActions(
        gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.5f, m_rewardPanelPosition)),
        gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.5f, kResultPanelScale))));
  }
  const gx::GxPoint place = m_panelRoot->getPosition();
  m_panelRoot->setPosition(gx::GxPoint(place.x, 1.5f * top));
  m_panelRoot->runAction(dropFromAbove(place, "menu/sfx_rewscreen_sign_drops"));
  // Cancelled by the tap at step 11, which sets step 12 itself.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(1.8f), callBack([this] { setStep(12); })));
  setStep(11);
}

void LevelEndScene::snapResultAnimation(const gx::GxPoint& position) {
  if (m_resultAnimation) {
    m_resultAnimation->stopAllActions();
    m_resultAnimation->setPosition(position);
    m_resultAnimation->setScale(kResultPanelScale);
  }
  if (m_panelFrame) {
    m_panelFrame->stopAllActions();
    m_panelFrame->setVisible(true);
    m_panelFrame->setScale(1.0f);
  }
  // Cancels the scene's pending timer, which would otherwise set the step a second time. The
  // caller sets the next step straight after this call.
  stopAllActions();
}

void LevelEndScene::onRewardsFinished() {
  if (m_showArenaRewardBox) {
    beginUiDisappearance();
  } else {
    finishRewardScreen();
  }
}

void LevelEndScene::beginUiDisappearance() {
  const float top = Utility::getVisibleRectWithoutBanner().getMaxY();
  m_panelRoot->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(0.4f),
      gx::GxEaseBounceOut::create(gx::GxMoveTo::create(0.7f, gx::GxPoint(m_panelRoot->getPositionX(), 1.5f * top)))));
  gx::GxNode* mover = m_resultAnimation ? static_cast<gx::GxNode*>(m_resultAnimation) : this;
  mover->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(0.4f),
      gx::GxEaseBounceOut::create(gx::GxMoveTo::create(0.7f, gx::GxPoint(mover->getPositionX(), 1.5f * top))),
      callBack([this] { onRewardUiDisappeared(); }), nullptr));
  // Neither update() nor onTap() has a case for step 15, so the screen waits for the callback
  // above and then for the reward box to close.
  setStep(15);
}

void LevelEndScene::onRewardUiDisappeared() {
  // Closing the box first finishes the screen and then continues. finishRewardScreen() has set
  // step 16 and saved by then, so onContinuePressed() grants and saves nothing again and only
  // changes the scene.
  ArenaRewardRequest request{m_rewardTableName, m_endlessArena, m_wavesDefeated, m_uiStack, [this] {
                               finishRewardScreen();
                               onContinuePressed(nullptr);
                             }};
  gx::GxNode* box = arenaRewardBoxCreator()
                        ? arenaRewardBoxCreator()(request)
                        : ArenaRewardBox::create(request.rewardTable, request.endless, request.wavesDefeated,
                                                 request.uiStack, request.onClosed);
  if (!box) {
    gx::engineLog("LevelEndScene: no arena reward box; the screen ends without it");
    request.onClosed();
    return;
  }
  addChild(box);
}

void LevelEndScene::finishRewardScreen() {
  // Set first, because onContinuePressed() and onReplayPressed() take step 16 to mean that no
  // reward is pending.
  setStep(16);
  if (m_mode == 0) {
    if (m_continueButton) m_continueButton->setButtonState(MenuButton::Highlighted);
    if (!(getLevel() && getLevel()->isSpecialMap())) {
      zqutil::DialogManager::getInstance()->requestDialog(0, "RateMe");
    }
  }
  // The results may have been saved already when the app went to the background. The leaderboard
  // scores are submitted either way.
  if (!m_resultsSaved) {
    m_resultsSaved = true;
    saveResults();
  }
  PauseMenuServices::get().submitLeaderboardScores();
}

void LevelEndScene::onContinuePressed(MenuButton*) {
  // Leaving before the presentation is over grants what is still pending, and does so before the
  // save below so that it is included.
  if (getStep() != 16) applyRemainingRewards();
  if (!m_resultsSaved) {
    m_resultsSaved = true;
    saveResults();
  }
  goToNextScene();
}

void LevelEndScene::onReplayPressed(MenuButton* button) {
  if (getStep() != 16) applyRemainingRewards();
  if (button && button->getButtonState() == MenuButton::Disabled) return;
  // Looks the level up again by its id, and yields null when the start parameters carry no level.
  const LevelData::Handle level =
      m_startParameters && m_startParameters->level ? LevelData::findLevel(m_startParameters->level->getLevelId())
                                                    : nullptr;
  gx::GxScene* next = nullptr;
  // Only a campaign battle restarts from the campaign's restart save; another slot's battle
  // would go on in the campaign slot and overwrite a saved campaign battle.
  const bool campaign = m_savegameSlot == kCampaignSlot || m_savegameSlot == kCampaignRestartSlot;
  if (campaign && SaveGames::slotExists(kCampaignRestartSlot, level.get(), m_savegameVariant)) {
    next = LoadingSceneGame::createResume(kCampaignRestartSlot, level, m_savegameVariant);
  } else {
    next = LoadingSceneGame::createForLocation(static_cast<SavegameSlot>(m_savegameSlot), m_startParameters);
  }
  showScene(next);
}

bool LevelEndScene::showScene(gx::GxScene* next) {
  if (!next) {
    gx::engineLog("LevelEndScene: no next scene; the level end stays");
    return false;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kLevelEndFadeSeconds, next));
  return true;
}

// The music fades only once a next scene has been accepted. If none could be made, the level end
// stays with its music and the button can be pressed again.
void LevelEndScene::goToNextScene() {
  SceneCreator creator = getNextSceneCreator();
  if (!showScene(creator ? creator() : nullptr)) return;
  if (m_music) runAction(SoundFadeAction::createFadeOut(m_music, true, 1.0f));
}

// The cases are ordered by rank. A set next battle wins over everything, then the arena slot leads
// to the main menu, and only then does the result choose the world map. A mode outside 0 to 2
// leaves the creator empty, which goToNextScene() treats as no scene.
SceneCreator LevelEndScene::getNextSceneCreator() {
  GameSceneServices& services = GameSceneServices::get();
  SceneCreator chosen;
  if (m_nextBattle) {
    chosen = services.createBattleLoader(static_cast<SavegameSlot>(m_savegameSlot), m_nextBattle);
  } else if (m_savegameSlot == kArenaSlot) {
    chosen = [] { return GameSceneServices::get().createMainMenuLoader(); };
  } else if (m_mode == 1 || m_mode == 2) {
    // Copied into a local so that the lambda shares ownership of the bookmark and does not depend
    // on this scene when it runs.
    std::shared_ptr<BookmarkSavegame> bookmark = m_bookmark;
    chosen = [bookmark] { return GameSceneServices::get().createWorldmapLoader(2, bookmark); };
  } else if (m_mode == 0) {
    chosen = [] { return GameSceneServices::get().createWorldmapLoader(3, nullptr); };
  }
  if (m_cinematicName.empty() || !chosen) return chosen;
  const std::string cinematic = m_cinematicName;
  // The cinematic is put in front of the chosen scene and receives its creator to go on with.
  // Without a chosen scene the cinematic is dropped too.
  return [cinematic, chosen] { return GameSceneServices::get().createCinematicLoader(cinematic, chosen); };
}

// Claims every touch so that its end arrives in gxTouchEnded(), where it counts as a tap wherever
// it was made.
bool LevelEndScene::gxTouchBegan(gx::GxTouch*, gx::GxEvent*) { return true; }

void LevelEndScene::gxTouchEnded(gx::GxTouch*, gx::GxEvent*) { onTap(); }

void LevelEndScene::onTap() {
  switch (getStep()) {
    case 1:
      if (m_resultAnimation) {
        m_resultAnimation->stopAllActions();
        m_resultAnimation->setAnimation("skip", false);
        m_resultAnimation->setVisible(true);
      }
      if (m_levelEndBackground) {
        // The background's sequence ends in onResultAnimationDone(), which is called directly
        // below; left running, it would compute the rewards a second time. The scene's actions are
        // stopped as well, since they carry that timer when there is no background.
        m_levelEndBackground->stopAllActions();
        m_levelEndBackground->setOpacity(255);
      }
      stopAllActions();
      // The music's fade-in was among the scene's actions.
      if (m_music) runAction(SoundFadeAction::createFadeIn(m_music, true, 0.1f));
      onResultAnimationDone();
      return;
    case 4:
      snapResultAnimation(m_defeatPanelPosition);
      setStep(5);
      return;
    case 6:
      if (m_panelFrame) m_panelFrame->stopAllActions();
      stopAllActions();
      // Does now what the stopped timer would have done, and sets step 7.
      removeDefeatPanel();
      return;
    case 11:
      snapResultAnimation(m_rewardPanelPosition);
      setStep(12);
      return;
    case 13:
      // With an effect on show the tap ends just that one, and the presentation can go on with the
      // next. Without one, all remaining rewards are granted at once.
      if (m_currentEffect) {
        m_currentEffect->stopAllActions();
        m_currentEffect->removeFromParentAndCleanup(true);
        if (m_xpBar) {
          m_xpBar->stopAllActions();
          m_xpBar->stopCountUp();
        }
        onRewardEffectFinished();
      } else {
        if (m_xpBar) {
          m_xpBar->stopAllActions();
          m_xpBar->stopCountUp();
        }
        onRewardEffectFinished();
        applyRemainingRewards();
      }
      refreshXpDisplay();
      return;
    default:
      return;
  }
}

// Called every frame, but only the steps listed here do work; the others wait for an action, a tap
// or a button. Handing one step on per call spreads release, purge and loading over several
// frames.
void LevelEndScene::update(float) {
  switch (getStep()) {
    case 2:
      // Only a fallen party outside the arena is offered a revive. A win, a failed map or an arena
      // run goes straight to releasing the battle.
      if (m_mode != 2 || m_arena) {
        setStep(7);
      } else {
        buildDefeatPanel();
        // Sets step 4 itself, so the panel is built once and not again on the next frame.
        beginWipeScreenAppearance();
      }
      return;
    case 7:
      releaseGameScene();
      setStep(8);
      return;
    case 8:
      // Comes after the battle's release, so that what only the battle was using can leave the
      // caches before the reward textures are loaded.
      purgeCaches(255);
      setStep(9);
      return;
    case 9:
      // Called once per frame until it returns true, so the screen keeps drawing between the
      // loads.
      if (loadNextTexture()) setStep(10);
      return;
    case 10:
      buildRewardPanel();
      beginUiAppearance();
      return;
    case 12:
      if (startNextRewardStep()) {
        setStep(13);
      } else {
        // Set before the call, because onRewardsFinished() moves on to step 15 or 16 itself and a
        // later assignment would undo that.
        setStep(14);
        onRewardsFinished();
      }
      return;
    default:
      return;
  }
}

void LevelEndScene::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgCurrencyChanged:
      // The same message type also arrives without a reason, for an ordinary change of currency.
      // The cast then yields null and no shop opens.
      if (const auto* reason = dynamic_cast<const CustomValueMessage<CurrencySpentReason>*>(&message)) {
        if (ShopPopup* popup = ShopPopup::create(reason->getValue())) m_uiStack->pushState(popup);
      }
      return;
    case kMsgAppBackground:
      // Acts only once the battle is gone and the reward steps have begun. Pending rewards are
      // granted first, so an app closed in the background has them in its saved results.
      if (!m_gameScene && getStep() >= 12) {
        applyRemainingRewards();
        if (getStep() != 16 && !m_resultsSaved) {
          // Once saved here, the end of the screen saves no second time.
          m_resultsSaved = true;
          saveResults();
        }
      }
      return;
    default:
      return;
  }
}

}  // namespace vorrak
