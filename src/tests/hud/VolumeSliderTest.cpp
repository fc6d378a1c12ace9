/*
 * Drives the sliders with touches and controller keys at known positions and checks value, knob,
 * fill and delegate calls. The fixture registers track and knob frames of fixed size, so each
 * touch position converts to a value by hand. The listener writes the delegate calls into the
 * shared log, which shows both how often the slider reports and in which order. Sliders have to go
 * through place() to receive touches and report to the listener.
 */
#include "hud/VolumeSlider.h"

#include <gtest/gtest.h>

#include <string>

#include "GxDirector.h"
#include "gxextensions/GxProgressSprite.h"
#include "input/GxKeypadDispatcher.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::StepSlider;
using vorrak::VolumeSlider;
using vorrak::test::Log;

// Turns delegate calls into log entries; a value appears with the six decimals of std::to_string,
// as in "changed 0.500000".
class SliderListener : public vorrak::VolumeSliderDelegate {
 public:
  explicit SliderListener(Log* log) : m_log(log) {}
  void onVolumeChanged(VolumeSlider* slider) override { m_log->push_back("changed " + std::to_string(slider->getValue())); }
  void onVolumeChangeEnded(VolumeSlider*) override { m_log->push_back("ended"); }

 private:
  Log* m_log;
};

// A track of 200 × 20 and a knob 20 wide: the knob's centre travels from 10 to 190 (value
// (x − 10) / 180). The slider is 200 × 34, centred at (240, 100): its left edge is at x 140.
class VolumeSliderTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The frames must exist before a slider is created, since the sliders find their sprites by
    // these names.
    vorrak::test::registerFrame(VolumeSlider::kFilledTrack, gx::GxSize(200, 20));
    vorrak::test::registerFrame("plain_track", gx::GxSize(200, 20));
    vorrak::test::registerFrame("ingame_menu_scrollbar_frame", gx::GxSize(200, 20));
    vorrak::test::registerFrame("ingame_menu_scrollbar_red", gx::GxSize(196, 16));
    vorrak::test::registerFrame("icon", gx::GxSize(20, 20));
  }
  // A template so that a StepSlider comes back under its own type and can be created and placed in
  // one expression.
  template <typename Slider>
  Slider* place(Slider* slider) {
    slider->setPosition(gx::GxPoint(240, 100));
    slider->setDelegate(&listener);
    scene->addChild(slider);
    return slider;
  }
  // A touch at the knob position x of the track.
  static float at(float x) { return 140 + x; }
  void key(int code, bool pressed) { director->getKeypadDispatcher()->dispatchControllerKey(code, pressed); }

  SliderListener listener{&log};
};

TEST_F(VolumeSliderTest, TheKnobAndTheRedFillShowTheValue) {
  VolumeSlider* slider = place(VolumeSlider::create("icon", VolumeSlider::kFilledTrack, 0.25f));
  EXPECT_FLOAT_EQ(slider->getContentSize().height, 34);
  // 10 + 180 × 0.25 = 55.
  EXPECT_FLOAT_EQ(slider->getKnob()->getPositionX(), 55);
  EXPECT_FLOAT_EQ(slider->getKnob()->getPositionY(), 8);
  ASSERT_NE(slider->getFill(), nullptr);
  EXPECT_TRUE(slider->getFill()->isVisible());
  EXPECT_FLOAT_EQ(slider->getFill()->getProgress(), 0.25f);
  EXPECT_EQ(slider->getFill()->getMode(), vorrak::GxProgressSprite::kLeftToRight);

  VolumeSlider* plain = VolumeSlider::create("icon", "plain_track", 1);
  EXPECT_FALSE(plain->getFill()->isVisible()) << "only the volume track shows the fill";
  EXPECT_FLOAT_EQ(plain->getValue(), 1);
}

// Values outside the range are clamped while the finger is over the slider; beyond its edges moves
// are ignored. Only moves that set the value are reported, and the end comes once.
TEST_F(VolumeSliderTest, ADragSetsTheValueClampsAtTheEndsAndStopsOutsideTheSlider) {
  VolumeSlider* slider = place(VolumeSlider::create("icon", VolumeSlider::kFilledTrack, 0.5f));
  // (1 − 10) / 180 is below 0 and is clamped to 0.
  touchDown(at(1), 100);
  EXPECT_FLOAT_EQ(slider->getValue(), 0) << "the far left is 0 at once";
  touchMove(at(100), 130);  // its height does not matter
  EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
  // (199 − 10) / 180 = 1.05, clamped to 1. The touch is still within the slider's width of 200.
  touchMove(at(199), 100);
  EXPECT_FLOAT_EQ(slider->getValue(), 1);
  touchMove(at(250), 100);  // beyond the slider: the knob stays
  touchMove(at(-20), 100);
  EXPECT_FLOAT_EQ(slider->getValue(), 1);
  // Released far outside, yet the touch still belongs to the slider and has to be ended.
  touchUp(at(-20), 100);
  EXPECT_EQ(log, (Log{"changed 0.000000", "changed 0.500000", "changed 1.000000", "ended"}));

  log.clear();
  touchDown(at(100), 100);
  touchCancel(at(100), 100);
  EXPECT_EQ(log, (Log{"changed 0.500000", "ended"})) << "once per touch, also when cancelled";

  log.clear();
  slider->setClickable(false);
  touchDown(at(50), 100);
  touchUp(at(50), 100);
  EXPECT_TRUE(log.empty());
}

TEST_F(VolumeSliderTest, AStepSliderSnapsToItsSteps) {
  // A single step leaves no range to slide over, so creation fails.
  EXPECT_EQ(StepSlider::create(1, "icon", "plain_track", 0), nullptr);
  StepSlider* details = place(StepSlider::create(3, "icon", VolumeSlider::kFilledTrack, 0));
  struct Case {
    float fraction;
    float value;
    int level;  // the details level: value × 2
  };
  // Three steps allow 0, 0.5 and 1. Touches at 1/3 and 0.6 of the way both land on 0.5, the one at
  // 0.8 on 1.
  for (const Case& c : {Case{0, 0, 0}, Case{1.0f / 3, 0.5f, 1}, Case{0.6f, 0.5f, 1}, Case{0.8f, 1, 2}}) {
    SCOPED_TRACE(c.fraction);
    touchDown(at(10 + 180 * c.fraction), 100);
    touchUp(at(10 + 180 * c.fraction), 100);
    EXPECT_FLOAT_EQ(details->getValue(), c.value);
    EXPECT_EQ(static_cast<int>(details->getValue() * 2), c.level);
    // The knob jumps to the step too and doesn't stay under the finger: for 0.5 it stands at 100.
    EXPECT_FLOAT_EQ(details->getKnob()->getPositionX(), 10 + 180 * c.value);
  }
}

// A held key moves the value once at once, pauses, and then moves it steadily by 0.5 a second.
TEST_F(VolumeSliderTest, AFocusedSliderFollowsAHeldKeyAfterAPause) {
  VolumeSlider* slider = place(VolumeSlider::create("icon", VolumeSlider::kFilledTrack, 0.5f));
  key(6, true);
  // Key and stick are both held, so one wait covers both inputs.
  director->getKeypadDispatcher()->getInputStates()->axis1.x = 1;
  stepFor(0.5);
  EXPECT_FLOAT_EQ(slider->getValue(), 0.5f) << "without the focus keys and the stick do nothing";
  key(6, false);
  director->getKeypadDispatcher()->getInputStates()->axis1.x = 0;

  slider->setSelected(true);
  key(6, true);
  step();
  const float once = slider->getValue();
  // One frame of 1/60 s at 0.5 a second adds about 0.0083.
  EXPECT_NEAR(once, 0.5f + 0.5f / 60, 1e-4);
  stepFor(0.25);
  EXPECT_FLOAT_EQ(slider->getValue(), once);
  // Carries the hold past the end of the pause, which therefore lies between 0.25 s and 0.35 s.
  // Measuring starts afresh from here, so its exact length doesn't matter.
  stepFor(0.1);
  const float moving = slider->getValue();
  stepFor(0.4);
  // 0.4 s at 0.5 a second is 0.2.
  EXPECT_NEAR(slider->getValue() - moving, 0.2f, 1e-3);
  key(6, false);
  EXPECT_EQ(log.back(), "changed " + std::to_string(slider->getValue()));
}

}  // namespace
