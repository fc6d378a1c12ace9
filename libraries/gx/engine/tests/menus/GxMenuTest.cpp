/*
 * Drives a menu of two logging items with touches sent through the view, then checks its
 * registration, its rule on children and its layouts. A touch that begins on an item makes the
 * menu track it, moves change which item is selected, and the end activates the item still under
 * the finger. The items write to the fixture's log, so a test compares the whole order of calls at
 * once. The layout tests build menus of their own outside the scene and read only the resulting
 * positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "GxRecordingScriptEngine.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxValues.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItem.h"
#include "nodes/GxScene.h"

namespace {

using Log = std::vector<std::string>;

// An item that logs its selection and activation under its name.
class LoggingItem : public gx::GxMenuItem {
 public:
  static LoggingItem* create(Log* log, const std::string& name, gx::GxPoint position) {
    auto* item = new LoggingItem();
    item->initWithTarget(nullptr, nullptr);
    // The log is borrowed and must outlive the item. Both fields are set before the item is handed
    // out, since the overrides below write through the pointer without checking it.
    item->m_log = log;
    item->m_name = name;
    item->setContentSize(gx::GxSize(40, 20));
    item->setPosition(position);
    return gx::gxAutorelease(item);
  }
  void selected() override {
    GxMenuItem::selected();
    m_log->push_back(m_name + " selected");
  }
  void unselected() override {
    GxMenuItem::unselected();
    m_log->push_back(m_name + " unselected");
  }
  // The entry is written even if the base class does nothing because the item is disabled, so the
  // log shows what the menu asked for, not what the item did.
  void activate() override {
    GxMenuItem::activate();
    m_log->push_back(m_name + " activated");
  }

 private:
  Log* m_log = nullptr;
  std::string m_name;
};

// Touches in design units (origin bottom left) through the view, as the platform sends them.
class GxMenuTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    scene = gx::GxScene::create();
    director->runWithScene(scene);
    runFrames(1);
    // The menu is centred: item positions are relative to the window's centre (240, 160).
    a = LoggingItem::create(&log, "A", gx::GxPoint(-100, 0));
    b = LoggingItem::create(&log, "B", gx::GxPoint(100, 0));
    menu = gx::GxMenu::create(a, b, nullptr);
    scene->addChild(menu);
  }
  // Converts design units to the view's doubled scale with y counted from the top, so the point
  // (140, 160) is sent as (280, 320).
  void touch(void (gx::GxEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x, float y) {
    intptr_t id = 0;
    float px = x * 2;
    float py = (320 - y) * 2;
    (view->*phase)(1, &id, &px, &py);
  }
  void down(float x, float y) { touch(&gx::GxEGLViewProtocol::handleTouchesBegin, x, y); }
  void move(float x, float y) { touch(&gx::GxEGLViewProtocol::handleTouchesMove, x, y); }
  void up(float x, float y) { touch(&gx::GxEGLViewProtocol::handleTouchesEnd, x, y); }

  Log log;
  gx::GxScene* scene = nullptr;
  gx::GxMenu* menu = nullptr;
  LoggingItem* a = nullptr;
  LoggingItem* b = nullptr;
};

// The window positions of the two item centres: 240 - 100 and 240 + 100, at height 160. At 40 by
// 20, A covers x from 120 to 160 and y from 150 to 170, and B covers x from 320 to 360.
constexpr float kAx = 140, kBx = 340, kY = 160;

TEST_F(GxMenuTest, TapActivatesTheItemUnderTheFinger) {
  down(kAx, kY);
  EXPECT_EQ(menu->getState(), gx::kGxMenuStateTrackingTouch);
  // (145, 165) is still inside A. The item is unselected before it is activated, so its callback
  // runs when the item is back in its normal look.
  up(kAx + 5, kY + 5);
  EXPECT_EQ(log, (Log{"A selected", "A unselected", "A activated"}));
  EXPECT_EQ(menu->getState(), gx::kGxMenuStateWaiting);
}

TEST_F(GxMenuTest, SlideFromOneItemToAnotherActivatesTheSecond) {
  down(kAx, kY);
  // This point lies in the gap between the items, where nothing is selected; A is therefore let go
  // before B is picked.
  move(240, kY);
  move(kBx, kY);
  up(kBx, kY);
  EXPECT_EQ(log, (Log{"A selected", "A unselected", "B selected", "B unselected", "B activated"}));
}

TEST_F(GxMenuTest, TouchesOutsideItemsAreNotClaimedAndEndingOutsideActivatesNothing) {
  down(240, 300);
  // A touch that begins beside the items is not taken, so the menu never starts tracking.
  EXPECT_EQ(menu->getState(), gx::kGxMenuStateWaiting);
  up(240, 300);
  EXPECT_TRUE(log.empty());

  down(kAx, kY);
  // The move off the item already unselects it, so the end of the touch adds no further entry.
  move(240, 300);
  up(240, 300);
  EXPECT_EQ(log, (Log{"A selected", "A unselected"}));
}

TEST_F(GxMenuTest, DisabledOrHiddenItemsAndHiddenAncestorsAreSkipped) {
  // Four separate reasons are tried in turn: a disabled item, a hidden item, a disabled menu and a
  // hidden scene. A stays disabled, so the later taps aim at B, and each other setting is put back
  // before the next to keep the reasons apart.
  a->setEnabled(false);
  down(kAx, kY);
  up(kAx, kY);
  b->setVisible(false);
  down(kBx, kY);
  up(kBx, kY);
  b->setVisible(true);
  menu->setEnabled(false);
  down(kBx, kY);
  up(kBx, kY);
  menu->setEnabled(true);
  scene->setVisible(false);
  down(kBx, kY);
  up(kBx, kY);
  EXPECT_TRUE(log.empty());
}

TEST_F(GxMenuTest, LeavingTheSceneWhileTrackingUnselectsWithoutActivating) {
  down(kBx, kY);
  // Leaving the scene has to end the tracking itself: B is unselected here, and the end of the
  // touch no longer reaches the menu.
  menu->removeFromParentAndCleanup(true);
  up(kBx, kY);
  EXPECT_EQ(log, (Log{"B selected", "B unselected"}));
  EXPECT_EQ(menu->getState(), gx::kGxMenuStateWaiting);
}

TEST_F(GxMenuTest, RemovingTheSelectedItemEndsTheTouchQuietly) {
  down(kAx, kY);
  // The removed item is forgotten as the selection without an unselected call, which leaves the
  // end of the touch nothing to act on.
  menu->removeChild(a, true);
  EXPECT_EQ(menu->getSelectedItem(), nullptr);
  up(kAx, kY);
  EXPECT_EQ(log, (Log{"A selected"}));
}

TEST_F(GxMenuTest, RegistersAtTheMenuPriorityAndSwallows) {
  auto* handler = dynamic_cast<gx::GxTargetedTouchHandler*>(director->getTouchDispatcher()->findHandler(menu));
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->getPriority(), gx::kGxMenuHandlerPriority);
  EXPECT_TRUE(handler->isSwallowsTouches());
  EXPECT_TRUE(menu->getPosition().equals(gx::GxPoint(240, 160)));

  // This moves the live registration alone; the menu's own touch priority keeps its default.
  menu->setHandlerPriority(-300);
  EXPECT_EQ(director->getTouchDispatcher()->findHandler(menu)->getPriority(), -300);
  EXPECT_EQ(menu->getTouchPriority(), gx::kGxMenuHandlerPriority);
}

TEST_F(GxMenuTest, OnlyMenuItemsAreChildren) {
  const std::string out = gxtest::captureStdout([&] { menu->addChild(gx::GxNode::create()); });
  EXPECT_EQ(out, "Gx: Assert failed: Menu only supports MenuItem objects as children\n");
}

TEST_F(GxMenuTest, ColumnAndRowLayouts) {
  gx::GxMenu* column = gx::GxMenu::create();
  float heights[] = {10, 20, 30};
  for (float h : heights) {
    gx::GxMenuItem* item = gx::GxMenuItem::create();
    item->setContentSize(gx::GxSize(h * 2, h));
    column->addChild(item);
  }
  // Heights 10, 20 and 30 with two gaps of 5 make 70, so the column starts at 35 and runs down: 35
  // - 5 = 30, then 30 - 5 - 5 - 10 = 10, then 10 - 10 - 5 - 15 = -20.
  column->alignItemsVertically();
  const float ys[] = {30, 10, -20};
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<gx::GxNode*>(column->getChildren()->objectAtIndex(i));
    EXPECT_EQ(item->getPositionX(), 0);
    EXPECT_EQ(item->getPositionY(), ys[i]) << i;
  }
  column->alignItemsHorizontally();
  // Widths 20, 40, 60 with padding 5: total 130.
  const float xs[] = {-55, -20, 35};
  // From the left edge at -65: -65 + 10 = -55, then -45 + 5 + 20 = -20, then 0 + 5 + 30 = 35. The
  // y values of the column layout have to be reset to 0.
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<gx::GxNode*>(column->getChildren()->objectAtIndex(i));
    EXPECT_EQ(item->getPositionX(), xs[i]) << i;
    EXPECT_EQ(item->getPositionY(), 0);
  }
}

TEST_F(GxMenuTest, GridLayoutsReadNoCountOutsideTheArray) {
  gx::GxMenu* grid = gx::GxMenu::create();
  for (int i = 0; i < 3; ++i) {
    gx::GxMenuItem* item = gx::GxMenuItem::create();
    item->setContentSize(gx::GxSize(20, 10));
    grid->addChild(item);
  }
  gx::GxArray* rows = gx::GxArray::create();
  // The counts, 2 and 1, add up to the three items of the grid.
  rows->addObject(gx::GxInteger::create(2));
  rows->addObject(gx::GxInteger::create(1));
  grid->alignItemsInColumnsWithArray(rows);
  // Height −5 + (10 + 5) × 2 = 25; y starts at 12; row one has two items at 480/3 apart.
  auto at = [&](int i) { return static_cast<gx::GxNode*>(grid->getChildren()->objectAtIndex(i))->getPosition(); };
  // Half an item below 12 is 7, and the next row is 10 + 5 lower, at -8. The two items of row one
  // stand at 160 and 320, less half the window width; the single item of row two stands at 480 / 2
  // - 240 = 0.
  EXPECT_TRUE(at(0).equals(gx::GxPoint(160 - 240, 7)));
  EXPECT_TRUE(at(1).equals(gx::GxPoint(320 - 240, 7)));
  EXPECT_TRUE(at(2).equals(gx::GxPoint(0, -8)));

  // By columns: [2, 1] gives widths 20, 20, heights 25, 10 and a total width of 50.
  gx::GxArray* columns = gx::GxArray::create();
  columns->addObject(gx::GxInteger::create(2));
  columns->addObject(gx::GxInteger::create(1));
  grid->alignItemsInRowsWithArray(columns);
  // Half of 50 puts the left edge at -25, so the first centre is -25 + 20 / 2 = -15, and the
  // second column is 20 + 5 further right, at 10. In y a column starts at its own height and drops
  // by 20 for each item, giving 25 and 5, less half the window height of 160.
  EXPECT_TRUE(at(0).equals(gx::GxPoint(-15, 25 - 160)));
  EXPECT_TRUE(at(1).equals(gx::GxPoint(-15, 5 - 160)));
  EXPECT_TRUE(at(2).equals(gx::GxPoint(10, 10 - 160)));

  gx::GxArray* tooFew = gx::GxArray::create();
  tooFew->addObject(gx::GxInteger::create(1));
  const std::string out = gxtest::captureStdout([&] {
    // The array has a count for just one of the three items. Both layouts must get through the
    // rest without reading past its end, and the empty output shows that no message was raised on
    // the way.
    grid->alignItemsInColumnsWithArray(tooFew);
    grid->alignItemsInRowsWithArray(tooFew);
  });
  EXPECT_EQ(out, "");
}

TEST_F(GxMenuTest, ItemCallsItsSelectorAndTheScript) {
  struct Target : gx::GxObject {
    int taps = 0;
    void tapped(gx::GxObject*) { ++taps; }
  } target;
  gxtest::GxScopedScriptEngine engine;
  gx::GxMenuItem* item = gx::GxMenuItem::create(&target, GX_MENU_SELECTOR(Target::tapped));
  item->activate();
  item->setEnabled(false);
  // The item is disabled by now, so this call must reach neither the target nor the script, and
  // both counts stay at 1.
  item->activate();
  EXPECT_EQ(target.taps, 1);
  EXPECT_EQ(std::count(engine->events.begin(), engine->events.end(), "menuItem"), 1);

  item->registerScriptTapHandler(9);
  // Unregistering both clears the stored handler number and tells the engine to drop handler 9.
  item->unregisterScriptTapHandler();
  EXPECT_EQ(item->getScriptTapHandler(), 0);
  EXPECT_EQ(engine->events.back(), "removeScriptHandler 9");

  item->setPosition(gx::GxPoint(50, 50));
  item->setContentSize(gx::GxSize(20, 10));
  // The position is the item's centre, so the corner is (50 - 20 / 2, 50 - 10 / 2) = (40, 45).
  EXPECT_TRUE(item->rect().equals(gx::GxRect(40, 45, 20, 10)));
}

}  // namespace
