/*
 * Checks that hit boxes gathered from a pose answer point queries. A test builds a rig and a pose,
 * calls update to collect the polygons of the shown bounding boxes, and then asks containsPoint,
 * which gives null for a miss.
 */
#include <gtest/gtest.h>

#include "TestRigs.h"
#include "skeletal/HitBoxes.h"
#include "skeletal/RigReader.h"

namespace {

TEST(HitBoxesTest, PointsInsideTheShownPolygonsHit) {
  std::unique_ptr<skeletal::Atlas> atlas = skeletaltest::testAtlas();
  std::unique_ptr<skeletal::Rig> rig = skeletaltest::figureRig(*atlas);
  ASSERT_TRUE(rig);
  skeletal::Pose pose(*rig);
  skeletal::HitBoxes boxes;
  boxes.update(pose, true);
  ASSERT_EQ(boxes.polygonCount(), 1u);
  // The hit box spans x −16..16 and y 20..52 (on the hip at y 20).
  EXPECT_FLOAT_EQ(boxes.box().minY, 20);
  EXPECT_FLOAT_EQ(boxes.box().maxY, 52);
  struct Case {
    float x, y;
    bool hit;
  };
  // The misses lie one unit beyond the right, lower and upper edges, and (−15, 51) lies one unit
  // inside the top left corner.
  const Case cases[] = {{0, 30, true}, {-15, 51, true}, {17, 30, false}, {0, 19, false}, {0, 53, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(boxes.containsPoint(c.x, c.y) != nullptr, c.hit);
  }
  // Hidden boxes do not count.
  pose.setAttachment(2, -1);
  // Index −1 cleared the slot that holds the hit box. The new update must drop the polygon of the
  // earlier one, not keep it.
  boxes.update(pose, true);
  EXPECT_EQ(boxes.containsPoint(0, 30), nullptr);
  EXPECT_TRUE(boxes.box().empty());
}

TEST(HitBoxesTest, ConcavePolygonsUseTheirOutline) {
  skeletal::RigReader reader(nullptr);
  // An L shape: the notch at the top right is outside.
  std::unique_ptr<skeletal::Rig> rig = reader.read(R"({"bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "l"}],
      "skins": {"default": {"s": {"l": {"type": "boundingbox", "vertexCount": 6,
        "vertices": [0, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10]}}}}})");
  ASSERT_TRUE(rig) << reader.error();
  skeletal::Pose pose(*rig);
  skeletal::HitBoxes boxes;
  boxes.update(pose, false);
  EXPECT_NE(boxes.containsPoint(2, 8), nullptr);
  // The point (8, 8) lies within the 10 × 10 rectangle around the shape but in its notch, so
  // testing the bounds alone would report a hit.
  EXPECT_EQ(boxes.containsPoint(8, 8), nullptr);
}

}  // namespace
