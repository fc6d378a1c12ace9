#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

#include "GxDirector.h"
#include "actions/GxAction.h"
#include "base/GxSet.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/TextureLookup.h"
#include "framework/core/audio/SoundEngine.h"
#include "input/GxTouch.h"
#include "services/GameAnalytics.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "ui/DailyRewards.h"
#include "tests/ui/UiTestSupport.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace world_map_scene_test {

using vorrak::WorldMapLayer;
using vorrak::WorldMapScene;

/// A point as "x,y" with two decimals, for comparisons that say where the map went.
std::string at(const gx::GxPoint& point) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f,%.2f", point.x, point.y);
  return text;
}

/// One finger: its slot and its point on the screen (design points, origin bottom left).
struct Finger {
  int id;
  float x;
  float y;
};

// The world-map scene on stage over the authored map, its touch phases fed with fingers of the
// test's own (the map's locations and buttons never see them).
class WorldMapSceneTest : public vorrak::test::UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    skipDrawingSteps();
    vorrak::WorldMapData::purgeInstance();
    vorrak::GeneratedMapDataCache::clear();
    // The map's picture, as the menus preload it.
    const char* sheet = "gfx/worldmap/worldmap";
    ASSERT_TRUE(solvane::loadSpriteSheet(sheet, vorrak::loadTextureByBaseName(sheet, 1), false));
    worldMap = WorldMapScene::create(vorrak::WorldMapData::getInstance(), 0, nullptr);
    ASSERT_NE(worldMap, nullptr);
    worldMap->retain();
    director->replaceScene(worldMap);
    layer = worldMap->getLayer();
    // The first entry fades the places the opening quest shows in, and locks the input meanwhile.
    for (int frame = 0; frame < 1200 && !settled(); ++frame) step(1.0 / 30);
    ASSERT_TRUE(settled());
    // Zoomed in, the map has room to move both ways; it starts in the middle of that room.
    layer->zoomMap(1.5f, 0, 0);
    layer->setMapPosition(layer->clampMapPosition(gx::GxPoint(-1e6f, -1e6f), layer->getMapScale()) * 0.5f);
    layer->setFollowParty(true);
  }
  void TearDown() override {
    for (auto& entry : m_touches) entry.second->release();
    m_touches.clear();
    if (worldMap) {
      director->replaceScene(gx::GxScene::create());
      step(0);
      worldMap->release();
    }
    // The map's daily-reward check made the rewards, which listen for notifications.
    vorrak::DailyRewards::purgeInstance();
    zqutil::SoundEngine::purgeInstance();  // the map's music made it
    vorrak::WorldMapData::purgeInstance();
    vorrak::GeneratedMapDataCache::clear();
    UiProfileTest::TearDown();
  }

  /// A set of the fingers' touches, each finger keeping its touch from phase to phase.
  gx::GxSet* fingers(std::initializer_list<Finger> list) {
    auto* set = new gx::GxSet();
    gx::gxAutorelease(set);
    const float height = director->getWinSize().height;
    for (const Finger& finger : list) {
      gx::GxTouch*& touch = m_touches[finger.id];
      if (!touch) touch = new gx::GxTouch();
      // The view's points run from the top.
      touch->setTouchInfo(finger.id, finger.x, height - finger.y);
      set->addObject(touch);
    }
    return set;
  }
  void down(std::initializer_list<Finger> list) { worldMap->gxTouchesBegan(fingers(list), nullptr); }
  void move(std::initializer_list<Finger> list) { worldMap->gxTouchesMoved(fingers(list), nullptr); }
  void up(std::initializer_list<Finger> list) { worldMap->gxTouchesEnded(fingers(list), nullptr); }
  bool settled() const {
    return layer->isTransitionFinished() && !layer->isInputLocked() && !layer->getFadingLocation() &&
           layer->getFadeQueue().empty() && !worldMap->isInputLocked();
  }
  gx::GxAction* flingAction() const { return layer->getMapRoot()->getActionByTag(WorldMapScene::kFlingActionTag); }
  void lockInput(bool locked) {
    const vorrak::CustomValueMessage<bool> free(vorrak::kMsgWorldMapInputFree, !locked);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&free);
  }

  WorldMapScene* worldMap = nullptr;  ///< retained
  WorldMapLayer* layer = nullptr;

 private:
  std::map<int, gx::GxTouch*> m_touches;  ///< retained
};

TEST_F(WorldMapSceneTest, TheSceneEntersAsTheRootScreenAndHostsOneLayer) {
  EXPECT_EQ(vorrak::GameAnalytics::getScreenStack(), (std::vector<std::string>{"WorldMap"}));
  EXPECT_EQ(layer->getParent(), worldMap);
  EXPECT_FALSE(worldMap->isInputLocked());
  lockInput(true);
  EXPECT_TRUE(worldMap->isInputLocked());
  lockInput(false);
  EXPECT_FALSE(worldMap->isInputLocked());
}

TEST_F(WorldMapSceneTest, ADragsFirstMoveOnlyArmsItAndTheLaterOnesPanTheMap) {
  const gx::GxPoint start = layer->getMapPosition();
  down({{0, 200, 150}});
  EXPECT_FALSE(layer->isFollowingParty()) << "a touch stops the camera";
  EXPECT_EQ(worldMap->getTouchState(0), 1);
  move({{0, 210, 152}});
  EXPECT_TRUE(worldMap->isDragging());
  EXPECT_EQ(at(layer->getMapPosition()), at(start)) << "the first move only arms the drag";
  move({{0, 214, 155}});
  EXPECT_EQ(at(layer->getMapPosition()), at(start + gx::GxPoint(4, 3)));
  move({{0, 216, 156}});
  EXPECT_EQ(at(layer->getMapPosition()), at(start + gx::GxPoint(6, 4)));
  EXPECT_EQ(at(worldMap->getLastDelta()), at(gx::GxPoint(2, 1)));

  // Let go, the map flies on ten last steps in 0.3 s, inside the screen.
  const gx::GxPoint released = layer->getMapPosition();
  up({{0, 216, 156}});
  EXPECT_NE(flingAction(), nullptr);
  EXPECT_EQ(worldMap->getTouchCount(), 0);
  EXPECT_EQ(worldMap->getTouchState(0), 0);
  stepFor(0.2);
  EXPECT_NE(flingAction(), nullptr) << "still flying";
  stepFor(0.2);
  EXPECT_EQ(flingAction(), nullptr);
  const gx::GxPoint target = released + gx::GxPoint(20, 10);
  EXPECT_NEAR(layer->getMapPosition().x, target.x, 0.01);
  EXPECT_NEAR(layer->getMapPosition().y, target.y, 0.01);
}

TEST_F(WorldMapSceneTest, AFlingPastTheEdgeEndsAtTheClampedPosition) {
  down({{0, 100, 100}});
  move({{0, 100, 100}});
  move({{0, 300, 250}});
  const gx::GxPoint edge = layer->clampMapPosition(gx::GxPoint(1e6f, 1e6f), layer->getMapScale());
  up({{0, 300, 250}});
  stepFor(0.5);
  EXPECT_EQ(flingAction(), nullptr);
  EXPECT_EQ(at(layer->getMapPosition()), at(edge));

  // Whatever moves the map, the frame puts it back inside the screen.
  layer->setMapPosition(gx::GxPoint(5000, -5000));
  step();
  EXPECT_EQ(at(layer->getMapPosition()), at(layer->clampMapPosition(gx::GxPoint(5000, -5000), layer->getMapScale())));
}

TEST_F(WorldMapSceneTest, ATapNeitherMovesNorFlingsTheMap) {
  const gx::GxPoint start = layer->getMapPosition();
  // An earlier drag left a last step behind.
  down({{0, 100, 100}});
  move({{0, 100, 100}});
  move({{0, 105, 100}});
  up({{0, 105, 100}});
  stepFor(0.5);
  const gx::GxPoint afterDrag = layer->getMapPosition();
  ASSERT_NE(at(afterDrag), at(start));

  down({{0, 150, 120}});
  up({{0, 150, 120}});
  EXPECT_EQ(flingAction(), nullptr);
  EXPECT_EQ(worldMap->getTouchState(0), 0);
  EXPECT_EQ(worldMap->getTouchCount(), 0);
  step();
  EXPECT_EQ(at(layer->getMapPosition()), at(afterDrag));
}

TEST_F(WorldMapSceneTest, APinchsFirstMoveOnlyTakesTheDistanceAndTheNextOnesZoom) {
  layer->zoomMap(1.2f, 0, 0);
  down({{0, 100, 100}});
  down({{1, 200, 100}});
  EXPECT_EQ(worldMap->getTouchCount(), 2);
  EXPECT_EQ(worldMap->getTouchState(0), 0) << "a second finger ends the drag";
  move({{0, 100, 100}, {1, 200, 100}});
  EXPECT_FLOAT_EQ(layer->getMapScale(), 1.2f);
  EXPECT_DOUBLE_EQ(worldMap->getLastPinchDistance(), 100);
  EXPECT_EQ(at(worldMap->getPinchCentre()), at(gx::GxPoint(150, 100)));
  // Fingers 10 % apart zoom by three quarters of that.
  move({{0, 95, 100}, {1, 205, 100}});
  EXPECT_NEAR(layer->getMapScale(), 1.2 * 1.075, 1e-4);
  EXPECT_DOUBLE_EQ(worldMap->getLastPinchDistance(), 110);
  // A wide spread stops at the largest scale.
  move({{0, 0, 100}, {1, 400, 100}});
  EXPECT_FLOAT_EQ(layer->getMapScale(), 1.5f);
  up({{0, 0, 100}, {1, 400, 100}});
  EXPECT_EQ(worldMap->getTouchCount(), 0);
}

TEST_F(WorldMapSceneTest, LockedInputNeitherPansNorZoomsNorStopsTheCamera) {
  lockInput(true);
  const gx::GxPoint start = layer->getMapPosition();
  const float scale = layer->getMapScale();
  down({{0, 100, 100}});
  move({{0, 110, 100}});
  move({{0, 130, 100}});
  up({{0, 130, 100}});
  down({{0, 100, 100}, {1, 200, 100}});
  move({{0, 100, 100}, {1, 200, 100}});
  move({{0, 50, 100}, {1, 250, 100}});
  up({{0, 50, 100}, {1, 250, 100}});
  EXPECT_EQ(at(layer->getMapPosition()), at(start));
  EXPECT_FLOAT_EQ(layer->getMapScale(), scale);
  EXPECT_EQ(flingAction(), nullptr);
  EXPECT_TRUE(layer->isFollowingParty());
  EXPECT_EQ(worldMap->getTouchCount(), 0) << "no touch was counted";

  lockInput(false);
  down({{0, 100, 100}});
  move({{0, 110, 100}});
  move({{0, 130, 100}});
  EXPECT_EQ(at(layer->getMapPosition()), at(start + gx::GxPoint(20, 0)));
  up({{0, 130, 100}});
}

// A map file without a grid: no scene, one line in the log.
TEST_F(WorldMapSceneTest, AWorldMapWithoutGridDoesNotOpen) {
  vorrak::WorldMapData empty;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  WorldMapScene* none = WorldMapScene::create(&empty, 0, nullptr);
  std::fflush(stdout);
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_NE(logged.find("no grid"), std::string::npos) << logged;
}

}  // namespace world_map_scene_test
