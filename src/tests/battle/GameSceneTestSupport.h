#ifndef VORRAK_TESTS_BATTLE_GAMESCENETESTSUPPORT_H
#define VORRAK_TESTS_BATTLE_GAMESCENETESTSUPPORT_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "../data/ProfileTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxValues.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/TurnHandler.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/ITaskHandler.h"
#include "core/MessageTypes.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "layers/GxLayer.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "quests/QuestHandler.h"
#include "scheduling/GxScheduler.h"
#include "transitions/GxTransitionScene.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {

/// The turn overlay as a node that logs what the turn handler asks of it.
class RecordingTurnOverlay : public gx::GxNodeRGBA, public ITurnOverlay {
 public:
  explicit RecordingTurnOverlay(Log* log) : m_log(log) { init(); }
  gx::GxNodeRGBA* getNode() override { return this; }
  void setHeadline(const std::string& text) override { headline = text; }
  void setSubline(const std::string& text) override { subline = text; }
  void setBannerOpacity(uint8_t opacity) override { bannerOpacity = opacity; }
  void showPlayButton() override { m_log->push_back("play button shown"); }
  void hidePlayButton() override {}
  void disableTouch() override {}
  void setProgress(float fraction) override { progress.push_back(fraction); }
  float getProgress() override { return progress.empty() ? 0.0f : progress.back(); }
  void setLoadingMessageOpacity(uint8_t opacity) override {}
  void setLoadingPanelVisible(bool visible) override { loadingPanelVisible = visible; }

  std::string headline;
  std::string subline;
  uint8_t bannerOpacity = 255;
  bool loadingPanelVisible = true;
  std::vector<float> progress;

 private:
  Log* m_log;
};

/// The battle's quest handler, logging what the scene and its neighbours ask of it; the scene
/// joining as its own listener is not logged.
class RecordingQuestHandler : public QuestHandler {
 public:
  RecordingQuestHandler(Log* log, QuestResultTarget* target) : QuestHandler(target), m_log(log), m_target(target) {}
  void addListener(QuestListener* listener) override {
    if (!isTarget(listener)) m_log->push_back("quest listener added");
    QuestHandler::addListener(listener);
  }
  void removeListener(QuestListener* listener) override {
    if (!isTarget(listener)) m_log->push_back("quest listener removed");
    QuestHandler::removeListener(listener);
  }
  int startInstantQuests() override {
    m_log->push_back("instant quests");
    return QuestHandler::startInstantQuests();
  }
  void update(float seconds) override {
    m_log->push_back("quest tick");
    QuestHandler::update(seconds);
  }

 private:
  bool isTarget(QuestListener* listener) const {
    return listener && dynamic_cast<QuestResultTarget*>(listener) == m_target;
  }

  Log* m_log;
  QuestResultTarget* m_target;
};

/// What a save would hold of the turn order when it is written.
struct SaveRecord {
  int slot;
  int variant;
  int turnIndex;
  int round;
  int turnCounter;
};

/// The battle's neighbours as doubles: scenes asked for are logged and given as empty scenes,
/// saves are recorded with the turn order of the moment, and advertising answers as set.
class RecordingSceneServices : public GameSceneServices {
 public:
  explicit RecordingSceneServices(Log* log) : m_log(log) {}

  // A bare layer: the scene's own tests do not build the whole HUD.
  gx::GxNode* createHud(GameScene* scene, Player* firstPlayer) override { return gx::GxLayer::create(); }
  Unit* getSelectedUnit(gx::GxNode* hud) override { return selectedUnit; }
  int getHudState(gx::GxNode* hud) override { return hudState; }
  void pressPauseButton(gx::GxNode* hud) override { m_log->push_back("pause button"); }
  ITurnOverlay* createTurnOverlay(std::function<void()> onContinue) override {
    overlay = gx::gxAutorelease(new RecordingTurnOverlay(m_log));
    continueTurn = std::move(onContinue);
    return overlay;
  }
  gx::GxNode* createContinueWithoutAdsPopup() override {
    m_log->push_back("continue popup");
    return gx::GxNode::create();
  }
  void closePopup(gx::GxNode* popup) override { m_log->push_back("popup closed"); }
  void closeTopPopup() override { m_log->push_back("top popup closed"); }
  void showResultPopup(gx::GxObject* owner, const std::string& text, int fontSize) override {
    m_log->push_back("result popup");
  }
  void applyBattleResult(const std::vector<Unit*>& units) override {
    m_log->push_back("battle result of " + std::to_string(units.size()));
  }
  std::unique_ptr<QuestHandler> createQuestHandler(QuestResultTarget* target) override {
    return std::make_unique<RecordingQuestHandler>(m_log, target);
  }
  void closeRunningMissions() override { m_log->push_back("missions closed"); }
  gx::GxScene* createLevelEndScene(GameScene* scene, Player* firstPlayer, int mode,
                                   GameStartParameters::Handle nextBattle, const std::string& cinematic) override {
    m_log->push_back("level end " + std::to_string(mode) + (nextBattle ? " with next battle" : ""));
    return gx::GxScene::create();
  }
  gx::GxScene* createMainMenuLoader() override {
    m_log->push_back("main menu");
    return gx::GxScene::create();
  }
  gx::GxScene* createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark) override {
    m_log->push_back("world map " + std::to_string(mode) + (bookmark ? " with bookmark" : ""));
    return gx::GxScene::create();
  }
  gx::GxScene* createCinematicLoader(const std::string& cinematic, SceneCreator next) override {
    m_log->push_back("cinematic " + cinematic);
    nextScene = std::move(next);
    return gx::GxScene::create();
  }
  bool hasAds() override { return adsShown; }
  bool isDefaultInterstitialReady() override { return interstitialReady; }
  bool displayDefaultInterstitial() override {
    m_log->push_back("interstitial");
    return interstitialShown;
  }
  bool isActionHidden() override { return actionHidden; }
  void saveBattle(GameScene* scene, int slot, int variant) override {
    TurnHandler* turns = scene->getTurnHandler();
    saves.push_back({slot, variant, turns ? turns->getTurnIndex() : -1, turns ? turns->getRoundNumber() : -1,
                     turns ? turns->getTurnCounter() : -1});
    m_log->push_back("save");
  }

  RecordingTurnOverlay* overlay = nullptr;
  std::function<void()> continueTurn;
  SceneCreator nextScene;
  std::vector<SaveRecord> saves;
  Unit* selectedUnit = nullptr;
  int hudState = 0;
  bool adsShown = false;
  bool interstitialReady = false;
  bool interstitialShown = false;
  bool actionHidden = false;

 private:
  Log* m_log;
};

/// Logs "task <type>" for each task its object gets.
class RecordingTaskHandler : public ITaskHandler {
 public:
  RecordingTaskHandler(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void handleTask(const TaskData& task) override {
    m_log->push_back(m_name + " task " + std::to_string(task.getType()) + " " + std::to_string(task.getFirstValue()) + " " +
                     std::to_string(task.getSecondValue()));
  }
  int getId() override { return 0; }

 private:
  Log* m_log;
  std::string m_name;
};

/// A battle scene on a small level, built the way the loading scene builds it and run by the
/// director on a fixed clock, with the battle's neighbours as recording doubles. The posted
/// messages of the process-wide bus are delivered one per frame.
class GameSceneTest : public ProfileTest {
 public:
  /// The faction, and the controller 0 human, 1 neutral, 2 computer, of one level slot.
  struct Slot {
    std::string faction;
    int controller;
  };

 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    director->getScheduler()->scheduleUpdateForTarget(bus, 0, false);
    servicesScope.emplace(&services);
    Utility::resetBlackboard();
    levelStores().tileTypes = std::vector<TileTypeData>(1);
    for (const char* faction : {"red", "blue", "grey"}) levelStores().factions[faction].id = faction;
    levelStores().factions["grey"].relations = {{"red", 2}, {"blue", 2}};
  }
  void TearDown() override {
    for (const auto& receiver : receivers) bus->removeReceiver(receiver.get());
    for (Unit* unit : units) unit->release();
    units.clear();
    dropScene();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    NotificationManager::purgeInstance();
    for (int i = 0; i < 64; ++i) bus->update(0);
    servicesScope.reset();
    Unit::clearRegistry();
    ActorObject::resetRegistry();
    levelStores().tileTypes.clear();
    levelStores().factions.clear();
    Utility::resetBlackboard();
    MapOverlayFactory::reset();
    ProfileTest::TearDown();
  }

  /// A level of width x height plain tiles with one player per slot.
  LevelData::Handle makeLevel(const std::vector<Slot>& slots, int width = 6, int height = 5) {
    auto level = std::make_shared<LevelData>();
    level->levelId = "test_level";
    level->width = width;
    level->height = height;
    level->tileWidth = 64;
    level->tileHeight = 20;
    level->tileGrid = std::vector<int32_t>(static_cast<size_t>(width * height), 0);
    for (const Slot& slot : slots) {
      LevelPlayerSlot entry;
      entry.factionId = slot.faction;
      entry.controller = slot.controller;
      level->playerSlots.push_back(entry);
    }
    return level;
  }

  /// Prepares and sets the battle up, then lets the director run it.
  void build(const LevelData::Handle& level, bool versusAi = true, int startIndex = 0) {
    auto parameters = GameStartParameters::create(level);
    parameters->versusAi = versusAi;
    parameters->startIndex = startIndex;
    build(parameters);
  }
  void build(const GameStartParameters::Handle& parameters) {
    scene = GameScene::create();
    scene->retain();
    BattleLoadInfo info = scene->prepareFromStartParameters(parameters);
    ASSERT_TRUE(scene->initNewGame(info, info.startIndex));
    director->runWithScene(scene);
    frame();
  }
  /// Leaves the battle for an empty scene and lets it go.
  void dropScene() {
    if (!scene) return;
    // A transition under way holds the battle until it ends.
    for (int i = 0; i < 120 && dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene()); ++i) frame();
    director->replaceScene(gx::GxScene::create());
    frame();
    GX_SAFE_RELEASE_NULL(scene);
  }
  /// What the loading scene does once the battle is ready: the first turn, "gamestate" 1 and the
  /// battle-start message; then the frames that deliver it.
  void startBattle(int resumed = 0, int frames = 30) {
    turns()->start();
    Utility::getBlackboard()->setObject(kKeyGameState, gx::GxInteger::create(1));
    bus->post(new Message(kMsgBattleStarted, resumed));
    run(frames);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  /// Runs frames for that many seconds of the fixed clock.
  void runSeconds(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    run(frames);
  }

  TurnHandler* turns() const { return scene->getTurnHandler(); }
  Player* player(int index) const { return scene->getPlayers().at(static_cast<size_t>(index)); }
  Player* active() const { return dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer)); }
  int gameState() const { return Utility::getBlackboard()->getInt(kKeyGameState); }
  void send(const Message& message) { bus->dispatch(&message); }
  /// The end-turn button.
  void pressEndTurn(int frames = 30) {
    send(Message(kMsgEndTurnPressed));
    run(frames);
  }

  /// A living unit of the player on the tile, registered and in the player's lists.
  Unit* addUnit(Player* owner, int x, int y) {
    Unit* unit = Unit::create(false);
    unit->retain();
    units.push_back(unit);
    const int id = ActorObject::nextId();
    unit->setActorId(id);
    Unit::registerUnit(unit, id);
    unit->setTilePosition(x, y);
    if (HexTile* tile = scene->getMap()->getTile(x, y)) tile->addUnit(unit);
    if (owner) unit->setPlayer(owner, 0);
    return unit;
  }
  /// Records the types heard, with their first value, under the name.
  RecordingReceiver* listen(const std::string& name, const std::vector<int>& types, int priority = 0) {
    receivers.push_back(std::make_unique<RecordingReceiver>(&log, name));
    for (int type : types) bus->addReceiver(receivers.back().get(), type, priority);
    return receivers.back().get();
  }
  /// The entries of the log that start with the prefix.
  Log logged(const std::string& prefix) const {
    Log found;
    for (const std::string& entry : log) {
      if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
    }
    return found;
  }

  Log log;
  RecordingSceneServices services{&log};
  std::optional<ServiceScope<GameSceneServices>> servicesScope;
  GameScene* scene = nullptr;  ///< retained
  std::vector<Unit*> units;    ///< retained
  std::vector<std::unique_ptr<RecordingReceiver>> receivers;
};

}  // namespace vorrak::test

#endif
