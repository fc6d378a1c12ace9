#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gxextensions/GxSpineSkeletonNode.h"
#include "nodes/GxScene.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/ScissorNode.h"
#include "tests/worldmap/PartyCardTestSupport.h"
#include "ui/MenuButton.h"
#include "units/AnimatedSpineNode.h"
#include "worldmap/GroupMemberItem.h"

namespace group_card_capture_test {

using vorrak::GroupMemberItem;

// A row of party cards as the party screen shows them: an unlocked character, a locked one, one
// to be bought and one back from a knock-out, drawn on the built sheets.
class GroupCardCaptureTest : public vorrak::test::PartyCardTest {
 protected:
  // A node's box in window points.
  static gx::GxRect screenRect(gx::GxNode* node) {
    const gx::GxPoint low = onScreen(node, gx::GxPoint(0, 0));
    const gx::GxSize& size = node->getContentSize();
    const gx::GxPoint high = onScreen(node, gx::GxPoint(size.width, size.height));
    return gx::GxRect(low.x, low.y, high.x - low.x, high.y - low.y);
  }
  // The figure's drawn box in window points.
  static gx::GxRect figureRect(vorrak::AnimatedSpineNode* preview) {
    const gx::GxRect box = preview->getSkeletonBoundingBox();
    const gx::GxPoint low = onScreen(preview, box.origin);
    const gx::GxPoint high = onScreen(preview, gx::GxPoint(box.getMaxX(), box.getMaxY()));
    return gx::GxRect(low.x, low.y, high.x - low.x, high.y - low.y);
  }
  static bool isSilhouette(const unsigned char* pixel) {
    return std::abs(pixel[0] - 87) <= 3 && std::abs(pixel[1] - 57) <= 3 && std::abs(pixel[2] - 32) <= 3;
  }
};

TEST_F(GroupCardCaptureTest, FiguresStandInTheirWindowsTheLockedOneDarkAndThePriceIsWritten) {
  hero->setUnlocked(true);
  seer->setUnlocked(true);
  seer->setKnockedOut(true);
  seer->setMissingHealth(100);
  std::vector<GroupMemberItem*> cards = {
      GroupMemberItem::create(hero, &handler), GroupMemberItem::create(scout, &handler),
      vorrak::GroupMemberItemBuyable::create(gryph, &handler), GroupMemberItem::create(seer, &handler)};
  gx::GxNode* row = gx::GxNode::create();
  row->setScale(0.8f);
  scene->addChild(row);
  float x = 4;
  for (GroupMemberItem* card : cards) {
    ASSERT_NE(card, nullptr);
    card->setPosition(gx::GxPoint(x, 90));
    row->addChild(card);
    x += card->getContentSize().width;
  }
  stepFor(1.0);  // the knocked-out figure has faded in
  const gxtest::CapturedImage image = captureFrames(1);
  ASSERT_EQ(image.width, 960);

  for (GroupMemberItem* card : cards) {
    SCOPED_TRACE(card->getCharacter()->getId());
    ASSERT_NE(card->getPreview(), nullptr);
    const gx::GxRect window = screenRect(card->getPreviewWindow());
    const gx::GxRect figure = figureRect(card->getPreview());
    EXPECT_TRUE(window.containsPoint(gx::GxPoint(figure.getMidX(), figure.getMidY())));
    EXPECT_GT(figure.size.height, window.size.height * 0.3f);
    const int silhouette = countPixels(image, window, isSilhouette);
    if (card->getCharacter() == scout) {
      EXPECT_GT(silhouette, 100);
    } else {
      EXPECT_LT(silhouette, 10);  // a stray pixel of the figure's own browns may match
      // A lit figure on the dark window.
      EXPECT_GT(countPixels(image, window, [](const unsigned char* p) { return p[0] + p[1] + p[2] > 300; }), 100);
    }
  }
  EXPECT_NE(cards[3]->getReviveEffect(), nullptr);

  auto* buyable = static_cast<vorrak::GroupMemberItemBuyable*>(cards[2]);
  solvane::BitmapLabel* price = buyable->getPriceLabel();
  ASSERT_NE(price, nullptr);
  EXPECT_TRUE(price->isVisible());
  EXPECT_STREQ(price->getString(), "25,001");
  // Gold digits on the button.
  const int goldPixels =
      countPixels(image, screenRect(price), [](const unsigned char* p) { return p[0] > 150 && p[0] > p[2] + 60; });
  EXPECT_GT(goldPixels, 20);
}

}  // namespace group_card_capture_test
