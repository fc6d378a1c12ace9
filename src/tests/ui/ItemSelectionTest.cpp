/*
 * Tests the card list in its two forms: a paged carousel with a selected card and a row of dots,
 * and a freely scrolling strip with neither. The helpers build cards, put a list into the scene
 * and let its opening slide settle before anything is measured. Every list reports to one shared
 * record, true when a page replaces the cards and false when the cards are asked for, so the tests
 * can check both the order and the number of reports. Time is stepped by hand, which lets them
 * look into the middle of a fade.
 */
#include "ui/ItemSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/gxextensions/GxExtensionsTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GxScrollLayerExt.h"
#include "ui/ItemSelectionItem.h"
#include "ui/MenuButton.h"

namespace {

using vorrak::ItemSelection;
using vorrak::ItemSelectionItem;
using vorrak::test::isPoint;
using vorrak::test::isSize;

// A card that remembers what the list told it.
class Card : public ItemSelectionItem {
 public:
  // Sized after init, because the list derives its scale from the card's content size.
  static Card* create(const gx::GxSize& size) {
    auto* card = new Card();
    card->init();
    card->setContentSize(size);
    return gx::gxAutorelease(card);
  }
  // Calls the base first so the card really changes state, then notes the value; the record shows
  // how often the list spoke as well as what it said.
  void selectionStateChanged(bool selected) override {
    ItemSelectionItem::selectionStateChanged(selected);
    changes.push_back(selected);
  }
  std::vector<bool> changes;
};

// Lists of 500 × 300 with side pieces 20 wide: the frame is 460 × 220, the page 450 × 215.
class ItemSelectionTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* name : {"element_l", "switch-arrow_l_out", "switch-arrow_l_in"}) {
      vorrak::test::registerFrame(name, gx::GxSize(20, 60));
    }
    for (const char* name : {"UI_stone_256x512", "page_indicator", "page_indicator_gold"}) {
      vorrak::test::registerFrame(name, gx::GxSize(12, 12));
    }
  }
  static std::vector<ItemSelectionItem*> cards(int count, const gx::GxSize& size = gx::GxSize(140, 100)) {
    std::vector<ItemSelectionItem*> made;
    for (int i = 0; i < count; ++i) made.push_back(Card::create(size));
    return made;
  }
  // The callback is set after creation and adds to the fixture's record, which keeps growing over
  // all lists made within one test.
  ItemSelection* list(const std::vector<ItemSelectionItem*>& items, bool freeScrolling) {
    ItemSelection* made = ItemSelection::create(gx::GxSize(500, 300), items, freeScrolling);
    made->contentSwitchedCallback = [this](bool shown) { switches.push_back(shown); };
    scene->addChild(made);
    stepFor(0.5);  // the carousel slides its first card to the centre
    return made;
  }
  // An RGBA node, since the list fades its pages through their opacity.
  static gx::GxNodeRGBA* page() {
    gx::GxNodeRGBA* node = gx::GxNodeRGBA::create();
    node->setContentSize(gx::GxSize(100, 100));
    return node;
  }

  std::vector<bool> switches;
};

// A paged list takes the smaller of the two fits. For 140 × 100 the width decides: 450 / 429 ≈
// 1.05 against 215 / 105 ≈ 2.05. For 100 × 150 the height decides: 215 / 157.5 ≈ 1.37 against 450
// / 303 ≈ 1.49. A free list looks at the height alone and enlarges by 1.08, giving about 2.21.
TEST_F(ItemSelectionTest, PagedCardsFitThreeAcrossAndFreeOnesFillTheHeight) {
  // Card 140 × 100 is 147 × 105 with its margin: the page fits 450 / (3 × 147 − 12) across and
  // 215 / 105 high.
  struct Case {
    bool freeScrolling;
    gx::GxSize card;
    float scale;
  };
  for (const Case& c : {Case{false, gx::GxSize(140, 100), 450.0f / 429}, Case{false, gx::GxSize(100, 150), 215.0f / 157.5f},
                        Case{true, gx::GxSize(140, 100), 215.0f / 105 * 1.08f}}) {
    SCOPED_TRACE(c.freeScrolling ? "free" : "paged");
    const std::vector<ItemSelectionItem*> items = cards(4, c.card);
    ItemSelection* selection = list(items, c.freeScrolling);
    // The frame shrinks or grows to the scaled card with its 1.05 margin: about 110 for the first
    // case, 215 for the second and 232 for the third. Page height and total height follow from it.
    const float height = c.scale * c.card.height * 1.05f;
    EXPECT_FLOAT_EQ(items[0]->getScale(), c.scale);
    EXPECT_TRUE(isSize(items[0]->getContentSize(), c.card.width * c.scale, c.card.height * c.scale));
    EXPECT_TRUE(isSize(selection->getFrameSize(), 460, height));
    EXPECT_TRUE(isSize(selection->getPageSize(), 450, height - 5));
    EXPECT_TRUE(isSize(selection->getContentSize(), 500, height + 80));
    EXPECT_TRUE(isPoint(selection->getFrameTop(), 250, 20 + height));
    EXPECT_EQ(items[0]->getItemSelection(), selection);
    // The cards overlap by six points of their scale.
    EXPECT_FLOAT_EQ(items[1]->getPositionX() - items[0]->getPositionX(),
                    c.card.width * c.scale + static_cast<float>(static_cast<int>(c.scale * -6)));
    // Only the paged form uses the carousel layer, so a failed cast must go together with free
    // scrolling.
    EXPECT_EQ(dynamic_cast<vorrak::GxScrollLayerExt*>(selection->getScrollLayer()) == nullptr, c.freeScrolling);
    EXPECT_EQ(selection->getPageIndicator()->isVisible(), !c.freeScrolling);
    selection->removeFromParentAndCleanup(true);
  }
}

// Each dot takes 18 points and the last has no gap of 3 behind it. Five cards make a row 87 wide
// with the last dot at 79.5, which is 7.5 from the end, just as the first is from the start. The
// gold dot stands one point higher than the others.
TEST_F(ItemSelectionTest, TheDotRowIsEighteenPointsACardAndTheGoldDotFollowsTheCurrentCard) {
  for (int count : {1, 2, 5}) {
    SCOPED_TRACE(count);
    ItemSelection* selection = list(cards(count), false);
    gx::GxNode* row = selection->getPageIndicator();
    EXPECT_TRUE(isSize(row->getContentSize(), 18.0f * count - 3, 22));
    EXPECT_TRUE(isPoint(row->getPosition(), 250, 21));
    EXPECT_TRUE(isPoint(selection->getPageDots().back()->getPosition(), 7.5f + 18 * (count - 1), 11));
    EXPECT_TRUE(isPoint(selection->getPageIndicatorCurrent()->getPosition(), 7.5f, 12));
    selection->removeFromParentAndCleanup(true);
  }
  ItemSelection* selection = list(cards(5), false);
  selection->scrollToItem(3);
  // One step is enough: the index and the gold dot follow the request without waiting for the
  // slide to finish.
  step();
  EXPECT_EQ(selection->getSelectedIndex(), 3);
  EXPECT_EQ(selection->getSelectedItem(), selection->getItems()[3]);
  EXPECT_TRUE(isPoint(selection->getPageIndicatorCurrent()->getPosition(), 7.5f + 18 * 3, 12));
}

// At scale 1.05 a card is about 147 wide. Two of them with one overlap take about 288, less than
// the page's 450, so the arrows hide; four take about 569, so they show.
TEST_F(ItemSelectionTest, ArrowsHideWhenTheCardsAreNarrowerThanThePageButTheSidesStillTurn) {
  ItemSelection* narrow = list(cards(2), false);
  EXPECT_FALSE(narrow->getNextArrow()->isVisible());
  EXPECT_FALSE(narrow->getPreviousArrow()->isVisible());
  // The right side piece stands from the frame's right edge less 3 points.
  tap(250 + 230 - 3 + 10, 20 + narrow->getFrameSize().height / 2);
  EXPECT_EQ(switches, (std::vector<bool>{false}));
  // The tap reports the switch at once, but the selected card changes only as the carousel slides.
  EXPECT_EQ(narrow->getSelectedIndex(), 0);
  stepFor(0.5);
  EXPECT_EQ(narrow->getSelectedIndex(), 1);
  narrow->removeFromParentAndCleanup(true);

  ItemSelection* wide = list(cards(4), false);
  EXPECT_TRUE(wide->getNextArrow()->isVisible());
  EXPECT_TRUE(wide->getPreviousArrow()->isVisible());
}

// One press moves the strip by a full card width of about 309.6, not by the 296.6 between
// overlapping cards. Both ends hold it: going back from the start leaves it at 0, and going on too
// often leaves it where the last card meets the view's edge.
TEST_F(ItemSelectionTest, FreeArrowsSlideOneCardAndStopAtTheEnds) {
  // Four cards 140 × 100 at scale 215 / 105 × 1.08 overlap by 13: far wider than the page.
  ItemSelection* selection = list(cards(4), true);
  gx::GxNode* container = selection->getScrollLayer()->getContainer();
  const float view = selection->getScrollLayer()->getContentSize().width;
  const float content = selection->getScrollLayer()->getContentLength().width;
  const float card = selection->getItems()[0]->getContentSize().width;
  selection->showPreviousItem(nullptr);
  stepFor(0.4);
  EXPECT_FLOAT_EQ(container->getPositionX(), 0);
  selection->showNextItem(nullptr);
  stepFor(0.4);
  EXPECT_FLOAT_EQ(container->getPositionX(), -card);
  // With the earlier press this asks for five widths, about 1548 points, which is more than the
  // whole strip, so the end must hold it.
  for (int i = 0; i < 4; ++i) {
    selection->showNextItem(nullptr);
    stepFor(0.4);
  }
  EXPECT_FLOAT_EQ(container->getPositionX(), view - content);
  // A free list has no current card, whichever one is in view.
  EXPECT_EQ(selection->getSelectedItem(), nullptr);
  EXPECT_EQ(selection->getSelectedIndex(), -1);
  selection->removeFromParentAndCleanup(true);

  // A single card is narrower than the page, so there is nowhere to slide and the strip stays at
  // 0.
  ItemSelection* narrow = list(cards(1), true);
  narrow->showNextItem(nullptr);
  stepFor(0.4);
  EXPECT_FLOAT_EQ(narrow->getScrollLayer()->getContainer()->getPositionX(), 0);
}

TEST_F(ItemSelectionTest, ContentCrossFadesWithTheCardsAndTheOwnerHearsEachSwitch) {
  ItemSelection* selection = list(cards(4), false);
  vorrak::GxScrollLayer* layer = selection->getScrollLayer();
  gx::GxNodeRGBA* first = page();
  // The list drops a page once it has faded away, so the test keeps its own reference to look at
  // it afterwards.
  first->retain();
  selection->switchContent(first);
  EXPECT_EQ(switches, (std::vector<bool>{true}));
  EXPECT_EQ(first->getParent(), selection);
  EXPECT_TRUE(isPoint(first->getPosition(), 250, 20 + selection->getFrameSize().height / 2));
  EXPECT_EQ(first->getOpacity(), 0);
  stepFor(0.15);
  EXPECT_GT(first->getOpacity(), 0);
  EXPECT_LT(layer->getOpacity(), 255);
  stepFor(0.2);
  EXPECT_EQ(first->getOpacity(), 255);
  EXPECT_EQ(layer->getParent(), nullptr);

  // A second page fades the first away; the detached list is not faded again.
  gx::GxNodeRGBA* second = page();
  second->retain();
  selection->switchContent(second);
  EXPECT_EQ(layer->numberOfRunningActions(), 0u);
  stepFor(0.35);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(selection->getContent(), second);
  first->release();

  // An arrow brings the list back and turns the carousel.
  selection->showNextItem(nullptr);
  // One press both restores the cards and turns the carousel, but is reported only once.
  EXPECT_EQ(switches, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(layer->getParent(), selection);
  // The page no longer counts as content from this moment, although it stays attached until it has
  // faded.
  EXPECT_EQ(selection->getContent(), nullptr);
  stepFor(0.35);
  EXPECT_EQ(layer->getOpacity(), 255);
  EXPECT_EQ(second->getParent(), nullptr);
  EXPECT_EQ(selection->getSelectedIndex(), 1);
  second->release();

  // Back to the list while it is shown: told again.
  selection->switchContent(nullptr);
  EXPECT_EQ(switches.back(), false);
  EXPECT_EQ(switches.size(), 4u);
}

// Without cards there is nothing to fit, so the frame keeps all the room it is given: 500 − 40 =
// 460 by 300 − 80 = 220. No scroll layer exists, and every call that would use it has to cope with
// null.
TEST_F(ItemSelectionTest, AnEmptyListKeepsItsFrameAndDoesNothingElse) {
  ItemSelection* selection = list({}, false);
  EXPECT_EQ(selection->getScrollLayer(), nullptr);
  EXPECT_TRUE(selection->getPageDots().empty());
  EXPECT_TRUE(isSize(selection->getFrameSize(), 460, 220));
  EXPECT_TRUE(isSize(selection->getPageSize(), 450, 215));
  EXPECT_TRUE(isSize(selection->getContentSize(), 500, 300));
  selection->showNextItem(nullptr);
  selection->showPreviousItem(nullptr);
  selection->scrollToItem(2);
  stepFor(0.4);
  EXPECT_EQ(selection->getSelectedIndex(), -1);
  EXPECT_EQ(selection->getSelectedItem(), nullptr);
  // Each of the three calls still asks for the cards to be shown, and so reports false once, even
  // though nothing can move.
  EXPECT_EQ(switches, (std::vector<bool>{false, false, false}));
}

// The list and its carousel each keep their own row of cards, and both must name the new one. The
// replacement is added to the old card's parent by the caller before the swap.
TEST_F(ItemSelectionTest, AReplacedCardTakesOverTheSelectionAndItsPlaceInTheCarousel) {
  const std::vector<ItemSelectionItem*> items = cards(4);
  ItemSelection* selection = list(items, false);
  // Without a selected card to start from, the handover below would prove nothing.
  ASSERT_TRUE(items[0]->isSelected());
  Card* replacement = Card::create(items[0]->getContentSize());
  items[0]->getParent()->addChild(replacement);
  selection->replaceItem(items[0], replacement);
  EXPECT_EQ(selection->getItems()[0], replacement);
  EXPECT_EQ(replacement->changes, (std::vector<bool>{true}));
  // The cast holds because this list was made as a paged one.
  auto* carousel = static_cast<vorrak::GxScrollLayerExt*>(selection->getScrollLayer());
  EXPECT_EQ(carousel->getItemList()[0], replacement);
  EXPECT_EQ(selection->getSelectedItem(), replacement);
  // An unknown card changes nothing.
  selection->replaceItem(Card::create(gx::GxSize(10, 10)), Card::create(gx::GxSize(10, 10)));
  EXPECT_EQ(selection->getItems()[0], replacement);
}

}  // namespace
