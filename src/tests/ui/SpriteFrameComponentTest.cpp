/*
 * Drives buttons with simulated touches and checks which picture their frame component shows, then
 * steps time to see when it changes back. A component is created for a button and must also be
 * added to it, which is when a button without a size takes over the size of the picture. Later
 * tests cover the grey shader of the disabled state, the placing of pictures in larger buttons,
 * and the lookup of numbered frames for animations.
 */
#include "ui/SpriteFrameComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "animation/GxAnimation.h"
#include "gxextensions/FrameAnimation.h"
#include "nodes/GxScene.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"

namespace {

using vorrak::MenuButton;
using vorrak::SpriteFrameComponent;
using vorrak::SpriteFrameToggleComponent;

// Buttons centred at (240, 160), sized by their 60 × 30 normal picture.
class SpriteFrameComponentTest : public vorrak::test::UiTest {
 protected:
  // The pictures are registered before any test body runs, because the components find them by
  // name when they are created.
  void SetUp() override {
    UiTest::SetUp();
    vorrak::test::registerFrame("normal", gx::GxSize(60, 30));
    vorrak::test::registerFrame("pressed", gx::GxSize(60, 30));
    vorrak::test::registerFrame("activated", gx::GxSize(60, 30));
  }
  // The button has no size of its own yet. With the anchor in the middle it grows evenly around
  // (240, 160) once a component is attached: a 60 × 30 picture covers x 210 to 270 and y 145 to
  // 175, so a touch at (400, 300) is clearly outside.
  MenuButton* button() {
    auto* made = gx::gxAutorelease(new MenuButton());
    made->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    made->setPosition(gx::GxPoint(240, 160));
    scene->addChild(made);
    return made;
  }
  // Hands back the concrete component type, so a test can create, add and keep a toggle component
  // in one expression and still call isToggled on it.
  template <typename Component>
  Component* attach(MenuButton* to, Component* component) {
    to->addComponent(component);
    return component;
  }
  static gx::GxNode* sprite(const char* frame) { return gx::GxSprite::createWithSpriteFrameName(frame); }
};

TEST_F(SpriteFrameComponentTest, ThePressedPictureStaysAQuarterSecondAfterATapAndASecondTapRestartsTheTimer) {
  MenuButton* pressable = button();
  SpriteFrameComponent* frames = attach(pressable, SpriteFrameComponent::createWithFrameNames(
                                                       pressable, 0, "normal", "pressed", nullptr));
  touchDown(240, 160);
  EXPECT_EQ(frames->getCurrent(), frames->getPressed());
  touchUp(240, 160);
  // The second tap comes 0.2 s after the first release. Another 0.2 s later, 0.4 s have passed
  // since that release, so a timer that had not been restarted would already have brought the
  // normal picture back. Only the extra 0.1 s takes the second tap past its own quarter second.
  stepFor(0.2);
  EXPECT_EQ(frames->getCurrent(), frames->getPressed());
  tap(240, 160);
  stepFor(0.2);
  EXPECT_EQ(frames->getCurrent(), frames->getPressed());
  EXPECT_FALSE(frames->getNormal()->isVisible());
  stepFor(0.1);
  EXPECT_EQ(frames->getCurrent(), frames->getNormal());
  EXPECT_TRUE(frames->getNormal()->isVisible());
  EXPECT_FALSE(frames->getPressed()->isVisible());
}

TEST_F(SpriteFrameComponentTest, TheActivatedPictureFlashesAfterATapAndOnlyTheNormalOneShowsWithoutOthers) {
  MenuButton* full = button();
  SpriteFrameComponent* frames =
      attach(full, SpriteFrameComponent::createWithFrameNames(full, 0, "normal", "pressed", "activated"));
  // With an activated picture present, the tap ends on that one instead of the pressed one, and it
  // too gives way to the normal picture within 0.3 s.
  tap(240, 160);
  EXPECT_EQ(frames->getCurrent(), frames->getActivated());
  stepFor(0.3);
  EXPECT_EQ(frames->getCurrent(), frames->getNormal());

  // This button lies on the same spot as the first one, so the checks below read only its own
  // component.
  MenuButton* plain = button();
  // With neither a pressed nor an activated picture there is nothing to switch to, and the current
  // picture stays the normal one through touch down and touch up.
  SpriteFrameComponent* only = attach(plain, SpriteFrameComponent::createWithFrameNames(plain, 0, "normal", nullptr, nullptr));
  touchDown(240, 160);
  EXPECT_EQ(only->getCurrent(), only->getNormal());
  touchUp(240, 160);
  EXPECT_EQ(only->getCurrent(), only->getNormal());
  EXPECT_TRUE(only->getNormal()->isVisible());
}

// A tap that closes the button's popup: the activated look still ends on its timer, on a
// component whose button is gone (the sanitizers watch the call through the timer).
TEST_F(SpriteFrameComponentTest, TheActivatedLookEndsOnItsTimerAfterTheButtonWent) {
  MenuButton* closing = button();
  SpriteFrameComponent* frames =
      attach(closing, SpriteFrameComponent::createWithFrameNames(closing, 0, "normal", "pressed", "activated"));
  // The extra reference keeps the component alive once the button has left the scene, so it can
  // still be read after the timer has fired. It is given back by the release at the end.
  frames->retain();
  tap(240, 160);
  ASSERT_EQ(frames->getCurrent(), frames->getActivated());
  closing->removeFromParentAndCleanup(true);
  stepFor(0.3);
  EXPECT_EQ(frames->getCurrent(), frames->getNormal());
  frames->release();
}

TEST_F(SpriteFrameComponentTest, AToggleSwitchesOnWhenLiftedInsideAndPreviewsOnly) {
  MenuButton* toggled = button();
  SpriteFrameToggleComponent* toggle = attach(
      toggled, SpriteFrameToggleComponent::create(toggled, 0, sprite("normal"), sprite("pressed"), nullptr));
  // Holding the finger down only previews the pressed picture. Moving away and lifting outside at
  // (400, 300) brings the normal one back, and the toggle stays off.
  touchDown(240, 160);
  EXPECT_EQ(toggle->getCurrent(), toggle->getPressed());
  touchMove(400, 300);
  touchUp(400, 300);
  EXPECT_EQ(toggle->getCurrent(), toggle->getNormal());
  EXPECT_FALSE(toggle->isToggled());

  tap(240, 160);
  EXPECT_TRUE(toggle->isToggled());
  EXPECT_EQ(toggle->getCurrent(), toggle->getPressed());
  // Half a second is twice the quarter second after which an ordinary component goes back. A
  // toggle that is on has no such timer: it keeps the pressed picture until the next tap.
  stepFor(0.5);
  EXPECT_EQ(toggle->getCurrent(), toggle->getPressed());
  tap(240, 160);
  EXPECT_FALSE(toggle->isToggled());
  EXPECT_EQ(toggle->getCurrent(), toggle->getNormal());
}

TEST_F(SpriteFrameComponentTest, DisabledGreysEveryPictureWhenAGreyProgramIsSet) {
  MenuButton* greyed = button();
  SpriteFrameComponent* frames =
      attach(greyed, SpriteFrameComponent::createWithFrameNames(greyed, 0, "normal", "pressed", nullptr));
  // The checks compare program pointers, so it is enough that the two programs differ; how they
  // draw does not matter.
  gx::GxShaderCache* shaders = gx::GxShaderCache::sharedShaderCache();
  gx::GxGLProgram* grey = shaders->programForKey(gx::kGxShader_PositionTextureA8Color);  // stands in for grey
  gx::GxGLProgram* standard = shaders->programForKey(gx::kGxShader_PositionTextureColor);
  greyed->setDisabledShader(grey);
  // Pictures that are not showing are greyed too, so the pressed one has the right look whenever
  // it becomes current.
  greyed->setButtonState(MenuButton::Disabled);
  EXPECT_EQ(frames->getNormal()->getShaderProgram(), grey);
  EXPECT_EQ(frames->getPressed()->getShaderProgram(), grey);
  // Leaving the disabled state has to put the standard program back, or the picture would stay
  // grey.
  greyed->setButtonState(MenuButton::Highlighted);
  EXPECT_EQ(frames->getNormal()->getShaderProgram(), standard);

  // Without a grey program the Disabled state keeps the standard look.
  greyed->setDisabledShader(nullptr);
  // The state was Highlighted in between, so this is a real change into Disabled, now without a
  // program to apply.
  greyed->setButtonState(MenuButton::Disabled);
  EXPECT_EQ(frames->getPressed()->getShaderProgram(), standard);
}

TEST_F(SpriteFrameComponentTest, AButtonWithoutSizeTakesThePicturesAndOneWithASizeCentresIt) {
  MenuButton* sized = button();
  // The size is taken from the picture because the button had none when the component was added.
  attach(sized, SpriteFrameComponent::createWithFrameNames(sized, 0, "normal", nullptr, nullptr, 1));
  EXPECT_EQ(sized->getContentSize().width, 60);
  EXPECT_EQ(sized->getContentSize().height, 30);

  MenuButton* big = button();
  big->setContentSize(gx::GxSize(100, 50));
  // A button that already has a size keeps it, and the picture goes to its middle: (50, 25) in 100
  // × 50. With 3 as the last argument the pressed picture is mirrored on both axes.
  SpriteFrameComponent* frames = attach(big, SpriteFrameComponent::createWithFrameNames(big, 0, "normal", "pressed", nullptr, 3));
  EXPECT_EQ(big->getContentSize().width, 100);
  EXPECT_FLOAT_EQ(frames->getNormal()->getPositionX(), 50);
  EXPECT_FLOAT_EQ(frames->getNormal()->getPositionY(), 25);
  EXPECT_FLOAT_EQ(frames->getPressed()->getScaleX(), -1);
  EXPECT_FLOAT_EQ(frames->getPressed()->getScaleY(), -1);
  // The normal picture is required: without its name create returns null, even when a pressed one
  // is given.
  EXPECT_EQ(SpriteFrameComponent::createWithFrameNames(big, 0, nullptr, "pressed", nullptr), nullptr);
}

TEST_F(SpriteFrameComponentTest, FrameSequencesStopAtTheFirstGapAndTakeEitherNumbering) {
  // There is no "hero.2", so the search ends after 0 and 1 and never reaches 3, which gives two
  // frames.
  vorrak::test::registerFrame("hero.0", gx::GxSize(10, 10));
  vorrak::test::registerFrame("hero.1", gx::GxSize(10, 10));
  vorrak::test::registerFrame("hero.3", gx::GxSize(10, 10));
  std::vector<gx::GxSpriteFrame*> frames;
  vorrak::getAnimationFrames("hero", frames);
  EXPECT_EQ(frames.size(), 2u);

  vorrak::test::registerFrameSequence("spark", 12, gx::GxSize(10, 10), true);
  // Emptied so that the size below counts this sequence alone, even if the lookup only appends to
  // the vector.
  frames.clear();
  vorrak::getAnimationFrames("spark", frames);
  EXPECT_EQ(frames.size(), 12u);
  // The second argument is the time per frame: 12 frames × 0.1 s = 1.2 s. A name without any
  // frames gives null instead of an empty animation.
  gx::GxAnimation* animation = vorrak::createAnimationFromFrameName("spark", 0.1f);
  ASSERT_NE(animation, nullptr);
  EXPECT_FLOAT_EQ(animation->getDuration(), 1.2f);
  EXPECT_TRUE(animation->getRestoreOriginalFrame());
  EXPECT_EQ(vorrak::createAnimationFromFrameName("nothing", 0.1f), nullptr);
}

}  // namespace
