/*
 * Checks how a highlight effect gets its name from a button's normal frame, how its sprite is
 * fitted to the button, and when it plays. The fixture registers a picture sequence and puts a
 * button in the scene, and attach() builds the component on that button. The timing tests then
 * change the button's state, move the clock with step() and stepFor(), and read the sprite's
 * visibility and its running actions.
 */
#include "hud/HighlightComponent.h"

#include <gtest/gtest.h>

#include <string>

#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ButtonFactories.h"

namespace {

using vorrak::HighlightComponent;
using vorrak::MenuButton;

TEST(HighlightEffectNameTest, FollowsTheNormalFrameName) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"long_button_out", "long_button_effect"},
      {"longer_button_in", "long_button_effect"},
      {"hud_ingame_switch_buttton_l", "hud_ingame_switch_effect_l"},
      {"hud_ingame_switch_buttton_r", "hud_ingame_switch_effect_r"},
      {"hud_ingame_switch_buttton_lx", "hud_button_effect"},
      {"long", "hud_button_effect"},
  };
  // The near misses mark the limits of the match: "longer_button_in" still gets the long effect
  // while a bare "long" falls back to the general one, and so does a switch frame ending in "_lx".
  // An empty name stays empty instead of falling back.
  for (const auto& [frame, effect] : cases) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(vorrak::getHighlightEffectName(frame), effect);
  }
}

// A 100 × 40 button with an eight-frame effect (0.8 s a play) of 50 × 20.
class HighlightComponentTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Has to come before attach(), because create() returns null for an effect whose frames are
    // not registered.
    vorrak::test::registerFrameSequence("flash", 8, gx::GxSize(50, 20));
    button = gx::gxAutorelease(new MenuButton());
    button->setContentSize(gx::GxSize(100, 40));
    scene->addChild(button);
  }
  // Pass the name of a registered sequence: the result of create() goes to addComponent()
  // unchecked.
  HighlightComponent* attach(const std::string& effect = "flash") {
    HighlightComponent* highlight = HighlightComponent::create(button, 0, effect);
    button->addComponent(highlight);
    return highlight;
  }
  bool showing(HighlightComponent* highlight) { return highlight->getEffectSprite()->isVisible(); }

  MenuButton* button = nullptr;
};

TEST_F(HighlightComponentTest, TheEffectCoversTheButtonAndWaitsHidden) {
  HighlightComponent* highlight = attach();
  ASSERT_NE(highlight, nullptr);
  gx::GxSprite* sprite = highlight->getEffectSprite();
  EXPECT_EQ(sprite->getParent(), button);
  // 100 / 50 across and 40 / 20 down both give 2; the x position of 50 is the middle of the
  // button.
  EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(sprite->getScaleY(), 2.0f);
  EXPECT_FLOAT_EQ(sprite->getPositionX(), 50);
  EXPECT_FALSE(sprite->isVisible());
  EXPECT_EQ(HighlightComponent::create(button, 0, "no_such_effect"), nullptr);

  // A button without a size keeps the effect at its own size.
  auto* unsized = gx::gxAutorelease(new MenuButton());
  HighlightComponent* natural = HighlightComponent::create(unsized, 0, "flash");
  EXPECT_FLOAT_EQ(natural->getEffectSprite()->getScaleX(), 1.0f);
}

TEST_F(HighlightComponentTest, WhileHighlightedTheEffectPlaysEveryFourSecondsInEightTenths) {
  HighlightComponent* highlight = attach();
  button->setButtonState(MenuButton::Highlighted);
  EXPECT_TRUE(highlight->isLooping());
  step();
  EXPECT_TRUE(showing(highlight));
  // About 0.75 s into a play of 0.8 s, so still visible; the next 0.1 s passes its end, and 3.2 s
  // more reaches about 4.05 s.
  stepFor(0.75);
  EXPECT_TRUE(showing(highlight));
  stepFor(0.1);
  EXPECT_FALSE(showing(highlight));
  stepFor(3.2);
  EXPECT_TRUE(showing(highlight));  // 4 s after the first play began
}

TEST_F(HighlightComponentTest, LeavingTheStateLetsThePlayFinishAndTheLoopEnd) {
  HighlightComponent* highlight = attach();
  button->setButtonState(MenuButton::Highlighted);
  stepFor(0.5);
  button->setButtonState(MenuButton::Normal);
  EXPECT_TRUE(showing(highlight));
  stepFor(0.5);
  EXPECT_FALSE(showing(highlight));
  // Runs past the 4 s mark, where a second play would have begun had the loop gone on.
  stepFor(4.0);
  EXPECT_FALSE(showing(highlight));
  EXPECT_FALSE(highlight->isLooping());
}

TEST_F(HighlightComponentTest, AButtonAlreadyHighlightedFlashesAtOnceAndOnlyOneLoopRuns) {
  button->setButtonState(MenuButton::Highlighted);
  HighlightComponent* highlight = attach();
  EXPECT_TRUE(highlight->isLooping());
  button->setButtonState(MenuButton::Highlighted);
  button->setButtonState(MenuButton::Disabled);
  button->setButtonState(MenuButton::Highlighted);  // the pending delay carries on
  // A second loop started by the repeated state changes would raise the action count above two.
  step();
  EXPECT_EQ(highlight->getEffectSprite()->numberOfRunningActions(), 2u);  // one play, one delay
  stepFor(4.0);
  EXPECT_TRUE(showing(highlight));
  EXPECT_EQ(highlight->getEffectSprite()->numberOfRunningActions(), 2u);
}

TEST_F(HighlightComponentTest, AButtonOfTheSwitchFramesFlashesWithTheSwitchEffect) {
  vorrak::test::registerFrame("hud_ingame_switch_buttton_l", gx::GxSize(40, 40));
  vorrak::test::registerFrameSequence("hud_ingame_switch_effect_l", 3, gx::GxSize(40, 40), true);
  vorrak::MenuButtonSprite* sprite = vorrak::createMenuButton("hud_ingame_switch_buttton_l", nullptr, nullptr, nullptr);
  HighlightComponent* flash = nullptr;
  // The factory attaches the component itself, so the test looks for it by type among the button's
  // components.
  for (vorrak::ButtonComponent* component : sprite->getButtonComponents()) {
    if (auto* found = dynamic_cast<HighlightComponent*>(component)) flash = found;
  }
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(flash->getEffectSprite()->isFrameDisplayed(
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("hud_ingame_switch_effect_l.00")));
}

}  // namespace
