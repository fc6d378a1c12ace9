/*
 * Runs the hand-over from one player to the next as a chain of bus messages, scheduled calls and
 * overlay actions. A turn-ended message schedules schedulePlayerSwitch, which saves, puts the
 * overlay up and moves the turn order on; beginNextTurn then holds the switch until an
 * interstitial is out of the way, and nextPlayer counts the turn and sends the turn-start
 * messages. m_switchShown, m_interstitialDone and m_interstitialPending carry the state between
 * these steps, since the interstitial may end before or after the computer's turns do. The overlay
 * comes down in onOverlayHidden, once its fade-out has run.
 */
#include "battle/TurnHandler.h"

#include <map>
#include <string>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/ILoadingScene.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "scheduling/GxScheduler.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/SoundSystem.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// readRecord takes every version but 0 to carry the start index, so a changed layout needs its own
// test there.
constexpr uint16_t kTurnHandlerChunkVersion = 1;
constexpr float kOverlayFadeIn = 0.5f;
constexpr float kOverlayFadeOut = 0.75f;
constexpr unsigned kInterstitialMuteReason = 2;
constexpr int kContinuePopupZ = 2000;
constexpr int kContinueOfferShownFlag = 1;
constexpr char kDefaultInterstitials[] = "DefaultInterstitials";

const char* yesNo(bool value) { return value ? "true" : "false"; }

// Interstitials between turns: the build has ads and a network, and the player kept them.
bool adsShown() { return GameSceneServices::get().hasAds() && PlayerProfile::getInstance()->isAdsEnabled(); }

void dispatchTurnHandler(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

// Callers pass a fresh heap message and leave it to the dispatcher. dispatchTurnHandler instead
// gets temporaries that die with the calling statement, so their address must not be kept.
void postTurnHandler(Message* message) { GameEventDispatcher::getInstance()->post(message); }

int blackboardInt(const char* key) { return Utility::getBlackboard()->getInt(key); }

/// Fading the overlay fades everything on it.
void cascadeThroughTree(gx::GxNode* node) {
  // A node without the opacity protocol is passed over, but its children are still visited.
  if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) {
    rgba->setCascadeOpacityEnabled(true);
    rgba->setCascadeColorEnabled(true);
  }
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    cascadeThroughTree(static_cast<gx::GxNode*>(children->objectAtIndex(i)));
  }
}

gx::GxFiniteTimeAction* call(std::function<void()> function) { return solvane::LambdaAction::create(std::move(function)); }

void setOverlayOpacity(gx::GxNode* node, uint8_t opacity) {
  if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) rgba->setOpacity(opacity);
}

bool isLoadingSceneRunning() {
  return dynamic_cast<ILoadingScene*>(gx::GxDirector::sharedDirector()->getRunningScene()) != nullptr;
}

}  // namespace

TurnHandler* TurnHandler::create(GameScene* scene, gx::GxArray* players, int startIndex) {
  auto* handler = new TurnHandler();
  handler->initWithPlayers(scene, players, startIndex);
  return gx::gxAutorelease(handler);
}

bool TurnHandler::initWithPlayers(GameScene* scene, gx::GxArray* players, int startIndex) {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgBattleStarted, 100);
  // Ahead of the turn start's other receivers, which read the units' fog flags.
  bus->addReceiver(this, kMsgTurnStarted, -1);
  for (int type : {int(kMsgTurnStartComplete), int(kMsgTurnEnded), int(kMsgReplayFinished),
                   int(kMsgInterstitialsFinished), int(kMsgContinueWithoutAds), int(kMsgContinueWithoutAdsShown),
                   int(kMsgAiPlanningProgress)}) {
    bus->addReceiver(this, type, 0);
  }
  m_scene = scene;
  // The callback holds this handler without retaining it. beginNextTurn relies on it when it shows
  // the play button and returns, because that branch starts no turn itself.
  m_overlay = GameSceneServices::get().createTurnOverlay([this] { nextPlayer(); });
  gx::GxNode* node = getOverlayNode();
  // The node gets its own reference, so it outlives being taken off the notification layer between
  // switches.
  GX_SAFE_RETAIN(node);
  setOverlayOpacity(node, 0);
  if (m_overlay) {
    m_overlay->setHeadline(getLocalizedText("T_SUBTITLE_NEXTROUND"));
    m_overlay->setSubline(getLocalizedText("T_ROUND"));
  }
  GX_SAFE_RETAIN(players);
  m_players = players;
  if (node) cascadeThroughTree(node);
  m_startIndex = startIndex;
  return true;
}

TurnHandler::~TurnHandler() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  gx::GxNode* node = getOverlayNode();
  if (node) {
    // Its actions call back into this handler.
    node->stopAllActions();
    // The layer is cleared only while it still shows this node, so an overlay put there by
    // something else stays.
    if (m_overlayShown) {
      NotificationManager* layer = NotificationManager::getInstance();
      if (layer && layer->getOverlay() == node) layer->clearOverlay();
    }
    node->release();
  }
  m_overlay = nullptr;
  GX_SAFE_RELEASE_NULL(m_continuePopup);
  GX_SAFE_RELEASE_NULL(m_players);
}

gx::GxNode* TurnHandler::getOverlayNode() const { return m_overlay ? m_overlay->getNode() : nullptr; }

Player* TurnHandler::getCurrentPlayer() const {
  const int index = getCurrentIndex();
  // With players present the index is already below their count, so the range test matters for an
  // empty array.
  if (!m_players || index < 0 || static_cast<unsigned int>(index) >= m_players->count()) return nullptr;
  return dynamic_cast<Player*>(m_players->objectAtIndex(static_cast<unsigned int>(index)));
}

int TurnHandler::getCurrentIndex() const {
  const unsigned int count = m_players ? m_players->count() : 0;
  // Unsigned arithmetic keeps the remainder from going negative. With 3 players, start index 1 and
  // turn index 2 the sum 3 gives player 0.
  const unsigned int sum = static_cast<unsigned int>(m_turnIndex) + static_cast<unsigned int>(m_startIndex);
  return static_cast<int>(count == 0 ? sum : sum % count);
}

void TurnHandler::advanceTurnOrder() {
  // This is a position in the player array, not a turn index; nextPlayer uses it to name the
  // previous player in a replay.
  m_previousIndex = getCurrentIndex();
  const unsigned int count = m_players ? m_players->count() : 0;
  if (count == 0) return;
  // Every pass counts one turn; a full circle without a player that plays ends the search.
  for (unsigned int passes = 0; passes < count; ++passes) {
    m_turnIndex = static_cast<int>((static_cast<unsigned int>(m_turnIndex) + 1) % count);
    // The round grows when the turn index wraps, not when player 0 comes up. With 3 players, start
    // index 1 and turn index 2, player 0 has the turn; the next step sets the index to 0, selects
    // player 1 and adds a round. Skipped neutral players pass through the same count.
    if (m_turnIndex == 0) ++m_round;
    Player* player = getCurrentPlayer();
    if (!player || !player->isNeutral()) return;
  }
}

void TurnHandler::start() {
  // The switch has already moved the turn order on, so only nextPlayer is left to run, and it
  // counts the turn itself.
  if (m_heldForLoading) {
    m_heldForLoading = false;
    nextPlayer();
    return;
  }
  if (m_overlay) m_overlay->disableTouch();
  if (!m_resumingTurn) ++m_turnCounter;
  m_resumingTurn = false;
  Player* current = getCurrentPlayer();
  Utility::getBlackboard()->assign(kKeyActivePlayer, current);
  dispatchTurnHandler(PlayerMessage(kMsgNextPlayerActive, 0, 0, current));
  postTurnHandler(new Message(kMsgTurnBegins));
  GameSceneServices::get().resetRecorderTurnState();
}

void TurnHandler::schedulePlayerSwitch(float elapsed) {
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  // The selector was scheduled with interval 0 and would run again on every tick, so it removes
  // itself before doing the switch.
  scheduler->unscheduleSelector(static_cast<gx::SEL_SCHEDULE>(&TurnHandler::schedulePlayerSwitch), this);
  const int versusAi = blackboardInt(kKeyAiVersus);
  const int showAi = blackboardInt(kKeyAiShow);
  const bool loading = isLoadingSceneRunning();
  Player* ending = getCurrentPlayer();
  // Saving comes before advanceTurnOrder, so the ending player is still the current one. When the
  // computer opponent ends its turn, nothing is saved here.
  if (!(versusAi == 1 && ending && ending->isAi()) && m_scene) m_scene->saveToCurrentSlot();

  gx::GxNode* node = getOverlayNode();
  bool fadeInDue = false;
  if (node) {
    if (loading || m_overlayShown) {
      // Stopping the actions also cancels a fade-out still under way, whose last step would take
      // the overlay off the layer in the middle of this switch.
      node->stopAllActions();
    } else {
      setOverlayOpacity(node, 0);
      NotificationManager::getInstance()->setOverlay(node);
      m_overlayShown = true;
      fadeInDue = true;
    }
  }

  advanceTurnOrder();
  Player* next = getCurrentPlayer();
  gx::GxArray* steps = gx::GxArray::create();
  // A computer turn that is not to be watched plays behind the overlay. It goes to nextPlayer
  // without beginNextTurn, so it does not wait for the interstitial to finish.
  if (versusAi == 1 && showAi != 1 && next && next->isAi()) {
    if (!ending || !ending->isAi()) dispatchTurnHandler(Message(kMsgAiTurnOverlayShown));
    if (loading) {
      // Behind the battle's loading screen the overlay is off the stage, where its actions stand
      // still: the loading's play button starts the next turn.
      m_heldForLoading = true;
      showTurnBanner();
      return;
    }
    if (fadeInDue) {
      steps->addObject(call([this] {
        m_overlay->setLoadingMessageOpacity(255);
        m_overlay->setProgress(0.0f);
      }));
      steps->addObject(gx::GxFadeTo::create(kOverlayFadeIn, 255));
      steps->addObject(call([this] { showInterstitial(); }));
    }
    // Placed last, so the turn starts after the fade-in. When the overlay is already up, as
    // between two computer players, this is the only step and the turn starts without another
    // fade.
    steps->addObject(call([this] { nextPlayer(); }));
    if (node) {
      node->runAction(gx::GxSequence::create(steps));
    } else {
      nextPlayer();
    }
    showTurnBanner();
    return;
  }
  if (fadeInDue) {
    steps->addObject(gx::GxFadeTo::create(kOverlayFadeIn, 255));
    steps->addObject(call([this] { showInterstitial(); }));
    node->runAction(gx::GxSequence::create(steps));
  }
  m_switchShown = true;
  beginNextTurn();
  showTurnBanner();
}

// A switch needs two things: schedulePlayerSwitch has reached a player whose turn is shown, and
// the interstitial is done. Each of these events calls this method, and whichever comes second
// gets past the checks. The second check is waived when computer turns are shown.
void TurnHandler::beginNextTurn() {
  showTurnBanner();
  if (!m_switchShown) return;
  if (!m_interstitialDone && blackboardInt(kKeyAiShow) != 1) return;
  SoundSystem::removeMuteReason(kInterstitialMuteReason);
  // The flag stays set after an interstitial has finished, so the person then starts the turn from
  // the play button. Without an interstitial the turn starts by itself.
  if (m_interstitialPending) {
    if (m_overlay) m_overlay->showPlayButton();
  } else if (isLoadingSceneRunning()) {
    // A turn played behind the battle's loading screen: its play button starts the next one.
    m_heldForLoading = true;
  } else {
    nextPlayer();
  }
}

void TurnHandler::showInterstitial() {
  if (!m_interstitialPending) return;
  gx::engineLog("displayInterstitial: %s", "true");
  const bool shown = GameSceneServices::get().displayDefaultInterstitial();
  if (!shown) {
    // Both flags change before beginNextTurn runs: done lets it pass its check, and pending false
    // makes it start the turn instead of showing the play button.
    m_interstitialDone = true;
    m_interstitialPending = false;
  }
  gx::engineLog("is_displaying_interstitial: %s", yesNo(shown));
  // Nothing else would carry the switch on when no interstitial came up.
  if (!shown) beginNextTurn();
}

void TurnHandler::nextPlayer() {
  if (m_overlay) m_overlay->disableTouch();
  const int versusAi = blackboardInt(kKeyAiVersus);
  const int showAi = blackboardInt(kKeyAiShow);
  ++m_turnCounter;
  Player* current = getCurrentPlayer();
  Utility::getBlackboard()->assign(kKeyActivePlayer, current);
  dispatchTurnHandler(PlayerMessage(kMsgNextPlayerActive, 0, 0, current));
  sendUnitTurnStart();

  GameSceneServices& services = GameSceneServices::get();
  Player* first = m_players && m_players->count() > 0 ? dynamic_cast<Player*>(m_players->objectAtIndex(0)) : nullptr;
  Player* previous = m_players && static_cast<unsigned int>(m_previousIndex) < m_players->count()
                         ? dynamic_cast<Player*>(m_players->objectAtIndex(static_cast<unsigned int>(m_previousIndex)))
                         : nullptr;
  // In the replay branch the turn does not start yet: handleEvent sends kMsgTurnStarted once
  // kMsgReplayFinished arrives. Otherwise the turn-start messages are posted at once.
  if (services.hasRecordsFor(first) && current && current->isHuman() && previous) {
    postTurnHandler(new TwoPlayerMessage(kMsgReplayTurn, 0, 0, current, previous));
  } else {
    postTurnHandler(new Message(kMsgTurnBegins));
    postTurnHandler(new PlayerMessageBool(kMsgTurnStarted, 0, m_round, current, true));
    services.resetRecorderTurnState();
  }

  // The overlay stays up through a hidden computer turn, and the switch to a shown player fades it
  // out later.
  if (versusAi == 1 && showAi != 1 && current && current->isAi()) return;
  gx::GxNode* node = getOverlayNode();
  if (node && node->getParent()) {
    node->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(kOverlayFadeOut, 0),
                                                         call([this] { onOverlayHidden(); })));
  }
}

void TurnHandler::onOverlayHidden() {
  if (m_scene && gx::GxDirector::sharedDirector()->getRunningScene() == m_scene) {
    GameSceneServices::get().showAdBanner(true);
  }
  NotificationManager* layer = NotificationManager::getInstance();
  if (layer->getOverlay() == getOverlayNode()) layer->clearOverlay();
  if (m_overlay) m_overlay->hidePlayButton();
  // Lets the next switch put the overlay on the layer and fade it in again.
  m_overlayShown = false;
}

// The units are copied and retained first, because a task may change the registry or drop a unit
// that is still waiting. A unit that dies during the walk still gets its task.
void TurnHandler::sendUnitTurnStart() {
  std::vector<Unit*> units;
  for (const auto& entry : Unit::getRegistry()) {
    if (entry.second && entry.second->isAlive()) {
      entry.second->retain();
      units.push_back(entry.second);
    }
  }
  for (Unit* unit : units) {
    unit->executeTask(TaskData(OBJECT_TASK_TURN_CHANGED));
    unit->release();
  }
}

// Unlike sendUnitTurnStart this includes dead units and takes no references, so settleFog must not
// destroy a unit that is still to come.
void TurnHandler::settleFogOfUnits() {
  std::vector<Unit*> units;
  for (const auto& entry : Unit::getRegistry()) {
    if (entry.second) units.push_back(entry.second);
  }
  for (Unit* unit : units) unit->settleFog();
}

void TurnHandler::showTurnBanner() {
  if (!m_overlay) return;
  const unsigned int count = m_players ? m_players->count() : 0;
  if (adsShown() && !m_interstitialDone) {
    m_overlay->setHeadline(getLocalizedText("T_GAME_ENEMY_TURN"));
    m_overlay->setSubline("");
  } else if (m_switchShown) {
    // m_round counts from 0, so the text adds 1, and one more at the last turn index. With 2
    // players and m_round 0, index 0 shows 1 and index 1 shows 2.
    const bool lastOfRound = count > 0 && static_cast<unsigned int>(m_turnIndex) == count - 1;
    m_overlay->setHeadline(getLocalizedText("T_SUBTITLE_NEXTROUND"));
    m_overlay->setSubline(std::string(getLocalizedText("T_ROUND")) + std::to_string(m_round + (lastOfRound ? 2 : 1)));
  } else {
    m_overlay->setHeadline(getLocalizedText("T_GAME_ENEMY_TURN"));
    m_overlay->setSubline(getLocalizedText("T_AI_WAIT"));
  }
}

bool TurnHandler::confirmContinueWithoutAds() {
  if (!m_continuePopup) return false;
  GameSceneServices::get().closePopup(m_continuePopup);
  // The kMsgContinueWithoutAds case of handleEvent releases the popup pointer and carries the
  // switch on, so closing the popup alone would leave the switch waiting.
  dispatchTurnHandler(Message(kMsgContinueWithoutAds));
  return true;
}

// The order of these ints must match readRecord. The previous player's index and the overlay and
// interstitial flags are not written.
DataChunk* TurnHandler::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kTurnHandlerChunk, kTurnHandlerChunkVersion);
  DataChunkOutputStream* out = chunk->getOutputStream();
  out->writeInt(m_startIndex);
  out->writeInt(m_turnIndex);
  out->writeInt(m_round);
  out->writeInt(m_turnCounter);
  return chunk;
}

bool TurnHandler::readRecord(DataChunk* chunk, TurnRecord& record) {
  if (!chunk) return false;
  const bool hasStartIndex = chunk->getVersion() != 0;
  DataChunkInputStream* in = chunk->getInputStream();
  record.startIndex = hasStartIndex ? in->readInt() : 0;
  record.turnIndex = in->readInt();
  record.round = in->readInt();
  record.turnCounter = in->readInt();
  return !in->hasFailed();
}

void TurnHandler::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return;
  TurnRecord record;
  // The values go through a local record, so a refused chunk leaves the members untouched and does
  // not mark the turn as resumed.
  if (!readRecord(chunk, record)) {
    gx::engineLog("TurnHandler: refused a turn record of %zu bytes (version %u); the turn order stays",
                  chunk->getPayload().size(), static_cast<unsigned>(chunk->getVersion()));
    return;
  }
  m_startIndex = record.startIndex;
  m_turnIndex = record.turnIndex;
  m_round = record.round;
  m_turnCounter = record.turnCounter;
  m_resumingTurn = true;
}

void TurnHandler::handleEvent(const Message& message) {
  auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  Player* named = playerMessage ? playerMessage->getPlayer() : nullptr;
  GameSceneServices& services = GameSceneServices::get();
  switch (message.getType()) {
    case kMsgTurnStarted:
      settleFogOfUnits();
      return;
    case kMsgBattleStarted: {
      Player* current = getCurrentPlayer();
      Utility::getBlackboard()->assign(kKeyActivePlayer, current);
      sendUnitTurnStart();
      if (current && current->isAi()) dispatchTurnHandler(Message(kMsgAiTurnOverlayShown));
      // This comes back into handleEvent as kMsgTurnStarted, which settles the units' fog flags.
      dispatchTurnHandler(PlayerMessage(kMsgTurnStarted, message.getFirstValue(), m_round, current));
      return;
    }
    case kMsgReplayFinished:
      postTurnHandler(new PlayerMessage(kMsgTurnStarted, -1, m_round, getCurrentPlayer()));
      return;
    case kMsgTurnEnded: {
      if (!playerMessage) return;
      // A message without a player counts as a person's turn end. A computer's turn end leaves the
      // three flags alone, so an interstitial begun at the person's turn end stays tracked across
      // the computer turns that follow.
      if (!named || !named->isAi()) {
        m_switchShown = false;
        m_interstitialDone = false;
        m_interstitialPending = false;
        const bool hasAds = adsShown();
        const bool ready = services.isDefaultInterstitialReady();
        gx::engineLog("End turn: hasAds: %s | isDefaultInterstitialReady: %s", yesNo(hasAds), yesNo(ready));
        if (hasAds && ready) {
          dispatchTurnHandler(Message(kMsgInterstitialBeforeTurnSwitch));
          m_interstitialPending = true;
        } else {
          m_interstitialDone = true;
        }
      }
      gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
          static_cast<gx::SEL_SCHEDULE>(&TurnHandler::schedulePlayerSwitch), this, 0.0f, false);
      return;
    }
    case kMsgInterstitialsFinished: {
      gx::engineLog("GAME_EVENT_INTERSTITIALS_FINISHED");
      auto* group = messageAs(message, kMsgInterstitialsFinished);
      // Only the default group belongs to a turn switch; the end of another group must not move it
      // on.
      if (!group || group->getValue() != kDefaultInterstitials) return;
      m_interstitialDone = true;
      gx::engineLog("GAME_EVENT_INTERSTITIALS_FINISHED: adsFinished %s", "true");
      PlayerProfile* profile = PlayerProfile::getInstance();
      // The first time, the offer popup comes up instead and the switch waits for
      // kMsgContinueWithoutAds. Setting the flag makes later interstitials go straight to
      // beginNextTurn.
      if (profile->isOneTimeFlagSet(kContinueOfferShownFlag)) {
        beginNextTurn();
      } else {
        dispatchTurnHandler(Message(kMsgContinueWithoutAdsShown));
        profile->setOneTimeFlag(kContinueOfferShownFlag);
        if (m_overlay) {
          m_overlay->setLoadingPanelVisible(false);
          m_overlay->setBannerOpacity(0);
        }
      }
      return;
    }
    case kMsgTurnStartComplete:
      if (named && !named->isAi()) services.requestInterstitialIfDue();
      return;
    case kMsgAiPlanningProgress: {
      int done = message.getFirstValue();
      int all = message.getSecondValue();
      // A pending interstitial counts as one more step of the progress. With 3 of 4 steps done the
      // bar stands at 3/5, and at 4/5 once the interstitial has finished. The bar is only ever
      // raised here, even when the total grows.
      if (m_interstitialPending) {
        ++all;
        if (m_interstitialDone) ++done;
      }
      if (all <= 0 || !m_overlay) return;
      const float fraction = static_cast<float>(done) / static_cast<float>(all);
      if (fraction > m_overlay->getProgress()) m_overlay->setProgress(fraction);
      return;
    }
    case kMsgContinueWithoutAdsShown: {
      gx::GxNode* popup = services.createContinueWithoutAdsPopup();
      if (!popup) return;
      // Retained before the old popup is released, so the pointer stays valid even if both are the
      // same node.
      GX_SAFE_RETAIN(popup);
      GX_SAFE_RELEASE(m_continuePopup);
      m_continuePopup = popup;
      if (gx::GxNode* node = getOverlayNode()) node->addChild(popup, kContinuePopupZ);
      return;
    }
    case kMsgContinueWithoutAds:
      GX_SAFE_RELEASE_NULL(m_continuePopup);
      beginNextTurn();
      if (m_overlay) {
        m_overlay->setLoadingPanelVisible(true);
        m_overlay->setBannerOpacity(255);
      }
      return;
    default:
      return;
  }
}

}  // namespace vorrak
