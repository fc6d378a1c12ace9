/*
 * Checks the shapes and fades of the marks shown for a target or a path: a cone, a ring of
 * segments, a crosshair and a sign with the path's cost. The cone and the ring are tested without
 * running frames, by setting their inputs and comparing the vertices they compute. The crosshair
 * and the sign are put on the map, and calls of frame move their animations on; the last test
 * follows a path from its unit through show to the sign's place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "MapOverlayTestSupport.h"
#include "map/CircleSegmentsNode.h"
#include "map/Crosshair.h"
#include "map/DirectionalCone.h"
#include "map/Path.h"
#include "map/PathCostMarker.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak::test {
namespace {

// Gives the cone a fixed shape in place of a real one: 90 degrees wide, 2 tiles long.
class ConeSource : public IDirectionalConeSource {
 public:
  float getConeAngle() override { return angle; }
  int getConeRadius() override { return radius; }
  float angle = 90;
  int radius = 2;
};

using TargetMarkersTest = MapTest;

TEST_F(TargetMarkersTest, ConeVerticesFollowTheAreaFormulas) {
  makeMap(4, 4);
  ConeSource source;
  DirectionalCone* cone = DirectionalCone::create(&source);
  ASSERT_NE(cone, nullptr);
  cone->setDirection(0);
  const float r = static_cast<float>(static_cast<int>(2 * map->getTileWidth()));
  const float k = 0.64951897f;
  const auto& v = cone->getVertices();
  ASSERT_EQ(v.size(), 4u);
  // Half of 90 degrees is 0.785 radians, where sine and cosine are equal, so this one value serves
  // both x and y.
  const float c45 = std::cos(0.7853982f);
  EXPECT_TRUE(near(v[0].vertices.x, v[0].vertices.y, 0, 0));
  EXPECT_TRUE(near(v[1].vertices.x, v[1].vertices.y, r * c45, r * c45 * k));
  EXPECT_TRUE(near(v[2].vertices.x, v[2].vertices.y, r * c45, -r * c45 * k));
  // The far corner lies at r / cos(45), where the tangents at the ends of the arc meet, so the
  // four-cornered shape encloses the whole arc.
  EXPECT_TRUE(near(v[3].vertices.x, v[3].vertices.y, std::sqrt(2.0f) * r, 0));
  EXPECT_EQ(v[0].texCoords.u, 1);
  EXPECT_EQ(v[3].texCoords.v, 0);
  // Whole degrees: 44.6 and 45.4 give the same cone.
  cone->setDirection(44.6f);
  // Copied by value, since the next setDirection computes the vertices anew.
  const auto first = cone->getVertices();
  cone->setDirection(45.4f);
  EXPECT_EQ(cone->getDirection(), 45);
  EXPECT_TRUE(near(first[3].vertices.x, first[3].vertices.y, cone->getVertices()[3].vertices.x, cone->getVertices()[3].vertices.y));
  // Fading the cone writes its own opacity into every vertex.
  cone->setOpacity(77);
  for (const auto& vertex : cone->getVertices()) EXPECT_EQ(vertex.colors.a, 77);
}

TEST_F(TargetMarkersTest, RingDrawsOneStrokePastTheVisibleSegments) {
  struct Case {
    int segments, visible;
    bool counterClockwise;
    std::vector<float> angles;  // degrees clockwise from up
  };
  // Five segments lie 360 / 5 = 72 degrees apart. Two visible ones need three strokes to bound
  // them, but five need only five, as a sixth would fall on the first at 360. With none visible
  // the first stroke remains; with no segments there is nothing.
  const Case cases[] = {
      {5, 2, false, {0, 72, 144}}, {5, 2, true, {0, -72, -144}}, {5, 5, false, {0, 72, 144, 216, 288}},
      {5, 0, false, {0}},          {0, 0, false, {}},
  };
  CircleSegmentsNode* ring = CircleSegmentsNode::create();
  ring->setInnerRadius(4);
  ring->setOuterRadius(20);
  ring->setInnerColor({0, 0, 0, 0});
  ring->setOuterColor({0, 0, 0, 255});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segments << " segments, " << c.visible << " visible");
    ring->setSegmentCount(c.segments);
    ring->setVisibleSegments(c.visible);
    ring->setCounterClockwise(c.counterClockwise);
    const auto& vertices = ring->getVertices();
    ASSERT_EQ(vertices.size(), 2 * c.angles.size());
    for (size_t i = 0; i < c.angles.size(); ++i) {
      const float a = c.angles[i] * 3.14159265f / 180;
      // Clockwise from up puts the sine in x and the cosine in y: 72 degrees gives (19.0, 6.2).
      // The outer point of a stroke is the odd one of its pair.
      EXPECT_TRUE(near(vertices[2 * i + 1].x, vertices[2 * i + 1].y, 20 * std::sin(a), 20 * std::cos(a)));
      EXPECT_TRUE(near(vertices[2 * i].x, vertices[2 * i].y, 4 * std::sin(a), 4 * std::cos(a)));
      EXPECT_EQ(vertices[2 * i + 1].colour.a, 255);
    }
  }
}

TEST_F(TargetMarkersTest, StrokeColoursNeverPassTheirAlpha) {
  struct Case {
    gx::gxColor4B in, out;
  };
  // Each channel is divided by its alpha and held at 255: 50 * 255 / 100 is 127, while 200 gives
  // 510 and is held. Alpha 0 gives zeros, as there is nothing to divide by.
  const Case cases[] = {
      {{200, 0, 0, 100}, {255, 0, 0, 100}},  // would wrap to 254 by its low 8 bits
      {{50, 25, 100, 100}, {127, 63, 255, 100}},
      {{0, 0, 0, 255}, {0, 0, 0, 255}},
      {{30, 40, 50, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const gx::gxColor4B out = CircleSegmentsNode::strokeColour(c.in);
    EXPECT_EQ(std::vector<int>({out.r, out.g, out.b, out.a}), std::vector<int>({c.out.r, c.out.g, c.out.b, c.out.a}));
  }
}

TEST_F(TargetMarkersTest, CrosshairShrinksOntoItsTargetAndGrowsWithIt) {
  addTestFrames({"crosshair_good"}, 32);
  makeMap(4, 4);
  Crosshair* crosshair = Crosshair::create();
  ASSERT_NE(crosshair, nullptr);
  EXPECT_FALSE(crosshair->isVisible());
  EXPECT_FLOAT_EQ(crosshair->getScaleY(), 0.7f);
  EXPECT_FLOAT_EQ(crosshair->getRotation(), -8);
  map->addMapObjectAt(1, 1, crosshair);  // the running map shows it
  const float w = map->getTileWidth();
  EXPECT_TRUE(crosshair->isVisible());
  // The frame is 32 wide, so w / 32 fits it to one tile; the sight starts at three tiles and
  // closes in.
  EXPECT_FLOAT_EQ(crosshair->getSight()->getScale(), 3 * w / 32);
  for (int i = 0; i < 5; ++i) frame(0.1);
  EXPECT_FLOAT_EQ(crosshair->getSight()->getScale(), w / 32);
  EXPECT_LT(crosshair->getSight()->getRotation(), 0);
  crosshair->setSize(3);
  for (int i = 0; i < 5; ++i) frame(0.1);
  EXPECT_NEAR(crosshair->getSight()->getScale(), 1.8f * w / 32, 1e-4);
  // Keeps the crosshair readable after the map has dropped it.
  crosshair->retain();
  crosshair->removeFromParentAndCleanup(true);
  EXPECT_FALSE(crosshair->isVisible());
  EXPECT_FALSE(crosshair->getSight()->isVisible());
  crosshair->release();
}

TEST_F(TargetMarkersTest, PathCostMarkerFadesFromWhereItIs) {
  addTestFrames({"waycost_indicator_good"}, 24);
  makeMap(4, 4);
  EXPECT_EQ(PathCostMarker::create("waycost_indicator_none"), nullptr);
  PathCostMarker* marker = PathCostMarker::create("waycost_indicator_good");
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->getContentSize().width, 24);
  map->addMapObjectAt(1, 1, marker);
  marker->hideAnimated(0.3f);
  frame(0.1);
  frame(0.15);
  // 0.25 of the 0.3 seconds have passed, so the fade is still under way.
  const int halfway = marker->getOpacity();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 255);
  marker->showAnimated(0.3f);
  frame(0.05);
  // Showing goes on from the opacity reached; starting over from 0 would make the sign blink.
  EXPECT_GE(marker->getOpacity(), halfway);
  for (int i = 0; i < 4; ++i) frame(0.1);
  EXPECT_EQ(marker->getOpacity(), 255);
  marker->hideAnimated(0.3f);
  for (int i = 0; i < 5; ++i) frame(0.1);
  EXPECT_FALSE(marker->isVisible());
  EXPECT_EQ(marker->getSprite()->getDisplayedOpacity(), 0);
}

// A shown path puts the sign with its action points on its last step, centred on the tiles the
// unit will cover there.
TEST_F(TargetMarkersTest, PathCostMarkerStandsOnTheEndOfTheShownPath) {
  addTestFrames({"waycost_indicator_good"}, 24);
  makeMap(8, 6);
  Player* red = makePlayer("red");
  PathCostMarker* marker = PathCostMarker::create("waycost_indicator_good");
  ASSERT_NE(marker, nullptr);
  map->setWayCostIndicator("red", marker);
  TextLabel* label = TextLabel::create();
  map->setWayCostLabel(label, gx::GxNode::create());
  struct Case {
    const char* name;
    TestUnitKind kind;
    Coordinate start, end;
    size_t tiles;
  };
  const Case cases[] = {
      {"a unit of one tile", kSoldier, {0, 0}, {5, 4}, 1},
      {"a unit of two tiles", kWagon, {0, 5}, {4, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapTestUnit* unit = makeUnit(c.kind, c.start.x, c.start.y, red);
    unit->setStat(5, 1);  // a tile for each action point, none left
    map->getContext()->setObject(kKeyActiveSelection, unit);
    const std::shared_ptr<Path> path = Path::createTo(unit, c.end.x, c.end.y, 6);
    ASSERT_TRUE(path->isValid());
    path->show();
    EXPECT_EQ(marker->getParent(), map);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(std::string(label->getString()), std::to_string(path->getCost()) + "AP");
    // The mean of the covered tiles' positions: one tile gives its own centre, two give the point
    // midway between them.
    gx::GxPoint centre;
    const std::vector<Coordinate> covered = unit->getFootprintAt(c.end.x, c.end.y);
    ASSERT_EQ(covered.size(), c.tiles);
    for (const Coordinate& tile : covered) {
      centre = centre + map->tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
    }
    centre = centre / static_cast<float>(covered.size());
    EXPECT_TRUE(near(marker->getMapPosition().x, marker->getMapPosition().y, centre.x, centre.y))
        << "at " << marker->getMapPosition().x << "," << marker->getMapPosition().y;
    path->hide();
    // The map and the marker serve both cases, so the path and the unit must be gone before the
    // next one.
    map->vacateTiles(unit);
  }
}

}  // namespace
}  // namespace vorrak::test
