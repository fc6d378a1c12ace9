#include "MapInputTestSupport.h"
#include "map/Chaser.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;

/// A root node that the chaser moves, with a target on it; the view is 480 x 320.
class ChaserTest : public MapInputTest {
 protected:
  void SetUp() override {
    MapInputTest::SetUp();
    root = gx::GxNode::create();
    root->retain();
    root->onEnter();
    target = gx::GxNode::create();
    root->addChild(target);
    chaser.setViewSize(gx::GxSize(480, 320));
  }
  void TearDown() override {
    root->onExit();
    root->cleanup();
    root->release();
    MapInputTest::TearDown();
  }

  gx::GxNode* root = nullptr;
  gx::GxNode* target = nullptr;
  Chaser chaser{nullptr};
};

TEST_F(ChaserTest, TheDriftNeverPassesTheTarget) {
  chaser.setChasedNode(root);
  chaser.setTarget(target);
  target->setPosition(GxPoint(235, 160));  // 5 points left of where it would be centred
  struct Case {
    float dt;
    float x;
  };
  // 10 points a second near the target; a step longer than the distance stops on it.
  const Case cases[] = {{0.1f, 1}, {0.5f, 5}, {1.0f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    root->setPosition(GxPoint(0, 0));
    chaser.update(c.dt);
    EXPECT_NEAR(root->getPositionX(), c.x, 1e-4);
    EXPECT_EQ(root->getPositionY(), 0);
  }
  // On the target: no step, and no division by a zero distance.
  root->setPosition(GxPoint(5, 0));
  chaser.update(0.5f);
  EXPECT_TRUE(root->getPosition().equals(GxPoint(5, 0)));
  // Far away the step grows with the distance: a tenth of it per second at speed 10.
  target->setPosition(GxPoint(-760, 160));
  root->setPosition(GxPoint(0, 0));
  chaser.update(0.1f);
  EXPECT_NEAR(root->getPositionX(), 100, 1e-3);
}

TEST_F(ChaserTest, CatchingUpJumpsOrGlidesAndHoldsTheDrift) {
  chaser.setChasedNode(root);
  target->setPosition(GxPoint(100, 50));
  chaser.catchUp(0);  // no target yet: nothing happens
  EXPECT_TRUE(root->getPosition().equals(GxPoint(0, 0)));
  EXPECT_FALSE(chaser.isCatchingUp());

  chaser.setTarget(target);
  chaser.catchUp(0);
  EXPECT_TRUE(root->getPosition().equals(GxPoint(140, 110)));
  const GxPoint centred = target->convertToWorldSpace(GxPoint(0, 0));
  EXPECT_TRUE(centred.equals(GxPoint(240, 160)));

  target->setPosition(GxPoint(140, 110));  // the glide goes to (100, 50)
  chaser.catchUp(0.5f);
  EXPECT_TRUE(chaser.isCatchingUp());
  chaser.update(1.0f);  // the drift waits
  EXPECT_TRUE(root->getPosition().equals(GxPoint(140, 110)));
  chaser.setTarget(nullptr);  // does not stop the glide
  frame(0);
  frame(0.25);
  EXPECT_NEAR(root->getPositionX(), 140 - 40 * 0.70710678f, 1e-3);  // sine ease-out
  frame(0.25);
  frame(0.1);
  EXPECT_TRUE(root->getPosition().equals(GxPoint(100, 50)));
  EXPECT_FALSE(chaser.isCatchingUp());
}

TEST_F(ChaserTest, AChaserGoneBeforeItsGlideEndsIsLeftAlone) {
  {
    Chaser shortLived(root);
    shortLived.setViewSize(gx::GxSize(480, 320));
    shortLived.setTarget(target);
    shortLived.catchUp(0.2f);
  }
  frame(0);
  frame(0.3);
  EXPECT_TRUE(root->getPosition().equals(GxPoint(240, 160)));
}

TEST_F(ChaserTest, TheMapsChaseCamCentresItsTargetThroughTheCamera) {
  makeMap(40, 30);
  map->setRotation(8);
  HexMapChaseCam& camera = map->getChaseCam();
  EXPECT_EQ(camera.getSpeed(), 15);
  EXPECT_EQ(camera.getChasedNode(), map);
  MapTestUnit* soldier = makeUnit(kSoldier, 12, 9);
  map->addMapObjectAt(12, 9, soldier->getMapRepresentation());
  map->setChaseTarget(soldier);
  EXPECT_EQ(camera.getTarget(), soldier->getMapRepresentation());
  const GxPoint wanted = map->getCenteringPositionForObject(soldier->getMapRepresentation(), 1);
  EXPECT_TRUE(camera.getTargetPosition().equals(wanted));
  for (int i = 0; i < 300; ++i) map->update(1.0f / 60);
  EXPECT_NEAR(map->getPositionX(), wanted.x, 1e-3);
  EXPECT_NEAR(map->getPositionY(), wanted.y, 1e-3);
  map->setChaseTarget(nullptr);
  EXPECT_EQ(camera.getTarget(), nullptr);
}

TEST_F(ChaserTest, AnIntervalLambdaHandsItsProgressToAMapObject) {
  std::vector<float> progress;
  auto* object = new MapObject();
  object->init(nullptr);
  object->onEnter();
  auto* flight = GxActionIntervalLambdaT<MapObject>::create(
      [&progress, object](MapObject* target, float t) {
        EXPECT_EQ(target, object);
        progress.push_back(t);
      },
      0.5f);
  object->runAction(flight);
  frame(0);
  frame(0.25);
  frame(0.25);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[0], 0);
  EXPECT_NEAR(progress[1], 0.5f, 1e-5);
  EXPECT_EQ(progress[2], 1);
  // On a node that is no map object the function is not called.
  gx::GxNode* plain = gx::GxNode::create();
  plain->retain();
  plain->onEnter();
  plain->runAction(
      GxActionIntervalLambdaT<MapObject>::create([&progress](MapObject*, float t) { progress.push_back(t); }, 0.1f));
  frame(0.2);
  EXPECT_EQ(progress.size(), 3u);
  plain->onExit();
  plain->cleanup();
  plain->release();
  object->onExit();
  object->cleanup();
  object->release();
}

}  // namespace
}  // namespace vorrak::test
