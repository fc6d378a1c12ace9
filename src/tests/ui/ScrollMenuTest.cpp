#include "ui/ScrollMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::GxScrollLayer;
using vorrak::ScrollMenu;

std::string longText() {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "A line of the story that goes on. ";
  return text;
}

gx::GxNode* spacer(float height) {
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(gx::GxSize(10, height));
  return node;
}

// Menus 300 × 150 at (50, 50), text in the default font at size 12.
class ScrollMenuTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    vorrak::test::registerFrame("grp_sel_scrollbutton", gx::GxSize(30, 20));
    vorrak::test::registerFrame("grp_sel_scrollbar", gx::GxSize(30, 40));
  }
  ScrollMenu* menu(const std::string& text, float barWidth = 0, std::vector<gx::GxNode*> above = {},
                   std::vector<gx::GxNode*> below = {}) {
    ScrollMenu* made = ScrollMenu::create(gx::GxSize(300, 150), text, "", 0, 0, above, below, 12, barWidth, 0);
    made->setPosition(gx::GxPoint(50, 50));
    scene->addChild(made);
    return made;
  }
  static float contentY(ScrollMenu* menu) { return menu->getScrollLayer()->getContainer()->getPositionY(); }
  // The content's lowest position: its start shown at the top.
  static float startY(ScrollMenu* menu) {
    return menu->getScrollLayer()->getContentSize().height - menu->getScrollLayer()->getContentLength().height;
  }
};

TEST_F(ScrollMenuTest, ATextThatFitsHasNoBarAndTheMenuShrinksToItsContent) {
  ScrollMenu* shortMenu = menu("Two words", 0, {spacer(10)}, {spacer(5)});
  EXPECT_EQ(shortMenu->getBar(), nullptr);
  const float labelHeight = shortMenu->getLabel()->getContentSize().height;
  EXPECT_FLOAT_EQ(shortMenu->getContentSize().height, 15 + labelHeight);
  EXPECT_FLOAT_EQ(shortMenu->getLabel()->getDimensions().width, 300 - 14);
  EXPECT_FALSE(shortMenu->canScrollFurther());
}

TEST_F(ScrollMenuTest, ALongTextGetsABarBesideANarrowerView) {
  for (float width : {0.0f, 19.0f}) {
    SCOPED_TRACE(width);
    ScrollMenu* longMenu = menu(longText(), width);
    const float bar = width == 0 ? 30 : width;
    ASSERT_NE(longMenu->getBar(), nullptr);
    EXPECT_FLOAT_EQ(longMenu->getContentSize().height, 150);
    EXPECT_FLOAT_EQ(longMenu->getScrollLayer()->getContentSize().width, 300 - bar);
    EXPECT_FLOAT_EQ(longMenu->getLabel()->getDimensions().width, 300 - bar - 14);
    EXPECT_FLOAT_EQ(longMenu->getBar()->getContentSize().width, bar);
    EXPECT_FLOAT_EQ(longMenu->getBar()->getPositionX(), 300 - bar / 2);
    EXPECT_TRUE(longMenu->canScrollFurther());
    longMenu->removeFromParentAndCleanup(true);
  }
}

TEST_F(ScrollMenuTest, TappingTheTrackHalfwayScrollsTheTextToItsMiddle) {
  ScrollMenu* longMenu = menu(longText());
  step();
  touchDown(50 + 285, 50 + 75);
  EXPECT_FLOAT_EQ(longMenu->getBar()->getValue(), 0.5f);
  EXPECT_FLOAT_EQ(contentY(longMenu), startY(longMenu) * 0.5f);
  step();
  EXPECT_FLOAT_EQ(longMenu->getBar()->getValue(), 0.5f);
  touchMove(50 + 285, 50 + 10);
  EXPECT_FLOAT_EQ(longMenu->getBar()->getValue(), 0) << "the end of the text";
  EXPECT_FLOAT_EQ(contentY(longMenu), 0);
  EXPECT_FALSE(longMenu->canScrollFurther());
  touchUp(50 + 285, 50 + 10);
}

TEST_F(ScrollMenuTest, ScrollingTheTextMovesTheKnobUnlessTheKnobIsHeld) {
  ScrollMenu* longMenu = menu(longText());
  step();
  // A drag on the text moves it up by 100 points.
  touchDown(150, 100);
  touchMove(150, 200);
  stepFor(0.5);
  touchUp(150, 200);
  stepFor(0.1);
  const float fraction = longMenu->getScrollLayer()->getScrollFraction();
  EXPECT_LT(fraction, 1);
  EXPECT_FLOAT_EQ(longMenu->getBar()->getValue(), fraction);

  // The knob held at the top while the text coasts on.
  longMenu->getScrollLayer()->setVelocity(gx::GxPoint(0, 20));
  touchDown(50 + 285, 50 + 150);
  const float held = longMenu->getBar()->getValue();
  stepFor(0.2);
  EXPECT_FLOAT_EQ(longMenu->getBar()->getValue(), held);
  touchUp(50 + 285, 50 + 150);
}

// The content outside the view is not drawn, whatever the menu's scale: a red block taller
// than the view stands above a short text, and only the part inside the menu shows.
TEST_F(ScrollMenuTest, ContentOutsideTheViewIsNotDrawn) {
  const auto isRed = [](const gxtest::CapturedImage& image, float x, float y) {
    // Design units to the capture's pixels (scale 2, rows from the top).
    const unsigned char* pixel = image.at(static_cast<int>(x * 2), image.height - 1 - static_cast<int>(y * 2));
    return pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
  };
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    gx::GxNode* holder = gx::GxNode::create();
    holder->setScale(scale);
    holder->setPosition(gx::GxPoint(60, 40));
    scene->addChild(holder);
    gx::GxLayerColor* block = gx::GxLayerColor::create(gx::gxColor4B{255, 0, 0, 255}, 200, 400);
    ScrollMenu* made =
        ScrollMenu::create(gx::GxSize(300, 150), "The end.", "", 0, 0, {block}, {}, 12, 0, 0);
    ASSERT_NE(made, nullptr);
    holder->addChild(made);
    const float left = 60 + 100 * scale;
    const float bottom = 40;
    const float top = 40 + 150 * scale;

    // At the start the block fills the view and reaches far below it.
    gxtest::CapturedImage image = captureFrames(1);
    EXPECT_TRUE(isRed(image, left, (bottom + top) / 2)) << "inside the view";
    EXPECT_FALSE(isRed(image, left, bottom - 10)) << "below the view";

    // At the end the block's lower part stands above the view.
    made->getBar()->setValue(0);
    made->onScrollBarMoved(made->getBar());
    image = captureFrames(1);
    EXPECT_TRUE(isRed(image, left, top - 2)) << "the block's foot inside the view";
    EXPECT_FALSE(isRed(image, left, top + 10)) << "above the view";
    holder->removeFromParentAndCleanup(true);
  }
}

}  // namespace
