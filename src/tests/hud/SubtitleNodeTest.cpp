/*
 * Tests the line of text that shows ability hints and queued messages during a battle. Messages go
 * through the global dispatcher or straight into the node's text queue, and a step then lets the
 * queue choose the current entry, from which the node builds or drops its Subtitle. The tests read
 * the result from the subtitle, the list of hints and the queue. The text table is global too, so
 * the fixture restores every key that setText changed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "hud/Subtitle.h"
#include "hud/SubtitleNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak {
namespace {

class SubtitleNodeTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    test::registerFrame("PopupComment", {60, 20});
    node = SubtitleNode::create();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
  }
  void TearDown() override {
    for (const auto& saved : m_savedTexts) {
      // An empty saved text means the key was absent, so it is erased again rather than left
      // behind as an empty entry.
      if (saved.second.empty())
        getTextTable().erase(saved.first);
      else
        getTextTable()[saved.first] = saved.second;
    }
    UiTest::TearDown();
  }
  // Gives `key` a text for this test, or none with an empty one; the table is shared with the
  // tests that load the language files.
  void setText(const std::string& key, const std::string& text) {
    TextTable& table = getTextTable();
    // Only the first change of a key saves its text; a second call would otherwise store the
    // test's own text as the original.
    if (!m_savedTexts.count(key)) {
      const auto found = table.find(key);
      m_savedTexts[key] = found == table.end() ? std::string() : found->second;
    }
    if (text.empty())
      table.erase(key);
    else
      table[key] = text;
  }
  void chooseAbility(int targetingType, int targetRelation) {
    AbilityData ability;
    ability.targetingType = targetingType;
    ability.targetRelation = targetRelation;
    // The message carries the address of a local ability, which is enough because dispatch
    // finishes before this function returns.
    AbilityMessage chosen(kMsgAbilityChosen, &ability, nullptr);
    GameEventDispatcher::getInstance()->dispatch(&chosen);
  }
  // A missing subtitle and an invisible one both read as "-", so a test that must tell them apart
  // asks the node directly.
  std::string shownText() const {
    Subtitle* subtitle = node->getSubtitle();
    return subtitle && subtitle->isVisible() ? subtitle->getLabel()->getString() : "-";
  }

  SubtitleNode* node = nullptr;

 private:
  std::map<std::string, std::string> m_savedTexts;
};

TEST_F(SubtitleNodeTest, AHostileUnitTargetHintShowsAtNinePointsAtAHeightByPlacement) {
  setText("T_GAME_UI_ABILITY_TARGETING_UNIT_HOSTILE", "Pick a foe");
  chooseAbility(1, 1);
  step();
  EXPECT_EQ(shownText(), "Pick a foe");
  Subtitle* subtitle = node->getSubtitle();
  EXPECT_FLOAT_EQ(subtitle->getLabel()->getFontSize(), 9);
  // The screen is 320 high, so the hint starts at 96 and placement 0 moves the existing subtitle
  // down to 64.
  EXPECT_FLOAT_EQ(subtitle->getPositionY(), 0.3f * 320);
  node->setPlacement(0);
  EXPECT_FLOAT_EQ(subtitle->getPositionY(), 0.2f * 320);
  EXPECT_FLOAT_EQ(subtitle->getPositionX(), 240);
  EXPECT_EQ(subtitle->getOpacity(), 0);  // fading in over half a second
  stepFor(0.55);
  EXPECT_EQ(subtitle->getOpacity(), 255);
}

TEST_F(SubtitleNodeTest, TargetingTextsFollowKindAndSide) {
  // The side matters for kinds 1, 2 and 6 but is not part of the key for 0, 3 and 5. An unknown
  // side, as in 1/3, or an unknown kind, as in 8/0, gives an empty key.
  const struct {
    int kind, side;
    const char* key;
  } cases[] = {{0, 1, "T_GAME_UI_ABILITY_TARGETING_SELF"},
               {1, 0, "T_GAME_UI_ABILITY_TARGETING_UNIT_FRIENDLY"},
               {1, 2, "T_GAME_UI_ABILITY_TARGETING_UNIT_ANY"},
               {3, 2, "T_GAME_UI_ABILITY_TARGETING_NOVA"},
               {5, 0, "T_GAME_UI_ABILITY_TARGETING_UNIT_CORPSE"},
               {6, 1, "T_GAME_UI_ABILITY_TARGETING_TILE_HOSTILE"},
               {2, 0, "T_GAME_UI_ABILITY_TARGETING_TILE_FRIENDLY"},
               {1, 3, ""},
               {8, 0, ""}};
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.kind) + "/" + std::to_string(row.side));
    AbilityData ability;
    ability.targetingType = row.kind;
    ability.targetRelation = row.side;
    EXPECT_EQ(SubtitleNode::targetingTextKey(ability), row.key);
  }
}

TEST_F(SubtitleNodeTest, TheConfirmHintIsQueuedOnceAndAQuestMessageSilencesTheLine) {
  setText("T_GAME_UI_ABILITY_TARGETING_CONFIRM", "");  // without a text the hint is its key
  Message confirm(kMsgAbilityTargetChosen);
  GameEventDispatcher::getInstance()->dispatch(&confirm);
  TextQueueEntry* first = node->getHints().front();
  GameEventDispatcher::getInstance()->dispatch(&confirm);
  // Comparing the pointer as well as the count shows that the first entry was kept, not replaced
  // by an equal one.
  ASSERT_EQ(node->getHints().size(), 1u);
  EXPECT_EQ(node->getHints().front(), first);
  step();
  EXPECT_EQ(shownText(), "T_GAME_UI_ABILITY_TARGETING_CONFIRM");

  // The battle's quest message: type 7 under key 5 for 8 s replaces the hint but is not shown.
  node->getTextQueue().addEntry(7, "quest", 0, 5, 8, 0);
  step();
  EXPECT_EQ(node->getSubtitle(), nullptr);
  // The slot stays in the list and is set to null, so the node holds no pointer to the deleted
  // entry.
  EXPECT_EQ(node->getHints().front(), nullptr);  // the queue deleted the replaced hint
  // With the step before it, this stays just inside the 8 s, so the quest text is still current
  // although nothing is shown.
  stepFor(7.9);
  EXPECT_EQ(node->getTextQueue().getCurrent()->text, "quest");
}

TEST_F(SubtitleNodeTest, HiddenTypesAreRejectedWithALogLine) {
  for (int type : {3, 5, 7, 8}) EXPECT_FALSE(node->isTypeShown(type)) << type;
  for (int type : {4, 6, 9, 12}) EXPECT_TRUE(node->isTypeShown(type)) << type;
  TextQueueEntry moveHint(8, "Move a unit", 1, 0, 0);
  TextQueueEntry aimHint(9, "Choose a target", 1, 0, 0);
  // The rejection is visible only as printed output, so both calls run under the capture: the
  // first must leave a line and the second must not.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(node->acceptsEntry(&moveHint));
  EXPECT_TRUE(node->acceptsEntry(&aimHint));
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("Rejected message: Move a unit"), std::string::npos);
  EXPECT_EQ(output.find("Choose a target"), std::string::npos);
}

TEST_F(SubtitleNodeTest, AnAddedTextReplacesAHintForItsSecondThenTheHintLineFadesOut) {
  chooseAbility(0, 0);
  step();
  node->getTextQueue().addText(4, "Well done");
  step();
  EXPECT_EQ(shownText(), "Well done");
  // This has the same key as the text being shown, so it waits for that one's second to end
  // instead of replacing it. Had it started at once, it would be gone after the 1.05 s below.
  node->getTextQueue().addText(4, "Careful", TextQueueEntry::kRed, 1, 0);
  stepFor(1.05);
  EXPECT_EQ(shownText(), "Careful");
  EXPECT_EQ(node->getSubtitle()->getColor().r, 255);
  EXPECT_EQ(node->getSubtitle()->getColor().g, 0);
  stepFor(1.05);
  // The stay-on hint does not come back here, because being replaced removed it from the queue.
  EXPECT_EQ(node->getSubtitle(), nullptr);
}

TEST_F(SubtitleNodeTest, AnEmptySubtitleIsInvisibleAndItsTextDecidesItsVisibility) {
  Subtitle* subtitle = Subtitle::create("", 0, 5, true, true, 9, 0);
  ASSERT_NE(subtitle, nullptr);
  EXPECT_FALSE(subtitle->isVisible());
  EXPECT_FLOAT_EQ(subtitle->getPositionY(), 0);  // an unknown placement: the bottom edge
  subtitle->setText("Now");
  EXPECT_TRUE(subtitle->isVisible());
  subtitle->setOpacity(100);
  EXPECT_EQ(subtitle->getOpacity(), 100);
  // The subtitle passes its opacity on to the label, which is what makes the text itself fade.
  EXPECT_EQ(subtitle->getLabel()->getOpacity(), 100);
}

}  // namespace
}  // namespace vorrak
