/*
 * Works the volume sliders, the notification switch and the performance page of the pause popup,
 * and checks what reaches the sound engine, the profile and the save file. Some controls are
 * tapped through the scene; others have their handler called directly, after the test has set the
 * slider's value itself. The volume and switch tests tell two moments apart: a change that is
 * heard or seen at once, and the later event that writes the file, which is the end of a slider
 * drag or the removal of the page.
 */
#include <gtest/gtest.h>

#include "core/UtilCPP11.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxProgressSprite.h"
#include "nodes/GxScene.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/BasicSettingsNode.h"
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"
#include "ui/PauseContent.h"
#include "ui/PausePopup.h"

namespace vorrak::test {
namespace {

class PauseSettingsTest : public PopupTest {
 protected:
  // The base set-up has to run first because it builds the scene and the stack. A failed assertion
  // here makes gtest skip the test body, so no test runs without its sprites.
  void SetUp() override {
    PopupTest::SetUp();
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false));
  }
  // Takes the file's existence as proof of a save. The file stays once written, so this can show
  // only the first save of a test.
  static bool profileSaved() { return DataChunk::fileExists(SaveGames::getFilePath("user.sav")); }
  static PlayerProfile* profile() { return PlayerProfile::getInstance(); }
};

TEST_F(PauseSettingsTest, SlidersStartFromTheSoundEngineAndSaveOnlyWhenTheFingerLifts) {
  zqutil::SoundEngine* sound = zqutil::SoundEngine::getInstance();
  // The engine gets 0.2 and 0.7 while the profile holds 0.9 for both, so a slider's reading tells
  // which of the two it came from. Channel 0 is the music, channel 1 the sound.
  sound->setVolume(0, 0.2f);
  sound->setVolume(1, 0.7f);
  profile()->setMusicVolume(0.9f);
  profile()->setSoundVolume(0.9f);
  BasicSettingsNode* settings = BasicSettingsNode::create(false);
  ASSERT_NE(settings, nullptr);
  scene->addChild(settings);
  EXPECT_FLOAT_EQ(settings->getMusicSlider()->getValue(), 0.2f);
  EXPECT_FLOAT_EQ(settings->getSoundSlider()->getValue(), 0.7f);
  EXPECT_TRUE(settings->getMusicSlider()->isSelected()) << "the music slider takes the controller";
  EXPECT_EQ(settings->getMusicSlider()->getTouchPriority(), -52);

  // A drag in two steps: the value is placed on the slider, then the handler is told about it.
  settings->getMusicSlider()->setValue(0.4f);
  settings->onVolumeChanged(settings->getMusicSlider());
  settings->getSoundSlider()->setValue(0.1f);
  settings->onVolumeChanged(settings->getSoundSlider());
  EXPECT_FLOAT_EQ(sound->getVolume(0), 0.4f);
  EXPECT_FLOAT_EQ(sound->getVolume(1), 0.1f);
  EXPECT_FLOAT_EQ(profile()->getMusicVolume(), 0.9f) << "heard at once, stored later";
  EXPECT_FALSE(profileSaved());

  // Only the sound slider reports its end, yet both volumes are stored: the music goes from 0.9 to
  // 0.4 as well.
  settings->onVolumeChangeEnded(settings->getSoundSlider());
  EXPECT_FLOAT_EQ(profile()->getMusicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(profile()->getSoundVolume(), 0.1f);
  EXPECT_TRUE(profileSaved());
}

TEST_F(PauseSettingsTest, TheNotificationSwitchShowsTheOptionAndFlipsItOnEveryTap) {
  profile()->setNotificationOption(false);
  BasicSettingsNode* settings = BasicSettingsNode::create(true);
  scene->addChild(settings);
  MenuButtonSpriteWithLabelAndToggleIcon* toggle = settings->getNotificationToggle();
  EXPECT_FALSE(toggle->isToggled());
  // From off, three taps give on, off and on again, so both directions of the switch are covered.
  for (bool expected : {true, false, true}) {
    advanceUiClock(1);
    tap(centreOf(toggle).x, centreOf(toggle).y);
    step();
    EXPECT_EQ(profile()->isNotificationOptionOn(), expected);
    EXPECT_EQ(toggle->isToggled(), expected);
  }
}

TEST_F(PauseSettingsTest, TheDetailsSliderIsGreyAndFixedInABattleAndStoresItsStepOutside) {
  gx::GxScene* battle = gx::GxScene::create();
  PausePopup* inBattle = PausePopup::createForBattle(battle, nullptr, false);
  PerformanceContent* page = PerformanceContent::create(gx::GxSize(200, 150), inBattle);
  scene->addChild(page);
  page->enableTouch();
  StepSlider* fixed = page->getDetailsSlider();
  EXPECT_FALSE(fixed->isClickable());
  EXPECT_TRUE(page->getEffectsToggle()->isClickable());
  EXPECT_EQ(fixed->getFill()->getShaderProgram(),
            gx::GxShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
  // The count guards the colour check: if the visitor found no sprite, the lambda would never run
  // and the test would pass without having looked at anything.
  int sprites = 0;
  UtilCPP11::visitNodeWithChildrenByType<gx::GxSprite>(fixed, [&sprites](gx::GxSprite* sprite) {
    ++sprites;
    EXPECT_EQ(sprite->getColor().r, 127);
  });
  EXPECT_GT(sprites, 0);

  // Same size as the page above; only the popup it belongs to differs, so that alone decides
  // whether the slider can be moved.
  PerformanceContent* menuPage =
      PerformanceContent::create(gx::GxSize(200, 150), PausePopup::createForMainMenu(nullptr));
  scene->addChild(menuPage);
  menuPage->enableTouch();
  StepSlider* slider = menuPage->getDetailsSlider();
  EXPECT_TRUE(slider->isClickable());
  // The level is twice the slider's value: 0, 0.5 and 1 give 0, 1 and 2.
  const struct {
    float value;
    int level;
  } steps[] = {{0, 0}, {0.5f, 1}, {1, 2}};
  for (const auto& row : steps) {
    SCOPED_TRACE(row.value);
    slider->setValue(row.value);
    menuPage->onVolumeChanged(slider);
    EXPECT_EQ(profile()->getDetailLevel(), row.level);
  }
}

TEST_F(PauseSettingsTest, TheSwitchesFlipTheirOptionsAndLeavingThePageSavesThem) {
  // One option starts on and two start off, so the flips below go both ways.
  profile()->setEffectsOption(true);
  profile()->setSoundOption(false);
  profile()->setFasterMovement(false);
  PerformanceContent* page = PerformanceContent::create(gx::GxSize(200, 150), PausePopup::createForMainMenu(nullptr));
  scene->addChild(page);
  EXPECT_TRUE(page->getEffectsToggle()->isToggled());
  EXPECT_FALSE(page->getSoundToggle()->isToggled());
  page->onToggleClicked(page->getEffectsToggle());
  page->onToggleClicked(page->getSoundToggle());
  page->onToggleClicked(page->getFasterMovementToggle());
  EXPECT_FALSE(profile()->isEffectsOptionOn());
  EXPECT_TRUE(profile()->isSoundOptionOn());
  EXPECT_TRUE(profile()->isFasterMovement());
  EXPECT_FALSE(page->getEffectsToggle()->isToggled());
  EXPECT_TRUE(page->getFasterMovementToggle()->isToggled());
  const gx::GxSize size = page->getEffectsToggle()->getContentSize();
  EXPECT_EQ(page->getSoundToggle()->getContentSize().width, size.width) << "one size for all three";
  EXPECT_FALSE(profileSaved());
  // The extra reference keeps the page alive after its parent lets go of it, so that getParent()
  // can still be read after the fade. The release() at the end gives it back.
  page->retain();
  page->remove();
  // The save happens within remove() itself, before any frame of the fade has run.
  EXPECT_TRUE(profileSaved());
  stepFor(0.35);
  EXPECT_EQ(page->getParent(), nullptr) << "faded out and gone";
  page->release();
}

}  // namespace
}  // namespace vorrak::test
