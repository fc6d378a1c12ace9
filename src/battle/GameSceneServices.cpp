/*
 * Connects the battle scene to the HUD, popups, scripts, action recorder, ads and the party.
 * Callers reach it through get, which returns the installed object or else a built-in default. HUD
 * calls take a plain node and cast it to HudLayer, so a null or different node makes them do
 * nothing or return a neutral value. The recorder and the script manager are process-wide and can
 * outlast a battle, so the calls that set them up first clear what belongs to an earlier one.
 */
#include "battle/GameSceneServices.h"

#include "base/GxLog.h"
#include "battle/ActionRecorder.h"
#include "battle/GameScene.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/ActorObject.h"
#include "data/NotificationManager.h"
#include "hud/FullsceenOverlay.h"
#include "hud/HudLayer.h"
#include "hud/TextQueue.h"
#include "layers/GxLayer.h"
#include "nodes/GxNodeRGBA.h"
#include "quests/QuestHandler.h"
#include "shop/LibraryDelegate.h"
#include "ui/ConversationPopup.h"
#include "ui/Popup.h"
#include "units/Unit.h"
#include "worldmap/Group.h"

namespace vorrak {

namespace {

// Not owned: whoever installs services must keep them alive until another object or null is
// installed.
GameSceneServices* s_installed = nullptr;

}  // namespace

// The default object is built on the first call and lives until the program ends, so the returned
// reference to it stays valid.
GameSceneServices& GameSceneServices::get() {
  static GameSceneServices defaults;
  return s_installed ? *s_installed : defaults;
}

// Passing null brings the defaults back.
void GameSceneServices::install(GameSceneServices* services) { s_installed = services; }

gx::GxNode* GameSceneServices::createHud(GameScene* scene, Player* firstPlayer) {
  return HudLayer::create(scene, firstPlayer);
}

// Collects one outcome per unit, dead ones included, and hands them to the party in a single call.
// Null entries are skipped, so positions in the outcome list may differ from those in units.
void GameSceneServices::applyBattleResult(const std::vector<Unit*>& units) {
  std::vector<Group::UnitOutcome> outcomes;
  for (const Unit* unit : units) {
    if (!unit) continue;
    // The order is fixed by the fields of UnitOutcome: maximum before current, first for health
    // (0), then for mana (2).
    outcomes.push_back({unit->getUnitData(), unit->isAlive(), unit->getMaxResource(0), unit->getResource(0),
                        unit->getMaxResource(2), unit->getResource(2)});
  }
  Group::getInstance()->applyBattleResult(outcomes);
}

Unit* GameSceneServices::getSelectedUnit(gx::GxNode* hud) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  return layer ? layer->getCurrentUnit() : nullptr;
}

void GameSceneServices::setSelectedUnit(gx::GxNode* hud, Unit* unit) {
  if (auto* layer = dynamic_cast<HudLayer*>(hud)) layer->setCurrentUnit(unit);
}

// State 0 also stands for having no HUD layer, so callers cannot tell the two apart.
int GameSceneServices::getHudState(gx::GxNode* hud) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  return layer ? layer->getHudState() : 0;
}

// Work is postponed only while a HUD layer exists and is hidden; without such a layer it runs at
// once, inside this call. Whatever the work captures must therefore stay valid until the HUD is
// shown.
void GameSceneServices::runWhenHudReady(gx::GxNode* hud, std::function<void()> work) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  if (layer && layer->isHudHidden()) {
    layer->deferUntilShown(std::move(work));
  } else {
    // The function must not be empty, as calling an empty std::function throws.
    work();
  }
}

void GameSceneServices::playSound(gx::GxNode* hud, const Statement::SoundEntry& entry) {
  if (auto* layer = dynamic_cast<HudLayer*>(hud)) layer->playSoundEntry(entry);
}

void GameSceneServices::enqueueSound(gx::GxNode* hud, const Statement::SoundEntry& entry, int priority) {
  if (auto* layer = dynamic_cast<HudLayer*>(hud)) layer->enqueueSoundEntry(entry, priority);
}

void GameSceneServices::addQueuedText(gx::GxNode* hud, int kind, const std::string& text, int flags, int key,
                                      float time, float delay) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  // The text is dropped when there is no HUD layer or the layer has no queue.
  if (TextQueue* queue = layer ? layer->getTextQueue() : nullptr) queue->addEntry(kind, text, flags, key, time, delay);
}

void GameSceneServices::openConversation(gx::GxNode* hud, Conversation* conversation, QuestResultTarget* target) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  if (!layer || !conversation) return;
  // The popup goes onto the HUD's state stack only if it could be created; otherwise the HUD state
  // stays as it was.
  if (ConversationPopup* popup = ConversationPopup::create(conversation, target, layer)) layer->pushState(popup);
}

ITurnOverlay* GameSceneServices::createTurnOverlay(std::function<void()> onContinue) {
  return FullsceenOverlay::createForTurns(std::move(onContinue));
}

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

void GameSceneServices::closeTopPopup() {
  // Closes through the back-key handler, so the popup reacts as it would to the player's own key
  // press.
  if (Popup* popup = NotificationManager::getInstance()->findTopPopup()) popup->onBackKey();
}

void GameSceneServices::showResultPopup(gx::GxObject* owner, const std::string& text, int fontSize) {
  Popup::show(Popup::create(text, owner, nullptr, nullptr, fontSize));
}

bool GameSceneServices::isDefaultInterstitialReady() {
  return LibraryDelegate::getInstance()->isDefaultInterstitialReady();
}

bool GameSceneServices::displayDefaultInterstitial() {
  return LibraryDelegate::getInstance()->showDefaultInterstitial();
}

bool GameSceneServices::requestInterstitialIfDue() { return LibraryDelegate::getInstance()->updateInterstitialTimer(); }

void GameSceneServices::showAdBanner(bool request) { LibraryDelegate::getInstance()->showBanner(request); }

void GameSceneServices::saveBattle(GameScene* scene, int slot, int variant) {
  if (scene) scene->writeSave(slot, variant);
}

// Uses existingInstance, so asking does not create a recorder; without one, nothing counts as
// hidden.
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

// Returns the recorder for the new battle's scene to hold as a node. One without a parent is kept,
// so a recorder that restoreRecorder filled before this call is not lost.
gx::GxNode* GameSceneServices::createRecorderNode() {
  // A recorder still held by a battle that has not gone yet is not this battle's.
  if (ActionRecorder* old = ActionRecorder::existingInstance(); old && old->getParent()) ActionRecorder::purge();
  return ActionRecorder::getInstance();
}

// The script manager is not touched here; destroyScriptManager ends it separately.
void GameSceneServices::purgeBattleSingletons() { ActionRecorder::purge(); }

// Null means there was no recorder and so nothing to save; restoreRecorder accepts that null and
// does nothing.
DataChunk* GameSceneServices::saveRecorder() {
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  return recorder ? recorder->toDataChunk() : nullptr;
}

void GameSceneServices::restoreRecorder(DataChunk* chunk) {
  // Here getInstance is meant to create the recorder if needed, unlike the queries above.
  if (chunk) ActionRecorder::getInstance()->fromDataChunk(chunk);
}

// A manager left over from another scene is destroyed before one is requested for this scene; a
// manager that already serves this scene is left in place.
void GameSceneServices::createScriptManager(GameScene* scene) {
  InteractableObjectScriptManager* old = InteractableObjectScriptManager::getInstance();
  if (old && old->getScene() != scene) InteractableObjectScriptManager::destroy();
  InteractableObjectScriptManager::create(scene);
}

void GameSceneServices::updateScripts(float dt) {
  if (InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance()) scripts->update(dt);
}

// Gives each scripted object a fresh actor id and registers it again. The id must be set first, so
// that the registration takes place under the new one.
void GameSceneServices::renumberScriptedObjects() {
  InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance();
  if (!scripts) return;
  for (InteractableObject* object : scripts->getObjects()) {
    object->setActorId(ActorObject::nextId());
    ActorObject::registerActor(object);
  }
}

// Checks the scene before destroying, so an old battle that is torn down late cannot remove the
// manager of the battle that followed it.
void GameSceneServices::destroyScriptManager(GameScene* scene) {
  InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance();
  if (scripts && scripts->getScene() == scene) InteractableObjectScriptManager::destroy();
}

}  // namespace vorrak
