/*
 * Tests an action that changes the pace of another, and one that moves a layer to keep a node in
 * view. The speed tests wrap a counting action and check how much time reaches it, and that stop,
 * copy and reverse are passed on to it. The follow test puts a node on a layer in a running scene,
 * runs the action on the layer and compares the layer's position with a table.
 */
#include <vector>

#include "GxEngineTest.h"
#include "actions/GxActionManager.h"
#include "actions/GxFollow.h"
#include "actions/GxSpeed.h"
#include "nodes/GxNode.h"
#include "nodes/GxScene.h"

using gx::GxNode;
using gx::GxPoint;

namespace {

/// A finite action that only counts its time.
class Timed : public gx::GxFiniteTimeAction {
 public:
  static Timed* create(float duration) {
    auto* action = new Timed();
    action->setDuration(duration);
    return gx::gxAutorelease(action);
  }
  void step(float dt) override { elapsed += dt; }
  // Sixty float steps of 1/60 may add up to slightly under 1, so the end has a small tolerance.
  bool isDone() override { return elapsed >= m_duration - 1e-6f; }
  void stop() override {
    ++stops;
    GxFiniteTimeAction::stop();
  }
  // Doubles the duration so that a reversed inner action can be told from a copied one.
  GxFiniteTimeAction* reverse() override { return create(m_duration * 2); }
  GxObject* copyWithZone(gx::GxZone* zone) override {
    // A non-null zone is taken to be the Timed object to fill; otherwise a new one is made, which
    // the caller owns. The elapsed time and the stop count are not carried over.
    auto* copy = zone ? static_cast<Timed*>(static_cast<GxObject*>(zone)) : new Timed();
    GxAction::copyWithZone(static_cast<GxObject*>(copy));
    copy->setDuration(m_duration);
    return copy;
  }
  float elapsed = 0;
  int stops = 0;
};

class GxSpeedFollowTest : public gxtest::GxEngineTest {};

TEST_F(GxSpeedFollowTest, SpeedScalesInnerTimeTable) {
  struct Row {
    float speed;
    int frames;
    bool done;
  };
  // Thirty frames are half a second, which speed 2 turns into 1 s of inner time; 29 frames give
  // about 0.967 s and fall short. Speed 0 passes on no time, however many frames run.
  for (const Row& row : {Row{0, 100, false}, Row{2, 30, true}, Row{2, 29, false}, Row{1, 60, true}}) {
    SCOPED_TRACE(row.speed);
    GxNode* node = GxNode::create();
    Timed* inner = Timed::create(1.0f);
    gx::GxSpeed* speed = gx::GxSpeed::create(inner, row.speed);
    speed->startWithTarget(node);
    EXPECT_EQ(inner->getTarget(), node);
    for (int i = 0; i < row.frames; ++i) speed->step(1.0f / 60);
    EXPECT_EQ(speed->isDone(), row.done);
    speed->stop();
    EXPECT_EQ(inner->stops, 1);
    EXPECT_EQ(speed->getTarget(), nullptr);
  }
}

TEST_F(GxSpeedFollowTest, SpeedCopyAndReverse) {
  gx::GxSpeed* speed = gx::GxSpeed::create(Timed::create(1.0f), 3);
  speed->setTag(6);
  auto* copy = static_cast<gx::GxSpeed*>(speed->copy());
  EXPECT_EQ(copy->getTag(), 6);
  EXPECT_FLOAT_EQ(copy->getSpeed(), 3);
  EXPECT_NE(copy->getInnerAction(), speed->getInnerAction());
  EXPECT_FLOAT_EQ(copy->getInnerAction()->getDuration(), 1.0f);
  copy->release();
  gx::GxSpeed* reversed = speed->reverse();
  EXPECT_FLOAT_EQ(reversed->getSpeed(), 3);
  EXPECT_FLOAT_EQ(reversed->getInnerAction()->getDuration(), 2.0f);
}

TEST_F(GxSpeedFollowTest, FollowTable) {
  struct Row {
    const char* name;
    gx::GxRect boundary;
    GxPoint expected;
  };
  // The window is 480 x 320; the followed node stands at (1000, 40).
  const std::vector<Row> rows = {
      {"no boundary keeps the node centred", gx::GxRectZero, GxPoint(240 - 1000, 160 - 40)},
      {"boundary equal to the screen leaves the layer", gx::GxRect(0, 0, 480, 320), GxPoint(7, 7)},
      {"wide boundary clamps x", gx::GxRect(0, 0, 960, 320), GxPoint(-480, 0)},
  };
  // In the wide row, the centring offset of (240 - 1000, 160 - 40) = (-760, 120) is limited to 480
  // - 960 = -480 in x and 320 - 320 = 0 in y.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gx::GxScene* scene = gx::GxScene::create();
    GxNode* layer = GxNode::create();
    GxNode* hero = GxNode::create();
    scene->addChild(layer);
    layer->addChild(hero);
    hero->setPosition(GxPoint(1000, 40));
    // A start away from the origin shows whether the layer was left alone, as the second row
    // expects.
    layer->setPosition(GxPoint(7, 7));
    scene->onEnter();
    gx::GxFollow* follow = gx::GxFollow::create(hero, row.boundary);
    EXPECT_EQ(follow->isBoundarySet(), !row.boundary.equals(gx::GxRectZero));
    layer->runAction(follow);
    // Zero time is enough, as the position follows from where the hero stands and not from dt.
    follow->step(0);
    EXPECT_FLOAT_EQ(layer->getPosition().x, row.expected.x);
    EXPECT_FLOAT_EQ(layer->getPosition().y, row.expected.y);
    EXPECT_FALSE(follow->isDone());
    hero->removeFromParent();
    EXPECT_TRUE(follow->isDone());
    scene->onExit();
    scene->cleanup();
  }
}

}  // namespace
