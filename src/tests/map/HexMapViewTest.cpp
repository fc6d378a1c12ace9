/*
 * Checks how the hex map is shown in its window: how far position and zoom may go, how a pinch
 * settles, where camera moves end, and what is drawn in which order. Each test builds a map with
 * the fixture's makeMap, drives it through setters, frames or direct calls, and compares node
 * values or the shared message log with expected ones. Many numbers rest on the 480 x 320 window,
 * whose centre (240, 160) recurs throughout. Changing position or scale marks the view dirty, and
 * updateVisibleArea or update brings the visible area up to date again.
 */
#include <cmath>

#include "MapInputTestSupport.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "core/FlagHandler.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;
using gx::GxRect;

/// The view tests run in the 480 x 320 window of the headless director.
using HexMapViewTest = MapInputTest;

/// A map object that logs its visits under its name.
class VisitLog : public MapObject, public IWeatherView {
 public:
  // The log is borrowed: it has to outlive the object, because visit writes through the pointer
  // without a check.
  static VisitLog* create(Log* log, std::string name) {
    auto* object = new VisitLog();
    object->init(nullptr);
    object->m_log = log;
    object->m_name = std::move(name);
    return gx::gxAutorelease(object);
  }
  void visit() override { m_log->push_back(m_name); }
  // Recorded apart from the node's own position, so a test can compare the view centre the map
  // reports with the place where it puts the overlay.
  void setViewPosition(float x, float y) override { viewPosition = GxPoint(x, y); }
  GxPoint viewPosition;

 private:
  Log* m_log = nullptr;
  std::string m_name;
};

TEST_F(HexMapViewTest, ThePositionIsClampedToKeepTheMapOnScreen) {
  // A 10 x 10 map of 620 x 150 points at scale 1: x within [-240, 50] and y within [120, 150],
  // both shifted by the other coordinate times sin 8°.
  struct Case {
    GxPoint position;
    float scale;
    GxPoint clamped;
  };
  // The rows fix the order of the two clamps: x uses the requested y, then y uses the clamped x.
  // For (-500, 500), x becomes -240 + 500 * 0.13917 = -170.413, and y becomes 150 + 170.413 *
  // 0.13917 = 173.717. Taking y first would give other values. At scale 2 the lower y bound is
  // -30, so the last row gives -30 + 500 * 0.13917 = 39.587.
  const Case cases[] = {
      {{0, 0}, 1, {0, 120}},
      {{0, 135}, 1, {0, 135}},
      {{100, 130}, 1, {68.09251f, 130}},
      {{-500, 500}, 1, {-170.41346f, 173.71697f}},
      {{-500, -500}, 1, {-309.58654f, 163.08611f}},
      {{-500, 0}, 2, {-500, 39.58654f}},
  };
  makeMap(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position.x);
    GxPoint position = c.position;
    map->clampPosition(position, c.scale);
    EXPECT_NEAR(position.x, c.clamped.x, 1e-3);
    EXPECT_NEAR(position.y, c.clamped.y, 1e-3);
  }
}

TEST_F(HexMapViewTest, AnEndingPinchSettlesWithinTheZoomLimits) {
  // 40 columns are 2480 points wide; 7 columns (434) and 4 (248) are narrower than the window
  // less 100 points and cannot zoom out below the zoom that fills it.
  struct Case {
    int columns;
    float requested;
    float target;
  };
  // The general limits are 0.55 and 1.5. Seven columns raise the lower one to 380 / 434, about
  // 0.876. With four columns it is 380 / 248, about 1.532, which lies above the upper limit; a
  // request meets just one of them, so 1.0 is raised to 1.532 while 2.0 is lowered to 1.5.
  const Case cases[] = {
      {40, 1.0f, 1.0f}, {40, 2.0f, 1.5f}, {40, 0.3f, 0.55f},       {40, 0.1f, 0.55f}, {7, 0.6f, 380.0f / 434},
      {7, 1.0f, 1.0f},  {7, 1.6f, 1.5f},  {4, 1.0f, 380.0f / 248}, {4, 2.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.requested));
    makeMap(c.columns, 10);
    map->setZoom(c.requested, 240, 160);
    EXPECT_NEAR(map->getTargetZoom(), c.target, 1e-5);
    // The current zoom keeps the raw request, even outside the limits; the target alone is
    // limited.
    EXPECT_EQ(map->getCurrentZoom(), c.requested);
    EXPECT_TRUE(map->isPinchZoomActive());
  }
}

TEST_F(HexMapViewTest, BeyondItsLimitsTheZoomFollowsThePinchEverMoreWeakly) {
  makeMap(40, 30);
  struct Case {
    float requested;
    float applied;
  };
  // The excess over a limit is multiplied by 7.5, passed through atan and divided by 7.5 again. A
  // request of 2.0 exceeds 1.5 by 0.5, so atan(3.75) / 7.5 adds about 0.175 and the map shows
  // 1.675.
  const Case cases[] = {{1.0f, 1.0f},
                        {2.0f, 1.5f + std::atan(3.75f) / 7.5f},
                        {0.3f, 0.55f - std::atan(1.875f) / 7.5f},
                        {100.0f, 1.5f + std::atan(738.75f) / 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    map->setZoomElastic(c.requested, 240, 160);
    EXPECT_NEAR(map->getScale(), c.applied, 1e-5);
    // Since atan stays below pi / 2, the overshoot stays below pi / 15, about 0.2094, however far
    // the pinch goes; a request of 100 reaches about 0.2093.
    EXPECT_LT(std::fabs(map->getScale() - map->getTargetZoom()), 3.14159265f / 15);
  }
}

TEST_F(HexMapViewTest, TheZoomStepConvergesAboutAFixedFocus) {
  makeMap(40, 30);
  map->setRotation(8);
  map->setPosition(GxPoint(-300, -50));
  const GxPoint focus(200, 150);
  // Taken before the pinch, as the reference: if scaling did not also move the map, another map
  // point would lie under the focus at the end.
  const GxPoint underFocus = map->convertToNodeSpace(focus);
  map->setZoomElastic(2.0f, focus.x, focus.y);
  const float start = map->getScale();
  map->updateZoom(1.0f / 60);  // the frame after a pinch step is skipped
  EXPECT_EQ(map->getScale(), start);
  float previous = start;
  // The scale must fall from about 1.675 towards 1.5 without ever rising or passing below the
  // target.
  for (int i = 0; i < 200; ++i) {
    map->updateZoom(1.0f / 60);
    ASSERT_LE(map->getScale(), previous);
    ASSERT_GE(map->getScale(), 1.5f);
    previous = map->getScale();
  }
  // Exact equality is intended: the steps have to land on the target, not merely come close to it.
  EXPECT_EQ(map->getScale(), 1.5f);
  EXPECT_EQ(map->getCurrentZoom(), 1.5f);
  const GxPoint stillUnderFocus = map->convertToNodeSpace(focus);
  EXPECT_NEAR(stillUnderFocus.x, underFocus.x, 1e-2);
  EXPECT_NEAR(stillUnderFocus.y, underFocus.y, 1e-2);
}

TEST_F(HexMapViewTest, CentringShowsThePoint35UnitsAboveItMidWindow) {
  makeMap(40, 30);
  map->setRotation(8);
  for (float scale : {1.0f, 1.3f}) {
    SCOPED_TRACE(scale);
    const GxPoint point(600, 200);
    map->setScale(scale);
    // The position is computed for the scale passed in, so the map must already have that scale
    // for the check below. The 35 units are map units: at scale 1.3 they are 45.5 window points.
    map->setPosition(map->getCenteringPosition(point, scale));
    const GxPoint shown = map->convertToWorldSpace(GxPoint(600, 235));
    EXPECT_NEAR(shown.x, 240, 1e-2);
    EXPECT_NEAR(shown.y, 160, 1e-2);
  }
  // Near the map's corner the clamp wins.
  GxPoint corner = map->getCenteringPosition(GxPoint(0, 0), 1);
  GxPoint clamped = corner;
  map->clampPosition(clamped, 1);
  EXPECT_TRUE(corner.equals(clamped));
  EXPECT_FALSE(map->getCenteringPositionForObject(nullptr, 1).equals(GxPoint(1e6f, 0)));
}

TEST_F(HexMapViewTest, OnlyRealChangesDirtyTheView) {
  makeMap(10, 10);
  // Clears the dirty flag left from building the map; without this the checks below could not tell
  // who set it.
  map->updateVisibleArea();
  EXPECT_FALSE(map->isViewDirty());
  map->setScale(map->getScale());
  map->setScaleX(map->getScale());
  map->setPosition(map->getPosition());
  EXPECT_FALSE(map->isViewDirty());
  map->setScale(1.2f, 0.5f);  // ignored: the map scales uniformly
  EXPECT_EQ(map->getScaleX(), 1.0f);
  EXPECT_FALSE(map->isViewDirty());

  // Scaling one axis scales both, and outside a pinch it also carries the current and target zoom
  // along.
  map->setScaleY(1.25f);
  EXPECT_TRUE(map->isViewDirty());
  EXPECT_EQ(map->getScaleX(), 1.25f);
  EXPECT_EQ(map->getCurrentZoom(), 1.25f);
  EXPECT_EQ(map->getTargetZoom(), 1.25f);
  // During a pinch the zoom values are the pinch's.
  map->setPinchZoomActive(true);
  map->setScale(0.8f);
  EXPECT_EQ(map->getTargetZoom(), 1.25f);
  // Clears the flag again, so that it is the move alone that has to set it.
  map->updateVisibleArea();
  map->setPosition(GxPoint(3, 4));
  EXPECT_TRUE(map->isViewDirty());
}

TEST_F(HexMapViewTest, TheVisibleAreaAndTheCullingRectangleFollowTheNode) {
  makeMap(10, 10);
  VisitLog* weather = VisitLog::create(&messages, "weather");
  map->setWeatherOverlay(weather);
  map->setPosition(GxPoint(-100, -50));
  map->setScale(2);
  map->updateVisibleArea();
  // The window is mapped back into map space: origin (100 / 2, 50 / 2) and size (480 / 2, 320 /
  // 2). The culling rectangle adds 20 window points on each side, which is 10 map units at scale
  // 2.
  EXPECT_TRUE(map->getVisibleArea().equals(GxRect(50, 25, 240, 160)));
  EXPECT_TRUE(map->getCullingRect().equals(GxRect(40, 15, 260, 180)));
  // The weather stands at the view's centre in map space, turned with the map.
  EXPECT_TRUE(weather->viewPosition.equals(GxPoint(170, 105)));
  // The centre (170, 105) turned counter-clockwise by 8°, with cos 8° = 0.99027 and sin 8° =
  // 0.13917.
  EXPECT_NEAR(weather->getPositionX(), 170 * 0.99026805f - 105 * 0.1391731f, 1e-3);
  EXPECT_NEAR(weather->getPositionY(), 105 * 0.99026805f + 170 * 0.1391731f, 1e-3);
}

TEST_F(HexMapViewTest, TheViewAreaLeavesRoomForTheHudAndTheBanner) {
  makeMap(4, 4);
  EXPECT_TRUE(map->getViewArea().equals(GxRect(25, 60, 430, 235)));
  FlagHandler flags;
  flags.setFlag(9, true);
  level.width = 4;
  level.height = 4;
  HexMap* gold = HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, &flags);
  ASSERT_NE(gold, nullptr);
  // Here the area reaches the top of the window, 60 + 260 = 320, while the first map's ends 25
  // points lower at 295.
  EXPECT_TRUE(gold->getViewArea().equals(GxRect(25, 60, 430, 260)));
  // Makes the fixture's map the current one again after the second map was created.
  HexMap::setCurrent(map);
}

TEST_F(HexMapViewTest, DrawingCullsObjectsAndPutsTheBatchesBetweenTheLayers) {
  makeMap(2, 2);
  map->setPosition(GxPoint(0, 0));
  map->updateVisibleArea();  // culling rectangle (-20, -20, 520, 360)
  // Tiles (layer 6) are drawn by the list too; keep only what this test adds.
  for (int x = 0; x < 2; ++x) {
    for (int y = 0; y < 2; ++y) map->removeChild(map->getTile(x, y), true);
  }
  struct Entry {
    const char* name;
    int layer;
    GxRect bounds;
  };
  // The culling rectangle spans x from -20 to 500 and y from -20 to 340. The unit at (490, 330)
  // only overlaps its corner and still counts, the far unit ends at -30, and the decal's empty
  // rectangle at the origin counts as inside.
  const Entry entries[] = {
      {"ground", 0, GxRect(10, 10, 20, 20)},     {"decal", 1, GxRect(0, 0, 0, 0)},
      {"far decal", 1, GxRect(900, 0, 20, 20)},  {"unit", 6, GxRect(490, 330, 20, 20)},
      {"far unit", 6, GxRect(-60, -60, 30, 30)},
  };
  for (const Entry& entry : entries) {
    VisitLog* object = VisitLog::create(&messages, entry.name);
    object->setMapLayer(entry.layer);
    object->setRect(entry.bounds);
    map->addMapObject(object, 0, 0, 0);
  }
  map->addBackgroundBatch(VisitLog::create(&messages, "background"));
  map->addForegroundBatch(VisitLog::create(&messages, "foreground"));
  map->visit();
  // The background batch follows layer 0 and the foreground batch follows layer 1, ahead of layer
  // 6, although both were added after all the objects.
  EXPECT_EQ(messages, (Log{"ground", "background", "decal", "foreground", "unit"}));

  map->setVisible(false);
  messages.clear();
  map->visit();
  EXPECT_TRUE(messages.empty());
}

TEST_F(HexMapViewTest, TheWeatherIsDrawnOnlyWithTheEffectsOption) {
  makeMap(2, 2);
  map->setWeatherOverlay(VisitLog::create(&messages, "weather"));
  map->draw();
  EXPECT_EQ(messages, (Log{"weather"}));
  PlayerProfile::getInstance()->setEffectsOption(false);
  map->draw();
  map->updateVisibleArea();  // still told where the view is
  EXPECT_EQ(messages, (Log{"weather"}));
  // The profile is a singleton, so the option is put back for other tests. It also makes the next
  // check depend on the missing overlay and not on the option.
  PlayerProfile::getInstance()->setEffectsOption(true);
  map->setWeatherOverlay(nullptr);
  map->draw();
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(HexMapViewTest, AnUpdateClampsAndRefreshesTheView) {
  makeMap(10, 10);
  map->setPosition(GxPoint(500, 500));
  map->update(1.0f / 60);
  EXPECT_FALSE(map->isViewDirty());
  // As in the clamp test, the upper x bound of 50 is shifted by the requested y of 500, not by the
  // clamped one.
  EXPECT_NEAR(map->getPositionX(), 50 + 500 * 0.13917308f, 1e-3);
  EXPECT_TRUE(map->getVisibleArea().origin.equals(GxPoint(-map->getPositionX(), -map->getPositionY())));
}

TEST_F(HexMapViewTest, ZoomToShowFitsBothPointsBetweenItsLimits) {
  makeMap(40, 30);
  // The nearer inner edge from the window centre is the left one, 136 points away (inset 104).
  struct Case {
    GxPoint a, b;
    float scale;
    float zoom;
  };
  // The zoom is the current scale times 136 over half the distance between the points. For x = 40
  // and 440 that is 136 / 200 = 0.68, and 1.02 at scale 1.5. The result is held between 0.55 and
  // 1.2: scale 2.5 would give 1.7, and the points 1000 apart 0.272. Coinciding points give the
  // upper limit.
  const Case cases[] = {
      {{300, 100}, {300, 100}, 1, 1.2f},   {{40, 160}, {440, 160}, 1, 0.68f}, {{40, 160}, {440, 160}, 1.5f, 1.02f},
      {{40, 160}, {440, 160}, 2.5f, 1.2f}, {{0, 160}, {1000, 160}, 1, 0.55f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    map->setPosition(GxPoint(0, 0));
    map->setScale(c.scale);
    // Map points chosen so their world points are the case's points.
    const float zoom =
        map->calculateZoomToShow(GxPoint(c.a.x / c.scale, c.a.y / c.scale), GxPoint(c.b.x / c.scale, c.b.y / c.scale));
    EXPECT_NEAR(zoom, c.zoom, 1e-4);
  }
  EXPECT_NEAR(map->distanceToViewEdge(GxPoint(0, 10)), 56, 1e-3);  // the top edge, 216 - 160
}

TEST_F(HexMapViewTest, ACameraMoveCentresTheTargetAndStopsTheOneBefore) {
  makeMap(40, 30);
  map->setRotation(8);
  gx::GxNode* followed = gx::GxNode::create();
  map->setChaseNode(followed);
  map->setPinchZoomActive(true);
  gx::GxFiniteTimeAction* first = map->createCameraMoveToPoint(GxPoint(300, 200), 1, 1);
  EXPECT_EQ(first->getTag(), HexMap::kCameraMoveTag);
  map->runAction(first);
  frame(0);
  frame(0.25);
  // Computed for the scale the move ends at, not for the one the map has now.
  const GxPoint target = map->getCenteringPosition(GxPoint(900, 300), 1.2f);
  // Creating the move is enough to stop the earlier one, before the new one runs.
  gx::GxFiniteTimeAction* second = map->createCameraMoveToPoint(GxPoint(900, 300), 0.5f, 1.2f);
  EXPECT_EQ(map->getActionByTag(HexMap::kCameraMoveTag), nullptr);  // the first is stopped
  map->runAction(second);
  frame(0);
  // Two frames of 0.3 s run past the duration of 0.5 s, so the end values are reached.
  frame(0.3);
  frame(0.3);
  EXPECT_EQ(map->getChaseCam().getTarget(), nullptr);
  EXPECT_FALSE(map->isPinchZoomActive());
  EXPECT_NEAR(map->getScale(), 1.2f, 1e-5);
  EXPECT_NEAR(map->getPositionX(), target.x, 1e-2);
  EXPECT_NEAR(map->getPositionY(), target.y, 1e-2);
  // The form without a scale keeps the current one.
  MapObject* tile = map->getTile(10, 10);
  map->runAction(map->createCameraMoveToObject(tile, 0.2f));
  frame(0);
  frame(0.3);
  EXPECT_NEAR(map->getScale(), 1.2f, 1e-5);
  const GxPoint onTile = map->getCenteringPositionForObject(tile, 1.2f);
  EXPECT_NEAR(map->getPositionX(), onTile.x, 1e-2);
}

TEST_F(HexMapViewTest, PausingTheMapPausesEverythingOnIt) {
  makeMap(4, 4);
  gx::GxNode* holder = gx::GxNode::create();
  gx::GxNode* leaf = gx::GxNode::create();
  // The moving node is a grandchild of the map, so pausing only the map's direct children would
  // not hold it.
  holder->addChild(leaf);
  map->addChild(holder);
  leaf->runAction(gx::GxMoveBy::create(1, GxPoint(100, 0)));
  frame(0);
  HexMap::pauseAll(map);
  frame(0.5);
  EXPECT_EQ(leaf->getPositionX(), 0);
  HexMap::resumeAll(map);
  frame(0.5);
  // Half of the one-second move: the time spent paused is not made up, or the leaf would stand at
  // 100.
  EXPECT_NEAR(leaf->getPositionX(), 50, 1e-3);
}

TEST_F(HexMapViewTest, CancellingTheDragMomentumTellsTheMapControl) {
  makeMap(2, 2);
  listen({kMsgCancelDragMomentum});
  map->cancelDragMomentum();
  // The log entry carries the message's number, so renumbering the message types changes this
  // expectation.
  EXPECT_EQ(messages, (Log{"msg:278"}));
}

}  // namespace
}  // namespace vorrak::test
