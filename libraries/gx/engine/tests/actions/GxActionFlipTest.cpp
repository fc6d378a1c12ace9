/*
 * Runs horizontal and vertical flip actions, forward and reversed, on one sprite and checks both
 * flags after each. The rows share the sprite, so each expectation includes what earlier rows
 * left: row two still shows the x flip of row one, and row three clears x while y stays set.
 */
#include <gtest/gtest.h>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "actions/GxActionFlip.h"
#include "sprite_nodes/GxSprite.h"

namespace {

class GxActionFlipTest : public gxtest::GxSpriteTest {};

TEST_F(GxActionFlipTest, FlipsTheSpriteAndReversesToTheOppositeFlag) {
  gx::GxSprite* sprite = gx::GxSprite::createWithTexture(solidTexture(4, 4, {255, 255, 255, 255}));
  struct Row {
    gx::GxFiniteTimeAction* action;
    bool x, y;
  } rows[] = {
      {gx::GxFlipX::create(true), true, false},
      {gx::GxFlipY::create(true), true, true},
      {gx::GxFlipX::create(true)->reverse(), false, true},
      {gx::GxFlipY::create(true)->reverse(), false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << r.y);
    sprite->runAction(r.action);
    // An instant action needs no elapsed time, so a zero step applies the flip.
    r.action->step(0);
    EXPECT_EQ(sprite->isFlipX(), r.x);
    EXPECT_EQ(sprite->isFlipY(), r.y);
    sprite->stopAllActions();
  }
  auto* copy = gx::gxAutorelease(static_cast<gx::GxFlipX*>(gx::GxFlipX::create(true)->copy()));
  sprite->runAction(copy);
  copy->step(0);
  EXPECT_TRUE(sprite->isFlipX());
  sprite->stopAllActions();
}

}  // namespace
