#include <gtest/gtest.h>

#include "hud/AbilityItem.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/hud/AbilityScreenTestSupport.h"
#include "ui/ItemSelection.h"
#include "ui/MenuButton.h"

namespace {

using vorrak::AbilityItem;

// The upgrade screen's card list as a player sees it: three cards of the hero on the built sheet.
class AbilityCardCaptureTest : public vorrak::test::AbilityScreenTest {
 protected:
  // The pixel of a point of a node (design points to pixel rows, top first).
  const unsigned char* pixelAt(const gxtest::CapturedImage& image, gx::GxNode* node, const gx::GxPoint& local) {
    const gx::GxPoint point = onScreen(node, local);
    return image.at(static_cast<int>(point.x * 2), image.height - 1 - static_cast<int>(point.y * 2));
  }
  // A point on a card's paper clear of its icon, labels and buttons.
  const unsigned char* paperOf(const gxtest::CapturedImage& image, AbilityItem* card) {
    const gx::GxSize& paper = card->getPaper()->getContentSize();
    return pixelAt(image, card->getPaper(), gx::GxPoint(paper.width * 0.2f, paper.height * 0.3f));
  }
};

TEST_F(AbilityCardCaptureTest, ThreeCardsShowTheirPapersInTheStoneFrame) {
  character->setAbilitySlot(-1, "strike", true);
  AbilityItem* strike = AbilityItem::create(progressOf("strike"), ability("strike"), character);
  AbilityItem* banner = AbilityItem::create(progressOf("banner"), ability("banner"), character);
  AbilityItem* ward = AbilityItem::create(progressOf("ward"), ability("ward"), character);
  vorrak::ItemSelection* list = vorrak::ItemSelection::create(gx::GxSize(480, 300), {strike, banner, ward}, false);
  list->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  list->setPosition(gx::GxPoint(240, 150));
  scene->addChild(list);
  stepFor(0.6);
  const gxtest::CapturedImage image = captureFrames(1);
  ASSERT_EQ(image.width, 960);

  // The current card is the equipped strike on its golden paper, between the passive ward on
  // its blue paper and the banner on plain parchment.
  ASSERT_EQ(list->getSelectedItem(), strike);
  EXPECT_LT(ward->getPositionX(), strike->getPositionX());
  EXPECT_LT(strike->getPositionX(), banner->getPositionX());
  const unsigned char* gold = paperOf(image, strike);
  EXPECT_GT(gold[0], 200);
  EXPECT_GT(gold[0], gold[2] + 60);
  const unsigned char* plain = paperOf(image, banner);
  EXPECT_GT(plain[0], 170);
  EXPECT_GT(plain[0], plain[2] + 25);
  EXPECT_LT(plain[0] - plain[2], gold[0] - gold[2]);
  const unsigned char* blue = paperOf(image, ward);
  EXPECT_GT(blue[2], blue[0] + 10);

  // Each name is written in dark letters on its paper.
  for (AbilityItem* card : {strike, banner, ward}) {
    gx::GxNode* name = card->getNameLabel();
    const gx::GxSize& size = name->getContentSize();
    int dark = 0;
    for (float x = 0; x < size.width; x += 1) {
      const unsigned char* pixel = pixelAt(image, name, gx::GxPoint(x, size.height / 2));
      if (pixel[0] + pixel[1] + pixel[2] < 200) ++dark;
    }
    EXPECT_GT(dark, 3);
  }

  // The gold dot marks the first card under the frame; the stone side piece beside it is grey.
  const unsigned char* dot = pixelAt(image, list->getPageIndicatorCurrent(), gx::GxPoint(6, 6));
  EXPECT_GT(dot[0], 200);
  EXPECT_GT(dot[0], dot[2] + 60);
  vorrak::MenuButton* side = static_cast<vorrak::MenuButton*>(list->getNextArrow()->getParent());
  const unsigned char* stone = pixelAt(image, side, gx::GxPoint(side->getContentSize().width * 0.4f, side->getContentSize().height * 0.85f));
  EXPECT_GT(stone[0], 50);
  EXPECT_LT(std::abs(stone[0] - stone[2]), 30);
}

}  // namespace
