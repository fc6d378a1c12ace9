/*
 * Checks how a layer turns its touch and keypad settings into registrations with the director's
 * dispatchers, and what its built-in handlers do with and without a script engine. The fixture
 * keeps a scene running, so adding a layer registers it at once and removing it unregisters it.
 * The tests look the layer up in the dispatchers and read the kind, priority and swallow flag of
 * the handler they find there. The handler tests call the layer directly and compare the printed
 * text or the events recorded by the script engine.
 */
#include <gtest/gtest.h>

#include "GxEngineTest.h"
#include "GxRecordingScriptEngine.h"
#include "base/GxArray.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"
#include "layers/GxLayer.h"
#include "nodes/GxScene.h"

namespace {

using gx::GxLayer;

class GxLayerTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    scene = gx::GxScene::create();
    director->runWithScene(scene);
    // One frame runs here so that the scene is running before a test adds a layer to it.
    frame();
  }
  gx::GxTouchDispatcher* touches() { return director->getTouchDispatcher(); }
  gx::GxTouchHandler* handlerOf(GxLayer* layer) { return touches()->findHandler(layer); }
  // The cast of a null handler gives null, so the result is false for a standard handler and also
  // for a layer with no handler at all. A test that expects false needs another check that a
  // handler exists.
  bool isTargeted(GxLayer* layer) { return dynamic_cast<gx::GxTargetedTouchHandler*>(handlerOf(layer)) != nullptr; }
  // The dispatcher's list holds handler objects that wrap the delegates, so the layer is compared
  // with what each wrapper points to, not with the list entry itself.
  bool hasKeypad(GxLayer* layer) {
    gx::GxArray* handlers = director->getKeypadDispatcher()->getDelegates();
    for (gx::GxObject* object : *handlers) {
      if (static_cast<gx::GxKeypadHandler*>(object)->getDelegate() == layer) return true;
    }
    return false;
  }

  gx::GxScene* scene = nullptr;
};

TEST_F(GxLayerTest, ConstructedLayerDefaults) {
  auto* layer = new GxLayer();
  EXPECT_EQ(layer->getTouchMode(), gx::kGxTouchesAllAtOnce);
  EXPECT_EQ(layer->getTouchPriority(), 0);
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_FALSE(layer->isAccelerometerEnabled());
  EXPECT_FALSE(layer->isKeypadEnabled());
  EXPECT_TRUE(layer->getAnchorPoint().equals(gx::GxPoint(0.5f, 0.5f)));
  EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
  // This layer came from new, so the test holds the reference and has to release it.
  layer->release();

  GxLayer* created = GxLayer::create();
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->getContentSize().equals(gx::GxSize(480, 320)));
}

TEST_F(GxLayerTest, RegistersForInputOnlyWhileRunning) {
  GxLayer* layer = GxLayer::create();
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);
  EXPECT_EQ(handlerOf(layer), nullptr);
  EXPECT_FALSE(hasKeypad(layer));

  scene->addChild(layer);
  ASSERT_NE(handlerOf(layer), nullptr);
  EXPECT_TRUE(hasKeypad(layer));

  layer->setTouchEnabled(false);
  layer->setKeypadEnabled(false);
  EXPECT_EQ(handlerOf(layer), nullptr);
  EXPECT_FALSE(hasKeypad(layer));
  // Both are switched on again so that the removal below has registrations to undo; without this
  // the last two checks would pass even if removal did nothing.
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);

  layer->removeFromParentAndCleanup(true);
  EXPECT_EQ(handlerOf(layer), nullptr);
  EXPECT_FALSE(hasKeypad(layer));
}

TEST_F(GxLayerTest, TouchModeAndPriorityChooseTheRegistration) {
  GxLayer* layer = GxLayer::create();
  scene->addChild(layer);
  layer->setTouchPriority(7);
  layer->setTouchEnabled(true);
  // All at once: a standard delegate at priority 0 whatever the layer's priority.
  ASSERT_NE(handlerOf(layer), nullptr);
  EXPECT_FALSE(isTargeted(layer));
  EXPECT_EQ(handlerOf(layer)->getPriority(), 0);

  // Changing the mode of a registered layer replaces its handler without switching touch off and
  // on. The new targeted handler takes the 7 that the standard one ignored.
  layer->setTouchMode(gx::kGxTouchesOneByOne);
  ASSERT_TRUE(isTargeted(layer));
  EXPECT_EQ(handlerOf(layer)->getPriority(), 7);
  EXPECT_TRUE(static_cast<gx::GxTargetedTouchHandler*>(handlerOf(layer))->isSwallowsTouches());

  layer->setTouchPriority(-3);
  EXPECT_EQ(handlerOf(layer)->getPriority(), -3);

  // A script handler that is not multi-touch uses its own priority and swallow flag, from the
  // next registration on.
  layer->registerScriptTouchHandler(42, false, 11, false);
  EXPECT_EQ(handlerOf(layer)->getPriority(), -3);
  // Off and on forces a new registration, which moves the priority from -3 to 11 although
  // setTouchPriority is not called again.
  layer->setTouchEnabled(false);
  layer->setTouchEnabled(true);
  ASSERT_TRUE(isTargeted(layer));
  EXPECT_EQ(handlerOf(layer)->getPriority(), 11);
  EXPECT_FALSE(static_cast<gx::GxTargetedTouchHandler*>(handlerOf(layer))->isSwallowsTouches());

  // With the multi-touch flag set, the 11 is ignored once more and the layer goes back to a
  // standard handler at 0.
  layer->registerScriptTouchHandler(43, true, 11, false);
  layer->setTouchEnabled(false);
  layer->setTouchEnabled(true);
  EXPECT_FALSE(isTargeted(layer));
  EXPECT_EQ(handlerOf(layer)->getPriority(), 0);
}

TEST_F(GxLayerTest, DefaultHandlersWithoutScript) {
  GxLayer* layer = GxLayer::create();
  const std::string log = gxtest::captureStdout([&] { EXPECT_TRUE(layer->gxTouchBegan(nullptr, nullptr)); });
  EXPECT_EQ(log, "Gx: Assert failed: Layer#gxTouchBegan override me\n");
  const std::string quiet = gxtest::captureStdout([&] {
    layer->gxTouchMoved(nullptr, nullptr);
    layer->keyBackClicked();
    layer->keyMenuClicked();
  });
  EXPECT_EQ(quiet, "");
}

TEST_F(GxLayerTest, ScriptHandlersReceiveTouchesAndKeys) {
  gxtest::GxScopedScriptEngine engine;
  GxLayer* layer = GxLayer::create();
  // Drops whatever was recorded while the layer was created, so that the list below holds only the
  // calls made here.
  engine->events.clear();
  // With an engine installed the answer is false, not the true of the case without a script, and
  // the touch is passed on although no touch handler was registered.
  EXPECT_FALSE(layer->gxTouchBegan(nullptr, nullptr));
  layer->gxTouchEnded(nullptr, nullptr);
  layer->gxTouchesCancelled(nullptr, nullptr);
  // Keys reach the script only with a keypad handler.
  layer->keyBackClicked();
  layer->keyMenuClicked();
  layer->registerScriptKeypadHandler(5);
  layer->keyBackClicked();
  layer->keyMenuClicked();
  // Began, ended and cancelled arrive as 0, 2 and 3. The first pair of key calls leaves no entry,
  // so each key shows up once.
  EXPECT_EQ(engine->events, (std::vector<std::string>{"touch 0", "touch 2", "touches 3", "keypad 1", "keypad 2"}));
}

}  // namespace
