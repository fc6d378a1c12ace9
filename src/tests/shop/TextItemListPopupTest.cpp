/*
 * Checks the text list popup through its public getters after opening it on the test's state
 * stack. Each test opens a popup through open(), which pushes it and lets time pass, and then
 * looks at its rows, title size, scroll bar or reaction to touches. Null results are reported
 * there and asserted again by the tests, which go on to use the pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UtilCPP11.h"
#include "labels/GxLabelTTF.h"
#include "shop/TextItemListPopup.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/MenuButton.h"
#include "ui/ScrollMenu.h"

namespace vorrak::test {
namespace text_item_list_popup_test {

class TextItemListPopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
  }
  // A failed create() is only noted here and the null is returned, so callers need an ASSERT_NE
  // before they use the popup. The step lets the opening pass before anything is measured.
  TextItemListPopup* open(const std::vector<std::string>& items, const std::string& title) {
    TextItemListPopup* popup = TextItemListPopup::create(items, title);
    EXPECT_NE(popup, nullptr);
    if (popup) stack->pushState(popup);
    stepFor(0.4);
    return popup;
  }
  // Each label visited overwrites the text, so the last one wins; a row without labels gives an
  // empty string.
  static std::string textOf(gx::GxNode* row) {
    std::string text;
    UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(row, [&text](gx::GxLabelTTF* label) { text = label->getString(); });
    return text;
  }
};

TEST_F(TextItemListPopupTest, TextsStandUnchangedInOrderBehindTheirBulletsAndBadgesStayHidden) {
  // The middle item and the title look like translation keys, so a popup that translated its input
  // would show up here.
  const std::vector<std::string> items = {"First change", "T_NOT_TRANSLATED", "Last change"};
  TextItemListPopup* popup = open(items, "T_HEADER_KEY");
  ASSERT_NE(popup, nullptr);
  const gx::GxSize content = popup->getContentNode()->getContentSize();
  EXPECT_GT(content.width, 0);
  // The content has a fixed shape of four to three: a width of 400 needs a height of 300.
  EXPECT_FLOAT_EQ(content.height, 0.75f * content.width);
  EXPECT_LE(content.width, director->getVisibleSize().width);
  EXPECT_LE(content.height, director->getVisibleSize().height) << "the popup fits the window";
  EXPECT_FALSE(popup->getMirroredBadge()->isVisible());
  EXPECT_FALSE(popup->getUnmirroredBadge()->isVisible());
  EXPECT_EQ(popup->getListTitle()->getString(), std::string("T_HEADER_KEY"));

  ASSERT_EQ(popup->getRows().size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    gx::GxNode* row = popup->getRows()[i];
    EXPECT_EQ(textOf(row), items[i]);
    EXPECT_GT(row->getContentSize().height, 0);
  }
  EXPECT_EQ(popup->getList()->getBar(), nullptr) << "three short texts fit";
}

TEST_F(TextItemListPopupTest, OnlyTheCloseButtonClosesItAndAnEmptyListShowsTheTitle) {
  TextItemListPopup* popup = open({}, "Title");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->getRows().empty());
  EXPECT_TRUE(popup->getListTitle()->isVisible());
  EXPECT_TRUE(popup->dimsBackground());
  EXPECT_FALSE(popup->closesOnBackgroundTouch());
  // A point near the window's corner, beside the popup.
  tap(3, 3);
  stepFor(0.4);
  EXPECT_EQ(stack->getTopState(), popup) << "a touch beside it leaves it open";

  press(popup->getCloseButton());
  stepFor(0.4);
  EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(TextItemListPopupTest, AWideTitleIsNarrowedToNineTenthsOfThePaperAndLongListsScroll) {
  std::string wide;
  // Twenty copies of twenty characters make a title of 400, far wider than the paper at full size.
  for (int i = 0; i < 20; ++i) wide += "A very long heading ";
  std::vector<std::string> items;
  for (int i = 0; i < 30; ++i) items.push_back("A change that is described in a sentence long enough to wrap.");
  TextItemListPopup* popup = open(items, wide);
  ASSERT_NE(popup, nullptr);
  gx::GxLabelTTF* title = popup->getListTitle();
  // The content size ignores the node's own scale, so the width seen is the product of both.
  const float paper = popup->getPaper()->getContentSize().width * popup->getPaper()->getScaleX();
  ASSERT_GT(paper, 0);
  EXPECT_LT(title->getScale(), 1);
  // With a paper 300 wide the title may take 270; the extra 0.01 allows for float rounding.
  EXPECT_LE(title->getContentSize().width * title->getScale(), 0.9f * paper + 0.01f);
  EXPECT_NE(popup->getList()->getBar(), nullptr) << "thirty rows are taller than the list";
  gx::GxNode* row = popup->getRows()[0];
  EXPECT_GT(row->getContentSize().height, 15) << "wrapped onto two lines";

  // Never pushed onto the stack: the title's scale is settled on creation, and a short title keeps
  // 1 instead of being enlarged to fill the paper.
  TextItemListPopup* narrow = TextItemListPopup::create({}, "Short");
  ASSERT_NE(narrow, nullptr);
  EXPECT_FLOAT_EQ(narrow->getListTitle()->getScale(), 1);
}

}  // namespace text_item_list_popup_test
}  // namespace vorrak::test
