/*
 * Covers the node base class: transforms, draw order, child handling, life cycle, timers, actions
 * and colour cascading. Small subclasses record what visit and the frame loop do to them, and a
 * recording script engine logs the calls that reach scripts. Most checks compare such a log or a
 * matrix worked out by hand. Tests about running nodes either start a scene through the director
 * or call onEnter directly, since timers and actions stay paused until then.
 */
#include <cmath>
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "GxRecordingScriptEngine.h"
#include "actions/GxAction.h"
#include "actions/GxActionManager.h"
#include "base/GxArray.h"
#include "nodes/GxNode.h"
#include "nodes/GxNodeRGBA.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxScene.h"

using gx::GxAffineTransform;
using gx::GxNode;
using gx::GxPoint;
using gx::GxSize;

namespace {

using Log = std::vector<std::string>;

/// A node that logs its draws by name and exposes its dirty flag.
class Probe : public GxNode {
 public:
  // Hands back an autoreleased node. A null log is allowed and makes draw do nothing.
  static Probe* create(Log* log, std::string name) {
    auto* probe = new Probe();
    probe->m_log = log;
    probe->m_name = std::move(name);
    return gx::gxAutorelease(probe);
  }
  void draw() override {
    if (m_log) m_log->push_back(m_name);
  }
  bool transformDirty() const { return m_transformDirty; }

 private:
  Log* m_log = nullptr;
  std::string m_name;
};

// Compares in the order a, b, c, d, tx, ty, so "member 4" in a failure means tx.
void expectTransform(const GxAffineTransform& t, std::vector<float> expected) {
  const std::vector<float> actual = {t.a, t.b, t.c, t.d, t.tx, t.ty};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "member " << i;
}

class GxNodeTest : public gxtest::GxEngineTest {};

TEST_F(GxNodeTest, TransformTable) {
  struct Row {
    const char* name;
    float scale;
    bool ignoreAnchor;
    float rotation;
    float skewX;
    std::vector<float> expected;
  };
  // The anchor lies at (50, 25) points. Scaling by 2 about it gives 10 - 2 * 50 = -90 and 20 - 2 *
  // 25 = -30. Ignoring the anchor adds it back: -40 and -5. With the 90 degree turn, tx is 10 + 50
  // - 25 = 35 and ty is 20 + 25 + 50 = 95.
  const std::vector<Row> rows = {
      {"scale 2 about the anchor", 2, false, 0, 0, {2, 0, 0, 2, -90, -30}},
      {"scale 2 ignoring the anchor", 2, true, 0, 0, {2, 0, 0, 2, -40, -5}},
      {"scale 1 ignoring the anchor", 1, true, 0, 0, {1, 0, 0, 1, 10, 20}},
      {"rotation 90 turns about the anchor", 1, true, 90, 0, {0, -1, 1, 0, 35, 95}},
      {"skew 45 shears x by y", 1, true, 0, 45, {1, 0, 1, 1, 10, 20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxNode* node = GxNode::create();
    node->setPosition(GxPoint(10, 20));
    node->setAnchorPoint(GxPoint(0.5f, 0.5f));
    node->setContentSize(GxSize(100, 50));
    node->setScale(row.scale);
    node->setRotation(row.rotation);
    node->setSkewX(row.skewX);
    node->ignoreAnchorPointForPosition(row.ignoreAnchor);
    if (row.skewX != 0) {
      // With skew the anchor translation comes after the shear.
      node->setAnchorPoint(GxPoint(0, 0));
    }
    expectTransform(node->nodeToParentTransform(), row.expected);
  }
}

// Positive angles turn clockwise with y pointing up, so a point on the right, (1, 0), ends up
// below the origin at (0, -1).
TEST_F(GxNodeTest, RotationMapsPointClockwise) {
  GxNode* node = GxNode::create();
  node->setRotation(90);
  GxPoint p = gx::GxPointApplyAffineTransform(GxPoint(1, 0), node->nodeToParentTransform());
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, -1, 1e-6f);
}

TEST_F(GxNodeTest, WorldTransformsAndConversions) {
  GxNode* parent = GxNode::create();
  GxNode* child = GxNode::create();
  parent->setPosition(GxPoint(100, 50));
  parent->setScale(2);
  child->setPosition(GxPoint(10, 5));
  child->setAnchorPoint(GxPoint(0.5f, 0.5f));
  child->setContentSize(GxSize(20, 10));
  parent->addChild(child);
  // The child's position (10, 5) equals its anchor offset, so its origin falls on the parent's
  // origin and maps to the parent's position.
  GxPoint world = child->convertToWorldSpace(GxPoint(0, 0));
  EXPECT_NEAR(world.x, 100 + 2 * 0, 1e-4f);  // child's origin sits at (0, 0) of the parent
  EXPECT_NEAR(world.y, 50, 1e-4f);
  GxPoint back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0, 1e-4f);
  EXPECT_NEAR(back.y, 0, 1e-4f);
  GxPoint ar = child->convertToWorldSpaceAR(GxPoint(0, 0));
  // The AR form measures from the anchor, which is at (10, 5) in the parent: 100 + 2 * 10 = 120
  // and 50 + 2 * 5 = 60.
  EXPECT_NEAR(ar.x, 120, 1e-4f);
  EXPECT_NEAR(ar.y, 60, 1e-4f);
  GxPoint arBack = child->convertToNodeSpaceAR(ar);
  EXPECT_NEAR(arBack.x, 0, 1e-4f);
  EXPECT_NEAR(arBack.y, 0, 1e-4f);
  gx::GxRect box = child->boundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, 0);
  // The box is in the parent's coordinates, so the parent's scale of 2 does not enter and the
  // width stays 20.
  EXPECT_FLOAT_EQ(box.size.width, 20);
  GxAffineTransform inverse = child->parentToNodeTransform();
  EXPECT_NEAR(inverse.tx, 0, 1e-4f);
}

TEST_F(GxNodeTest, DrawOrderByZThenArrival) {
  Log log;
  Probe* root = Probe::create(&log, "self");
  Probe* a = Probe::create(&log, "A");
  Probe* b = Probe::create(&log, "B");
  Probe* c = Probe::create(&log, "C");
  Probe* d = Probe::create(&log, "D");
  Probe* e = Probe::create(&log, "E");
  root->addChild(a, 0);
  root->addChild(b, -1);
  root->addChild(c, 0);
  root->addChild(d, 1);
  root->visit();
  // Negative z draws before the node itself, the rest after it. A and C share z 0 and keep the
  // order in which they were added.
  EXPECT_EQ(log, (Log{"B", "self", "A", "C", "D"}));

  log.clear();
  root->addChild(e, 0);
  root->visit();
  // E was added last but has a lower z than D, so the children must be sorted again before this
  // visit.
  EXPECT_EQ(log, (Log{"B", "self", "A", "C", "E", "D"}));

  log.clear();
  // The z stays the same, yet reordering counts as a new arrival, which moves A behind C and E.
  root->reorderChild(a, 0);
  root->visit();
  EXPECT_EQ(log, (Log{"B", "self", "C", "E", "A", "D"}));
}

/// A node that records the model-view matrix it is drawn with.
class MatrixProbe : public GxNode {
 public:
  void draw() override { gx::mxGLGetMatrix(gx::GX_MODELVIEW, &seen); }
  gx::mxMat4 seen = {};
};

TEST_F(GxNodeTest, VisitMultipliesTransformsOntoModelView) {
  gx::mxGLMatrixMode(gx::GX_MODELVIEW);
  // Starting from identity makes the recorded matrix the product of the two node transforms and
  // nothing else.
  gx::mxGLLoadIdentity();
  GxNode* parent = GxNode::create();
  auto* child = new MatrixProbe();
  parent->setPosition(GxPoint(10, 20));
  parent->setScale(2);
  child->setPosition(GxPoint(5, 5));
  child->setVertexZ(3);
  parent->addChild(child);
  parent->visit();
  EXPECT_FLOAT_EQ(child->seen.mat[0], 2);
  // The matrix is stored by columns, so elements 12 to 14 are the translation: 10 + 2 * 5 = 20 in
  // x and 20 + 2 * 5 = 30 in y.
  EXPECT_FLOAT_EQ(child->seen.mat[12], 20);
  EXPECT_FLOAT_EQ(child->seen.mat[13], 30);
  EXPECT_FLOAT_EQ(child->seen.mat[14], 3);  // vertex Z: the 2D scale leaves z alone
  gx::mxMat4 after;
  gx::mxGLGetMatrix(gx::GX_MODELVIEW, &after);
  EXPECT_FLOAT_EQ(after.mat[12], 0);  // pushes and pops balance
  // Gives up the reference from new; the parent keeps its own.
  child->release();
}

TEST_F(GxNodeTest, InvisibleNodeSkipsSubtreeAndKeepsArrival) {
  Log log;
  Probe* root = Probe::create(&log, "root");
  Probe* hidden = Probe::create(&log, "hidden");
  Probe* inner = Probe::create(&log, "inner");
  root->addChild(hidden);
  hidden->addChild(inner);
  const unsigned int arrival = hidden->getOrderOfArrival();
  hidden->setVisible(false);
  root->visit();
  EXPECT_EQ(log, Log{"root"});
  EXPECT_EQ(hidden->getOrderOfArrival(), arrival);
  // Without this the equality above could hold merely because the number had been 0 from the
  // start.
  EXPECT_NE(arrival, 0u);
}

TEST_F(GxNodeTest, AmbiguousScaleAndRotationAssert) {
  GxNode* node = GxNode::create();
  node->setScale(1, 2);
  float scale = 0;
  std::string out = gxtest::captureStdout([&] { scale = node->getScale(); });
  // The assert only logs, and the x scale is returned.
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(out, "Gx: Assert failed: GxNode#scale. ScaleX != ScaleY. Don't know which one to return\n");
  node->setRotationX(10);
  out = gxtest::captureStdout([&] { node->getRotation(); });
  EXPECT_EQ(out, "Gx: Assert failed: GxNode#rotation. RotationX != RotationY. Don't know which one to return\n");
}

TEST_F(GxNodeTest, SettersWithinToleranceLeaveTransformClean) {
  Log log;
  Probe* node = Probe::create(nullptr, "n");
  node->setAnchorPoint(GxPoint(0.5f, 0.5f));
  node->setContentSize(GxSize(10, 10));
  // Computing the transform clears the dirty flag, which gives the setters below a clean start.
  node->nodeToParentTransform();
  // The sum rounds to the next float above 0.5, about 6e-8 away: a different value, but close
  // enough for the setter to treat it as unchanged.
  node->setAnchorPoint(GxPoint(0.5f + 5e-8f, 0.5f));
  node->setContentSize(GxSize(10, 10));
  node->ignoreAnchorPointForPosition(false);
  EXPECT_FALSE(node->transformDirty());
  node->setAnchorPoint(GxPoint(0.25f, 0.5f));
  EXPECT_TRUE(node->transformDirty());
  // The anchor in points follows the setter at once: 0.25 * 10 = 2.5.
  EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 2.5f);
}

TEST_F(GxNodeTest, AdditionalTransformAppliesOnceUntilSetAgain) {
  GxNode* node = GxNode::create();
  node->setPosition(GxPoint(1, 1));
  node->setAdditionalTransform(gx::GxAffineTransformMake(1, 0, 0, 1, 100, 0));
  expectTransform(node->nodeToParentTransform(), {1, 0, 0, 1, 101, 1});
  // The inverse must include the extra translation as well: -(1 + 100) = -101.
  EXPECT_NEAR(node->parentToNodeTransform().tx, -101, 1e-4f);
  // Moving the node forces a new calculation, which no longer contains the additional transform:
  // tx is 2, not 102.
  node->setPosition(GxPoint(2, 2));
  expectTransform(node->nodeToParentTransform(), {1, 0, 0, 1, 2, 2});
}

TEST_F(GxNodeTest, ChildrenByTagAndRemoval) {
  GxNode* root = GxNode::create();
  GxNode* a = GxNode::create();
  GxNode* b = GxNode::create();
  root->addChild(a, 0, 7);
  root->addChild(b, 0, 7);
  // Both children carry tag 7; the lookup returns the one added first.
  EXPECT_EQ(root->getChildByTag(7), a);
  EXPECT_EQ(a->getParent(), root);

  // An unknown tag is logged and leaves the children alone.
  std::string out = gxtest::captureStdout([&] { root->removeChildByTag(5); });
  EXPECT_EQ(out, "Gx: gx: removeChildByTag(tag = 5): child not found!\n");
  EXPECT_EQ(root->getChildrenCount(), 2u);

  out = gxtest::captureStdout([&] { EXPECT_EQ(root->getChildByTag(-1), nullptr); });
  EXPECT_EQ(out, "Gx: Assert failed: Invalid tag\n");

  // Removes only the first match, so b stays although it has the same tag.
  root->removeChildByTag(7);
  EXPECT_EQ(root->getChildrenCount(), 1u);
  EXPECT_EQ(a->getParent(), nullptr);
  b->removeFromParent();
  EXPECT_EQ(root->getChildrenCount(), 0u);
  EXPECT_NE(root->getChildren(), nullptr);  // the array stays

  out = gxtest::captureStdout([&] { root->addChild(nullptr); });
  EXPECT_EQ(out, "Gx: Assert failed: Argument must be non-nil\n");
  EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(GxNodeTest, SetZOrderReordersInParent) {
  Log log;
  Probe* root = Probe::create(&log, "root");
  Probe* a = Probe::create(&log, "A");
  Probe* b = Probe::create(&log, "B");
  root->addChild(a);
  root->addChild(b);
  // Setting z on the child has to reach the parent's ordering, or A would still be drawn before B.
  a->setZOrder(3);
  root->visit();
  EXPECT_EQ(log, (Log{"root", "B", "A"}));
  EXPECT_EQ(a->getZOrder(), 3);
}

TEST_F(GxNodeTest, LifeCycleFlowsDownAndReachesScriptEngine) {
  gxtest::GxScopedScriptEngine engine;
  gx::GxScene* scene = gx::GxScene::create();
  GxNode* child = GxNode::create();
  GxNode* grandchild = GxNode::create();
  engine->nameNode(scene, "scene");
  engine->nameNode(child, "child");
  engine->nameNode(grandchild, "grand");
  scene->addChild(child);
  child->addChild(grandchild);
  EXPECT_TRUE(engine->events.empty());  // adding to a node that is not running calls nothing

  director->runWithScene(scene);
  // runWithScene does not start the scene at once; the next frame does.
  frame();
  EXPECT_TRUE(grandchild->isRunning());
  // Event 0 reaches the whole tree before event 2 begins, and both go from parent to child.
  Log expected = {"node scene 0", "node child 0", "node grand 0", "node scene 2", "node child 2", "node grand 2"};
  Log nodeEvents;
  // Keeps only the node events, since the engine may log other kinds during the frame.
  for (const auto& e : engine->events) {
    if (e.rfind("node", 0) == 0) nodeEvents.push_back(e);
  }
  EXPECT_EQ(nodeEvents, expected);

  engine->events.clear();
  GxNode* late = GxNode::create();
  engine->nameNode(late, "late");
  child->addChild(late);  // running parent: enter and transition finish at once
  EXPECT_EQ(engine->events, (Log{"node late 0", "node late 2"}));

  engine->events.clear();
  // Keeps the child alive past its removal, so isRunning can still be asked.
  child->retain();
  child->removeFromParentAndCleanup(true);
  // On the way out, events 3 and 1 reach the children before their parent, while event 4 goes to
  // the parent first. Siblings keep their order in all three.
  EXPECT_EQ(engine->events, (Log{"node grand 3", "node late 3", "node child 3", "node grand 1", "node late 1",
                                 "node child 1", "node child 4", "node grand 4", "node late 4"}));
  EXPECT_FALSE(child->isRunning());
  child->release();
}

TEST_F(GxNodeTest, ScriptHandlersAreReleasedThroughEngine) {
  gxtest::GxScopedScriptEngine engine;
  GxNode* node = new GxNode();
  node->registerScriptHandler(5);
  // A node keeps one script handler, so registering 6 gives up 5; 6 and 9 follow when the node is
  // destroyed.
  node->registerScriptHandler(6);
  node->scheduleUpdateWithPriorityLua(9, 0);
  director->getScheduler()->unscheduleUpdateForTarget(node);  // leaves the handler to the destructor
  node->release();
  EXPECT_EQ(engine->events, (Log{"removeScriptHandler 5", "removeScriptHandler 6", "removeScriptHandler 9"}));
}

TEST_F(GxNodeTest, UpdateScriptHandlerRunsEachFrameWhileRunning) {
  gxtest::GxScopedScriptEngine engine;
  gx::GxScene* scene = gx::GxScene::create();
  engine->nameNode(scene, "scene");
  scene->scheduleUpdateWithPriorityLua(4, 0);
  director->runWithScene(scene);
  frame(0.5);  // the scene starts running in this frame, after the scheduler has run
  engine->events.clear();
  frame(0.25);
  Log schedules;
  for (const auto& e : engine->events) {
    if (e.rfind("schedule", 0) == 0) schedules.push_back(e);
  }
  // The entry holds the handler, the frame's time step and the node's name. One entry means that
  // the handler ran once in this frame.
  EXPECT_EQ(schedules, Log{"schedule 4 0.250 scene"});
}

TEST_F(GxNodeTest, ScheduleAssertsOnBadArguments) {
  GxNode* node = GxNode::create();
  const std::string out = gxtest::captureStdout([&] {
    node->schedule(nullptr, 1);
    node->runAction(nullptr);
  });
  // The null selector causes the first two messages and the null action the third. Both calls go
  // on after logging and return.
  EXPECT_EQ(out,
            "Gx: Assert failed: Argument must be non-nil\nGx: Assert failed: Argument selector must be non-NULL\n"
            "Gx: Assert failed: Argument must be non-nil\n");
}

/// A node that counts its timer calls, and an action that counts its steps.
class Ticking : public GxNode {
 public:
  void tick(float) { ++ticks; }
  int ticks = 0;
};

class Counting : public gx::GxAction {
 public:
  void step(float) override { ++steps; }
  // Never done, so the action manager does not drop the action while its steps are being counted.
  bool isDone() override { return false; }
  int steps = 0;
};

TEST_F(GxNodeTest, ActionsAndTimersStartPausedUntilEnter) {
  auto* node = new Ticking();
  auto* action = new Counting();
  node->runAction(action);
  // An interval of 0 asks for a call on every frame.
  node->schedule(GX_SCHEDULE_SELECTOR(Ticking::tick), 0);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  EXPECT_EQ(action->getTarget(), node);
  frame();
  frame();
  EXPECT_EQ(action->steps, 0);
  EXPECT_EQ(node->ticks, 0);

  // Called directly, without a scene, to resume the paused timer and action.
  node->onEnter();
  frame();
  frame();
  EXPECT_EQ(action->steps, 2);
  EXPECT_EQ(node->ticks, 1);  // the first update only starts the timer's clock

  node->onExit();
  frame();
  // Leaving pauses the action again but does not remove it; that takes the cleanup below.
  EXPECT_EQ(action->steps, 2);

  node->cleanup();
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  // Only the reference from new remains, so the release at the end destroys the node.
  EXPECT_EQ(node->retainCount(), 1u);  // neither the scheduler nor the manager holds it now
  action->release();
  node->release();
}

TEST_F(GxNodeTest, DescriptionNamesTag) {
  GxNode* node = GxNode::create();
  node->setTag(12);
  EXPECT_EQ(node->description(), "<GxNode | Tag = 12>");
}

TEST_F(GxNodeTest, SchedulerAndActionManagerCanBeReplaced) {
  GxNode* node = GxNode::create();
  node->scheduleUpdate();
  node->runAction(gx::GxAction::create());
  auto* scheduler = new gx::GxScheduler();
  auto* manager = new gx::GxActionManager();
  node->setScheduler(scheduler);
  node->setActionManager(manager);
  // Replacing the manager must take the node's actions out of the old one, or they would go on
  // running there.
  EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(node), 0u);
  EXPECT_EQ(node->getScheduler(), scheduler);
  // The director's own objects go back in before the test gives up its references to the
  // replacements.
  node->setScheduler(director->getScheduler());
  node->setActionManager(director->getActionManager());
  scheduler->release();
  manager->release();
}

TEST_F(GxNodeTest, RgbaCascadeTable) {
  struct Row {
    bool cascade;
    unsigned char expectedOpacity;
    unsigned char expectedRed;
  };
  // With cascading on, the child shows 255 * 128 / 255 = 128 for opacity and 255 * 127 / 255 = 127
  // for red. With it off, the parent's values do not reach the child.
  for (const Row& row : {Row{true, 128, 127}, Row{false, 255, 255}}) {
    SCOPED_TRACE(row.cascade);
    gx::GxNodeRGBA* parent = gx::GxNodeRGBA::create();
    gx::GxNodeRGBA* child = gx::GxNodeRGBA::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(row.cascade);
    parent->setCascadeColorEnabled(row.cascade);
    child->setOpacity(255);
    parent->setOpacity(128);
    parent->setColor({127, 255, 255});
    EXPECT_EQ(child->getDisplayedOpacity(), row.expectedOpacity);
    // Cascading changes only the displayed value; the child's own opacity stays as it was set.
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor().r, row.expectedRed);
  }
}

}  // namespace
