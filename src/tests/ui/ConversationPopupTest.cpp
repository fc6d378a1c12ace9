/*
 * Plays conversations through the popup on a HUD and checks how statements are grouped into pages,
 * how taps and the back key move on, and which portrait a speaker gets. A test fills the
 * conversation with say() before open() hands it to a new popup and pushes that on the HUD.
 * Consecutive statements of one speaker on one side share a box and wait as pending texts, while a
 * change of either starts a new box after the old one has slid out. Sounds go to the target given
 * to open(), start and end to the recorded messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../hud/HudLayerTestSupport.h"
#include "labels/GxLabelTTF.h"
#include "quests/Conversation.h"
#include "quests/QuestResultTarget.h"
#include "solvane/gx/StretchBox.h"
#include "ui/ConversationPopup.h"

namespace vorrak::test {
namespace {

/// Records the sounds of the statements shown.
class SoundTarget : public QuestResultTarget {
 public:
  void playSound(const Statement::SoundEntry& entry) override { sounds.push_back(entry.soundName); }
  std::vector<std::string> sounds;
};

class ConversationPopupTest : public HudLayerTest {
 protected:
  void SetUp() override {
    HudLayerTest::SetUp();
    registerFrame("UI_dialougebox_medium", {200, 60}, {220, 80});
    registerFrame("dialouge_frame", {60, 60});
    registerFrame("dialouge_continue", {16, 16});
    registerFrame("instructions_portrait", {50, 50});
    makeHud();
  }
  void say(const char* speaker, const char* text, const char* side, const char* sound = nullptr) {
    Statement statement(speaker, text, side);
    if (sound) statement.setSoundEntry({sound, "", -1, -1});
    talk.addStatement(statement);
  }
  ConversationPopup* open(QuestResultTarget* target = nullptr) {
    ConversationPopup* popup = ConversationPopup::create(&talk, target, hud);
    hud->pushState(popup);
    // No frame has run yet, so the box is still sliding in when the popup is returned.
    return popup;
  }
  static std::string textOf(ConversationPopup* popup) {
    return popup->getCurrentText() ? popup->getCurrentText()->getString() : "";
  }

  Conversation talk{"intro"};
  SoundTarget target;
};

TEST_F(ConversationPopupTest, OneSpeakerOnOneSideFormsOnePageWhoseTextsCrossFade) {
  say("knight_portrait", "first", "left", "hello");
  // The longest text of the page decides the height of the box, so it is already taller than 80
  // while the short first text is shown.
  say("knight_portrait", std::string(400, 'x').c_str(), "left");
  say("knight_portrait", "third", "left", "bye");
  ConversationPopup* popup = open(&target);
  solvane::StretchBox* box = popup->getBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(popup->getPendingTextCount(), 2u);
  EXPECT_EQ(textOf(popup), "first");
  EXPECT_GT(box->getContentSize().height, 80);  // sized for the long text
  stepFor(0.3);
  EXPECT_FLOAT_EQ(box->getPositionY(), 10);

  tap(400, 300);
  EXPECT_EQ(popup->getBox(), box);
  // The next text is current at once but starts invisible, and is fully faded in 0.9 seconds
  // later.
  EXPECT_EQ(popup->getCurrentText()->getOpacity(), 0);
  stepFor(0.9);
  EXPECT_EQ(popup->getCurrentText()->getOpacity(), 255);
  pressBack();
  EXPECT_EQ(textOf(popup), "third");
  // The second statement has no sound, so it leaves no entry between the two.
  EXPECT_EQ(target.sounds, (std::vector<std::string>{"hello", "bye"}));
}

TEST_F(ConversationPopupTest, AlternatingSpeakersGetAPageEachAndTheEndIsAnnounced) {
  // The first change is one of side with the same speaker, the second one of speaker on the same
  // side. Both start a new page, so no text is ever pending.
  say("knight_portrait", "one", "left");
  say("knight_portrait", "two", "right");
  say("instructions_portrait", "three", "right");
  record({kMsgConversationStarts, kMsgConversationEnded});
  ConversationPopup* popup = open();
  EXPECT_TRUE(heard().empty());  // 210 is posted
  deliverPosted();
  EXPECT_EQ(heard(), std::vector<int>{kMsgConversationStarts});
  for (const char* text : {"one", "two", "three"}) {
    SCOPED_TRACE(text);
    ASSERT_NE(popup->getBox(), nullptr);
    EXPECT_EQ(popup->getPendingTextCount(), 0u);
    EXPECT_EQ(textOf(popup), text);
    stepFor(0.3);
    tap(400, 300);
    EXPECT_EQ(popup->getBox(), nullptr);  // sliding out
    stepFor(0.3);
  }
  EXPECT_EQ(heard(), std::vector<int>{kMsgConversationEnded});
  EXPECT_TRUE(hud->getStates().empty());
}

TEST_F(ConversationPopupTest, ATapWhileTheBoxSlidesInIsIgnoredButTheBackKeyIsNot) {
  say("knight_portrait", "one", "left");
  say("knight_portrait", "two", "left");
  ConversationPopup* popup = open();
  // The tap comes in the same frame as open() and is dropped, while the back key moves on without
  // waiting for the slide.
  tap(400, 300);
  EXPECT_EQ(textOf(popup), "one");
  pressBack();
  EXPECT_EQ(textOf(popup), "two");
}

TEST_F(ConversationPopupTest, SpeakersInBracesResolveToUnitPortraits) {
  ConversationPopup* withHud = ConversationPopup::create(&talk, nullptr, hud);
  ConversationPopup* onWorldMap = ConversationPopup::create(&talk, nullptr, nullptr);
  const std::string knight = first->getPortraitName();
  // Party numbers count from 0, so {party1} is the second member. A number outside the party, or a
  // popup without a HUD, gives the instructions portrait. A name without braces, or a lone opening
  // brace, is passed through unchanged.
  const struct {
    ConversationPopup* popup;
    const char* speaker;
    std::string portrait;
  } cases[] = {{withHud, "{party1}", second->getPortraitName()},
               {withHud, "{current_unit}", knight},  // the first of the party stands in
               {withHud, "{party9}", "instructions_portrait"},
               {onWorldMap, "{party1}", "instructions_portrait"},
               {withHud, "elite_angel_portrait", "elite_angel_portrait"},
               {withHud, "{", "{"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speaker);
    EXPECT_EQ(c.popup->portraitOf(Statement(c.speaker, "", "left")), c.portrait);
  }
}

}  // namespace
}  // namespace vorrak::test
