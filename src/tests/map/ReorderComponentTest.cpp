/*
 * Checks how a unit's representation finds its place in the map's draw order after it has moved.
 * Setting a position changes only the node; the component, reached through the unit's task for the
 * draw order, copies it to the map position and asks the draw list to sort again, and the next
 * visit of the map does the sorting.
 */
#include "MapTestSupport.h"
#include "map/ReorderComponent.h"
#include "units/TaskTypes.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

class ReorderComponentTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    makeMap(4, 4);
    // Settles the draw list first, so a pending resort seen later comes from the test's own steps.
    map->visit();
    unit = makeUnit(kSoldier, 1, 1);
    representation = unit->getMapRepresentation();
    ReorderComponent* component = ReorderComponent::create(unit, 0, nullptr);
    ASSERT_NE(component, nullptr);
    unit->addComponent(component);
  }
  void reorder() { unit->executeTask(TaskData(OBJECT_TASK_DRAW_ORDER)); }

  Unit* unit = nullptr;
  UnitMapRepresentation* representation = nullptr;
};

TEST_F(ReorderComponentTest, AMovedRepresentationTakesItsPlaceInTheDrawOrder) {
  representation->setMapLayer(6);
  map->addMapObjectAt(1, 1, representation);
  map->visit();
  const MapDrawList& list = map->getDrawList();
  ASSERT_GT(list.indexOf(representation), list.indexOf(map->getTile(1, 3)));
  // Walking up the map, the figure passes behind the tiles of row 3 without the list knowing.
  representation->setPosition(map->tileToPosition(1, 3.5f));
  EXPECT_FALSE(map->getDrawList().isResortPending());
  reorder();
  EXPECT_EQ(representation->getMapPosition().y, map->tileToPosition(1, 3.5f).y);
  EXPECT_TRUE(map->getDrawList().isResortPending());
  map->visit();
  const auto& drawn = map->getDrawList().getObjects();
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(), HexMap::drawsBefore));
  // Both tiles are in row 3, yet the figure belongs between them: after (0, 3) and before (1, 3).
  EXPECT_LT(list.indexOf(representation), list.indexOf(map->getTile(1, 3)));
  EXPECT_GT(list.indexOf(representation), list.indexOf(map->getTile(0, 3)));
}

TEST_F(ReorderComponentTest, ARepresentationOffTheMapIsLeftAlone) {
  // Without a parent the task copies nothing, so the old map position must survive the new node
  // position.
  const gx::GxPoint before = representation->getMapPosition();
  representation->setPosition(50, 50);
  reorder();
  EXPECT_EQ(representation->getMapPosition().x, before.x);
  EXPECT_FALSE(map->getDrawList().isResortPending());

  // On a node tree but not in the draw list: the position follows, the list does not.
  gx::GxNode* holder = gx::GxNode::create();
  holder->addChild(representation);
  reorder();
  EXPECT_EQ(representation->getMapPosition().x, 50);
  EXPECT_FALSE(map->getDrawList().isResortPending());
  representation->removeFromParentAndCleanup(false);
}

TEST_F(ReorderComponentTest, OnlyTask22) {
  map->addMapObjectAt(1, 1, representation);
  map->visit();
  representation->setPosition(10, 10);
  unit->executeTask(TaskData(OBJECT_TASK_DRAW_ORDER + 1));
  EXPECT_FALSE(map->getDrawList().isResortPending());
  EXPECT_EQ(ReorderComponent::create(nullptr, 0, nullptr), nullptr);
}

TEST_F(ReorderComponentTest, KeepsTheMapItStartedWith) {
  const unsigned int count = map->retainCount();
  // Made with new and not create, so that the test holds the reference whose release destroys it.
  ReorderComponent* component = new ReorderComponent();
  ASSERT_TRUE(component->init(unit, 0, nullptr));
  EXPECT_EQ(map->retainCount(), count + 1);
  // The unit must stop referring to the component before it is released.
  unit->unregisterTaskHandler(component);
  component->release();
  EXPECT_EQ(map->retainCount(), count);
}

}  // namespace
}  // namespace vorrak::test
