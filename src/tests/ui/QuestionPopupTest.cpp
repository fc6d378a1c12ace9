/*
 * Checks question popups from the stack and their buttons through to the drawn picture. A popup is
 * pushed on the stack, given time to settle, and then answered by a tap on one of its buttons.
 * Buttons are picked by their place in the list: of two, index 0 is cancel and index 1 is check,
 * while a popup without a no function has check alone at index 0. The tests also follow a popup
 * after it closes, when it has left the stack's states but is still fading out as a child of the
 * stack.
 */
#include "ui/QuestionPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/Utility.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "ui/BlockTouchesLayer.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/StretchBox.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/ScrollMenu.h"
#include "ui/ShelfNode.h"

namespace vorrak::test {
namespace {

class QuestionPopupTest : public PopupTest {
 protected:
  // An empty onNo gives a popup with a single button. The wait lets the change on the stack
  // finish, both the new popup's arrival and the hiding of the one below it.
  QuestionPopup* ask(const std::string& question, std::function<void()> onYes, std::function<void()> onNo) {
    QuestionPopup* popup = QuestionPopup::create(question, std::move(onYes), std::move(onNo));
    stack->pushState(popup);
    stepFor(0.35);
    return popup;
  }

  // Compares pointers only. A popup that is fading out counts as gone here, though the stack is
  // still its parent.
  static bool isOnStack(util::UiStack* stack, util::UiState* state) {
    for (util::UiState* shown : stack->getStates())
      if (shown == state) return true;
    return false;
  }
};

TEST_F(QuestionPopupTest, WithoutANoFunctionOnlyCheckElseCancelStandsBeforeCheck) {
  QuestionPopup* single = ask("T_GAME_LOADING", [] {}, nullptr);
  ASSERT_EQ(single->getButtons().size(), 1u);
  // Never pushed: the buttons, their order and their priority are there as soon as the popup is
  // created.
  QuestionPopup* both = QuestionPopup::create("T_GAME_LOADING", [] {}, [] {});
  ASSERT_EQ(both->getButtons().size(), 2u);
  MenuButton* first = both->getButtons()[0];
  MenuButton* second = both->getButtons()[1];
  EXPECT_LT(first->getPositionX(), second->getPositionX());
  EXPECT_EQ(first->getParent(), both->getShelf());
  EXPECT_EQ(first->getTouchPriority(), -60);
  EXPECT_TRUE(first->isEnabledWhileBlocked());
  // The cancel button's tap calls no; the check button's calls yes.
  int yes = 0, no = 0;
  QuestionPopup* asked = ask("T_GAME_LOADING", [&] { ++yes; }, [&] { ++no; });
  press(asked->getButtons()[0]);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
}

TEST_F(QuestionPopupTest, YesClosesFirstAndItsFunctionMayAskTheNextQuestion) {
  // Declared ahead of the lambda, which captures them by reference. The lambda is built before
  // ask() returns, but it runs only at the tap, when popup has been set.
  QuestionPopup* next = nullptr;
  QuestionPopup* popup = nullptr;
  bool closedBeforeYes = false;
  popup = ask(
      "T_GAME_LOADING",
      [&] {
        // Looked at from inside the yes function, so it records the state at that very moment: the
        // old popup is off the stack and its buttons are dead before the next one is pushed.
        closedBeforeYes = !isOnStack(stack, popup) && !popup->getButtons()[0]->isClickable();
        next = QuestionPopup::create("T_GAME_LOADING", [] {}, nullptr);
        stack->pushState(next);
      },
      [] {});
  // Keeps the popup alive past the end of its fade, when the stack drops it, so that its parent
  // and opacity can still be read.
  popup->retain();
  press(popup->getButtons()[1]);
  EXPECT_TRUE(closedBeforeYes);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(stack->getTopState(), next);
  EXPECT_EQ(popup->getParent(), stack);  // fading out
  stepFor(0.35);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_EQ(popup->getContainer()->getOpacity(), 0);
  popup->release();
  // A second tap on the new popup works as the first did.
  EXPECT_TRUE(next->getButtons()[0]->isClickable());
}

TEST_F(QuestionPopupTest, HidingUnderAnotherPopupAndUnhidingRestoreOpacityAndClicks) {
  QuestionPopup* lower = ask("T_GAME_LOADING", [] {}, [] {});
  QuestionPopup* upper = ask("T_GAME_LOADING", [] {}, [] {});
  // The lower popup stays on the stack while covered; it is only made invisible and its buttons
  // are switched off.
  EXPECT_EQ(lower->getContainer()->getOpacity(), 0);
  for (MenuButton* button : lower->getButtons()) EXPECT_FALSE(button->isClickable());
  // Cancelling the upper popup uncovers the lower one, and the wait lets its opacity return to
  // 255.
  press(upper->getButtons()[0]);
  stepFor(0.35);
  EXPECT_EQ(stack->getTopState(), lower);
  EXPECT_EQ(lower->getContainer()->getOpacity(), 255);
  for (MenuButton* button : lower->getButtons()) EXPECT_TRUE(button->isClickable());
}

TEST_F(QuestionPopupTest, TheFrameIsAlwaysSixTenthsOverEightyFiveHundredthsWideAndGrowsWithTheText) {
  const gx::GxSize size = Utility::getVisibleRectWithoutBanner().size;
  std::string words;
  for (int i = 0; i < 80; ++i) words += "word ";
  QuestionPopup* empty = QuestionPopup::create("T_GAME_LOADING", [] {}, nullptr);
  // Also used for the tall popup below, which shows the same title.
  const float title = empty->getTitleLabel()->getContentSize().height;
  const float emptyLabel = empty->getTextMenu()->getLabel()->getContentSize().height;
  // For example, a visible width of 480 gives 480 × 0.6 / 0.85, about 338.8.
  EXPECT_FLOAT_EQ(empty->getFrame()->getContentSize().width, size.width * 0.6f / 0.85f);
  EXPECT_FLOAT_EQ(empty->getFrame()->getContentSize().height, 65 + title + emptyLabel);
  EXPECT_EQ(empty->getTextMenu()->getBar(), nullptr);
  EXPECT_EQ(empty->getFrameBlocker()->getTouchPriority(), -56);

  // A text too tall for the space keeps the width and scrolls.
  auto* tall = new KTZPopup(size, "UI_red_256x256", -60);
  ASSERT_TRUE(tall->init());
  // Made with new, the popup starts with a reference of its own, which goes to the autorelease
  // pool here.
  tall->autorelease();
  tall->setTitle("T_GAME_LOADING");
  tall->setText(words + words + words);
  EXPECT_FLOAT_EQ(tall->getFrame()->getContentSize().width, size.width * 0.6f / 0.85f);
  EXPECT_NE(tall->getTextMenu()->getBar(), nullptr);
  EXPECT_LE(tall->getFrame()->getContentSize().height, size.height);
  // The title stays at the top of the frame and the text hangs right under it.
  const float frameHeight = tall->getFrame()->getContentSize().height;
  // The title is placed by its centre and the text by its top edge. In a frame 300 high with a
  // title of 20, the title stands at 300 − 10 − 10 = 280 and the text starts at 300 − 20 − 10 =
  // 270, the title's lower edge.
  EXPECT_FLOAT_EQ(tall->getTitleLabel()->getPositionY(), frameHeight - title / 2 - 10);
  EXPECT_FLOAT_EQ(tall->getTextMenu()->getPositionY(), frameHeight - title - 10);
}

TEST_F(QuestionPopupTest, ACaptureShowsTheRedFrameWithCancelLeftOfCheckOverTheDimmedScene) {
  gx::GxLayerColor* background = gx::GxLayerColor::create(gx::gxColor4B{90, 200, 230, 255});
  scene->addChild(background, -1);
  QuestionPopup* popup = ask("T_GAME_LOADING", [] {}, [] {});
  stepFor(0.3);
  const gxtest::CapturedImage image = captureFrames(1);
  // A width of 960 means two pixels for each design unit, which the conversion below relies on.
  ASSERT_EQ(image.width, 960);
  // Turns design units into a pixel. Rows count from the top, so y is flipped: in an image 640
  // high, y = 10 lands on row 640 − 1 − 20 = 619.
  auto at = [&image](const gx::GxPoint& p) {
    return image.at(static_cast<int>(p.x * 2), image.height - 1 - static_cast<int>(p.y * 2));
  };
  // The scene shows through the dimming layer, darker than it is.
  const unsigned char* corner = at(gx::GxPoint(10, 10));
  // The background has more blue (230) than red (90), and dimming keeps that order. Blue below 150
  // proves the dimming, and above 40 that the scene isn't blacked out.
  EXPECT_GT(corner[2], corner[0]);
  EXPECT_LT(corner[2], 150);
  EXPECT_GT(corner[2], 40);
  // The frame's middle, left of the title, is the red paper.
  solvane::StretchBox* frame = popup->getFrame();
  const unsigned char* paper = at(UiTest::onScreen(frame, gx::GxPoint(12, frame->getContentSize().height / 2)));
  EXPECT_GT(paper[0], 120);
  EXPECT_GT(paper[0], paper[1] + 60);
  // The cancel button (red face) stands left of the check button (green face) on the shelf.
  const gx::GxPoint cancel = centreOf(popup->getButtons()[0]);
  const gx::GxPoint check = centreOf(popup->getButtons()[1]);
  EXPECT_LT(cancel.x, check.x);
  const unsigned char* red = at(gx::GxPoint(cancel.x, cancel.y + 13));
  const unsigned char* green = at(gx::GxPoint(check.x, check.y + 13));
  // Channels are compared with each other by a margin, so shading on the button's face doesn't
  // matter.
  EXPECT_GT(red[0], red[1] + 60);
  EXPECT_GT(green[1], green[0] + 40);
  // The title's text is drawn in the frame's upper part.
  int light = 0;
  const gx::GxPoint title = centreOf(popup->getTitleLabel());
  // Takes 120 samples along the row through the title's centre. A few light ones are enough, since
  // the row also crosses the gaps between letters.
  for (float x = title.x - 60; x < title.x + 60; x += 1) {
    const unsigned char* pixel = at(gx::GxPoint(x, title.y));
    if (pixel[1] > 150) ++light;
  }
  EXPECT_GT(light, 3);
}

}  // namespace
}  // namespace vorrak::test
