/*
 * Tests the shared UI fixture by using it: frames without texture, stepped time and the recorder
 * on the game bus.
 */
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include "GxDirector.h"
#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"

namespace {

// The harness the UI and HUD tests share.
class UiTestSupportTest : public vorrak::test::UiTest {};

TEST_F(UiTestSupportTest, FramesWithoutTexturesStepsAndTheBusRecorderDoWhatTheySay) {
  gx::GxSpriteFrame* frame = vorrak::test::registerFrame("trimmed", gx::GxSize(30, 20), gx::GxSize(40, 24));
  EXPECT_EQ(frame->getRect().size.width, 30);
  EXPECT_EQ(frame->getOriginalSize().width, 40);
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName("trimmed");
  ASSERT_NE(sprite, nullptr);
  // The sprite takes the untrimmed height of 24, not the rectangle's 20.
  EXPECT_EQ(sprite->getContentSize().height, 24);

  const vorrak::UiTimePoint before = vorrak::uiNow();
  stepFor(0.5, 0.2);
  EXPECT_EQ(vorrak::uiNow() - before, std::chrono::milliseconds(500));
  // Two frames of 0.2 s leave 0.1 s for the last one, which is the delta the director still holds.
  EXPECT_NEAR(director->getDeltaTime(), 0.1, 1e-6);

  listen({7, 11});
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  for (int type : {7, 8, 11}) {
    vorrak::Message message(type);
    bus->dispatch(&message);
  }
  // Type 8 was dispatched too but never listened for, so it leaves no entry.
  EXPECT_EQ(log, (vorrak::test::Log{"ui:7", "ui:11"}));
}

}  // namespace
