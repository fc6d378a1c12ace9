/*
 * Creates the battle's scene first, then loads what it needs and fades into it when the player
 * presses the button. update does one step per frame, and the step numbers are not the running
 * order, which is 0, 1, 2, 3, 9, 5, 6, 7, 8, 11, 12. From there a human player's turn leads to the
 * button through 16 and 17, while a computer or neutral turn waits in 13 until a message reports
 * its end, and then in 14. m_resume and m_setup carry the choice between a saved and a new battle
 * from prepare to the later steps.
 */
#include "scenes/LoadingSceneGame.h"

#include <utility>

#include "GxDirector.h"
#include "base/GxValues.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "party/Character.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/Message.h"
#include "core/MessageTypes.h"
#include "battle/Player.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "framework/core/audio/SoundEngine.h"
#include "scenes/BattlePreloads.h"
#include "scenes/LevelEndScene.h"
#include "services/GameAnalytics.h"
#include "sound/SoundSystem.h"
#include "transitions/GxTransitionFade.h"
#include "party/Group.h"

namespace vorrak {

namespace {

// The bit of kPurgeTextures (8) is the one left out of 255; the textures follow a frame later,
// when autoreleased objects that may still hold some are gone.
constexpr int kBattleLoadingPurgeAllButTextures = 247;
constexpr int kBattleLoadingGameRunning = 1;
constexpr float kBattleLoadingFadeSeconds = 1.0f;
// What the preparation and the set-up count on the progress bar, each.
constexpr uint32_t kBattleLoadingPreparationWeight = 5;
constexpr uint32_t kBattleLoadingSetUpWeight = 5;

enum BattleLoadingStep {
  kBattleStepFirstFrame = 0,
  kBattleStepWarmUp = 1,
  kBattleStepPurgeFrames = 2,
  kBattleStepPurgeTextures = 3,
  kBattleStepUnloadSounds = 5,
  kBattleStepLoadSounds = 6,
  kBattleStepLoadTextures = 7,
  kBattleStepLoadSkeletons = 8,
  kBattleStepPrepare = 9,
  kBattleStepSetUp = 11,
  kBattleStepBegin = 12,
  kBattleStepComputerTurn = 13,
  kBattleStepComputerTurnOver = 14,
  kBattleStepShowButton = 16,
  kBattleStepFinished = 17,
};

}  // namespace

LoadingSceneGame* LoadingSceneGame::create(SavegameSlot slot, std::shared_ptr<ILocationData> location,
                                           GameStartParameters::Handle parameters) {
  // The level is needed at once below; a resumed battle may lack one, since prepare then takes it
  // from the savegame.
  if (!parameters || !parameters->level) return nullptr;
  auto* scene = new LoadingSceneGame();
  scene->m_savegameSlot = slot;
  scene->m_location = std::move(location);
  // Has to be read before the next line moves the parameters away.
  scene->m_level = parameters->level;
  scene->m_startParameters = std::move(parameters);
  return gx::gxCreated(scene, scene->start());
}

LoadingSceneGame* LoadingSceneGame::createForLocation(SavegameSlot slot, GameStartParameters::Handle parameters) {
  return create(slot, nullptr, std::move(parameters));
}

LoadingSceneGame* LoadingSceneGame::createResume(SavegameSlot slot, LevelData::Handle level, int variant) {
  auto* scene = new LoadingSceneGame();
  scene->m_savegameSlot = slot;
  scene->m_level = std::move(level);
  scene->m_savegameVariant = variant;
  scene->m_resume = true;
  return gx::gxCreated(scene, scene->start());
}

LoadingSceneGame::~LoadingSceneGame() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_gameScene);
}

bool LoadingSceneGame::start() {
  m_gameScene = GameScene::create();
  // Holds the game scene over all the frames of loading, up to the destructor.
  m_gameScene->retain();
  return init();
}

bool LoadingSceneGame::init() {
  if (!LoadingScene::init()) return false;
  PlayerProfile::getInstance()->save();
  m_texturePreloads = getBattleSheets();
  // A first, short list: the battle's own needs are known only after prepare, but the purges run
  // earlier and need to know what to keep. The reward sounds and the party's skeletons are wanted
  // in any battle.
  BattlePreloads lists;
  for (const std::string& sound : LevelEndScene::getPreloadSounds()) lists.addSound("ui", sound);
  for (Character* character : Group::getInstance()->getSelectedCharacters()) {
    const UnitData* definition = character ? character->getDefinition() : nullptr;
    if (definition) lists.addSkeleton(definition->skeletonPath);
  }
  m_soundPreloads = std::move(lists.sounds);
  m_skeletonPreloads = std::move(lists.skeletons);
  initLoadingUi();
  return true;
}

void LoadingSceneGame::initLoadingUi() {
  LoadingSceneVorrakFlavor::initLoadingUi();
  addLoadingMessage(getLocalizedText(PlayerProfile::getInstance()->getLoadingHintKey().c_str()));
}

void LoadingSceneGame::onEnter() {
  LoadingSceneVorrakFlavor::onEnter();
  GameAnalytics::enterRootScreen("LoadingSceneGame");
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgTurnEnded), int(kMsgLevelFinished), int(kMsgLevelLost)}) bus->addReceiver(this, type, 0);
}

void LoadingSceneGame::onExit() {
  LoadingSceneVorrakFlavor::onExit();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

uint32_t LoadingSceneGame::getTotalLoadCount() {
  // With 40 list entries the total is 50. The last weight is counted only after step 11, so the
  // bar cannot be full before the battle is set up.
  return LoadingSceneVorrakFlavor::getTotalLoadCount() + kBattleLoadingPreparationWeight + kBattleLoadingSetUpWeight;
}

uint32_t LoadingSceneGame::getLoadedCount() {
  uint32_t count = LoadingSceneVorrakFlavor::getLoadedCount();
  if (m_step > kBattleStepPrepare) count += kBattleLoadingPreparationWeight;
  if (m_step > kBattleStepSetUp) count += kBattleLoadingSetUpWeight;
  return count;
}

void LoadingSceneGame::update(float dt) {
  switch (m_step) {
    case kBattleStepFirstFrame:
      setStep(kBattleStepWarmUp);
      updateProgress();
      break;
    case kBattleStepWarmUp:
      setStep(kBattleStepPurgeFrames);
      break;
    case kBattleStepPurgeFrames:
      purgeCaches(kBattleLoadingPurgeAllButTextures);
      setStep(kBattleStepPurgeTextures);
      break;
    case kBattleStepPurgeTextures:
      purgeCaches(kPurgeTextures);
      setStep(kBattleStepPrepare);
      break;
    // Comes after the purges, so they cannot remove what it brings into the caches, and before the
    // loading steps, because it completes their lists.
    case kBattleStepPrepare:
      prepare();
      setStep(kBattleStepUnloadSounds);
      updateProgress();
      break;
    // Runs before the loading, so that sounds no longer wanted are gone when new ones come in.
    case kBattleStepUnloadSounds:
      if (zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance()) {
        BattlePreloads::unloadUnneededSounds(*engine, m_soundPreloads, m_soundKeepList);
      }
      setStep(kBattleStepLoadSounds);
      updateProgress();
      break;
    case kBattleStepLoadSounds: {
      const bool done = loadNextSound();
      updateProgress();
      if (done) setStep(kBattleStepLoadTextures);
      break;
    }
    case kBattleStepLoadTextures: {
      const bool done = loadNextTexture();
      updateProgress();
      if (done) setStep(kBattleStepLoadSkeletons);
      break;
    }
    case kBattleStepLoadSkeletons: {
      const bool done = loadNextSkeleton();
      updateProgress();
      if (done) setStep(kBattleStepSetUp);
      break;
    }
    // Reached only when all three lists are done, so the battle is built from loaded resources.
    case kBattleStepSetUp:
      setUpBattle();
      setStep(kBattleStepBegin);
      updateProgress();
      break;
    case kBattleStepBegin:
      setStep(beginBattle());
      updateProgress();
      break;
    // The step stays at 14 after the button shows, because startBattle reads it to know that
    // another turn has to be started; m_buttonShown keeps the button from being shown again each
    // frame.
    case kBattleStepComputerTurnOver:
      // The turn handler moves the order on a frame after the turn's end; a tap before that
      // would start the ended turn again, so the button waits until the next turn is held for it.
      if (!m_buttonShown && (m_battleDecided || isNextTurnHeld())) showButton();
      break;
    case kBattleStepShowButton:
      showButton();
      setStep(kBattleStepFinished);
      break;
    // Step 13 ends up here too: only handleEvent leads out of it.
    default:
      break;
  }
}

void LoadingSceneGame::prepare() {
  SoundSystem::getInstance();
  zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance();
  // Without an engine the volume counts as 0, and addBattle is told the same as for muted effects.
  const float effectsVolume = engine ? engine->getVolume(zqutil::kEffectsChannel) : 0.0f;

  // The level as the database holds it now.
  if (m_level && !m_level->getLevelId().empty()) {
    // A level the database does not know keeps the handle it came with.
    if (LevelData::Handle current = LevelData::findLevel(m_level->getLevelId())) {
      m_level = current;
      // The game scene is prepared from the parameters, so they have to name the same level as
      // m_level.
      if (m_startParameters) m_startParameters->level = current;
    }
  }
  if (m_resume) {
    m_setup = m_gameScene->loadSavegame(m_savegameSlot, m_level, m_savegameVariant);
    // The game scene decides which level is played; it may be null after an unreadable save, and
    // the steps below allow for that.
    m_level = m_gameScene->getLevel();
    // A restarted battle saves into the campaign's slot from now on.
    if (m_savegameSlot == kCampaignRestartSlot) m_gameScene->setSavegameSlot(kCampaignSlot, m_savegameVariant);
    // A save of only the start parameters sets the battle up as a new one.
    if (!m_setup.resumeState) m_resume = false;
  } else {
    m_setup = m_gameScene->prepareFromStartParameters(m_startParameters);
    m_gameScene->setSavegameSlot(m_savegameSlot, m_savegameVariant);
  }

  BattlePreloads lists;
  // The lists are lent to the collector and moved back, so addBattle works on top of the entries
  // from init. No loading step has run yet and the indexes are still 0, so no entry can be missed.
  lists.sounds = std::move(m_soundPreloads);
  lists.keep = std::move(m_soundKeepList);
  lists.textures = std::move(m_texturePreloads);
  lists.skeletons = std::move(m_skeletonPreloads);
  if (m_level) {
    std::vector<const UnitData*> party;
    for (Character* character : Group::getInstance()->getSelectedCharacters()) {
      if (character) party.push_back(character->getDefinition());
    }
    const std::vector<const UnitData*> units = BattlePreloads::collectUnits(*m_level, m_setup.contentTags, party);
    lists.addBattle(*m_level, m_setup, units, effectsVolume > 0);
  }
  m_soundPreloads = std::move(lists.sounds);
  m_soundKeepList = std::move(lists.keep);
  m_texturePreloads = std::move(lists.textures);
  m_skeletonPreloads = std::move(lists.skeletons);
}

void LoadingSceneGame::setUpBattle() {
  // prepare may have cleared the flag, in which case a save with only start parameters takes the
  // path of a new battle below.
  if (m_resume) {
    // Only a battle that could be restored is written to the campaign's slot; after a failure
    // nothing is saved here.
    if (m_gameScene->initFromSavegame(m_setup) && m_savegameSlot == kCampaignRestartSlot) {
      m_gameScene->setSavegameSlot(kCampaignSlot, m_savegameVariant);
      m_gameScene->saveToCurrentSlot();
    }
    return;
  }
  // Without a level (a save that could not be read) there is nothing to set up.
  if (!m_gameScene->getLevel() || !m_gameScene->initNewGame(m_setup, m_setup.startIndex)) return;
  // A restart of the campaign finds the battle as it began, whatever slot it plays in.
  m_gameScene->saveGame(kCampaignRestartSlot, m_savegameVariant);
}

int LoadingSceneGame::beginBattle() {
  TurnHandler* turns = m_gameScene->getTurnHandler();
  // Selects the first player; its turn starts with message 1.
  if (turns) turns->start();
  // Set before the message goes out, so its receivers already find the game running.
  Utility::getBlackboard()->setObject(kKeyGameState, gx::GxInteger::create(kBattleLoadingGameRunning));
  // The first value is 1 for a resumed battle and 0 for a new one, including one set up from saved
  // start parameters.
  GameEventDispatcher::getInstance()->post(new Message(kMsgBattleStarted, m_resume ? 1 : 0, 0));
  Player* current = turns ? turns->getCurrentPlayer() : nullptr;
  // Without a turn handler or a current player there is no turn to wait for, so the button comes
  // next.
  return current && (current->isAi() || current->isNeutral()) ? kBattleStepComputerTurn : kBattleStepShowButton;
}

void LoadingSceneGame::handleEvent(const Message& message) {
  const int type = message.getType();
  // Counts in step 13 only: the first end of a turn moves on to 14, and later ones are ignored.
  if (type == kMsgTurnEnded && m_step == kBattleStepComputerTurn) {
    setStep(kBattleStepComputerTurnOver);
  } else if (type == kMsgLevelFinished || type == kMsgLevelLost) {
    // A battle decided while loading is not entered by the button, even once it shows.
    m_battleDecided = true;
    disableTouch();
  }
}

bool LoadingSceneGame::isNextTurnHeld() const {
  TurnHandler* turns = m_gameScene ? m_gameScene->getTurnHandler() : nullptr;
  // Without a turn handler nothing could ever be held, so this answers true and the button is not
  // kept back for good.
  return !turns || turns->isHeldForLoading();
}

void LoadingSceneGame::showButton() {
  m_buttonShown = true;
  showPlayButton();
  // Repeats the call from handleEvent, which may have come before the button was there.
  if (m_battleDecided) disableTouch();
}

void LoadingSceneGame::onPlayPressed() { startBattle(); }

void LoadingSceneGame::startBattle() {
  // Comes first, so a second tap cannot start the turn or the transition again.
  disableTouch();
  // beginBattle started the computer's turn, which is over, so the turn held for the button starts
  // now. From step 17 the player's own turn is already running and must not be started twice.
  if (m_step == kBattleStepComputerTurnOver) {
    if (TurnHandler* turns = m_gameScene->getTurnHandler()) turns->start();
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kBattleLoadingFadeSeconds, m_gameScene));
}

}  // namespace vorrak
