/*
 * Builds the menu button kinds from small registered frames and checks their parts, layout and
 * reaction to touches. A button's behaviour comes from components attached to it, so many tests
 * ask which components a factory added. Touches go through the scene, so a button must be placed
 * there before it can be tapped; tests of looks or layout alone leave it out. Frame sizes are
 * fixed by the fixtures, which lets the expected positions be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/Localization.h"
#include "data/ResourceManager.h"
#include "framework/core/GxOutlineLabelTTF.h"
#include "hud/HighlightComponent.h"
#include "nodes/GxScene.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ButtonFactories.h"
#include "ui/MenuButtonCosts.h"
#include "ui/MenuButtonLabel.h"
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"
#include "ui/MenuButtonToggleSprite.h"
#include "ui/PlusButton.h"
#include "ui/ScaleComponent.h"
#include "ui/SpriteFrameComponent.h"

namespace {

using vorrak::MenuButton;
using vorrak::MenuButtonSprite;
using vorrak::test::Log;
using vorrak::test::registerFrame;

// Matches by dynamic_cast, so a component derived from the asked type counts as well.
template <typename Component>
bool has(MenuButton* button) {
  const auto& components = button->getButtonComponents();
  return std::any_of(components.begin(), components.end(),
                     [](vorrak::ButtonComponent* c) { return dynamic_cast<Component*>(c) != nullptr; });
}

gx::GxSpriteFrame* frameNamed(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

class Target : public gx::GxObject {
 public:
  void pressed(MenuButton*) { ++presses; }
  int presses = 0;
};

class ButtonKindsTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The size of 80 by 30 is behind the widths, the price position and the tap points used below.
    for (const char* name : {"plain", "plain_in", "long_button_out", "long_button_in", "hud_button_plus_out",
                             "hud_button_plus_in", "off", "on"}) {
      registerFrame(name, gx::GxSize(80, 30));
    }
    // Effect frames exist for the long button alone; "plain" has none, which is what separates
    // buttons with a flash from those without.
    vorrak::test::registerFrameSequence("long_button_effect", 4, gx::GxSize(40, 15));
  }
  template <typename Button>
  Button* place(Button* button, float x = 240, float y = 160) {
    // Position first, then the scene. The defaults put the button at 240, 160, where the touch
    // tests aim.
    button->setPosition(gx::GxPoint(x, y));
    scene->addChild(button);
    return button;
  }
};

TEST_F(ButtonKindsTest, APictureButtonZoomsOnlyWithoutAPressedFrameAndFlashesOnlyWithEffectFrames) {
  // With one frame there is nothing to swap to on a press, so the button gets a zoom as its
  // feedback.
  MenuButtonSprite* zooming = place(vorrak::createMenuButton("plain", nullptr, nullptr, nullptr));
  EXPECT_TRUE(has<vorrak::ScaleComponent>(zooming));
  EXPECT_FALSE(has<vorrak::HighlightComponent>(zooming));  // no "hud_button_effect" frames
  EXPECT_EQ(zooming->getContentSize().width, 80);

  // The second name is the pressed frame; the swap takes the place of the zoom.
  MenuButtonSprite* swapping = vorrak::createMenuButton("long_button_out", "long_button_in", nullptr, nullptr);
  EXPECT_FALSE(has<vorrak::ScaleComponent>(swapping));
  EXPECT_TRUE(has<vorrak::HighlightComponent>(swapping));
  EXPECT_EQ(swapping->getAnchorPoint().x, 0.5f);
  EXPECT_TRUE(swapping->isCascadeOpacityEnabled());

  // The frames can be swapped later: one sprite-frame component remains.
  swapping->setFrames("plain", "plain_in", nullptr, 0);
  const auto& components = swapping->getButtonComponents();
  // A component left over from the first pair would give 2 and go on acting on the old frames.
  EXPECT_EQ(std::count_if(components.begin(), components.end(),
                          [](vorrak::ButtonComponent* c) { return dynamic_cast<vorrak::SpriteFrameComponent*>(c); }),
            1);
}

TEST_F(ButtonKindsTest, TheFactoriesReportPressesTheirWayAndMirrorOnlyWhenAsked) {
  int called = 0;
  Target target;
  place(vorrak::createMenuButton("plain", nullptr, nullptr, [&called](MenuButton*) { ++called; }), 100, 100);
  // The cast turns a method of Target into the general selector type; it holds because the target
  // passed beside it really is a Target.
  place(vorrak::createImageButton("plain", "plain_in", nullptr, &target, static_cast<MenuButton::Selector>(&Target::pressed)),
        300, 100);
  MenuButtonSprite* info =
      vorrak::createInfoButton("plain", "plain_in", nullptr, &target, static_cast<MenuButton::Selector>(&Target::pressed), 1);
  // The trailing 1 asks for mirroring. Both pictures must be flipped, or the button would turn
  // round while pressed.
  EXPECT_FLOAT_EQ(info->getSpriteFrameComponent()->getNormal()->getScaleX(), -1);
  EXPECT_FLOAT_EQ(info->getSpriteFrameComponent()->getPressed()->getScaleX(), -1);
  tap(100, 100);
  tap(300, 100);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(target.presses, 1);

  // Ready nodes, such as stretch boxes, make a button without a flash.
  MenuButtonSprite* ready = vorrak::createSpriteButton(gx::GxSprite::createWithSpriteFrameName("long_button_out"),
                                                       nullptr, nullptr, nullptr);
  EXPECT_FALSE(has<vorrak::HighlightComponent>(ready));
}

TEST_F(ButtonKindsTest, ThePriceShowsWithTheLanguagesSeparatorAndTheSamePriceLeavesTheLabelAlone) {
  vorrak::getTextTable()["T_GAME_TEXT_NRSEPERATOR"] = ",";
  vorrak::MenuButtonCosts* costs = place(vorrak::MenuButtonCosts::create(1234567, nullptr));
  solvane::BitmapLabel* price = costs->getPriceLabel();
  ASSERT_NE(price, nullptr);
  EXPECT_STREQ(price->getString(), "1,234,567");
  // Half the button's width less 8: 40 - 8 = 32.
  EXPECT_FLOAT_EQ(price->getPositionX(), 80 * 0.5f - 8);
  EXPECT_EQ(price->getParent(), costs);
  EXPECT_EQ(costs->getPriceLabel(), price);
  // Written past the button as a marker. If setting an equal price rebuilt the text, the marker
  // would be gone.
  price->setString("untouched");
  costs->setPrice(1234567);
  EXPECT_STREQ(price->getString(), "untouched");
  costs->setPrice(500);
  // Three digits form a single group, so no separator appears.
  EXPECT_STREQ(price->getString(), "500");
  // The text table is shared, so the entry must not stay behind for other tests.
  vorrak::getTextTable().erase("T_GAME_TEXT_NRSEPERATOR");
}

TEST_F(ButtonKindsTest, ARadioGroupKeepsOneMemberOnAndItsSelectedMemberCannotBeTappedOff) {
  vorrak::MenuButtonToggleSprite::Group group;
  Log heard;
  vorrak::MenuButtonToggleSprite* members[2];
  for (int i = 0; i < 2; ++i) {
    auto* member = gx::gxAutorelease(new vorrak::MenuButtonToggleSprite());
    member->init(gx::GxSprite::createWithSpriteFrameName("off"), gx::GxSprite::createWithSpriteFrameName("on"),
                 nullptr, "", nullptr, nullptr, 0);
    const std::string name = i == 0 ? "A" : "B";
    member->setCallback([&heard, name](MenuButton* b) {
      heard.push_back(name + (static_cast<vorrak::MenuButtonToggleSprite*>(b)->isToggled() ? " on" : " off"));
    });
    member->setGroup(&group);
    // Joining a second time must not add a second entry; the group size of 2 for two members
    // checks this.
    member->setGroup(&group);
    members[i] = place(member, 100 + 200.0f * i, 100);
  }
  EXPECT_EQ(group.size(), 2u);
  EXPECT_FALSE(has<vorrak::ScaleComponent>(members[0]));

  tap(100, 100);
  EXPECT_EQ(heard, Log{"A on"});
  // The member that is on stops taking taps. That is how the group keeps one member on: the second
  // tap below reaches no callback and the log stays as it is.
  EXPECT_FALSE(members[0]->isClickable());
  tap(100, 100);
  EXPECT_EQ(heard, Log{"A on"});
  EXPECT_TRUE(members[0]->isToggled());

  tap(300, 100);
  // One tap gives two reports, and the old member goes off before the new one comes on, so
  // listeners do not see two members on at once.
  EXPECT_EQ(heard, (Log{"A on", "A off", "B on"}));
  EXPECT_TRUE(members[0]->isClickable());
  EXPECT_FALSE(members[1]->isClickable());
  auto* look = static_cast<vorrak::SpriteFrameToggleComponent*>(members[0]->getSpriteFrameComponent());
  EXPECT_FALSE(look->isToggled());
  // Going off through the group must also bring back the picture, not just the flag.
  EXPECT_EQ(look->getCurrent(), look->getNormal());
}

// Adds the pieces of a stretched button: caps 10 wide, a middle of 20 to be scaled, and an icon of
// 30. Each has a pressed twin of the same size, so a press does not alter the layout.
class WideButtonTest : public ButtonKindsTest {
 protected:
  void SetUp() override {
    ButtonKindsTest::SetUp();
    registerFrame("cap", gx::GxSize(10, 40));
    registerFrame("capIn", gx::GxSize(10, 40));
    registerFrame("mid", gx::GxSize(20, 40));
    registerFrame("midIn", gx::GxSize(20, 40));
    registerFrame("icon", gx::GxSize(30, 30));
    registerFrame("iconPressed", gx::GxSize(30, 30));
  }
  // A bare node of 50 by 20 serves as the text, which keeps the layout numbers independent of any
  // font.
  gx::GxNode* label() {
    gx::GxNode* text = gx::GxNode::create();
    text->setContentSize(gx::GxSize(50, 20));
    return text;
  }
};

TEST_F(WideButtonTest, TheIconButtonIsLaidOutAroundItsLabelWithTheIconOnEitherSide) {
  auto* right = gx::gxAutorelease(new vorrak::MenuButtonSpriteWithLabelAndIcon());
  right->init("cap", "mid", "capIn", "midIn", label(), "icon", nullptr, true, nullptr, nullptr);
  EXPECT_EQ(right->getContentSize().width, 110);  // icon 30 + three caps + label 50
  EXPECT_EQ(right->getContentSize().height, 40);
  // The middle fills the space between the caps: (110 - 2 * 10) / 20 = 4.5, centred at 55.
  EXPECT_FLOAT_EQ(right->getMiddle()->getScaleX(), 4.5f);
  EXPECT_FLOAT_EQ(right->getMiddle()->getPositionX(), 55);
  EXPECT_FLOAT_EQ(right->getRightCap()->getPositionX(), 110);
  EXPECT_EQ(right->getRightCap()->getAnchorPoint().x, 1.0f);
  // Both caps use the same frame; the right one is flipped and hangs by its right edge at 110.
  EXPECT_TRUE(right->getRightCap()->isFlipX());
  EXPECT_FLOAT_EQ(right->getLeftCap()->getPositionX(), 0);
  EXPECT_FLOAT_EQ(right->getLabel()->getPositionX(), 40);
  EXPECT_FLOAT_EQ(right->getLabel()->getPositionY(), 40 * 0.53f);
  EXPECT_FLOAT_EQ(right->getIconSprite()->getPositionX(), 105);
  EXPECT_FLOAT_EQ(right->getIconSprite()->getPositionY(), 22);

  auto* left = gx::gxAutorelease(new vorrak::MenuButtonSpriteWithLabelAndIcon());
  left->init("cap", "mid", "capIn", "midIn", label(), "icon", nullptr, false, nullptr, nullptr);
  // The layout is mirrored in the width of 110: the label moves from 40 to 110 - 40 = 70, the icon
  // from 105 to 110 - 105 = 5, where it is held by its left edge.
  EXPECT_FLOAT_EQ(left->getLabel()->getPositionX(), 70);
  EXPECT_FLOAT_EQ(left->getIconSprite()->getPositionX(), 5);
  EXPECT_EQ(left->getIconSprite()->getAnchorPoint().x, 0.0f);
}

TEST_F(WideButtonTest, APressShowsThePressedFramesAndTheReleaseTheNormalOnes) {
  auto* wide = gx::gxAutorelease(new vorrak::MenuButtonSpriteWithLabelAndIcon());
  wide->init("cap", "mid", "capIn", "midIn", label(), "icon", nullptr, true, nullptr, nullptr);
  place(wide);
  touchDown(240, 160);
  // The init call names just "icon", so the button finds the pressed frame through the name with
  // "Pressed" added.
  EXPECT_TRUE(wide->getIconSprite()->isFrameDisplayed(frameNamed("iconPressed")));
  EXPECT_TRUE(wide->getLeftCap()->isFrameDisplayed(frameNamed("capIn")));
  EXPECT_TRUE(wide->getMiddle()->isFrameDisplayed(frameNamed("midIn")));
  touchUp(240, 160);
  // After the release no piece may keep a pressed frame, so each of the four is compared with all
  // three of them.
  for (gx::GxSprite* piece : {wide->getIconSprite(), wide->getLeftCap(), wide->getRightCap(), wide->getMiddle()}) {
    EXPECT_FALSE(piece->isFrameDisplayed(frameNamed("iconPressed")));
    EXPECT_FALSE(piece->isFrameDisplayed(frameNamed("capIn")));
    EXPECT_FALSE(piece->isFrameDisplayed(frameNamed("midIn")));
  }
  EXPECT_TRUE(wide->getIconSprite()->isFrameDisplayed(frameNamed("icon")));
}

TEST_F(WideButtonTest, TheToggleIconButtonSizesToItsTallestIconAndShowsTheOwnersChoice) {
  // Caps of 3 fall below the least width that is counted, and an icon of 50 is taller than the 40
  // of caps and middle, so both rules show in the size.
  registerFrame("thin", gx::GxSize(3, 40));
  registerFrame("tall", gx::GxSize(36, 50));
  registerFrame("tallIn", gx::GxSize(36, 50));
  registerFrame("offIcon", gx::GxSize(20, 20));
  registerFrame("offIconIn", gx::GxSize(20, 20));
  auto* toggle = gx::gxAutorelease(new vorrak::MenuButtonSpriteWithLabelAndToggleIcon());
  int taps = 0;
  toggle->init("thin", "mid", nullptr, nullptr, label(), "offIcon", "offIconIn", "tall", "tallIn", nullptr, nullptr,
               [&taps](MenuButton*) { ++taps; });
  EXPECT_EQ(toggle->getContentSize().height, 50);
  EXPECT_EQ(toggle->getContentSize().width, 36 + 5 + 50 + 15);  // caps count at least 5 wide
  // The two caps take 5 each out of the width of 106, which leaves 96, or 4.8 times the middle's
  // 20.
  EXPECT_FLOAT_EQ(toggle->getMiddle()->getScaleX(), (106.0f - 10) / 20);
  // The label starts at 36 + 5 = 41, after the icon and one counted cap; the icon sits at half of
  // that, 20.5.
  EXPECT_FLOAT_EQ(toggle->getLabel()->getPositionX(), 41);
  EXPECT_EQ(toggle->getLabel()->getAnchorPoint().x, 0.0f);
  EXPECT_FLOAT_EQ(toggle->getIconSprite()->getPositionX(), 20.5f);
  EXPECT_TRUE(toggle->isToggled());

  place(toggle);
  tap(240, 160);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(toggle->isToggled());  // only the owner flips it
  touchDown(240, 160);
  // Changed while the finger is down, so the new icon must appear in its pressed form at once.
  // Moving the finger off the button then shows the normal form of the same icon.
  toggle->setToggled(false);
  EXPECT_TRUE(toggle->getIconSprite()->isFrameDisplayed(frameNamed("offIconIn")));
  touchMove(10, 10);
  EXPECT_TRUE(toggle->getIconSprite()->isFrameDisplayed(frameNamed("offIcon")));
}

TEST_F(ButtonKindsTest, ADisabledPlusButtonGreysButStillReportsTaps) {
  int clicks = 0;
  vorrak::PlusButton* plus = vorrak::PlusButton::create([&clicks] { ++clicks; });
  // This button is placed by its lower left corner: with 80 by 30 its centre is at 240, 165, where
  // the tap goes.
  place(plus, 200, 150);
  EXPECT_EQ(plus->getContentSize().width, 80);
  plus->setEnabled(false);
  EXPECT_EQ(plus->getButton()->getButtonState(), MenuButton::Disabled);
  gx::GxGLProgram* grey = vorrak::ResourceManager::getInstance()->getShaderProgram("grayscale");
  ASSERT_NE(grey, nullptr) << "the build's shaders/grayscale sources";
  // Disabled changes the look through the shader, while the tap below still reaches the callback,
  // so the owner can answer it.
  EXPECT_EQ(plus->getButton()->getSpriteFrameComponent()->getNormal()->getShaderProgram(), grey);
  tap(240, 165);
  EXPECT_EQ(clicks, 1);
  plus->setEnabled(true);
  EXPECT_EQ(plus->getButton()->getButtonState(), MenuButton::Normal);
}

TEST_F(ButtonKindsTest, ATextButtonIsAsLargeAsItsTextAndForwardsItsLook) {
  vorrak::MenuButtonLabel* text = vorrak::MenuButtonLabel::create("Continue", "", 2, nullptr, nullptr, 16);
  ASSERT_NE(text, nullptr);
  // The text's size depends on the font, so the button is compared with its own label and not with
  // fixed numbers.
  const gx::GxSize& size = text->getLabel()->getContentSize();
  EXPECT_GT(size.width, 0);
  EXPECT_EQ(text->getContentSize().width, size.width);
  EXPECT_TRUE(has<vorrak::ScaleComponent>(text));
  text->setOpacity(90);
  // The button draws through its label, so an opacity kept on the button alone would change
  // nothing on screen.
  EXPECT_EQ(text->getLabel()->getOpacity(), 90);
  EXPECT_EQ(text->getOpacity(), 90);
}

}  // namespace
