/*
 * Tests a horizontal carousel whose items wrap around, so that the selected one has neighbours on
 * both sides. Items stand in slots of 130, and slots left of the start are negative, while the
 * selected index stays within the item count. Flings, slow releases and scroll calls set a
 * movement going that the following frames carry out, so each test steps time before it checks the
 * position.
 */
#include "ui/GxScrollLayerExt.h"

#include <gtest/gtest.h>

#include <vector>

#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "tests/gxextensions/GxExtensionsTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ItemSelectionItem.h"

namespace {

using vorrak::test::isColor;
using vorrak::test::isPoint;
using vorrak::test::isSize;

using vorrak::GxScrollLayerExt;
using vorrak::test::makeItems;

constexpr float kItemWidth = 120;
constexpr int kSpacing = 10;
// Distance from one item's left edge to the next: 120 + 10 = 130.
constexpr float kSlot = kItemWidth + kSpacing;

class GxScrollLayerExtTest : public vorrak::test::UiTest {
 protected:
  // A 300 × 50 carousel at the window's lower left over items of 120 × 50, settled on item 0.
  GxScrollLayerExt* carousel(const std::vector<gx::GxNode*>& items) {
    GxScrollLayerExt* layer = GxScrollLayerExt::create(gx::GxSize(300, 50), GxScrollLayerExt::kHorizontal, true,
                                                       kSpacing, items, gx::GxPoint(), gx::GxSize(), true);
    layer->setAnchorPoint(gx::GxPoint(0, 0));
    scene->addChild(layer);
    // Lets the first centring finish, so that a gesture starts from rest on item 0.
    stepFor(0.5);
    return layer;
  }
  GxScrollLayerExt* carousel(int count) { return carousel(makeItems(count, gx::GxSize(kItemWidth, 50))); }
  // Where item i stands in the content, by its lower left corner.
  static float slotOf(GxScrollLayerExt* layer, int item) { return layer->getItemList()[item]->getPositionX() / kSlot; }
  // A flick: down, one move along the row, up, all in one frame.
  void flick(float dx) {
    touchDown(150, 25);
    touchMove(150 + dx, 25);
    touchUp(150 + dx, 25);
  }
  // Takes a slot rather than an item index: −1 means the place to the left of item 0, where the
  // last item stands. The small tolerance absorbs rounding from the animated scroll.
  static bool centred(GxScrollLayerExt* layer, int index) {
    return std::abs(layer->getCenterOffset() - layer->getItemCenterX(index)) < 0.01f;
  }
};

TEST_F(GxScrollLayerExtTest, AnOffsetBelongsToTheSlotUnderIt) {
  // P = 130: (0, P) is slot 0, [P, 2P) slot 1, (−P, 0] slot −1; halves go away from zero.
  GxScrollLayerExt* layer = carousel(5);
  struct Case {
    float x;
    int index;
  };
  // A boundary belongs to the slot further from zero: 130 is already slot 1 and −130 is slot −2.
  // Zero itself falls to slot −1, not to slot 0.
  for (const Case& c : {Case{0.01f, 0}, Case{kSlot - 0.01f, 0}, Case{kSlot, 1}, Case{2 * kSlot - 0.01f, 1},
                        Case{0, -1}, Case{-kSlot + 0.01f, -1}, Case{-kSlot, -2}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(layer->getIndexAtOffset(c.x), c.index);
  }
  // Two slots of 130 plus half an item: 320.
  EXPECT_FLOAT_EQ(layer->getItemCenterX(2), 2 * kSlot + kItemWidth / 2);
}

TEST_F(GxScrollLayerExtTest, TheRowWrapsSoEveryItemStandsNearestTheSelection) {
  GxScrollLayerExt* five = carousel(5);
  EXPECT_TRUE(centred(five, 0));
  EXPECT_EQ(five->getSelectedIndex(), 0);
  // Of five items, 3 and 4 are nearer from the left, so they move back by the count: 3 − 5 = −2
  // and 4 − 5 = −1.
  const std::vector<float> slots5 = {0, 1, 2, -2, -1};  // items 4 and 3 on the left
  for (int item = 0; item < 5; ++item) EXPECT_FLOAT_EQ(slotOf(five, item), slots5[static_cast<size_t>(item)]);

  GxScrollLayerExt* four = carousel(4);
  const std::vector<float> slots4 = {0, 1, 2, -1};  // the even count's extra item on the right
  for (int item = 0; item < 4; ++item) EXPECT_FLOAT_EQ(slotOf(four, item), slots4[static_cast<size_t>(item)]);

  // Indices wrap in both directions: −1 is the last of five, and 12 leaves 2 after two full
  // rounds.
  EXPECT_EQ(five->getItemAt(-1), five->getItemList()[4]);
  EXPECT_EQ(five->getItemAt(12), five->getItemList()[2]);
  GxScrollLayerExt* none = carousel(0);
  // An empty row has nothing to wrap over, so it answers null, while the selected index still
  // reads 0.
  EXPECT_EQ(none->getItemAt(3), nullptr);
  EXPECT_EQ(none->getSelectedIndex(), 0);
}

TEST_F(GxScrollLayerExtTest, AFlingMovesExactlyOneItemWhateverItsStrength) {
  struct Case {
    float dx;
    int selected;
  };
  // A move to the left goes on to item 1, a move to the right back to item 4, and tripling the
  // distance changes neither.
  for (const Case& c : {Case{-40, 1}, Case{-120, 1}, Case{40, 4}, Case{120, 4}}) {
    SCOPED_TRACE(c.dx);
    GxScrollLayerExt* layer = carousel(5);
    flick(c.dx);
    stepFor(0.5);
    EXPECT_EQ(layer->getSelectedIndex(), c.selected);
    // Going back from item 0 ends in slot −1, not in slot 4, so the row moves by one place and
    // does not run through all the items.
    EXPECT_TRUE(centred(layer, c.dx < 0 ? 1 : -1));
    EXPECT_TRUE(isPoint(layer->getVelocity(), 0, 0));
    // The next carousel is placed on the same spot, so this one must be gone or it could take the
    // touches.
    layer->removeFromParentAndCleanup(true);
  }
}

TEST_F(GxScrollLayerExtTest, WithFewerThanThreeItemsAFlingCoastsFreely) {
  GxScrollLayerExt* layer = carousel(2);
  flick(-120);
  stepFor(0.1);
  // With three or more items the snap would have set the velocity to zero.
  EXPECT_LT(layer->getVelocity().x, 0) << "no snap took the velocity";
}

TEST_F(GxScrollLayerExtTest, ASlowReleaseCentresTheCurrentItemInThreeTenths) {
  GxScrollLayerExt* layer = carousel(5);
  touchDown(150, 25);
  touchMove(110, 25);
  // Without this pause the release would count as a fling and move on to item 1.
  stepFor(0.5);  // the finger rests: the velocity has died away
  touchUp(110, 25);
  EXPECT_EQ(layer->getSelectedIndex(), 0);
  // Checked halfway and again at 0.35 seconds, so a jump straight to the centre fails just as a
  // missing snap would.
  stepFor(0.15);
  EXPECT_FALSE(centred(layer, 0));
  stepFor(0.2);
  EXPECT_TRUE(centred(layer, 0));
}

TEST_F(GxScrollLayerExtTest, SelectionItemsHearWhenTheyStopAndStartBeingCurrent) {
  std::vector<gx::GxNode*> cards;
  for (int i = 0; i < 3; ++i) {
    auto* card = new vorrak::ItemSelectionItem();
    card->init();
    card->setContentSize(gx::GxSize(kItemWidth, 50));
    // Cards made with new belong to the caller; autorelease hands that reference over, and the
    // layer keeps the cards it is given.
    cards.push_back(gx::gxAutorelease(card));
  }
  GxScrollLayerExt* layer = carousel(cards);
  auto card = [&](int i) { return static_cast<vorrak::ItemSelectionItem*>(cards[static_cast<size_t>(i)]); };
  // The first card is told of its selection by the initial layout, without a scroll.
  EXPECT_TRUE(card(0)->isSelected());
  layer->scrollToNext();
  stepFor(0.5);
  EXPECT_FALSE(card(0)->isSelected());
  EXPECT_TRUE(card(1)->isSelected());
  // If the two calls added up, the row would go from item 1 past item 0 to item 2.
  layer->scrollToPrevious();
  layer->scrollToPrevious();  // a second call from the same selection goes to the same slot
  stepFor(0.5);
  EXPECT_EQ(layer->getSelectedItem(), card(0));
}

TEST_F(GxScrollLayerExtTest, ScrollingToAnItemTakesTheNearerSideWithinTheStepLimit) {
  GxScrollLayerExt* layer = carousel(5);
  gx::GxNode* third = layer->getItemList()[3];
  // Item 3 of five is two slots away on the left and three on the right. The limit of 1 is below
  // the shorter way, so the call does nothing at all and does not go part of the way.
  layer->scrollToItem(third, 1);  // two slots away on the left: beyond one step
  stepFor(0.5);
  EXPECT_EQ(layer->getSelectedIndex(), 0);
  layer->scrollToItem(third, 5);
  stepFor(0.5);
  EXPECT_EQ(layer->getSelectedItem(), third);
  // The scroll ends in slot −2, which shows that the shorter way was taken; going right would have
  // ended in slot 3.
  EXPECT_TRUE(centred(layer, -2));
  layer->scrollToItem(layer->getItemList()[0], 5);
  stepFor(0.5);
  EXPECT_TRUE(centred(layer, 0)) << "item 0 stands two slots to the right again";
}

}  // namespace
