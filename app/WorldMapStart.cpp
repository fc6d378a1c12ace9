#include "WorldMapStart.h"

#include "BattleStart.h"
#include "GxDirector.h"
#include "base/GxLog.h"
#include "data/PlayerProfile.h"
#include "data/SheetPreload.h"
#include "data/TextureLookup.h"
#include "scenes/SplashScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/SoundSystem.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak {

namespace {

// The game mode the main menu's play button sets: the campaign, not the arena.
constexpr int32_t kWorldMapCampaignMode = 2;

}  // namespace

bool WorldMapStart::start() {
  BattleStart::loadGameData();
  // As after the splash's loading: from here on a profile save keeps the roster with it.
  gameDataLoaded = true;
  BattleStart::startGameNetwork();
  // The store, ads and offerwall, as the splash scene sets them up.
  SplashScene::startServices();
  // The sound pools, as the splash scene makes them.
  SoundSystem::getInstance();
  // The menus' sheets, the location icons among them, as the splash scene leaves them.
  for (const SheetPreloadEntry& entry : getMenuSheets()) {
    // As the splash scene does: a sheet the build does not make is skipped quietly.
    gx::GxTexture2D* texture = loadTextureByBaseName(entry.path, entry.pixelFormat);
    if (texture && !solvane::loadSpriteSheet(entry.path, texture, false))
      gx::engineLog("The world map's sheet %s could not be loaded", entry.path.c_str());
  }
  PlayerProfile::getInstance()->setGameMode(kWorldMapCampaignMode);
  // A map that cannot open says why in the log.
  WorldMapScene* scene = WorldMapScene::create(WorldMapData::getInstance(), m_mapMode, nullptr);
  if (!scene) return false;
  gx::GxDirector::sharedDirector()->runWithScene(scene);
  return true;
}

}  // namespace vorrak
