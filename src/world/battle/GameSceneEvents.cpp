// The battle scene's answers to the game's messages.
#include <algorithm>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/HumanPlayer.h"
#include "battle/LevelFinishMessage.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "map/HexGeometry.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "transitions/GxTransitionFade.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr float kSceneFade = 1.0f;
constexpr int kLevelWon = 0;
constexpr int kLevelLost = 1;
constexpr int kLostByElimination = 2;
constexpr int kWorldmapAfterCampaignLevel = 3;
// Bit mask tested against a tooltip's value: 3 passes because 3 & 1 is 1, while 2 does not.
constexpr int32_t kTooltipClosable = 1;

// The instances that these message types travel in.
constexpr MessageType<CustomValueMessage<CustomTooltipInfo>> kMsgTooltipInfo{kMsgShowCustomTooltip};
constexpr MessageType<CustomValueMessage<HudElement>> kMsgTooltipElement{kMsgHideCustomTooltip};
constexpr MessageType<CustomValueMessage<HudElement>> kMsgUnmarkHudElement{kMsgHudElementUsed};
constexpr MessageType<CustomValueMessage<CustomHudElementInfo>> kMsgMarkHudElement{kMsgHighlightHudElement};
constexpr MessageType<Custom3ValuesMessage<MapObject*, std::string, MapDirection>> kMsgSpawnListBeside{
    kMsgSpawnListBesideObject};

// A null scene is ignored, so a service that creates nothing leaves the current scene running.
void replaceScene(gx::GxScene* next, bool fade) {
  if (!next) return;
  gx::GxDirector::sharedDirector()->replaceScene(fade ? gx::GxTransitionFade::create(kSceneFade, next) : next);
}

}  // namespace

// Typed payloads are read through messageAs, and a null result drops the message without any
// effect.
void GameScene::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgGiveUp:
      giveUp();
      return;
    case kMsgLeaveBattle:
      leaveToMainMenu(message.getFirstValue() == 1);
      return;
    case kMsgLevelFinished:
      if (auto* finish = messageAs(message, kMsgLevelFinished)) finishLevel(*finish);
      return;
    case kMsgLevelLost:
      loseLevel(kLevelLost);
      return;
    case kMsgAppBackground: {
      // The cast yields null when the active player is not a HumanPlayer, so going to the
      // background in another player's turn saves nothing. The other conditions keep a battle from
      // being saved during a cutscene, pause, replay, blocked input or the level end, or while
      // another scene is running.
      auto* active = dynamic_cast<HumanPlayer*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
      if (active && gx::GxDirector::sharedDirector()->getRunningScene() == this &&
          Utility::getBlackboard()->getInt(kKeyCutsceneMode) != 1 && !m_paused && !PlayerServices::get().hasReplay() &&
          !Utility::isInputBlocked() && !m_levelEndShown) {
        saveToCurrentSlot();
      }
      return;
    }
    case kMsgPopupPausesMap:
      // Pausing is a flag and not a count: two pause messages followed by one resume message leave
      // the map running.
      if (!m_paused) setMapPaused(true);
      return;
    case kMsgPopupResumesMap:
      if (m_paused) setMapPaused(false);
      return;
    case kMsgTurnStartComplete:
      onTurnStartComplete(message);
      return;
    case kMsgSaveBattleNow:
    case kMsgSaveBundleBuilt:
      saveToCurrentSlot();
      return;
    case kMsgEndTurnPressed:
      if (auto* active = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer))) {
        // The button only turns into a request that carries the active player. The message is a
        // local, so it has to be handled completely before dispatch returns.
        const PlayerMessage endTurn(kMsgEndTurnRequested, 0, 0, active);
        GameEventDispatcher::getInstance()->dispatch(&endTurn);
      }
      return;
    case kMsgShowCustomTooltip:
      recordTooltip(message);
      return;
    case kMsgHideCustomTooltip:
      if (auto* hide = messageAs(message, kMsgTooltipElement)) {
        const HudElement element = hide->getValue();
        // The hide message names only the element, so every recorded tooltip of that kind goes,
        // whatever its text. Two texts kept for one element are both removed.
        m_tooltipInfos.erase(std::remove_if(m_tooltipInfos.begin(), m_tooltipInfos.end(),
                                            [element](const CustomTooltipInfo& info) { return info.kind == element; }),
                             m_tooltipInfos.end());
      }
      return;
    case kMsgNoActiveUnitLeft: {
      auto* defeated = messageAs(message, kMsgNoActiveUnitLeft);
      if (!defeated || m_levelEndShown) return;
      // A message without a player passes this check and can still lose the level; only a defeated
      // AI player is ruled out here.
      if (defeated->getPlayer() && defeated->getPlayer()->isAi()) return;
      GameSceneServices& services = GameSceneServices::get();
      if (PlayerServices::get().hasReplay() || services.isActionHidden()) return;
      const int hudState = services.getHudState(m_hud);
      if (hudState == kHudReplay || hudState == kHudUnusedState) return;
      loseLevel(kLostByElimination);
      return;
    }
    case kMsgAddQuestListener:
      if (auto* add = messageAs(message, kMsgAddQuestListener)) m_questHandler->addListener(add->getValue());
      return;
    case kMsgRemoveQuestListener:
      if (auto* remove = messageAs(message, kMsgRemoveQuestListener)) m_questHandler->removeListener(remove->getValue());
      return;
    case kMsgLevelEndShown:
      m_levelEndShown = false;
      return;
    case kMsgHudElementUsed:
      if (auto* unmark = messageAs(message, kMsgUnmarkHudElement)) {
        const HudElement element = unmark->getValue();
        // Just the first matching mark is erased. Because recordHudMark keeps duplicates, an
        // element marked twice needs two of these messages before both entries are gone.
        const auto found = std::find_if(m_hudMarks.begin(), m_hudMarks.end(),
                                        [element](const CustomHudElementInfo& mark) { return mark.element == element; });
        if (found != m_hudMarks.end()) m_hudMarks.erase(found);
      }
      return;
    case kMsgHighlightHudElement:
      recordHudMark(message);
      return;
    case kMsgSpawnListBesideObject:
      if (auto* spawn = messageAs(message, kMsgSpawnListBeside)) {
        MapObject* object = spawn->getValue1();
        HexTile* tile = m_map && object ? m_map->getTile(object->getTilePosition()) : nullptr;
        const int direction = spawn->getValue3();
        // Without a direction the list spawns on the object's own tile, otherwise on the neighbour
        // in that direction. A missing map, object or tile ends in a null tile, for which
        // spawnScriptList places nothing.
        if (tile && direction != kDirectionNone) {
          tile = m_map->getNeighbourTile(tile->getTileX(), tile->getTileY(), direction);
        }
        spawnScriptList(spawn->getValue2(), tile);
      }
      return;
    case kMsgSpawnListAtTile:
      if (auto* spawn = messageAs(message, kMsgSpawnListAtTile)) {
        spawnScriptList(spawn->getValue2(), m_map ? m_map->getTile(spawn->getValue3()) : nullptr);
      }
      return;
    default:
      return;
  }
}

// Null when the player array is missing or empty, or when its first entry is not a Player, so
// callers have to check the result.
Player* GameScene::getFirstPlayer() const {
  return m_players && m_players->count() > 0 ? dynamic_cast<Player*>(m_players->objectAtIndex(0)) : nullptr;
}

Unit* GameScene::getSelectedUnit() const {
  return dynamic_cast<Unit*>(Utility::getBlackboard()->getObject(kKeyActiveSelection));
}

// Clears the tile selections and deselects the current object, then discards the saves of the slot
// this battle runs in. It does not change the scene. A slot without a case here keeps its save.
void GameScene::giveUp() {
  if (HexMap* map = HexMap::getCurrent()) map->hideAllTileSelections(false, false);
  if (auto* selection = dynamic_cast<GameObject*>(Utility::getBlackboard()->getObject(kKeyActiveSelection))) {
    selection->executeTask(TaskData(OBJECT_TASK_DESELECTED));
  }
  switch (m_savegameSlot) {
    case kCampaignSlot:
    case kCampaignRestartSlot: {
      Player* first = getFirstPlayer();
      // The result is taken from the first player's units before the two campaign saves are
      // deleted. Without a first player an empty unit list is passed on.
      GameSceneServices::get().applyBattleResult(first ? first->getUnitList() : std::vector<Unit*>());
      SaveGames::deleteSlot(kCampaignSlot, nullptr, m_savegameVariant);
      SaveGames::deleteSlot(kCampaignRestartSlot, nullptr, m_savegameVariant);
      return;
    }
    case kMultiplayerSlot:
      SaveGames::deleteSlot(kMultiplayerSlot, m_levelData.get(), m_savegameVariant);
      return;
    case kArenaSlot:
      SaveGames::deleteSlot(kArenaSlot, nullptr, m_savegameVariant);
      return;
    default:
      return;
  }
}

void GameScene::leaveToMainMenu(bool saveFirst) {
  // Saving comes before the selections are hidden and the selected object gets its task, so the
  // save is made from the battle as the player left it.
  if (saveFirst) saveToCurrentSlot();
  if (HexMap* map = HexMap::getCurrent()) map->hideAllTileSelections(false, false);
  if (auto* selection = dynamic_cast<GameObject*>(Utility::getBlackboard()->getObject(kKeyActiveSelection))) {
    selection->executeTask(TaskData(OBJECT_TASK_TAP, 0, -1));
  }
  replaceScene(GameSceneServices::get().createMainMenuLoader(), true);
}

// Ends a won level in one of two ways: the reward screen, shown without a fade and given the next
// battle and cinematic, or the cinematic loader, which receives a creator for the scene that
// follows. Nothing happens while m_levelEndShown is set.
void GameScene::finishLevel(const LevelFinishMessage& finish) {
  if (m_levelEndShown) return;
  GameSceneServices& services = GameSceneServices::get();
  if (finish.showsRewardScreen()) {
    replaceScene(services.createLevelEndScene(this, getFirstPlayer(), kLevelWon, finish.getNextBattle(),
                                              finish.getCinematic()),
                 false);
    return;
  }
  SceneCreator next;
  if (finish.getNextBattle()) {
    // The next battle carries on in the same savegame slot as this one.
    next = services.createBattleLoader(static_cast<SavegameSlot>(m_savegameSlot), finish.getNextBattle());
  } else {
    // The deletions sit inside the creator, so the campaign saves stay until it is called and do
    // not vanish when the cinematic loader is made. It captures nothing and fetches the services
    // again, so it does not depend on this scene still existing.
    next = [] {
      SaveGames::deleteSlot(kCampaignSlot, nullptr, 0);
      SaveGames::deleteSlot(kCampaignRestartSlot, nullptr, 0);
      return GameSceneServices::get().createWorldmapLoader(kWorldmapAfterCampaignLevel, nullptr);
    };
  }
  replaceScene(services.createCinematicLoader(finish.getCinematic(), std::move(next)), true);
}

// The mode tells the level end scene how the battle was lost: by message or by having no active
// unit left. No next battle or cinematic is passed.
void GameScene::loseLevel(int mode) {
  if (m_levelEndShown) return;
  replaceScene(GameSceneServices::get().createLevelEndScene(this, getFirstPlayer(), mode, nullptr, std::string()),
               false);
}

void GameScene::setMapPaused(bool paused) {
  if (HexMap* map = HexMap::getCurrent()) {
    if (paused) {
      HexMap::pauseAll(map);
    } else {
      HexMap::resumeAll(map);
    }
  }
  // The flag is set even when there is no current map, so the checks on m_paused still hold.
  m_paused = paused;
}

// Runs what was waiting for a turn to start, in a fixed order: request the save, restore the
// selection, deliver a pending level finish, then run the deferred actions.
void GameScene::onTurnStartComplete(const Message& message) {
  auto* turn = dynamic_cast<const PlayerMessage*>(&message);
  Player* player = turn ? turn->getPlayer() : nullptr;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // A first value of 1 suppresses the save, as does an AI player. The message is allocated on the
  // heap for post, unlike the dispatched ones, which belong to the calling function.
  if (player && !player->isAi() && message.getFirstValue() != 1) bus->post(new Message(kMsgSaveBattleNow));
  // The pending selection waits through other players' turns and is consumed at the first
  // player's. The unit is tapped only if the HUD does not already have it selected.
  if (m_pendingSelection && player && player == getFirstPlayer()) {
    if (GameSceneServices::get().getSelectedUnit(m_hud) != m_pendingSelection) {
      m_pendingSelection->executeTask(TaskData(OBJECT_TASK_TAP));
    }
    m_pendingSelection = nullptr;
  }
  if (m_pendingLevelFinish) {
    // Moving the message into a local empties the member before dispatch, so a handler that leads
    // back here cannot deliver it twice, and the local keeps it alive until dispatch returns.
    std::unique_ptr<LevelFinishMessage> finish = std::move(m_pendingLevelFinish);
    bus->dispatch(finish.get());
  }
  if (!m_deferredActions.empty()) {
    std::vector<std::function<void()>> actions;
    // The swap lets an action add further actions without disturbing this loop. Those added ones
    // wait for the next completed turn start.
    actions.swap(m_deferredActions);
    for (const std::function<void()>& action : actions) action();
  }
}

// An unknown list name is logged, whereas a known list with a null tile is skipped silently.
void GameScene::spawnScriptList(const std::string& name, HexTile* tile) {
  const UnitSpawnList* list = UnitSpawnList::findByName(name);
  if (!list) {
    gx::engineLog("Warning: Spawn List Entry \"%s\" not found!", name.c_str());
    return;
  }
  if (tile) spawnList(list, tile);
}

// Keeps closable tooltips for sending again, once per pair of kind and text. The same element with
// a different text becomes a second entry. Nothing is recorded while m_resendingMarks is set, so
// resending does not feed the list it reads from.
void GameScene::recordTooltip(const Message& message) {
  auto* show = messageAs(message, kMsgTooltipInfo);
  if (!show || m_resendingMarks) return;
  const CustomTooltipInfo& info = show->getValue();
  if ((info.value & kTooltipClosable) == 0) return;
  const bool known = std::any_of(m_tooltipInfos.begin(), m_tooltipInfos.end(), [&info](const CustomTooltipInfo& kept) {
    return kept.kind == info.kind && kept.text == info.text;
  });
  if (!known) m_tooltipInfos.push_back(info);
}

// Marks are not checked for duplicates, so the m_resendingMarks test is what keeps a resent mark
// from being added a second time.
void GameScene::recordHudMark(const Message& message) {
  auto* mark = messageAs(message, kMsgMarkHudElement);
  if (mark && !m_resendingMarks) m_hudMarks.push_back(mark->getValue());
}

}  // namespace vorrak
