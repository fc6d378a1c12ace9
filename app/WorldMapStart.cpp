#include "WorldMapStart.h"

#include <functional>
#include <utility>

#include "BattleStart.h"
#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/BattleSession.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameScene.h"
#include "battle/ai/AiPlayer.h"
#include "data/LevelData.h"
#include "data/SheetPreload.h"
#include "data/TextureLookup.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/SoundSystem.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak {

namespace {

// The mode of a world map the battle could not be set up for: the location is left as it was.
constexpr int kWorldMapPlainEntry = 0;
// The location icons' sheet as the build makes it.
constexpr const char* kLocationIconSheet = "gfx/worldmap/world_map_icons/world_map_icons";

// Stands between the world map's fade and the battle, as the loading scene will: the battle is
// set up once this scene is on stage and then takes its place.
class BattleHandoverScene : public gx::GxScene {
 public:
  static BattleHandoverScene* create(std::function<void()> start) {
    auto* scene = new BattleHandoverScene();
    scene->m_start = std::move(start);
    if (!scene->init()) {
      delete scene;
      return nullptr;
    }
    return gx::gxAutorelease(scene);
  }
  void onEnterTransitionFinish() override {
    gx::GxScene::onEnterTransitionFinish();
    if (!m_start) return;
    // On the next action step: the director is still placing this scene.
    runAction(solvane::LambdaDelayedAction::create(std::move(m_start)));
    m_start = nullptr;
  }

 private:
  std::function<void()> m_start;
};

// The menus' sheets, as the splash scene leaves them, and the location icons.
void loadWorldMapSheets() {
  SheetPreloadList sheets = getMenuSheets();
  addPreloadSheet(sheets, kLocationIconSheet, 0);
  for (const SheetPreloadEntry& entry : sheets) {
    // As the splash scene does: a sheet the build does not make is skipped quietly.
    gx::GxTexture2D* texture = loadTextureByBaseName(entry.path, entry.pixelFormat);
    if (texture && !solvane::loadSpriteSheet(entry.path, texture, false))
      gx::engineLog("The world map's sheet %s could not be loaded", entry.path.c_str());
  }
}

}  // namespace

gx::GxScene* WorldMapStart::Screens::createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark) {
  // The battle's loading let the menus' sheets go; the world map's loading scene would load them.
  loadWorldMapSheets();
  return WorldMapScene::create(WorldMapData::getInstance(), mode, bookmark ? bookmark->getParameters() : nullptr);
}

WorldMapStart::~WorldMapStart() {
  // The creators call back into this start.
  Location::setStartCreators({});
  GX_SAFE_RELEASE_NULL(m_battle);
}

bool WorldMapStart::start() {
  BattleStart::loadGameData();
  BattleStart::startGameNetwork();
  // The sound pools, as the splash scene makes them.
  SoundSystem::getInstance();
  loadWorldMapSheets();
  GameScene::setComputerPlayerMaker([]() -> Player* { return new AiPlayer(); });

  Location::StartCreators creators;
  creators.battle = [this](std::shared_ptr<ILocationData>, GameStartParameters::Handle parameters) {
    return createBattle(std::move(parameters));
  };
  // No party selection yet: its next step is taken at once.
  creators.groupSelection = [](SceneCreator, SceneCreator next) { return next ? next() : nullptr; };
  creators.worldMap = [] { return WorldMapScene::create(WorldMapData::getInstance(), 1, nullptr); };
  Location::setStartCreators(std::move(creators));

  // A map that cannot open says why in the log.
  WorldMapScene* scene = WorldMapScene::create(WorldMapData::getInstance(), m_mapMode, nullptr);
  if (!scene) return false;
  gx::GxDirector::sharedDirector()->runWithScene(scene);
  return true;
}

gx::GxScene* WorldMapStart::createBattle(GameStartParameters::Handle parameters) {
  if (!parameters || !parameters->level) {
    gx::engineLog("The location's battle names no level");
    return nullptr;
  }
  return BattleHandoverScene::create([this, parameters] { startBattle(parameters); });
}

void WorldMapStart::startBattle(const GameStartParameters::Handle& parameters) {
  GX_SAFE_RELEASE_NULL(m_battle);
  BattleStart::loadBattleSheets(*parameters->level);
  m_battle = BattleSession::create();
  m_battle->retain();
  if (m_battle->start(parameters, kBattleSeed)) return;
  gx::engineLog("The battle on %s could not be set up; back to the world map", parameters->level->getLevelId().c_str());
  if (WorldMapScene* map = WorldMapScene::create(WorldMapData::getInstance(), kWorldMapPlainEntry, nullptr)) {
    gx::GxDirector::sharedDirector()->replaceScene(map);
  }
}

}  // namespace vorrak
