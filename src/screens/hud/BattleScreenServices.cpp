#include "hud/BattleScreenServices.h"

#include "battle/ActionRecorder.h"
#include "battle/BattleServices.h"
#include "data/NotificationManager.h"
#include "hud/FullsceenOverlay.h"
#include "hud/HUDComponent.h"
#include "hud/HudLayer.h"
#include "hud/HudSceneServices.h"
#include "hud/HudServices.h"
#include "hud/QuestObjectiveFrame.h"
#include "hud/TextQueue.h"
#include "hud/TileSelectionNode.h"
#include "scenes/GameLoadingHelper.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneCinematic.h"
#include "scenes/LoadingSceneMainMenu.h"
#include "scenes/LoadingSceneWorldmap.h"
#include "scenes/MainMenuScene.h"
#include "shop/LibraryDelegate.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ConversationPopup.h"
#include "ui/Popup.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr char kSelectionRingFrame[] = "selector_inner_good";
constexpr char kHudComponentName[] = "hud_component";

ActionRecorder* recorder() { return ActionRecorder::existingInstance(); }

bool recording() { return recorder() && recorder()->isRecording(); }

bool replaying() { return recorder() && recorder()->hasReplay(); }

class RecorderHudServices : public HudServices {
 public:
  bool hasReplay() override { return replaying(); }
  bool isRecording() override { return recording(); }
  bool isReplaying() override { return replaying(); }
};

class RecorderHudSceneServices : public HudSceneServices {
 public:
  bool hasRecordsFor(Player* player) override { return recorder() && recorder()->hasReplayFor(player); }
  void startReplay() override {
    if (recorder()) recorder()->startReplay();
  }
};

RecorderHudServices s_hudServices;
RecorderHudSceneServices s_hudSceneServices;

}  // namespace

gx::GxNode* BattleScreenServices::createHud(GameScene* scene, Player* firstPlayer) {
  return HudLayer::create(scene, firstPlayer);
}

Unit* BattleScreenServices::getSelectedUnit(gx::GxNode* hud) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  return layer ? layer->getCurrentUnit() : nullptr;
}

void BattleScreenServices::setSelectedUnit(gx::GxNode* hud, Unit* unit) {
  if (auto* layer = dynamic_cast<HudLayer*>(hud)) layer->setCurrentUnit(unit);
}

int BattleScreenServices::getHudState(gx::GxNode* hud) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  return layer ? layer->getHudState() : 0;
}

void BattleScreenServices::runWhenHudReady(gx::GxNode* hud, std::function<void()> work) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  if (layer && layer->isHudHidden()) {
    layer->deferUntilShown(std::move(work));
  } else {
    work();
  }
}

void BattleScreenServices::playSound(gx::GxNode* hud, const Statement::SoundEntry& entry) {
  if (auto* layer = dynamic_cast<HudLayer*>(hud)) layer->playSoundEntry(entry);
}

void BattleScreenServices::enqueueSound(gx::GxNode* hud, const Statement::SoundEntry& entry, int priority) {
  if (auto* layer = dynamic_cast<HudLayer*>(hud)) layer->enqueueSoundEntry(entry, priority);
}

void BattleScreenServices::addQueuedText(gx::GxNode* hud, int kind, const std::string& text, int flags, int key,
                                         float time, float delay) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  if (TextQueue* queue = layer ? layer->getTextQueue() : nullptr) queue->addEntry(kind, text, flags, key, time, delay);
}

void BattleScreenServices::setQuestPanelText(gx::GxNode* hud, const std::string& text) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  if (auto* panel = layer ? dynamic_cast<QuestObjectiveFrame*>(layer->getQuestFrame()) : nullptr) {
    panel->setCustomText(text);
  }
}

void BattleScreenServices::openConversation(gx::GxNode* hud, Conversation* conversation, QuestResultTarget* target) {
  auto* layer = dynamic_cast<HudLayer*>(hud);
  if (!layer || !conversation) return;
  if (ConversationPopup* popup = ConversationPopup::create(conversation, target, layer)) layer->pushState(popup);
}

void BattleScreenServices::installMapViews() {
  if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kSelectionRingFrame)) {
    installTileSelectionMakers();
  }
}

Component* BattleScreenServices::createUnitHud(Unit* unit) {
  HUDComponent* hud = HUDComponent::create();
  return hud->init(unit, 0, kHudComponentName) ? hud : nullptr;
}

void BattleScreenServices::installRecorderViews(BattleServices& services) {
  services.install<HudServices>(&s_hudServices);
  services.install<HudSceneServices>(&s_hudSceneServices);
}

ITurnOverlay* BattleScreenServices::createTurnOverlay(std::function<void()> onContinue) {
  return FullsceenOverlay::createForTurns(std::move(onContinue));
}

void BattleScreenServices::closeTopPopup() {
  if (NotificationPopup* popup = NotificationManager::getInstance()->findTopPopup()) popup->onBackKey();
}

void BattleScreenServices::showResultPopup(gx::GxObject* owner, const std::string& text, int fontSize) {
  Popup::show(Popup::create(text, owner, nullptr, nullptr, fontSize));
}

SceneCreator BattleScreenServices::createBattleLoader(SavegameSlot slot, GameStartParameters::Handle parameters) {
  return GameLoadingHelper::createLoaderFor(slot, std::move(parameters));
}

gx::GxScene* BattleScreenServices::createLevelEndScene(GameScene* scene, Player* firstPlayer, int mode,
                                                       GameStartParameters::Handle nextBattle,
                                                       const std::string& cinematic) {
  LevelEndScene* levelEnd = LevelEndScene::create(scene, firstPlayer, mode);
  if (!levelEnd) return nullptr;
  if (nextBattle) levelEnd->setNextBattle(std::move(nextBattle));
  levelEnd->setCinematicName(cinematic);
  return levelEnd->createTransition();
}

gx::GxScene* BattleScreenServices::createMainMenuLoader() {
  LoadingSceneMainMenu* loader = LoadingSceneMainMenu::create();
  if (loader) loader->setOrigin(MainMenuScene::kOriginGame);
  return loader;
}

gx::GxScene* BattleScreenServices::createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark) {
  return LoadingSceneWorldmap::create(mode, std::move(bookmark));
}

gx::GxScene* BattleScreenServices::createCinematicLoader(const std::string& cinematic, SceneCreator next) {
  return LoadingSceneCinematic::create(cinematic, std::move(next));
}

bool BattleScreenServices::hasAds() { return LibraryDelegate::hasAds(); }

bool BattleScreenServices::isDefaultInterstitialReady() {
  return LibraryDelegate::getInstance()->isDefaultInterstitialReady();
}

bool BattleScreenServices::displayDefaultInterstitial() {
  return LibraryDelegate::getInstance()->showDefaultInterstitial();
}

bool BattleScreenServices::requestInterstitialIfDue() {
  return LibraryDelegate::getInstance()->updateInterstitialTimer();
}

void BattleScreenServices::showAdBanner(bool request) { LibraryDelegate::getInstance()->showBanner(request); }

}  // namespace vorrak
