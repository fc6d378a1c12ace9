/*
 * Tests the framed popup: its sound and messages, the single answer it gives, how it closes, and
 * how the frame shrinks or scrolls. Popups are shown through the NotificationManager, which finds
 * the topmost one, hands it the back key and stays its parent until the closing animation is over.
 * The message log shows the order: 110 and 14 on showing, 15 on the answer, 111 once the popup
 * leaves. Button callbacks go to an Answers object that each test owns.
 */
#include "ui/Popup.h"

#include <gtest/gtest.h>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "hud/BattleScreenServices.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/ButtonFactories.h"

namespace vorrak::test {
namespace {

// Target of the popup's callbacks. It counts the calls, so a second answer shows up as 2, where a
// flag would hide it.
class Answers : public gx::GxObject {
 public:
  void confirm() { ++confirmed; }
  void cancel() { ++cancelled; }
  int confirmed = 0;
  int cancelled = 0;
};

class FramePopupTest : public PopupTest {
 protected:
  void TearDown() override {
    // The manager and the popups in it go before the object their buttons call.
    NotificationManager::purgeInstance();
    answers->release();
    PopupTest::TearDown();
  }

  Popup* open(const std::string& text) {
    Popup* popup = Popup::create(text, answers, GX_CALLFUNC_SELECTOR(Answers::confirm),
                                 GX_CALLFUNC_SELECTOR(Answers::cancel), 12);
    Popup::show(popup);
    // Longer than the scale-in, which the first test finds complete after 0.32 seconds; before
    // that the frame is not at full size.
    stepFor(0.35);
    return popup;
  }

  // Finds a button by its exact x among the frame's children: confirm stands at 0 and cancel at
  // the frame's width. Children of other types are passed over, and null means that no button
  // stands there.
  static MenuButton* buttonAt(Popup* popup, float x) {
    for (unsigned int i = 0; i < popup->getFrameNode()->getChildrenCount(); ++i) {
      auto* button =
          dynamic_cast<MenuButton*>(static_cast<gx::GxNode*>(popup->getFrameNode()->getChildren()->objectAtIndex(i)));
      if (button && button->getPositionX() == x) return button;
    }
    return nullptr;
  }

  Answers* answers = new Answers();
};

TEST_F(FramePopupTest, ShowingPlaysTheBigButtonSoundAndAnnouncesOneTenThenFourteen) {
  zqutil::SoundEngine::getInstance()->setVolume(1, 0.01f);
  // Listens before the popup is shown, since both messages arrive during show() without a frame
  // being run. The two closing messages are included so that a stray one would appear in the log.
  listen({kMsgPopupPausesMap, kMsgPopupShown, kMsgPopupClosing, kMsgPopupResumesMap});
  Popup* popup = Popup::create("Victory", answers, GX_CALLFUNC_SELECTOR(Answers::confirm),
                               GX_CALLFUNC_SELECTOR(Answers::cancel), 12);
  Popup::show(popup);
  bool playing = false;
  for (zqutil::AudioPlayer* player : zqutil::SoundEngine::getInstance()->getPlayingPlayers())
    playing |= player->getSoundName() == "menu/sfx_button_big";
  EXPECT_TRUE(playing);
  EXPECT_EQ(log, (Log{"ui:110", "ui:14"}));
  EXPECT_EQ(NotificationManager::getInstance()->findTopPopup(), popup);
  EXPECT_EQ(popup->getTag(), 102);
  EXPECT_FLOAT_EQ(popup->getFrameNode()->getScale(), 0);
  stepFor(0.32);
  EXPECT_FLOAT_EQ(popup->getFrameNode()->getScale(), 1);
}

// The two-player result as the battle's services show it: the open popup is closed as its back
// key would, and the result takes its place, announced like any popup.
TEST_F(FramePopupTest, TheBattlesResultPopupReplacesTheOpenOneAndAnnouncesItself) {
  Popup* earlier = open("Question");
  // The closed popup loses its parent's reference, so this one keeps it readable for the check
  // further down.
  earlier->retain();
  listen({kMsgPopupPausesMap, kMsgPopupShown});
  BattleScreenServices services;
  // Must come before the result is shown; the other way round the result would be the top popup
  // and be closed itself.
  services.closeTopPopup();
  services.showResultPopup(answers, "\n\n", 12);
  EXPECT_EQ(answers->cancelled, 1) << "closed as by its back key";
  auto* result = dynamic_cast<Popup*>(NotificationManager::getInstance()->findTopPopup());
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result, earlier);
  // The log listens for the two showing messages alone, so the closing of the earlier popup leaves
  // no entry in it.
  EXPECT_EQ(log, (Log{"ui:110", "ui:14"}));
  stepFor(1);
  EXPECT_EQ(earlier->getParent(), nullptr);
  EXPECT_EQ(NotificationManager::getInstance()->findTopPopup(), result) << "the result stays";
  // Its buttons answer nothing.
  result->onBackKey();
  stepFor(1);
  EXPECT_EQ(answers->confirmed, 0);
  // The one cancel still comes from the earlier popup; the back key on the result added nothing.
  EXPECT_EQ(answers->cancelled, 1);
  earlier->release();
}

TEST_F(FramePopupTest, AButtonAnswersOnceThenTheFrameScalesAwayAndThePopupLeaves) {
  Popup* popup = open("Victory");
  listen({kMsgPopupClosing, kMsgPopupResumesMap});
  MenuButton* cancel = buttonAt(popup, static_cast<float>(popup->getFrameWidth()));
  MenuButton* confirm = buttonAt(popup, 0);
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(cancel->getTouchPriority(), -501);
  popup->retain();
  press(cancel);
  EXPECT_EQ(answers->cancelled, 1);
  // The lock is set by the answer itself and not by the end of the animation, so the popup cannot
  // be answered again while it shrinks.
  EXPECT_FALSE(cancel->isClickable());
  EXPECT_EQ(log, (Log{"ui:15"}));
  // The other button and the back key cannot answer a second time.
  press(confirm);
  NotificationManager::getInstance()->handleBackKey();
  EXPECT_EQ(answers->confirmed, 0);
  EXPECT_EQ(answers->cancelled, 1);
  // The popup is still attached at 0.25 seconds and gone at 0.35, and 111 is sent no sooner than
  // that, so a listener does not resume the map with the popup still in place.
  stepFor(0.25);
  EXPECT_EQ(popup->getParent(), NotificationManager::getInstance());
  stepFor(0.1);
  EXPECT_FLOAT_EQ(popup->getFrameNode()->getScale(), 0);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_EQ(log, (Log{"ui:15", "ui:111"}));
  popup->release();
}

TEST_F(FramePopupTest, TheBackKeyActsAsCancel) {
  open("Victory");
  // True tells the caller that a popup has used up the key.
  EXPECT_TRUE(NotificationManager::getInstance()->handleBackKey());
  EXPECT_EQ(answers->cancelled, 1);
  EXPECT_EQ(answers->confirmed, 0);
}

TEST_F(FramePopupTest, ANarrowWindowShrinksTheTopAndBottomPieces) {
  // Wider than the window allows beside the two buttons.
  const float button = createImageButton("hud_button_cancel_out", nullptr, nullptr, nullptr, nullptr)->getContentSize().width;
  // The piece has to be registered before the popup is created, because the frame is measured from
  // it.
  registerFrame("PopupSmall_01", gx::GxSize(480 - button * 2, 44));
  Popup* popup = Popup::create("Victory", answers, nullptr, nullptr, 12);
  // With buttons 40 wide, for example, the piece would be 400 wide while 480 − 100 = 380 are
  // allowed, so the scale is 0.95 and the frame 380 wide.
  const float scale = (480 - button * 2.5f) / (480 - button * 2);
  EXPECT_FLOAT_EQ(popup->getPieceScale(), scale);
  EXPECT_FLOAT_EQ(popup->getTopPiece()->getScale(), scale);
  EXPECT_EQ(popup->getFrameWidth(), static_cast<int>((480 - button * 2) * scale));
}

TEST_F(FramePopupTest, AFrameOfShortTextHasNoScrollBarAndATallOneScrollsItsHandle) {
  // Text that fits has no handle at all, so getScrollHandle() can be null.
  Popup* shortText = Popup::create("Victory", answers, nullptr, nullptr, 12);
  EXPECT_EQ(shortText->getScrollHandle(), nullptr);
  // The frame grows no further than the window: the rest scrolls.
  std::string tall;
  for (int i = 0; i < 60; ++i) tall += "line\n";
  Popup* popup = open(tall);
  // Sixty lines would be taller than the window, whose height of 320 caps the frame.
  EXPECT_LE(popup->getFrameHeight(), 320);
  ASSERT_NE(popup->getScrollHandle(), nullptr);
  EXPECT_EQ(popup->getScrollHandle()->getPositionY(), popup->getScrollTop());
  EXPECT_GT(popup->getScrollTop(), popup->getScrollBottom());
  // Dragging the text up moves the handle down, never below the bottom of its track.
  const gx::GxPoint centre(240, 160);
  touchDown(centre.x, centre.y);
  // Twenty moves of 10 with a frame after each make a steady drag of 200 upwards, rather than one
  // jump.
  for (int i = 1; i <= 20; ++i) {
    touchMove(centre.x, centre.y + i * 10);
    step();
  }
  touchUp(centre.x, centre.y + 200);
  // Scrolling may go on after the finger lifts, so the handle is read once it has had time to
  // settle.
  stepFor(1);
  const float y = popup->getScrollHandle()->getPositionY();
  EXPECT_LT(y, popup->getScrollTop());
  EXPECT_GE(y, popup->getScrollBottom());
}

}  // namespace
}  // namespace vorrak::test
