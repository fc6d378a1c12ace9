/*
 * Opens the game's world map for a benchmark, waits until it takes touches, and sends the party on
 * a journey by touch. MapRun's constructor clears the cached singletons, prepares the saves and
 * the party's camp, starts the map and pumps frames until it is ready; each step that fails
 * reports through fail() and leaves `ok` false. Every wait goes through pumpMapUntil, which bounds
 * it in frames. The map's state lives in singletons shared by the whole process, so the destructor
 * takes the map off the stage before it purges them.
 */
#include "GxBenchWorldMap.h"

#include <system_error>

#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxEGLView.h"
#include "transitions/GxTransitionScene.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapScene.h"
#include "worldmap/WorldTileMap.h"

namespace gxbench {

gx::GxScene* runningMapScene() {
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
  return running;
}

vorrak::WorldMapScene* worldMapScene() { return dynamic_cast<vorrak::WorldMapScene*>(runningMapScene()); }

vorrak::WorldMapLayer* mapLayer() { return worldMapScene() ? worldMapScene()->getLayer() : nullptr; }

// runningMapScene() looks through a transition to the incoming scene, so comparing it with the
// director's own running scene holds only once the transition is over.
bool mapPlayable() {
  vorrak::WorldMapLayer* map = mapLayer();
  return map && gx::GxDirector::sharedDirector()->getRunningScene() == worldMapScene() &&
         map->isTransitionFinished() && !map->isInputLocked() && !map->getFadingLocation() &&
         map->getFadeQueue().empty() && !worldMapScene()->isInputLocked();
}

// Tests `done` before each frame, so a condition that already holds costs no frame. A bound of N
// runs at most N frames and N + 1 tests.
bool pumpMapUntil(const std::function<bool()>& done, int bound) {
  for (int i = 0; i < bound; ++i) {
    if (done()) return true;
    frame();
  }
  return done();
}

void pressMapAt(const gx::GxPoint& at) {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  const float scale = director->getWinSizeInPixels().width / director->getWinSize().width;
  intptr_t ids[] = {0};
  float xs[] = {at.x * scale};
  // Design y grows upwards, touch y downwards. With a height of 320 and a scale of 2, the point
  // (100, 300) becomes the touch (200, 40).
  float ys[] = {(director->getWinSize().height - at.y) * scale};
  director->getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
  // Frames run between press and release, so the engine sees the two in different frames; ten more
  // let the map react.
  for (int i = 0; i < 3; ++i) frame();
  director->getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
  for (int i = 0; i < 10; ++i) frame();
}

void pressMapNode(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  pressMapAt(node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2)));
}

// The first location with the name wins. Its authored position is shifted before the lookup: (200,
// 300) is looked up at (261, 239).
vorrak::Coordinate tileOfLocation(const std::string& name) {
  vorrak::WorldMapData* data = vorrak::WorldMapData::getInstance();
  const gx::GxSize size(static_cast<float>(data->getPictureWidth()), static_cast<float>(data->getPictureHeight()));
  vorrak::WorldTileMap* tiles = vorrak::WorldTileMap::create(data, size, size);
  for (const vorrak::WorldMapLocationData& location : data->getLocations()) {
    if (location.name == name)
      return tiles->tileAtPicturePoint({static_cast<float>(location.x + 61), static_cast<float>(location.y - 61)});
  }
  return {-1, -1};
}

std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> saveFolderFiles() {
  std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
  // "x" is no real save; its path only serves to find the folder.
  const std::filesystem::path folder = std::filesystem::path(vorrak::SaveGames::getFilePath("x")).parent_path();
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty result instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
  }
  return files;
}

MapRun::MapRun(benchmark::State& state, vorrak::Coordinate partyOffset, bool freshProfile,
               const std::function<bool()>& ready)
    : run(state) {
  if (!run.ready()) return;
  // The game's data and a save folder of this process.
  if (!loadGameLevel(kMapRunTarget)) {
    fail(state, "the built level database has no ford_of_ash");
    return;
  }
  // Drops what an earlier benchmark left in memory, so that the map and profile are built anew
  // below.
  vorrak::PlayerProfile::purgeInstance();
  vorrak::WorldMapData::purgeInstance();
  vorrak::GeneratedMapDataCache::clear();
  // What an earlier benchmark of this process saved goes, unless the run continues from it.
  if (freshProfile) {
    // Walks a finished list, not the folder itself, while files are being removed.
    for (const auto& [name, file] : saveFolderFiles()) {
      std::error_code ignored;
      std::filesystem::remove(vorrak::SaveGames::getFilePath(name), ignored);
    }
  }
  if (partyOffset.x != 0 || partyOffset.y != 0) {
    const vorrak::Coordinate target = tileOfLocation(kMapRunTarget);
    if (target.x < 0) {
      fail(state, "the world map has no ford_of_ash");
      return;
    }
    // With the target at (10, 7), an offset of (-3, 0) camps the party at (7, 7). The marker is
    // set before start() opens the map.
    camp = {target.x + partyOffset.x, target.y + partyOffset.y};
    vorrak::PlayerProfile::getInstance()->setWorldMapMarker(camp);
  }
  start = std::make_unique<vorrak::WorldMapStart>(0);
  if (!start->start()) {
    fail(state, "the world map could not be opened");
    return;
  }
  if (!pumpMapUntil(ready)) {
    fail(state, "the world map never took touches");
    return;
  }
  if (!mapLayer()->getMapSprite() || mapLayer()->getLocations().empty()) {
    fail(state, "the world map has no picture or no locations");
    return;
  }
  ok = true;
}

MapRun::~MapRun() {
  if (start) {
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
    frame();
    frame();
  }
  // Reset by hand, since members are otherwise destroyed only after this body, when the purges
  // below have already run.
  start.reset();
  vorrak::WorldMapData::purgeInstance();
  vorrak::GeneratedMapDataCache::clear();
  vorrak::PlayerProfile::purgeInstance();
}

// Needs a run whose `ok` is true, as mapLayer() is used without a null check.
bool MapRun::travelToTarget(benchmark::State& state) {
  vorrak::Location* target = mapLayer()->findLocationByName(kMapRunTarget);
  if (!target) {
    fail(state, "the map shows no ford_of_ash");
    return false;
  }
  // The map may still glide to the party: a tap is a tap only where the icon stands still.
  gx::GxPoint last(-1, -1);
  // Two polls in a row with the same position count as still. The result is not checked: past the
  // bound the presses go ahead anyway.
  pumpMapUntil([&] {
    const gx::GxPoint now = target->getIcon()->convertToWorldSpace(gx::GxPoint(0, 0));
    const bool still = now.equals(last);
    last = now;
    return still;
  });
  pressMapNode(target->getIcon());
  pressMapNode(target->getIcon());
  if (!pumpMapUntil([] { return topMapPopup<vorrak::TravelPopup>() != nullptr; })) {
    fail(state, "no journey was offered to the ford");
    return false;
  }
  // Calls the popup's handler directly rather than touching its button.
  topMapPopup<vorrak::TravelPopup>()->slowTravelClicked(nullptr);
  return true;
}

}  // namespace gxbench
