/*
 * Checks the order in which map objects are drawn and the list that keeps it up to date. An object
 * that is added or changed is only marked, which widens a pending index range; sortPending later
 * orders that range and reports whether there was anything to do. The tests therefore change an
 * object first, mark its index next, and look at the order after the sort.
 */
#include <algorithm>

#include "../core/CoreTestSupport.h"
#include "core/MapObject.h"
#include "core/RandomGenerator.h"
#include "map/MapDrawList.h"

namespace vorrak::test {
namespace {

class MapDrawListTest : public CoreTest {
 protected:
  void TearDown() override {
    // The list is emptied while its objects are still alive; the test's own references go
    // afterwards.
    list.clear();
    for (MapObject* object : objects) object->release();
    CoreTest::TearDown();
  }

  MapObject* object(int layer, float y, int priority = 10) {
    auto* made = new MapObject();
    made->init(nullptr);
    made->setMapLayerAndOrder(layer, priority);
    made->setMapPosition(0, y);
    objects.push_back(made);
    return made;
  }
  // Appending does not put the object in its place. The returned index has to be marked, or the
  // next sort may pass it over.
  void add(MapObject* added) { list.markForResort(list.append(added)); }
  bool isSorted() const {
    const auto& drawn = list.getObjects();
    return std::is_sorted(drawn.begin(), drawn.end(), drawsBefore);
  }

  MapDrawList list;
  std::vector<MapObject*> objects;  // one reference each, the test's own
};

TEST_F(MapDrawListTest, LayerThenDepthThenPriority) {
  struct Row {
    const char* name;
    int layerA;
    float yA;
    int priorityA;
    int layerB;
    float yB;
    int priorityB;
    bool before;
    bool after;
  };
  // A larger y is further back and is drawn earlier, so 15.01 goes before 15 even with priority 20
  // against 0. Priority counts only when layer and depth are equal.
  const Row rows[] = {
      {"lower layer first, whatever the depth", 1, 0, 10, 2, 100, 10, true, false},
      {"layers compare signed", -2, 0, 10, 0, 0, 10, true, false},
      {"further back first", 6, 30, 10, 6, 15, 10, true, false},
      {"depth wins over priority", 6, 15.01f, 20, 6, 15, 0, true, false},
      {"equal depth: priority 4 before the default 10", 6, 15, 4, 6, 15, 10, true, false},
      {"equal in all three: unordered", 6, 15, 10, 6, 15, 10, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MapObject* a = object(row.layerA, row.yA, row.priorityA);
    MapObject* b = object(row.layerB, row.yB, row.priorityB);
    EXPECT_EQ(drawsBefore(a, b), row.before);
    EXPECT_EQ(drawsBefore(b, a), row.after);
  }
  // Depth runs along the tilted vertical: moving right brings an object forward.
  MapObject* left = object(6, 15);
  MapObject* right = object(6, 15);
  right->setMapPosition(10, 15);
  EXPECT_TRUE(drawsBefore(left, right));
}

TEST_F(MapDrawListTest, MarksWidenOneRangeThatTheNextSortOrders) {
  for (int i = 0; i < 6; ++i) add(object(6, static_cast<float>(100 - i * 10)));
  // The objects were added in the right order already, but their marks alone make the first call
  // return true. The second call finds nothing pending.
  ASSERT_TRUE(list.sortPending());
  EXPECT_FALSE(list.sortPending());
  ASSERT_TRUE(isSorted());

  // The object at 1 moves behind everything: the range reaches down to 0.
  list.at(1)->setMapPosition(0, 200);
  list.markForResort(1);
  EXPECT_EQ(list.getPendingFirst(), 0u);
  // The end is exclusive, so the range covers indices 0 to 2.
  EXPECT_EQ(list.getPendingEnd(), 3u);
  // The object at 4 moves in front of everything: the range grows up to the end.
  list.at(4)->setMapPosition(0, -10);
  list.markForResort(4);
  EXPECT_EQ(list.getPendingEnd(), 6u);
  EXPECT_FALSE(isSorted());
  ASSERT_TRUE(list.sortPending());
  EXPECT_TRUE(isSorted());
  EXPECT_FALSE(list.isResortPending());
}

TEST_F(MapDrawListTest, RemovingTheObjectRightAfterThePendingRangeKeepsTheRange) {
  MapObject* a = object(6, 50);
  MapObject* b = object(6, 40);
  MapObject* c = object(6, 30);
  MapObject* d = object(6, 20);
  MapObject* e = object(6, 10);
  for (MapObject* added : {a, b, c, d, e}) add(added);
  list.sortPending();
  // b belongs between c and d now: the range is [0, 3), up to d.
  b->setMapPosition(0, 25);
  list.markForResort(1);
  ASSERT_EQ(list.getPendingEnd(), 3u);
  // The removed object stands at index 3, the first one outside [0, 3). Shrinking the end here
  // would drop c from the range and leave b, now at 25, ahead of c at 30.
  ASSERT_TRUE(list.remove(d));
  EXPECT_EQ(list.getPendingEnd(), 3u);
  list.sortPending();
  EXPECT_EQ(list.getObjects(), (std::vector<MapObject*>{a, c, b, e}));
  // The fixture's reference keeps d alive, so asking again is valid and simply finds nothing.
  EXPECT_FALSE(list.remove(d));
}

TEST_F(MapDrawListTest, StaysSortedThroughRandomMovesAdditionsAndRemovals) {
  // The fixed seed repeats the same sequence on each run, so a failing frame number can be
  // reproduced.
  RandomGenerator random(37);
  for (int i = 0; i < 60; ++i) add(object(random.nextIntInRange(4, 7), random.nextFloat() * 300));
  for (int frame = 0; frame < 400; ++frame) {
    const int changes = random.nextIntInRange(0, 6);
    for (int change = 0; change < changes; ++change) {
      const int what = random.nextInt(10);
      // The last object is never removed, since picking a random index needs a list that is not
      // empty. A removal drawn at that point becomes a move instead.
      if (what == 0 && list.size() > 1) {
        list.remove(list.at(static_cast<size_t>(random.nextInt(static_cast<int>(list.size())))));
      } else if (what == 1) {
        add(object(random.nextIntInRange(4, 7), random.nextFloat() * 300));
      } else {
        const size_t index = static_cast<size_t>(random.nextInt(static_cast<int>(list.size())));
        MapObject* moved = list.at(index);
        if (what == 2) moved->setMapLayerAndOrder(random.nextIntInRange(4, 7), random.nextIntInRange(0, 10));
        moved->setMapPosition(random.nextFloat() * 40, random.nextFloat() * 300);
        list.markForResort(index);
      }
    }
    // Up to six changes gather before this one sort, so marks, additions and removals have to
    // combine correctly in a single range.
    list.sortPending();
    ASSERT_TRUE(isSorted()) << "frame " << frame;
  }
}

}  // namespace
}  // namespace vorrak::test
