/*
 * Checks a label built from a text sprite and an optional larger outline sprite behind one
 * interface for size, colour and opacity, and an action that moves a plain number towards a goal.
 * The label tests need a GL context, since text is rendered into textures. The action tests call
 * update directly with a progress from 0 to 1 and need neither node nor clock.
 */
#include "framework/core/GxOutlineLabelTTF.h"

#include <gtest/gtest.h>

#include "GxHeadlessTest.h"
#include "base/GxAutoreleasePool.h"
#include "framework/core/GxActionChangeValueOverTime.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"

namespace {

using zqutil::GxOutlineLabelTTF;

class GxOutlineLabelTTFTest : public gxtest::GxHeadlessTest {
 protected:
  void TearDown() override {
    // One test raises the scale factor to 2, so it is put back for the next one. The pool is
    // cleared before the base teardown, so that autoreleased labels go first.
    director->setContentScaleFactor(1);
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
  }
};

TEST_F(GxOutlineLabelTTFTest, WithoutOutlineOnlyTheTextSprite) {
  GxOutlineLabelTTF* label = GxOutlineLabelTTF::create("Victory", "Helvetica", 0, 16);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->getTextSprite(), nullptr);
  EXPECT_EQ(label->getOutlineSprite(), nullptr);
  EXPECT_TRUE(label->getContentSize().equals(label->getTextSprite()->getContentSize()));
  EXPECT_TRUE(label->getAnchorPoint().equals(gx::GxPoint(0.5f, 0.5f)));
  EXPECT_STREQ(label->getString(), "Victory");
}

TEST_F(GxOutlineLabelTTFTest, OutlineSpriteIsLargerAndColoured) {
  GxOutlineLabelTTF* label = GxOutlineLabelTTF::create("Gold", "Helvetica", 4, 16);
  ASSERT_NE(label->getOutlineSprite(), nullptr);
  const gx::GxSize text = label->getTextSprite()->getContentSize();
  const gx::GxSize outline = label->getOutlineSprite()->getContentSize();
  // The outline width of 4 applies on both sides, which makes the sprite 2 * 4 = 8 larger in each
  // direction, and the label takes the size of this larger sprite.
  EXPECT_FLOAT_EQ(outline.width, text.width + 8);
  EXPECT_FLOAT_EQ(outline.height, text.height + 8);
  EXPECT_TRUE(label->getContentSize().equals(outline));
  const gx::gxColor3B black = label->getOutlineSprite()->getColor();
  // Three unsigned bytes add up to 0 only if each is 0, so one check proves black.
  EXPECT_EQ(black.r + black.g + black.b, 0);
  label->setOutlineColor({0, 0, 200});
  EXPECT_EQ(label->getOutlineSprite()->getColor().b, 200);
  label->setColor({255, 200, 0});
  EXPECT_EQ(label->getColor().g, 200);
  label->setOpacity(100);
  EXPECT_EQ(label->getOutlineSprite()->getOpacity(), 100);
  EXPECT_EQ(label->getOpacity(), 100);
  // Each text renders new sprites.
  gx::GxSprite* before = label->getTextSprite();
  label->setString("More gold");
  // The old sprite may be gone by now; its address is compared but not followed.
  EXPECT_NE(label->getTextSprite(), before);
  label->visit();  // draws both sprites without a GL error
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxOutlineLabelTTFTest, NoTextNoSprites) {
  GxOutlineLabelTTF* label = GxOutlineLabelTTF::create("", "Helvetica", 2, 16);
  ASSERT_NE(label, nullptr);
  // With empty text there is no sprite to ask, so the getters answer zero, and setColor and visit
  // must cope with the missing sprites.
  EXPECT_EQ(label->getTextSprite(), nullptr);
  const gx::gxColor3B color = label->getColor();
  EXPECT_EQ(color.r + color.g + color.b, 0);
  EXPECT_EQ(label->getOpacity(), 0);
  label->setColor({1, 2, 3});
  label->visit();
}

TEST_F(GxOutlineLabelTTFTest, SizesAreTakenInPixels) {
  director->setContentScaleFactor(2);
  GxOutlineLabelTTF* label =
      GxOutlineLabelTTF::create("Box", gx::GxSize(100, 20), gx::kGxTextAlignmentLeft, "Helvetica", 0, 12);
  gx::GxTexture2D* texture = label->getTextSprite()->getTexture();
  // The box of 100 by 20 points at scale factor 2 needs a texture of 200 by 40 pixels.
  EXPECT_EQ(texture->getPixelsWide(), 200u);
  EXPECT_EQ(texture->getPixelsHigh(), 40u);
}

TEST(GxActionChangeValueOverTimeTest, MovesTheValue) {
  float value = 0;
  auto* toTen = zqutil::GxActionChangeValueOverTime<float>::create(&value, 10.f, 1.f);
  toTen->update(0.5f);
  EXPECT_FLOAT_EQ(value, 5);
  toTen->update(1);
  EXPECT_FLOAT_EQ(value, 10);
  int count = 0;
  auto* toThree = zqutil::GxActionChangeValueOverTime<int>::create(&count, 3, 1.f);
  toThree->update(0.5f);
  EXPECT_EQ(count, 1);  // 1.5 truncated
  // There is no fixture here whose teardown would clear the pool.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

}  // namespace
