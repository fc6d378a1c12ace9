/*
 * Exercises the layer that the director draws on top of the running scene and that holds a screen
 * node, popups and an overlay. The nodes made here append to a shared log when they are drawn,
 * destroyed or given the back key, so comparing one list checks order and lifetime together. The
 * log pointer is set after the engine starts and dropped after it stops, so destructors that run
 * during teardown can still write.
 */
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "actions/GxCallFunc.h"
#include "data/NotificationManager.h"
#include "input/GxKeypadDelegate.h"
#include "nodes/GxScene.h"
#include "ui/Popup.h"

namespace {

using vorrak::NotificationManager;

std::vector<std::string>* g_log = nullptr;

// A node that notes when it is drawn and when it is destroyed.
class Marker : public gx::GxNode {
 public:
  explicit Marker(std::string name) : m_name(std::move(name)) {}
  ~Marker() override {
    if (g_log) g_log->push_back("~" + m_name);
  }
  static Marker* create(const std::string& name) { return gx::gxCreated(new Marker(name), true); }
  void draw() override {
    if (g_log) g_log->push_back(m_name);
  }

 private:
  std::string m_name;
};

// Closes itself on the back key, as the pause overlay does.
class Overlay : public Marker, public gx::GxKeypadDelegate {
 public:
  Overlay() : Marker("overlay") {}
  void keyBackClicked() override {
    if (g_log) g_log->push_back("overlay back");
    NotificationManager::getInstance()->clearOverlay();
  }
};

// Notes the back key but stays open, so it remains a candidate for the top popup until a test
// removes it.
class RecordingPopup : public vorrak::Popup {
 public:
  explicit RecordingPopup(std::string name) : m_name(std::move(name)) {}
  static RecordingPopup* create(const std::string& name) { return gx::gxCreated(new RecordingPopup(name), true); }
  void onBackKey() override {
    if (g_log) g_log->push_back(m_name + " back");
  }

 private:
  std::string m_name;
};

class NotificationManagerTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    g_log = &log;
    layer = NotificationManager::getInstance();
  }
  void TearDown() override {
    // The layer and the engine go first: markers destroyed with them still append to log, a member
    // that outlives both calls.
    NotificationManager::purgeInstance();
    GxEngineTest::TearDown();
    g_log = nullptr;
  }
  std::vector<std::string> log;
  NotificationManager* layer = nullptr;
};

TEST_F(NotificationManagerTest, TheLayerIsDrawnAfterTheRunningSceneAndRunsItsActions) {
  EXPECT_EQ(NotificationManager::getInstance(), layer);
  EXPECT_EQ(director->getNotificationNode(), layer);
  EXPECT_TRUE(layer->isRunning());
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(Marker::create("scene"));
  director->runWithScene(scene);
  layer->setScreenNode(Marker::create("screen"));
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "screen"}));

  Marker* timed = Marker::create("timed");
  layer->showPopup(nullptr);
  layer->addChild(timed);
  // The node removes itself through an action, which needs the layer's actions to be stepped
  // although the layer is outside the scene.
  timed->runAction(gx::GxCallFunc::create(timed, static_cast<gx::SEL_CallFunc>(&gx::GxNode::removeFromParent)));
  log.clear();
  frame();
  frame();
  // The name "timed" is missing among the drawn ones: its action removed it before the first frame
  // drew. Its destructor ran after that draw and before the next one.
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "screen", "~timed", "scene", "screen"}));
}

TEST_F(NotificationManagerTest, ANewOverlayReplacesAndReleasesTheOldOne) {
  layer->setOverlay(Marker::create("first"));
  frame();  // drains the pool: the layer holds the only references
  EXPECT_EQ(layer->getChildrenCount(), 1u);
  log.clear();
  layer->setOverlay(Marker::create("second"));
  // The old overlay is destroyed inside setOverlay, without another frame.
  EXPECT_EQ(log, (std::vector<std::string>{"~first"}));
  EXPECT_EQ(layer->getChildByTag(103), layer->getOverlay());
  EXPECT_EQ(layer->getChildrenCount(), 1u);
  layer->clearOverlay();
  EXPECT_FALSE(layer->hasNotifications());
  EXPECT_EQ(layer->getOverlay(), nullptr);
}

TEST_F(NotificationManagerTest, TheBackKeyGoesToTheOverlayElseTheTopPopup) {
  EXPECT_FALSE(layer->handleBackKey());
  RecordingPopup* lower = RecordingPopup::create("lower");
  RecordingPopup* upper = RecordingPopup::create("upper");
  layer->showPopup(lower);
  layer->showPopup(upper);
  EXPECT_EQ(layer->findTopPopup(), upper);
  EXPECT_TRUE(layer->handleBackKey());
  EXPECT_EQ(log, (std::vector<std::string>{"upper back"}));

  auto* overlay = gx::gxCreated(new Overlay(), true);
  layer->setOverlay(overlay);
  log.clear();
  EXPECT_TRUE(layer->handleBackKey());
  // The overlay alone gets the key, though two popups are open, and it leaves the layer while its
  // own handler is still running.
  EXPECT_EQ(log, (std::vector<std::string>{"overlay back"}));
  EXPECT_EQ(layer->getOverlay(), nullptr);

  upper->removeFromParent();
  lower->removeFromParent();
  EXPECT_EQ(layer->findTopPopup(), nullptr);
  EXPECT_FALSE(layer->handleBackKey());
}

TEST_F(NotificationManagerTest, ClosingAsksTheOverlayAndANodeThatCannotCloseStays) {
  layer->closeOverlay();  // nothing held: nothing happens
  layer->setOverlay(Marker::create("plain"));
  // A Marker has no keypad handler to ask, so it stays until setOverlay replaces it.
  layer->closeOverlay();
  EXPECT_NE(layer->getOverlay(), nullptr);
  layer->setOverlay(gx::gxCreated(new Overlay(), true));
  layer->closeOverlay();
  EXPECT_EQ(layer->getOverlay(), nullptr);
  EXPECT_FALSE(layer->hasNotifications());
}

}  // namespace
