/*
 * Tests the description page: a framed text column beside a preview picture. Most tests build a
 * page with a fixed size of 400 × 200 and compare the placed parts with fractions of that size.
 * The last one puts a page into a card list and follows a touch from the screen through the page
 * to the list, which then swaps the page for its cards. Texts come from the shared text table,
 * which the fixture fills before each test and empties afterwards.
 */
#include "ui/InfoScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/GxAffineTransform.h"
#include "data/Localization.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/gxextensions/GxExtensionsTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ItemSelection.h"
#include "ui/ItemSelectionItem.h"
#include "ui/MenuButton.h"
#include "ui/ScrollMenu.h"
#include "ui/UiFunctions.h"
#include "units/AnimatedSpineNode.h"

namespace {

using vorrak::InfoScreen;
using vorrak::test::isPoint;
using vorrak::test::isSize;

// Page size for every test here; the expected positions below are worked out from it.
constexpr float kWidth = 400;
constexpr float kHeight = 200;

// A page whose tap brings its list's cards back, as every description page does.
class Page : public InfoScreen {
 public:
  // The list is stored before the content is set up, and may be null for a page that is looked at
  // on its own. Only the size and title are fixed; the text key and the preview decide the layout
  // under test.
  static Page* create(const std::string& textKey, gx::GxNode* preview, vorrak::ItemSelection* list = nullptr) {
    auto* page = new Page();
    page->m_list = list;
    return gx::gxCreated(page, page->initWithContent(gx::GxSize(kWidth, kHeight), textKey, "T_TITLE", preview, {}, {}));
  }
  // Counts the tap first, then asks the list for null content, which means its cards.
  void onPageTouched(vorrak::MenuButton* sender) override {
    ++touches;
    if (m_list) m_list->switchContent(nullptr);
  }
  int touches = 0;

 private:
  vorrak::ItemSelection* m_list = nullptr;
};

class InfoScreenTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Set before the sprite sheet is loaded and put back to 1 in TearDown, so that other tests do
    // not run at double scale.
    director->setContentScaleFactor(2);
    solvane::loadSpriteSheet("gfx/menu/menu", nullptr, false);
    vorrak::getTextTable()["T_SHORT"] = "A few words.";
    std::string longText;
    // Forty copies of a 55-character sentence give 2200 characters, far more than the column can
    // show at once, so the scroll bar must appear.
    for (int i = 0; i < 40; ++i) longText += "A line of the description that wraps round the column. ";
    vorrak::getTextTable()["T_LONG"] = longText;
  }
  void TearDown() override {
    vorrak::getTextTable().erase("T_SHORT");
    vorrak::getTextTable().erase("T_LONG");
    director->setContentScaleFactor(1);
    UiTest::TearDown();
  }
  static gx::GxSprite* icon() { return vorrak::spriteOrEmpty("page_indicator_gold"); }
};

// The frame is anchored at its left middle, so making room for the bar moves only its right edge.
// With short text it is 375 wide and runs from 12.5 to 387.5; with long text it is 351 wide, ends
// at 363.5 and sits one point lower, at 99. Paper and text column stay put in both cases.
TEST_F(InfoScreenTest, AShortTextKeepsTheFrameFullWidthAndALongOneMakesRoomForItsBar) {
  struct Case {
    const char* key;
    bool scrolls;
    float frameWidth;
    float frameY;
  };
  for (const Case& c : {Case{"T_SHORT", false, kWidth - 25, kHeight / 2}, Case{"T_LONG", true, kWidth - 49, kHeight / 2 - 1}}) {
    SCOPED_TRACE(c.key);
    Page* page = Page::create(c.key, icon());
    EXPECT_EQ(page->getTextColumn()->getBar() != nullptr, c.scrolls);
    EXPECT_TRUE(isSize(page->getFrame()->getContentSize(), c.frameWidth, kHeight - 23));
    EXPECT_TRUE(isPoint(page->getFrame()->getPosition(), 12.5f, c.frameY));
    EXPECT_TRUE(isPoint(page->getFrame()->getAnchorPoint(), 0, 0.5f));
    EXPECT_TRUE(isSize(page->getPaper()->getContentSize(), kWidth, kHeight));
    EXPECT_TRUE(isPoint(page->getTextColumn()->getPosition(), kWidth * 0.635f, kHeight / 2));
    EXPECT_EQ(page->getDescriptionLabel()->getColor().r, 0);
    EXPECT_EQ(std::string(page->getDescriptionLabel()->getString()), vorrak::getLocalizedText(c.key));
  }
}

// Checks the two kinds of preview. A plain sprite stands at x = 66 and carries the overlay as its
// child; a skeleton stands at x = 60 without one, and is also shifted by its body bone. Both are
// scaled by 1.2.
TEST_F(InfoScreenTest, ASpritePreviewStandsFurtherRightThanASkeletonAndOnlyItGetsTheOverlay) {
  gx::GxSprite* sprite = icon();
  Page* page = Page::create("T_SHORT", sprite);
  EXPECT_TRUE(isPoint(sprite->getPosition(), kWidth * 0.165f, kHeight / 2));
  EXPECT_FLOAT_EQ(sprite->getScale(), 1.2f);
  ASSERT_NE(page->getPreviewOverlay(), nullptr);
  EXPECT_EQ(page->getPreviewOverlay()->getParent(), sprite);
  EXPECT_FLOAT_EQ(page->getPreviewOverlay()->getScale(), 0.87f);

  vorrak::AnimatedSpineNode* knight =
      vorrak::AnimatedSpineNode::create(nullptr, "units/greymarch/knight/knight.json", "standard");
  ASSERT_NE(knight, nullptr);
  // Read before the page places the knight, so the expected shift is worked out from the untouched
  // skeleton.
  const gx::GxAffineTransform body = knight->getSkeletonNode()->getBoneTransform("ATTACH_BODY");
  Page* character = Page::create("T_SHORT", knight);
  EXPECT_EQ(character->getPreviewOverlay(), nullptr);
  EXPECT_TRUE(isPoint(knight->getPosition(), kWidth * 0.15f, kHeight / 2));
  EXPECT_FLOAT_EQ(knight->getScale(), 1.2f);
  // The body bone's inverse, its shift halved with the skeleton, follows the node's own placement.
  gx::GxAffineTransform shift = gx::GxAffineTransformInvert(body);
  shift.tx *= knight->getSkeletonNode()->getScaleX();
  shift.ty *= knight->getSkeletonNode()->getScaleY();
  // Copies the knight's size, anchor, scale and position onto an ordinary node, whose transform
  // shows where the knight would stand without the bone's shift.
  gx::GxNode* plain = gx::GxNode::create();
  plain->setContentSize(knight->getContentSize());
  plain->setAnchorPoint(knight->getAnchorPoint());
  plain->setScale(1.2f);
  plain->setPosition(knight->getPosition());
  const gx::GxAffineTransform expected = gx::GxAffineTransformConcat(plain->nodeToParentTransform(), shift);
  const gx::GxAffineTransform placed = knight->nodeToParentTransform();
  EXPECT_NEAR(placed.tx, expected.tx, 1e-3f);
  EXPECT_NEAR(placed.ty, expected.ty, 1e-3f);
  EXPECT_NEAR(placed.a, expected.a, 1e-5f);
  // If the bone sat at the origin, the shift would be zero and the comparisons above would pass
  // without it.
  EXPECT_NE(body.tx * body.tx + body.ty * body.ty, 0);
}

// Inverting a transform with a zero determinant divides by zero, so shifting by a bone that does
// not exist could fill the placement with infinities or NaN. The test wants finite values and the
// plain 1.2 scale.
TEST_F(InfoScreenTest, ASkeletonWithoutABodyBoneStaysAsDrawn) {
  vorrak::AnimatedSpineNode* mark = vorrak::AnimatedSpineNode::create(nullptr, "effects/miss.json", "default");
  ASSERT_NE(mark, nullptr);
  Page::create("T_SHORT", mark);
  const gx::GxAffineTransform placed = mark->nodeToParentTransform();
  for (float value : {placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty}) EXPECT_TRUE(std::isfinite(value));
  EXPECT_FLOAT_EQ(placed.a, 1.2f);
  EXPECT_FLOAT_EQ(placed.d, 1.2f);
}

// Separates a drag from a tap on the same page. The drag starts at (240, 100) within the page,
// over the text, and moves 40 points before lifting, so it scrolls and must not count. The tap at
// (40, 180) lies well left of the text and must count once.
TEST_F(InfoScreenTest, ATapOnThePaperBringsTheCardsBackButADragInTheTextDoesNot) {
  auto* card = new vorrak::ItemSelectionItem();
  card->init();
  card->setContentSize(gx::GxSize(100, 140));
  vorrak::ItemSelection* list =
      vorrak::ItemSelection::create(gx::GxSize(480, 300), {gx::gxAutorelease(card)}, false);
  std::vector<bool> switches;
  list->contentSwitchedCallback = [&switches](bool shown) { switches.push_back(shown); };
  scene->addChild(list);
  Page* page = Page::create("T_LONG", icon(), list);
  list->switchContent(page);
  // Lets the cross-fade end before any touch is sent.
  stepFor(0.4);
  ASSERT_EQ(switches, (std::vector<bool>{true}));

  const gx::GxPoint text = onScreen(page, gx::GxPoint(kWidth * 0.6f, kHeight / 2));
  touchDown(text.x, text.y);
  step();
  touchMove(text.x, text.y + 40);
  step();
  touchUp(text.x, text.y + 40);
  step();
  EXPECT_EQ(page->touches, 0);

  const gx::GxPoint paper = onScreen(page, gx::GxPoint(kWidth * 0.1f, kHeight * 0.9f));
  tap(paper.x, paper.y);
  EXPECT_EQ(page->touches, 1);
  // The false is recorded during the tap itself, while the content becomes null for certain only
  // after the fade has been given time to run.
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
  stepFor(0.4);
  EXPECT_EQ(list->getContent(), nullptr);
}

}  // namespace
