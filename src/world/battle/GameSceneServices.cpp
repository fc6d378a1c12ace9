/*
 * Connects the battle scene to the systems around it: party, quests, action recorder, scripts and
 * the scenes that follow a battle. The recorder and the missions are singletons, and the methods
 * differ in whether they may create one: queries and cleanup look only at an existing instance,
 * while createRecorderNode and restoreRecorder bring the recorder into being. The script manager
 * belongs to one scene, so creating and destroying it compares scenes first. The methods for
 * follow-up scenes log a line and return null, so callers must be ready to get no scene.
 */
#include "battle/GameSceneServices.h"

#include "base/GxLog.h"
#include "battle/ActionRecorder.h"
#include "battle/GameScene.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/ActorObject.h"
#include "layers/GxLayer.h"
#include "nodes/GxNodeRGBA.h"
#include "party/Group.h"
#include "quests/QuestHandler.h"
#include "quests/ScriptMission.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

/// The overlay until the HUD's exists: it fades like the real one and keeps its progress, but
/// draws nothing and has no play button to tap.
class PlainTurnOverlay : public gx::GxNodeRGBA, public ITurnOverlay {
 public:
  // The overlay is its own node, so whoever adds or fades the node acts on the overlay itself.
  gx::GxNode* getNode() override { return this; }
  void setHeadline(const std::string& text) override {}
  void setSubline(const std::string& text) override {}
  void setBannerOpacity(uint8_t opacity) override {}
  void showPlayButton() override {}
  void hidePlayButton() override {}
  void disableTouch() override {}
  void setProgress(float fraction) override { m_progress = fraction; }
  float getProgress() override { return m_progress; }
  void setLoadingMessageOpacity(uint8_t opacity) override {}
  void setLoadingPanelVisible(bool visible) override {}

 private:
  float m_progress = 0.0f;
};

}  // namespace

// Collects the outcome of each unit and passes them to the party in one call. Null entries are
// skipped, but fallen units are included: of three entries with one null and one dead, two
// outcomes go out, one of them not alive.
void GameSceneServices::applyBattleResult(const std::vector<Unit*>& units) {
  std::vector<Group::UnitOutcome> outcomes;
  for (const Unit* unit : units) {
    if (!unit) continue;
    // The values are matched to the fields of UnitOutcome by position alone: for resource 0 and
    // then for resource 2, the maximum comes before the current value. Swapping two of them would
    // still compile.
    outcomes.push_back({unit->getUnitData(), unit->isAlive(), unit->getMaxResource(0), unit->getResource(0),
                        unit->getMaxResource(2), unit->getResource(2)});
  }
  Group::getInstance()->applyBattleResult(outcomes);
}

ITurnOverlay* GameSceneServices::createTurnOverlay(std::function<void()> onContinue) {
  auto* overlay = new PlainTurnOverlay();
  overlay->init();
  // The overlay is returned autoreleased, so the caller has to retain it or add it to a node to
  // keep it.
  return gx::gxAutorelease(overlay);
}

// The caller owns the handler. The target goes in as a plain pointer, so ownership of it does not
// change hands.
std::unique_ptr<QuestHandler> GameSceneServices::createQuestHandler(QuestResultTarget* target) {
  return std::make_unique<QuestHandler>(target);
}

gx::GxScene* GameSceneServices::createLevelEndScene(GameScene* scene, Player* firstPlayer, int mode,
                                                    GameStartParameters::Handle nextBattle,
                                                    const std::string& cinematic) {
  gx::engineLog("GameScene: no level-end scene yet (mode %d); the battle stays", mode);
  return nullptr;
}

gx::GxScene* GameSceneServices::createMainMenuLoader() {
  gx::engineLog("GameScene: no main menu yet; the battle stays");
  return nullptr;
}

gx::GxScene* GameSceneServices::createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark) {
  gx::engineLog("GameScene: no world map yet (mode %d); the battle stays", mode);
  return nullptr;
}

gx::GxScene* GameSceneServices::createCinematicLoader(const std::string& cinematic, SceneCreator next) {
  gx::engineLog("GameScene: no cinematic scene yet (%s); the battle stays", cinematic.c_str());
  return nullptr;
}

void GameSceneServices::saveBattle(GameScene* scene, int slot, int variant) {
  if (scene) scene->writeSave(slot, variant);
}

// Without a recorder the answer is false, and asking does not create one. hasRecordsFor follows
// the same rule.
bool GameSceneServices::isActionHidden() {
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  return recorder && recorder->isActionHidden();
}

bool GameSceneServices::hasRecordsFor(Player* player) {
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  return recorder && recorder->hasReplayFor(player);
}

void GameSceneServices::resetRecorderTurnState() {
  if (ActionRecorder* recorder = ActionRecorder::existingInstance()) recorder->resetTurnState();
}

// A recorder without a parent is kept and returned as it is. That matters after restoreRecorder,
// whose records sit in a recorder not yet attached to a scene; purging without the parent check
// would lose them.
gx::GxNode* GameSceneServices::createRecorderNode() {
  // A recorder still held by a battle that has not gone yet is not this battle's.
  if (ActionRecorder* old = ActionRecorder::existingInstance(); old && old->getParent()) ActionRecorder::purge();
  return ActionRecorder::getInstance();
}

void GameSceneServices::closeRunningMissions() {
  if (MissionManager* missions = MissionManager::existingInstance()) missions->failRunningMissions();
}

void GameSceneServices::purgeBattleSingletons() {
  ActionRecorder::purge();
  MissionManager::purge();
}

// Null when no recorder exists, so saving a battle does not create one.
DataChunk* GameSceneServices::saveRecorder() {
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  return recorder ? recorder->toDataChunk() : nullptr;
}

void GameSceneServices::restoreRecorder(DataChunk* chunk) {
  if (chunk) ActionRecorder::getInstance()->fromDataChunk(chunk);
}

// A manager bound to another scene is destroyed before the new one is made, so its scripts do not
// carry over into this battle.
void GameSceneServices::createScriptManager(GameScene* scene) {
  InteractableObjectScriptManager* old = InteractableObjectScriptManager::getInstance();
  if (old && old->getScene() != scene) InteractableObjectScriptManager::destroy();
  InteractableObjectScriptManager::create(scene);
}

void GameSceneServices::updateScripts(float dt) {
  if (InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance()) scripts->update(dt);
}

void GameSceneServices::renumberScriptedObjects() {
  InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance();
  if (!scripts) return;
  for (InteractableObject* object : scripts->getObjects()) {
    // The new id is set before registering, so that the object is registered under it and not
    // under its old one.
    object->setActorId(ActorObject::nextId());
    ActorObject::registerActor(object);
  }
}

// Destroys the manager only if it belongs to the given scene. A battle that goes away after the
// next one has created its manager therefore leaves that one alone.
void GameSceneServices::destroyScriptManager(GameScene* scene) {
  InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance();
  if (scripts && scripts->getScene() == scene) InteractableObjectScriptManager::destroy();
}

}  // namespace vorrak
