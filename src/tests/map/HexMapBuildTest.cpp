/*
 * Builds maps from small hand-made levels and checks what the build leaves on them: tile batches,
 * animations, sound spots, scenery, indicators, components, fog and weather. A test first fills
 * the fixture's content, level and theme, then calls build(), and then reads the result from the
 * map. Requests that the map makes to its surroundings are recorded in mapServices and compared as
 * logs. Whatever a build should see must therefore be set before build() is called, and a test may
 * build again after changing the level.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MapBuildTestSupport.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "framework/core/PolygonBatchNode.h"
#include "map/HexMapMusicComponent.h"
#include "map/PlayerTouchInputComponent.h"
#include "sound/AmbientObject.h"
#include "sound/AmbientSoundComponent.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;
using gx::GxSize;

// Gives null for any other node, which also lets tests tell a batch from a single sprite.
zqutil::PolygonBatchNode* asBatch(gx::GxNode* node) { return dynamic_cast<zqutil::PolygonBatchNode*>(node); }

// A tile layer takes its texture from the first tile that has a frame, and tiles on another
// texture are dropped. In the first layer that is the grass at (1, 0), so the two grass tiles and
// the dirt stay: 3 quads of 6 indices make 18.
TEST_F(MapBuildTest, ATileLayerDrawsOnlyTheTexturesOfItsFirstDrawableTile) {
  gx::GxTexture2D* ground = content.texture();
  gx::GxTexture2D* water = content.texture();
  content.frame("grass", ground, GxSize(80, 62));
  content.frame("dirt", ground, GxSize(80, 62));
  content.frame("lake", water, GxSize(80, 62));
  // Column by column, 2 rows: a name too short and an unknown one come before the first tile.
  level.layers.push_back(tileLayer(-2, 3, 2, {"", "xx", "grass", "lake", "dirt", "grass"}));
  // This layer starts with the lake, so its grass is dropped. With the two lakes of the next layer
  // that gives three water quads in one batch.
  level.layers.push_back(tileLayer(0, 3, 2, {"lake", "", "", "", "", "grass"}));
  level.layers.push_back(tileLayer(1, 3, 2, {"", "", "", "", "lake", "lake"}));
  level.layers.push_back(tileLayer(0, 3, 2, {"grass", "", "", "", "", ""}));
  build();

  ASSERT_EQ(map->getBackgroundBatches().size(), 1u);
  zqutil::PolygonBatchNode* background = asBatch(map->getBackgroundBatches()[0]);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getTexture(), ground);
  EXPECT_EQ(background->getIndices().size(), 18u) << "three ground tiles; the lake is left out";
  // The first quad is centred on tile (1, 0).
  const GxPoint centre = map->tileToPosition(1, 0);
  // The frame is 80 x 62, so the lowest corner of a centred quad lies 40 and 31 below the tile's
  // centre.
  float minX = 1e9f, minY = 1e9f;
  for (size_t v = 0; v < 4; ++v) {
    minX = std::min(minX, background->getVertices()[v].vertices.x);
    minY = std::min(minY, background->getVertices()[v].vertices.y);
  }
  EXPECT_NEAR(minX, centre.x - 40, 1e-3);
  EXPECT_NEAR(minY, centre.y - 31, 1e-3);

  // Two water layers one after the other share a batch; the ground layer after them needs its own.
  ASSERT_EQ(map->getForegroundBatches().size(), 2u);
  // Batches follow the order of the layers in the level and not their z: the ground layer of z 0
  // was added after the water layer of z 1 and comes last.
  EXPECT_EQ(asBatch(map->getForegroundBatches()[0])->getTexture(), water);
  EXPECT_EQ(asBatch(map->getForegroundBatches()[0])->getIndices().size(), 18u);
  EXPECT_EQ(asBatch(map->getForegroundBatches()[1])->getTexture(), ground);
}

TEST_F(MapBuildTest, FrameAnimationsEndAtTheirFirstMissingFrame) {
  gx::GxTexture2D* sheet = content.texture();
  content.frame("mill_0", sheet, GxSize(10, 10));
  content.frame("mill_2", sheet, GxSize(10, 10));
  // The second frame does not exist, so the animation stops after one frame although the third one
  // does.
  content.animation("mill", {"mill_0", "mill_1", "mill_2"});
  // With its very first frame missing nothing is left to play, and no animation is put in the
  // cache.
  content.animation("ghost", {"gone", "mill_0"});
  // The flag puts an empty frame before the two real ones, which makes three, and has the original
  // frame restored at the end.
  content.animation("blink", {"mill_0", "mill_2"}, true);
  build();
  gx::GxAnimationCache* cache = map->getAnimationCache();
  ASSERT_NE(cache, nullptr);
  gx::GxAnimation* mill = cache->animationByName("mill");
  ASSERT_NE(mill, nullptr);
  EXPECT_EQ(mill->getFrames()->count(), 1u);
  EXPECT_FLOAT_EQ(mill->getDelayPerUnit(), 0.1f);
  EXPECT_FALSE(mill->getRestoreOriginalFrame());
  EXPECT_EQ(cache->animationByName("ghost"), nullptr);
  gx::GxAnimation* blink = cache->animationByName("blink");
  ASSERT_NE(blink, nullptr);
  ASSERT_EQ(blink->getFrames()->count(), 3u);
  // The empty frame has no size but keeps the texture of the others, so playing it does not switch
  // textures.
  auto* blank = static_cast<gx::GxAnimationFrame*>(blink->getFrames()->objectAtIndex(0));
  EXPECT_TRUE(blank->getSpriteFrame()->getRect().size.equals(GxSize(0, 0)));
  EXPECT_EQ(blank->getSpriteFrame()->getTexture(), sheet);
  EXPECT_TRUE(blink->getRestoreOriginalFrame());
}

TEST_F(MapBuildTest, SoundSpotsApplyByTheirConditionAndGlobalOnesAreLeftToTheLoops) {
  level.soundSpots.push_back({1, 2, "", "river", 3.0f, false});
  level.soundSpots.push_back({2, 1, "night", "owls", 2.0f, false});
  level.soundSpots.push_back({3, 1, "day", "larks", 2.0f, false});
  level.soundSpots.push_back({0, 0, "", "wind", 5.0f, true});
  // Under "night" the river, which has no condition, and the owls apply. The larks need another
  // condition, and the wind is global and so never becomes a spot.
  LevelConditions night;
  night.names = {"night"};
  build(night);
  const auto& spots = map->getAmbientSoundSpots();
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].sounds, (std::vector<std::string>{"river"}));
  EXPECT_EQ(spots[0].tile, (Coordinate{1, 2}));
  EXPECT_TRUE(spots[0].position.equals(map->tileToPosition(1, 2)));
  EXPECT_FLOAT_EQ(spots[0].radius, 3.0f);
  EXPECT_EQ(spots[1].sounds, (std::vector<std::string>{"owls"}));

  // A new build replaces the spots instead of adding to them: three are left, not two plus three.
  build();
  EXPECT_EQ(map->getAmbientSoundSpots().size(), 3u) << "no condition given: every spot applies";
  level.soundSpots.clear();
  build();
  EXPECT_TRUE(map->getAmbientSoundSpots().empty());
}

TEST_F(MapBuildTest, SceneryBecomesUprightAmbientObjectsAndSharedTexturesOneBatch) {
  gx::GxTexture2D* props = content.texture();
  gx::GxTexture2D* trees = content.texture();
  content.frame("rock", props, GxSize(20, 16));
  content.frame("barrel", props, GxSize(12, 14));
  content.frame("pine", trees, GxSize(30, 50));
  std::vector<std::unique_ptr<LevelObject>> objects;
  objects.push_back(levelObject(0, "rock", 40, 20));
  objects.push_back(levelObject(0, "barrel", 300, 20));
  // A name without a frame is reported on the output and skipped; the build goes on with the other
  // objects.
  objects.push_back(levelObject(0, "missing", 100, 20));
  level.layers.push_back(spriteLayer(0, std::move(objects)));
  std::vector<std::unique_ptr<LevelObject>> front;
  front.push_back(levelObject(0, "pine", 100, 40));
  level.layers.push_back(spriteLayer(1, std::move(front)));
  level.tileGrid.assign(24, 2);  // all river: no unit can stand between the props
  // Capturing has to start before the build, as the message is printed during it.
  testing::internal::CaptureStdout();
  build();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Gx: sprite missing was not found\n"), std::string::npos);

  std::vector<AmbientObject*> scenery;
  for (MapObject* object : objectsOnMap()) {
    // The map holds other objects besides scenery, so they are filtered by type.
    if (auto* ambient = dynamic_cast<AmbientObject*>(object)) scenery.push_back(ambient);
  }
  ASSERT_EQ(scenery.size(), 2u) << "rock and barrel in one batch, the pine alone";
  for (AmbientObject* object : scenery) {
    // The map is turned by 8 degrees and each prop by -8, which cancel out and leave the prop
    // upright on the screen.
    EXPECT_FLOAT_EQ(object->getRotation(), -8);
    EXPECT_EQ(object->getLayerOrder(), 10);
  }
  // The order of the two objects is not relied on; the one whose node is a batch is the rock and
  // barrel.
  AmbientObject* batch = asBatch(scenery[0]->getAnimationNode()) ? scenery[0] : scenery[1];
  AmbientObject* pine = batch == scenery[0] ? scenery[1] : scenery[0];
  EXPECT_EQ(batch->getMapLayer(), 2);
  // Two quads of six indices each, one for the rock and one for the barrel.
  EXPECT_EQ(asBatch(batch->getAnimationNode())->getIndices().size(), 12u);
  EXPECT_EQ(pine->getMapLayer(), 7);
  EXPECT_NE(dynamic_cast<gx::GxSprite*>(pine->getAnimationNode()), nullptr);
  // The anchor at the middle of the bottom edge makes the pine stand on its point.
  EXPECT_TRUE(pine->getAnimationNode()->getAnchorPoint().equals(GxPoint(0.5f, 0)));
  EXPECT_FLOAT_EQ(map->getRotation(), 8);
}

TEST_F(MapBuildTest, OnlyTheLayersTheBattleChoseAreBuilt) {
  content.frame("rock", content.texture(), GxSize(20, 16));
  for (int i = 0; i < 2; ++i) {
    std::vector<std::unique_ptr<LevelObject>> objects;
    objects.push_back(levelObject(0, "rock", 40 + 200 * i, 20));
    level.layers.push_back(spriteLayer(i, std::move(objects)));
  }
  LevelConditions conditions;
  // Layers are chosen by the addresses of the level's own layer objects, so the level must keep
  // them alive while the conditions are in use.
  conditions.layers = std::vector<const LevelLayer*>{level.layers[1].get()};
  build(conditions);
  std::vector<AmbientObject*> scenery;
  for (MapObject* object : objectsOnMap()) {
    if (auto* ambient = dynamic_cast<AmbientObject*>(object)) scenery.push_back(ambient);
  }
  ASSERT_EQ(scenery.size(), 1u);
  EXPECT_EQ(scenery[0]->getMapLayer(), 7) << "the rock of layer z 1";
}

TEST_F(MapBuildTest, TheMapGetsItsIndicatorsComponentsFogAurasAndWeather) {
  // The battle's factions are "red" and "blue".
  theme.colours[0] = {1, 2, 3, 4};
  theme.colours[1] = {5, 6, 7, 8};
  build();
  // One indicator is asked for per faction, both of the same kind, which is why the name appears
  // twice.
  EXPECT_EQ(mapServices.indicators, (Log{"waycost_indicator_good", "waycost_indicator_good"}));
  for (const char* faction : {"red", "blue"}) {
    MapObject* indicator = map->getWayCostIndicator(faction);
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->getMapLayer(), 10);
    EXPECT_FLOAT_EQ(indicator->getRotation(), -8);
  }
  ASSERT_NE(map->getWayCostLabel(), nullptr);
  EXPECT_TRUE(map->getWayCostLabel()->getParent()->getPosition().equals(GxPoint(20, 18)));
  EXPECT_FLOAT_EQ(map->getWayCostLabel()->getParent()->getScale(), 0.7f);

  ASSERT_NE(map->getTouchInputComponent(), nullptr);
  EXPECT_TRUE(map->getTouchInputComponent()->isEnabled());
  EXPECT_NE(map->getMapControlComponent(), nullptr);
  EXPECT_NE(map->getAmbientSoundComponent(), nullptr);
  EXPECT_NE(map->getMusicComponent(), nullptr);
  EXPECT_NE(map->getComponent("casting"), nullptr);
  EXPECT_NE(map->getComponent("procs"), nullptr);
  // The component found by name and the one from the accessor must be the same object, not two of
  // a kind.
  EXPECT_EQ(map->getComponent("effects"), map->getMapEffectComponent());

  ASSERT_NE(map->getFogLayer(), nullptr);
  EXPECT_EQ(map->getFogLayer()->getMapLayer(), 9);
  EXPECT_EQ(mapServices.fogColours.first, theme.getColor(0));
  EXPECT_EQ(mapServices.fogColours.second, theme.getColor(1));
  ASSERT_NE(mapServices.auras, nullptr);
  EXPECT_EQ(mapServices.auras->getParent(), map);
  EXPECT_EQ(map->getWeatherOverlay(), nullptr) << "the theme has no weather";
}

// The overlay's tag holds the number of its weather, and setWeather compares kinds by it: the same
// number keeps the node, another replaces it and 0 removes it.
TEST_F(MapBuildTest, AWeatherOfTheRunningKindStaysAndAnotherReplacesIt) {
  theme.ambientSetId = 2;
  build();
  gx::GxNode* rain = map->getWeatherOverlay();
  ASSERT_NE(rain, nullptr);
  EXPECT_EQ(rain->getTag(), 2);
  EXPECT_EQ(rain->getParent(), map);
  EXPECT_FLOAT_EQ(rain->getRotation(), -8);
  map->setWeather(2);
  EXPECT_EQ(map->getWeatherOverlay(), rain);
  map->setWeather(3);
  ASSERT_NE(map->getWeatherOverlay(), nullptr);
  EXPECT_EQ(map->getWeatherOverlay()->getTag(), 3);
  map->setWeather(0);
  EXPECT_EQ(map->getWeatherOverlay(), nullptr);
  // Only two overlays were ever asked for: setting 2 again and setting 0 created nothing.
  EXPECT_EQ(mapServices.weather, (Log{"weather 2", "weather 3"}));
}

}  // namespace
}  // namespace vorrak::test
