/*
 * Checks label, sprite and toggle menu items by calling selected, unselected, activate and
 * setEnabled directly, without a menu or touches. A simple label replaces real text drawing, so
 * content sizes can be worked out from the text. Only the zoom test adds its item to the running
 * scene, because the zoom advances with the frames. The toggle tests also install a recording
 * script engine, through which a callback can be seen without a target.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxEngineTest.h"
#include "GxRecordingScriptEngine.h"
#include "base/GxArray.h"
#include "labels/GxLabelProtocol.h"
#include "menus/GxMenuItemLabel.h"
#include "menus/GxMenuItemSprite.h"
#include "menus/GxMenuItemToggle.h"
#include "nodes/GxScene.h"

namespace {

// A label stand-in: a coloured node whose width follows its text.
class FakeLabel : public gx::GxNodeRGBA, public gx::GxLabelProtocol {
 public:
  // Returns an autoreleased label, so an item or another owner has to hold it if it is to outlive
  // the pool.
  static FakeLabel* create(const std::string& text) {
    auto* label = new FakeLabel();
    label->init();
    label->setString(text.c_str());
    return gx::gxAutorelease(label);
  }
  void setString(const char* text) override {
    m_text = text;
    // Ten units for each char and a fixed height: "Play" is 40 by 16, and "Quit!" is 50 by 16.
    setContentSize(gx::GxSize(10.0f * m_text.size(), 16));
  }
  const char* getString() override { return m_text.c_str(); }

 private:
  std::string m_text;
};

class GxMenuItemTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    scene = gx::GxScene::create();
    director->runWithScene(scene);
    frame();
  }
  gx::GxScene* scene = nullptr;
};

TEST_F(GxMenuItemTest, LabelItemZoomsFromItsRestScale) {
  gx::GxMenuItemLabel* item = gx::GxMenuItemLabel::create(FakeLabel::create("Play"));
  scene->addChild(item);
  EXPECT_TRUE(item->getContentSize().equals(gx::GxSize(40, 16)));
  item->selected();
  frame(0.05);
  // The short frames before and after this call leave the scale somewhere between rest and full
  // zoom, which is the state the next press has to cope with.
  item->unselected();
  frame(0.02);
  // A second press while the zoom back runs starts again from the rest scale.
  item->selected();
  frame(0.2);
  frame(0.2);
  // The 1.2 counts from the rest scale of 1. Taking the part-way scale as the new base would end
  // higher and grow with every quick press.
  EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
  item->activate();
  // Activation puts the scale back at once, with no frame in between.
  EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

  item->setString("Quit!");
  EXPECT_TRUE(item->getContentSize().equals(gx::GxSize(50, 16)));
}

TEST_F(GxMenuItemTest, DisabledLabelItemIsGreyAndGetsItsColourBack) {
  FakeLabel* label = FakeLabel::create("Go");
  label->setColor(gx::gxColor3B{10, 20, 30});
  gx::GxMenuItemLabel* item = gx::GxMenuItemLabel::create(label);
  // Disabling paints the label itself grey, so the item has to remember the earlier colour to
  // restore it on enabling.
  item->setEnabled(false);
  EXPECT_EQ(label->getColor().r, 126);
  EXPECT_EQ(label->getColor().b, 126);
  item->setEnabled(true);
  EXPECT_EQ(label->getColor().r, 10);
  EXPECT_EQ(label->getColor().b, 30);
}

TEST_F(GxMenuItemTest, SpriteItemShowsTheImageOfItsState) {
  gx::GxNode* normal = gx::GxNode::create();
  normal->setContentSize(gx::GxSize(30, 12));
  gx::GxNode* selected = gx::GxNode::create();
  gx::GxNode* disabled = gx::GxNode::create();
  gx::GxMenuItemSprite* item = gx::GxMenuItemSprite::create(normal, selected, disabled);
  EXPECT_TRUE(item->getContentSize().equals(gx::GxSize(30, 12)));
  EXPECT_EQ(item->getChildByTag(gx::kGxNormalTag), normal);
  // Spells out which of the three nodes are visible, so one comparison also proves that the other
  // two are hidden.
  auto shown = [&] {
    return std::string(normal->isVisible() ? "N" : "") + (selected->isVisible() ? "S" : "") +
           (disabled->isVisible() ? "D" : "");
  };
  EXPECT_EQ(shown(), "N");
  item->selected();
  EXPECT_EQ(shown(), "S");
  item->unselected();
  EXPECT_EQ(shown(), "N");
  item->setEnabled(false);
  EXPECT_EQ(shown(), "D");
  item->setEnabled(true);
  EXPECT_EQ(shown(), "N");

  gx::GxNode* other = gx::GxNode::create();
  // The old image must leave the item, and the new one takes over its tag, by which the item's
  // images are found.
  item->setNormalImage(other);
  EXPECT_EQ(normal->getParent(), nullptr);
  EXPECT_EQ(item->getChildByTag(gx::kGxNormalTag), other);
}

TEST_F(GxMenuItemTest, ToggleCyclesThroughItsSubItems) {
  gxtest::GxScopedScriptEngine engine;
  gx::GxMenuItemToggle* toggle = gx::GxMenuItemToggle::create(gx::GxMenuItem::create());
  gx::GxMenuItem* second = gx::GxMenuItem::create();
  second->setContentSize(gx::GxSize(20, 8));
  toggle->addSubItem(second);
  toggle->addSubItem(gx::GxMenuItem::create());
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
  toggle->activate();
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);
  EXPECT_EQ(toggle->getChildByTag(gx::kGxCurrentItemTag), second);
  EXPECT_TRUE(toggle->getContentSize().equals(gx::GxSize(20, 8)));
  // The shown item sits at half its own size, (20 / 2, 8 / 2), so that it fills the toggle's 20 by
  // 8 area from the corner.
  EXPECT_TRUE(second->getPosition().equals(gx::GxPoint(10, 4)));
  toggle->activate();
  // With three sub-items the index goes from 1 to 2 and then wraps round to 0.
  toggle->activate();
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
  // Only the current sub-item is a child. A larger count would mean that an earlier one was left
  // in place when the toggle moved on.
  EXPECT_EQ(toggle->getChildrenCount(), 1u);

  toggle->setEnabled(false);
  // The second item is not the one shown now, so the flag has to reach the hidden sub-items as
  // well.
  EXPECT_FALSE(second->isEnabled());
}

TEST_F(GxMenuItemTest, ToggleWithoutSubItemsStillCallsBack) {
  gxtest::GxScopedScriptEngine engine;
  gx::GxMenuItemToggle* toggle = gx::GxMenuItemToggle::create(nullptr);
  engine->events.clear();
  toggle->activate();
  // There is no index to advance and nothing to show, but the activation still reaches the script
  // exactly once.
  EXPECT_EQ(engine->events, std::vector<std::string>{"menuItem"});
  EXPECT_EQ(toggle->getChildrenCount(), 0u);
  EXPECT_EQ(toggle->selectedItem(), nullptr);
}

}  // namespace
