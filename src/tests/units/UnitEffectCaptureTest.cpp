/*
 * Draws knights, a frost burst and a magical link on a headless surface and judges them by pixels
 * and GL state. The first test captures the scene whole, then hides the burst, then the link, and
 * credits the pixels that change between neighbouring captures to whatever was just hidden. The
 * second calls the link's draw directly and checks the draw count, the time handed to the shader
 * and the logging of GL errors. Resources, definitions and map must be in place before a knight is
 * made, and TearDown takes the units down before the map they stand on.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <string>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "core/Blackboard.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/TextureLookup.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "map/HexMap.h"
#include "map/MagicalLink.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitEffectComponent.h"
#include "units/UnitMapRepresentation.h"
#include "units/VisualEffectContainer.h"

namespace vorrak {
namespace {

// The map's origin in the scene, in design units.
constexpr float kMapX = 60, kMapY = 60;

// Two knights of the battle's art on a map drawn headless, tied by a link; one of them shows a
// frost burst.
class UnitEffectCaptureTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    // The root is set and the shared file utilities dropped before the base SetUp, so that
    // whatever loads files from there on looks in the build's resources.
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    gxtest::GxHeadlessTest::SetUp();
    // The effects draw from the game's global generator: one state gives the burst the same
    // spread whatever ran before in this process.
    RandomGenerator::getGlobal() = RandomGenerator(1);
    levelStores().units = std::vector<UnitData>(1);
    UnitData& knight = levelStores().units[0];
    knight.id = "greymarch_knight";
    knight.skeletonPath = "units/greymarch/knight/knight.json";
    knight.unitClass = 6;
    levelStores().tileTypes.resize(1);
    level.width = 8;
    level.height = 6;
    level.tileWidth = 72;
    level.tileHeight = 54;
    // One entry per tile, 8 x 6 = 48, each naming the single tile type made above. A change of
    // width or height must change this count too.
    level.tileGrid.assign(48, 0);
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, nullptr);
    ASSERT_NE(map, nullptr);
    // The fixture holds its own reference for the whole test; TearDown gives it back.
    map->retain();
    map->setRotation(0);  // unturned: map points are the capture's points
    map->setPosition(gx::GxPoint(kMapX, kMapY));
    // Effects look up their sprites by frame name, so the sheet must be registered before a burst
    // is shown, and registering it needs the texture.
    gx::GxTexture2D* particles = loadTextureByBaseName("gfx/effects/particles", 0);
    ASSERT_NE(particles, nullptr);
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/effects/particles", particles, false));
    scene = gx::GxScene::create();
    scene->addChild(map);
    director->runWithScene(scene);
  }
  void TearDown() override {
    // Units go first, while the map that holds their representations still exists. The map may be
    // null if SetUp stopped at an assertion, hence the test below.
    for (Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    if (map) {
      map->cleanup();
      map->release();
    }
    Unit::clearRegistry();
    NotificationManager::purgeInstance();
    ResourceManager::purgeInstance();
    gxtest::GxHeadlessTest::TearDown();
    // The records are cleared only after the units that refer to them by index are gone.
    levelStores().units.clear();
    levelStores().tileTypes.clear();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }

  /// A knight on the tile whose bounds are its drawn box.
  Unit* knightAt(int x, int y) {
    Unit* unit = Unit::create(false);
    // The reference taken here is given back in TearDown, which walks the units list.
    unit->retain();
    units.push_back(unit);
    unit->setDataIndex(0);
    SpineNodeComponent* visual =
        SpineNodeComponent::create(unit, 0, "drawable", "units/greymarch/knight/knight.json", "standard");
    unit->addComponent(visual);
    UnitMapRepresentation* representation = unit->getMapRepresentation();
    representation->setVisualComponent(visual);
    representation->setTilePosition(x, y);
    map->addMapObjectAt(x, y, representation);
    // The bounds start at the box's centre x and bottom edge, not at its left corner: a box at
    // (-20, 0) of 40 x 60 becomes (0, 0, 40, 60).
    const gx::GxRect box = visual->getVisual()->getSkeletonBoundingBox();
    visual->setBounds(gx::GxRect(box.getMidX(), box.getMinY(), box.size.width, box.size.height));
    // This component answers the show-effect task; without it the task would put no burst on the
    // map.
    unit->addComponent(UnitEffectComponent::create(unit, 0, nullptr));
    return unit;
  }

  /// Capture pixels (of the 2x surface) that differ clearly between two captures, in design
  /// units of the scene.
  static std::vector<gx::GxPoint> changedPixels(const gxtest::CapturedImage& with, const gxtest::CapturedImage& without) {
    std::vector<gx::GxPoint> changed;
    // The loop runs over the first image's size, so the second must be at least as large.
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const unsigned char* a = with.at(x, y);
        const unsigned char* b = without.at(x, y);
        // Sums the differences of three colour channels. A difference of 20 in each gives 60 and
        // is ignored; 21 in each gives 63 and counts, so slight shifts in shade do not register.
        const int difference = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        // Halving undoes the 2x surface, and the row is flipped because image rows run down while
        // scene y runs up: in an image 640 high, row 639 becomes y 0 and row 0 becomes 319.5.
        if (difference > 60) changed.emplace_back(x / 2.0f, (with.height - 1 - y) / 2.0f);
      }
    }
    return changed;
  }
  /// A map point's place in the scene.
  static gx::GxPoint inScene(const gx::GxPoint& point) { return {point.x + kMapX, point.y + kMapY}; }

  // The map is created with this record's address, so it is a member that lasts through the test.
  LevelData level;
  HexMap* map = nullptr;
  gx::GxScene* scene = nullptr;
  std::vector<Unit*> units;
};

TEST_F(UnitEffectCaptureTest, ABurstShowsOverItsUnitAndALinkAlongItsSegment) {
  Unit* summoner = knightAt(1, 1);
  Unit* burning = knightAt(4, 2);
  MagicalLink* link = MagicalLink::create(summoner, burning, 0);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->getProgram(), nullptr) << "the shader files of the build";
  ASSERT_NE(link->getTexture(), nullptr);
  EXPECT_EQ(link->getTexture()->getPixelsWide(), 128u);
  link->setMapLayer(8);
  map->addMapObjectAt(0, 0, link);
  runFrames(70);  // the link has faded in

  burning->executeTask(TaskData(OBJECT_TASK_SHOW_EFFECT, 4, 0));
  ASSERT_EQ(map->getChildrenCount() > 0, true);
  // The capture must fall within the burst's lifetime, or there would be nothing to compare.
  const gxtest::CapturedImage withAll = captureFrames(40);
  // The containers are hidden, not removed, and the next capture follows one frame later. Little
  // else moves in between, and the 95 percent limits below leave room for what does.
  for (MapObject* object : map->getDrawList().getObjects()) {
    if (dynamic_cast<VisualEffectContainer*>(object)) object->setVisible(false);
  }
  const gxtest::CapturedImage withoutEffect = captureFrames(1);
  link->setVisible(false);
  const gxtest::CapturedImage withoutLink = captureFrames(1);

  // The burst: around the burning knight's body, over its figure.
  const gx::GxRect figure = burning->getMapRepresentation()->getVisualComponent()->getBounds();
  const gx::GxPoint foot = inScene(burning->getMapRepresentation()->getMapPosition());
  const std::vector<gx::GxPoint> burst = changedPixels(withAll, withoutEffect);
  ASSERT_GT(burst.size(), 200u) << "the burst is drawn";
  int nearBody = 0;
  // Counts points within one and a half figure widths to either side of the foot, from 20 below it
  // to one and a half heights above. For a 40 x 60 figure at (100, 100) that is x 40 to 160 and y
  // 80 to 190.
  for (const gx::GxPoint& point : burst) {
    nearBody += std::fabs(point.x - foot.x) < figure.size.width * 1.5f && point.y > foot.y - 20 &&
                point.y < foot.y + figure.size.height * 1.5f;
  }
  EXPECT_GT(nearBody, static_cast<int>(burst.size() * 0.95)) << "the burst stays on its unit";

  // The link: along the segment between the two ends, 30 points wide.
  const gx::GxPoint a = inScene(link->getEndA());
  const gx::GxPoint b = inScene(link->getEndB());
  const std::vector<gx::GxPoint> beam = changedPixels(withoutEffect, withoutLink);
  ASSERT_GT(beam.size(), 500u) << "the beam is drawn";
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  int onSegment = 0;
  for (const gx::GxPoint& point : beam) {
    // The dot product gives the distance along the beam and the cross product the distance from
    // its line. With ends (0, 0) and (100, 0), the point (50, 10) has 50 along and 10 across. A
    // beam 30 wide reaches 15 to each side, so the limit of 25 leaves 10 for soft edges.
    const float along = ((point.x - a.x) * (b.x - a.x) + (point.y - a.y) * (b.y - a.y)) / length;
    const float across = std::fabs((point.x - a.x) * (b.y - a.y) - (point.y - a.y) * (b.x - a.x)) / length;
    onSegment += along > -25 && along < length + 25 && across < 25;
  }
  EXPECT_GT(onSegment, static_cast<int>(beam.size() * 0.95)) << "the beam runs from one knight to the other";
}

TEST_F(UnitEffectCaptureTest, TheLinkDrawsInOneCallPassesItsTimeAndLogsGLErrors) {
  Unit* from = knightAt(1, 1);
  Unit* to = knightAt(4, 1);
  MagicalLink* link = MagicalLink::create(from, to, 1);
  map->addMapObjectAt(0, 0, link);
  // Time has to pass before the draw, or the uniform checked below could match by being zero.
  runFrames(30);
  gx::GxGLProgram* program = link->getProgram();
  ASSERT_NE(program, nullptr);
  const GLint shift = program->getUniformLocationForName("u_shift");
  ASSERT_NE(shift, -1);

  // Reading the error clears one left from earlier work, which the first draw would otherwise log
  // as its own.
  glGetError();
  const unsigned int before = gx::g_numberOfDraws;
  const std::string clean = gxtest::captureStdout([&] { link->draw(); });
  EXPECT_EQ(gx::g_numberOfDraws, before + 1);
  EXPECT_EQ(clean.find("GL error"), std::string::npos);
  // Starts at a value no elapsed time can have, so a read that fills in nothing is noticed.
  GLfloat passed = -1;
  glGetUniformfv(program->getProgram(), shift, &passed);
  EXPECT_FLOAT_EQ(passed, link->getElapsedTime());
  EXPECT_GT(passed, 0.4f);

  // This value names no GL capability, so the call records GL_INVALID_ENUM, 1280 in decimal. GL
  // keeps it until someone asks, and the link's own check is the next to do so.
  glEnable(0x7fff);  // an error pending when the link draws
  const std::string failed = gxtest::captureStdout([&] { link->draw(); });
  EXPECT_EQ(gxtest::countOf(failed, "GL error on drawing magical link: 1280"), 1);
  EXPECT_EQ(gx::g_numberOfDraws, before + 2) << "drawing goes on";
  // The previous draw read the error and so cleared it; this one must log nothing.
  const std::string after = gxtest::captureStdout([&] { link->draw(); });
  EXPECT_EQ(after.find("GL error"), std::string::npos);
}

}  // namespace
}  // namespace vorrak
