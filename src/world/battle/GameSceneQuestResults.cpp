// The battle scene as the target of quest results and as a listener of its quests.
#include <memory>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/BattleCameraStage.h"
#include "battle/BattleQuestResults.h"
#include "battle/CameraMoveQueue.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/LevelFinishMessage.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "data/WorldData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "quests/Quest.h"
#include "quests/QuestTracker.h"
#include "solvane/gx/LambdaAction.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

// Group name that spawnList passes for its units, since its callers supply none; triggerSpawnList
// takes the group from the caller instead.
constexpr char kScriptSpawnGroup[] = "lua_spawned_unit";
/// A quest's message line in the HUD's text queue: its kind, queue and seconds on screen.
constexpr int kQuestMessageKind = 7;
constexpr int kQuestMessageQueue = 5;
constexpr float kQuestMessageSeconds = 8.0f;
/// The end-turn button may still be sliding in when a quest points at it.
constexpr float kEndTurnTooltipDelay = 0.1f;

/// Shows each spawned unit, fading it in when its list asks for that.
HexMap::SpawnCallback appearing() {
  // Units under fog are skipped, so a spawn does not reveal what the person cannot see yet. The
  // callback captures nothing, so it stays valid however long the map keeps it.
  return [](const UnitSpawnList& list, Unit* unit) {
    if (!unit->isHiddenByFog()) unit->showOnMap(list.value1);
  };
}

}  // namespace

// A missing level and an unknown pool name both leave the pool null and end in the same warning. A
// missing map is passed over silently further down.
void GameScene::triggerSpawnPool(const std::string& name) {
  const SpawnPoolData* pool = m_levelData ? m_levelData->findSpawnPool(name) : nullptr;
  if (!pool) {
    gx::engineLog("Warning: Spawn Pool Entry \"%s\" not found in List!", name.c_str());
    return;
  }
  if (m_map) m_map->spawnPool(*pool, getMapDifficultyLevel(), appearing());
}

// Tries the name as a spawn list first and as a single unit second, so a list wins over a unit of
// the same name. A matching list ends the call even when there is no map to spawn on.
void GameScene::triggerSpawnList(const std::string& name, const Coordinate& position, const std::string& faction,
                                 const std::string& groupName) {
  if (const UnitSpawnList* list = UnitSpawnList::findByName(name)) {
    if (m_map) m_map->spawnFromList(*list, position, faction, groupName, getMapDifficultyLevel(), appearing());
    return;
  }
  // Logged before the unit lookup, so the line also appears for names that go on to spawn a single
  // unit.
  gx::engineLog("Warning: Spawn List Entry \"%s\" not found!", name.c_str());
  // Quests may name a single unit instead of a list.
  const UnitData* definition = UnitData::find(name);
  if (!definition || !m_map) return;
  // The map takes the unit by its index in the unit data, not by pointer. A null result means
  // nothing was placed, and the call ends there.
  Unit* unit = m_map->spawnUnitNear(UnitData::indexOf(definition), faction, groupName, position);
  if (!unit) return;
  // The list path hands the difficulty level to the map; a single unit is levelled here instead,
  // before it is shown. The fog check that follows is the same rule that appearing() applies to
  // list units.
  unit->autoLevel(getMapDifficultyLevel(), 0, 0);
  if (!unit->isHiddenByFog()) unit->showOnMap(0);
}

void GameScene::spawnList(const UnitSpawnList* list, HexTile* tile) {
  if (!list || !tile || !m_map) return;
  m_map->spawnFromList(*list, tile->getTilePosition(), std::string(), kScriptSpawnGroup, getMapDifficultyLevel(),
                       appearing());
}

// Works out the parameters of the next battle, keeps them in a pending record and announces the
// finish at once with a separate copy. When no next level is found, both messages still carry the
// reward flag and the cutscene, but their parameters are null.
void GameScene::mapFinished(const std::string& questFile, const std::string& rulesFile, const std::string& mapId,
                            const DifficultyData* difficulty, int showRewardScreen, const std::string& cutscene) {
  // An explicit map id wins; the level's own successor is used only when the id is empty. With
  // neither, levelId stays empty and the lookup below is skipped.
  const std::string levelId = mapId.empty() && m_levelData ? m_levelData->getNextLevelId() : mapId;
  GameStartParameters::Handle next;
  if (LevelData::Handle level = levelId.empty() ? nullptr : LevelData::findLevel(levelId)) {
    // The defaults for the level come first and the quest's own values go over them, so an
    // argument left empty or null keeps the default.
    next = createNextGameStartParameters(level);
    if (!questFile.empty()) next->questFile = questFile;
    if (!rulesFile.empty()) next->rules = GameRules::load(rulesFile);
    if (difficulty) next->difficulty = *difficulty;
  }
  const bool showRewards = showRewardScreen != 0;
  // The copy sent now must not share its parameters with the record kept for the next turn.
  const GameStartParameters::Handle sentNow = next ? std::make_shared<GameStartParameters>(*next) : nullptr;
  // The record is stored before the dispatch, so a listener that reacts at once already finds it
  // in place.
  setPendingLevelFinish(std::make_unique<LevelFinishMessage>(kMsgLevelFinished, next, showRewards, cutscene));
  // This message lives on the stack and goes out by pointer, so a listener that needs its contents
  // after this call has to copy them.
  const LevelFinishMessage finished(kMsgLevelFinished, sentNow, showRewards, cutscene);
  GameEventDispatcher::getInstance()->dispatch(&finished);
}

// Hands one announcement to deferAction and sends another at once, so listeners have to cope with
// kMsgLevelLost arriving more than once. The deferred lambda builds its own message because the
// local one is gone once this method returns.
void GameScene::mapFailed() {
  deferAction([] {
    const Message lost(kMsgLevelLost);
    GameEventDispatcher::getInstance()->dispatch(&lost);
  });
  const Message lost(kMsgLevelLost);
  GameEventDispatcher::getInstance()->dispatch(&lost);
}

// The three flags arrive as integers, and any value other than 0 counts as set: 2 turns a marker
// on just as 1 does.
void GameScene::showMarker(const std::string& name, const Coordinate& tile, const std::string& targetName,
                           int tileMarker, int hoverMarker, int includeChildren) {
  m_markers.addMarker(name, tile, targetName, tileMarker != 0, hoverMarker != 0, includeChildren != 0);
}

void GameScene::hideMarker(const std::string& name) { m_markers.removeMarker(name); }

void GameScene::startConversation(Conversation* conversation) {
  GameSceneServices::get().openConversation(m_hud, conversation, this);
}

void GameScene::moveCamera(const Coordinate& target, int radius, bool back, const std::string& name,
                           const std::string& targetName, const std::string& sync, bool continuously,
                           float movementTime, float waitTime) {
  if (!m_map) return;
  // Stage and queue are built together on the first camera move and reused for later ones. The
  // stage comes first because the queue is constructed on it.
  if (!m_cameraQueue) {
    m_cameraStage = std::make_unique<BattleCameraStage>(*this);
    m_cameraQueue = std::make_unique<CameraMoveQueue>(*m_cameraStage);
  }
  m_cameraQueue->moveCamera(target, radius, back, name, targetName, sync, continuously, movementTime, waitTime);
}

void GameScene::inflictStateOnHeroes(unsigned state) { BattleQuestResults::inflictStateOnHeroes(state); }

void GameScene::cureStateOfHeroes(unsigned state) { BattleQuestResults::cureStateOfHeroes(state); }

void GameScene::setAiState(const std::string& unitName, int state) { BattleQuestResults::setAiState(unitName, state); }

void GameScene::setFaction(const std::string& unitName, const std::string& factionId, bool notify) {
  BattleQuestResults::setFaction(unitName, factionId, notify);
}

void GameScene::setGlobalKey(const std::string& key, bool value) { m_globalKeys.setKey(key, value); }

// An unknown theme name leaves the current theme in place. The const_cast is there because the
// lookup returns a const theme while the map takes a non-const pointer.
void GameScene::switchTheme(const std::string& themeName) {
  const ThemeData* theme = ThemeData::getByResourceName(themeName);
  if (theme && m_map) m_map->setTheme(const_cast<ThemeData*>(theme));
}

void GameScene::switchInvincibleState(const std::string& unitName, bool invincible, float percent) {
  BattleQuestResults::switchInvincibleState(unitName, invincible, percent);
}

// The units leave without dying; how they go is the unit's own retreat.
void GameScene::tacticalRetreat(const std::string& unitName, const std::string& animation) {
  // Names need not be unique: each unit found under the name retreats, and a name without units
  // does nothing.
  for (Unit* unit : Unit::findByName(unitName)) unit->retreat();
}

void GameScene::wantToTalk(const std::string& unitName) { BattleQuestResults::wantToTalk(unitName); }

void GameScene::setLockFlag(const std::string& flagName, int value) { m_flags.setFlagByName(flagName, value != 0); }

void GameScene::markHudElement(const CustomHudElementInfo& info) { BattleQuestResults::markHudElement(info); }

// The mark is kept in the first player's saved strings, so without a first player there is nowhere
// to put it and the call does nothing.
void GameScene::markAbility(const std::string& abilityId, bool mark) {
  if (Player* first = getFirstPlayer()) BattleQuestResults::markAbility(first->getSavedStringsA(), abilityId, mark);
}

// Tooltips show at once, except those on kHudButtonNext, which wait for the delay and then for the
// HUD to be ready.
void GameScene::showTooltip(const CustomTooltipInfo& info) {
  if (info.kind != kHudButtonNext) {
    BattleQuestResults::showTooltip(info);
    return;
  }
  // Both lambdas hold their own copy of info, because the caller's reference may be gone when they
  // run. The HUD pointer is read through the scene only after the delay, so a HUD replaced
  // meanwhile is picked up.
  runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(kEndTurnTooltipDelay), solvane::LambdaAction::create([this, info] {
        GameSceneServices::get().runWhenHudReady(m_hud, [info] { BattleQuestResults::showTooltip(info); });
      })));
}

void GameScene::hideTooltip(HudElement element) { BattleQuestResults::hideTooltip(element); }

// Selects a hero for the person, or remembers the wish if it cannot be carried out yet. On another
// player's turn the unit stays in m_pendingSelection; on the first player's turn it is selected
// here and the field is cleared again.
void GameScene::selectUnit(const std::string& unitName) {
  Unit* unit = BattleQuestResults::findHeroToSelect(unitName);
  if (!unit) return;
  // Set before the turn check, so the early return below leaves the wish recorded.
  m_pendingSelection = unit;
  Player* first = getFirstPlayer();
  if (!first || Utility::getBlackboard()->getObject(kKeyActivePlayer) != first) return;
  // Selection goes through the same task as a tap on the unit. A hero that is already selected is
  // left alone, so it does not receive a second tap.
  if (GameSceneServices::get().getSelectedUnit(m_hud) != unit) unit->executeTask(TaskData(OBJECT_TASK_TAP));
  m_pendingSelection = nullptr;
}

void GameScene::playSound(const Statement::SoundEntry& entry) { GameSceneServices::get().playSound(m_hud, entry); }

void GameScene::enqueueSound(const Statement::SoundEntry& entry, int priority) {
  GameSceneServices::get().enqueueSound(m_hud, entry, priority);
}

void GameScene::showMessage(const std::string& text) {
  GameSceneServices::get().addQueuedText(m_hud, kQuestMessageKind, text, 0, kQuestMessageQueue, kQuestMessageSeconds,
                                         0.0f);
}

// Only a quest marked visible raises the flag, and nothing here lowers it. The flag goes into the
// battle save and comes back with it, so a resumed battle knows the panel was shown.
void GameScene::questStarted(QuestTracker* quest) {
  if (quest && quest->getQuest() && quest->getQuest()->visible) m_questPanelShown = true;
}

}  // namespace vorrak
