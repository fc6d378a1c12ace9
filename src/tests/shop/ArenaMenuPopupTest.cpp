/*
 * Opens the arena popup and follows it through its rules, confirmation and entry fee pages. The
 * popup owns a content node and one current page chosen by a kind number; the rules page also
 * places its start button and paper directly in that content node, so they have to be removed
 * along with the page. Button presses are checked by the pending arena in the player profile and
 * by the messages in the log. Tests write the arena table before they make a popup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ArenaLocationData.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "labels/GxLabelTTF.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ArenaRulesLayer.h"
#include "shop/ConfirmArenaSelectionLayer.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ArenaTestSupport.h"
#include "ui/ConfirmArenaPaymentLayer.h"
#include "ui/MenuButton.h"

namespace vorrak::test {
namespace arena_menu_popup_test {

class ArenaMenuPopupTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    // The messages sent by the two pages are recorded in the log as "ui:" and their number.
    listen({kMsgArenaConfirmed, kMsgArenaRulesAccepted});
  }
  /// The popup of the table's first arena on the test's stack.
  ArenaMenuPopup* open(int kind) {
    ArenaMenuPopup* popup = ArenaMenuPopup::create(kind, ArenaLocationData::getAll().at(0));
    EXPECT_NE(popup, nullptr);
    stack->pushState(popup);
    stepFor(0.4);
    return popup;
  }
  // Gives null when another kind of page, or no page, is shown, so it also serves as a check of
  // the page type.
  static ArenaRulesLayer* rulesOf(ArenaMenuPopup* popup) { return dynamic_cast<ArenaRulesLayer*>(popup->getPage()); }
  // Tells whether a node hangs directly under the content node, which is not the case for nodes
  // inside the page.
  static bool inContent(ArenaMenuPopup* popup, gx::GxNode* node) {
    return node && node->getParent() == popup->getContentNode();
  }
};

TEST_F(ArenaMenuPopupTest, EachKindMakesItsPageAndAnyOtherKindNone) {
  writeArenas({ArenaRow{"arena"}});
  ArenaMenuPopup* popup = open(ArenaMenuPopup::kRulesPage);
  ASSERT_NE(rulesOf(popup), nullptr);
  EXPECT_EQ(popup->getPage()->getZOrder(), 3);

  popup->showPage(ArenaMenuPopup::kConfirmationPage);
  EXPECT_NE(dynamic_cast<ConfirmArenaSelectionLayer*>(popup->getPage()), nullptr);
  popup->showPage(ArenaMenuPopup::kEntryFeePage);
  EXPECT_NE(dynamic_cast<ConfirmArenaPaymentLayer*>(popup->getPage()), nullptr);
  // A kind without a page still replaces the old page and is remembered as the current kind.
  popup->showPage(7);
  EXPECT_EQ(popup->getPage(), nullptr);
  EXPECT_EQ(popup->getPageKind(), 7);
}

TEST_F(ArenaMenuPopupTest, ShowingTheShownKindRebuildsNothing) {
  writeArenas({ArenaRow{"arena"}});
  ArenaMenuPopup* popup = open(ArenaMenuPopup::kRulesPage);
  gx::GxNode* page = popup->getPage();
  MenuButton* start = rulesOf(popup)->getStartButton();
  popup->showPage(ArenaMenuPopup::kRulesPage);
  // The same page and button objects must survive, as callers may hold pointers to them.
  EXPECT_EQ(popup->getPage(), page);
  EXPECT_EQ(rulesOf(popup)->getStartButton(), start);
  EXPECT_TRUE(inContent(popup, start));
}

TEST_F(ArenaMenuPopupTest, TheRulesStandFromTheTopLineDownOverFourTenthsOfTheHeight) {
  // The step is 0.4 divided by the number of lines: 0.4 / 2 = 0.2, 0.4 / 4 = 0.1 and 0.4 / 5 =
  // 0.08. An arena without special rules still shows two lines.
  const struct {
    const char* rules;
    size_t lines;
    float step;  ///< of the content height
  } rows[] = {
      {"", 2, 0.2f},
      {"PotionCountAtStart = 2\nPotionRebuyEnabled = 0\n", 4, 0.1f},
      {"PotionCountAtStart = 2\nPotionRebuyEnabled = 0\nRevivesEnabled = 0\n", 5, 0.08f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rules);
    ArenaRow arena{"arena"};
    arena.rules = row.rules;
    writeArenas({arena});
    // The popup is never put on the stack, so the layout has to be finished when create() returns.
    ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kRulesPage, ArenaLocationData::getAll().at(0));
    ArenaRulesLayer* rules = rulesOf(popup);
    ASSERT_NE(rules, nullptr);
    const gx::GxSize content = popup->getContentNode()->getContentSize();
    // Checked fatally, because the loop below indexes both lists up to this count.
    ASSERT_EQ(rules->getRuleIcons().size(), row.lines);
    ASSERT_EQ(rules->getRuleLabels().size(), row.lines);
    for (size_t i = 0; i < row.lines; ++i) {
      // The first line stands at 0.17 of the height and the others follow downwards. With five
      // lines the last is at 0.17 - 4 * 0.08 = -0.15.
      const float y = (0.17f - static_cast<float>(i) * row.step) * content.height;
      EXPECT_NEAR(rules->getRuleIcons()[i]->getPositionY(), y, 0.01f);
      EXPECT_NEAR(rules->getRuleLabels()[i]->getPositionY(), y, 0.01f);
      // The content's origin is its centre, so the left edge is at minus half the width and the
      // icons stand 35 points inside it.
      EXPECT_NEAR(rules->getRuleIcons()[i]->getPositionX(), -0.5f * content.width + 35, 0.01f);
    }
  }
}

TEST_F(ArenaMenuPopupTest, TheStartButtonStoresTheArenaAndSends247) {
  writeArenas({ArenaRow{"arena"}});
  ArenaMenuPopup* popup = open(ArenaMenuPopup::kRulesPage);
  ArenaRulesLayer* rules = rulesOf(popup);
  MenuButton* start = rules->getStartButton();
  EXPECT_TRUE(inContent(popup, start));
  EXPECT_TRUE(inContent(popup, rules->getPaper()));
  EXPECT_EQ(start->getTouchPriority(), ArenaMenuPopup::kTouchPriority);
  EXPECT_TRUE(start->isEnabledWhileBlocked());
  // Nothing may be pending beforehand, or the check after the press would prove nothing.
  ASSERT_EQ(PlayerProfile::getInstance()->getPendingArenaSelection(), nullptr);

  press(start);
  EXPECT_EQ(PlayerProfile::getInstance()->getPendingArenaSelection(), ArenaLocationData::getAll().at(0));
  EXPECT_EQ(log, (Log{"ui:247"}));
}

TEST_F(ArenaMenuPopupTest, AnotherPageTakesTheRulesPagesButtonAndPaperAlong) {
  writeArenas({ArenaRow{"arena"}});
  // Covers a popup that was never shown as well, so the cleanup cannot depend on the page leaving
  // the stage.
  for (bool onStage : {true, false}) {
    SCOPED_TRACE(onStage ? "on stage" : "not on stage");
    ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kRulesPage, ArenaLocationData::getAll().at(0));
    if (onStage) stack->pushState(popup);
    gx::GxNode* content = popup->getContentNode();
    // Counted with the rules page in place. Removing the page alone would lower it by one and
    // leave a working start button behind.
    const unsigned children = content->getChildrenCount();
    popup->showPage(ArenaMenuPopup::kNoPage);
    EXPECT_EQ(content->getChildrenCount(), children - 3) << "the page, its start button and its paper";
  }
}

TEST_F(ArenaMenuPopupTest, TheConfirmationPageTurnsToTheRulesOrStoresTheArenaAndSends244) {
  writeArenas({ArenaRow{"arena"}});
  ArenaMenuPopup* popup = open(ArenaMenuPopup::kConfirmationPage);
  auto* page = dynamic_cast<ConfirmArenaSelectionLayer*>(popup->getPage());
  ASSERT_NE(page, nullptr);
  // Play stores the arena and sends its message but leaves the page standing, which is why the
  // info button can still be pressed below.
  press(page->getPlayButton());
  EXPECT_EQ(PlayerProfile::getInstance()->getPendingArenaSelection(), ArenaLocationData::getAll().at(0));
  EXPECT_EQ(log, (Log{"ui:244"}));

  // The rules page takes this page's place, so `page` must not be used after the press.
  press(page->getInfoButton());
  EXPECT_EQ(popup->getPageKind(), ArenaMenuPopup::kRulesPage);
  EXPECT_NE(rulesOf(popup), nullptr);
}

TEST_F(ArenaMenuPopupTest, ClosingHidesTheBadgesAndDropsThePageAndANewPopupHasFreshOnes) {
  writeArenas({ArenaRow{"arena"}});
  ArenaMenuPopup* popup = open(ArenaMenuPopup::kRulesPage);
  EXPECT_TRUE(popup->dimsBackground());
  EXPECT_TRUE(popup->closesOnBackgroundTouch());
  gx::GxNode* left = popup->getMirroredBadge();
  gx::GxNode* right = popup->getUnmirroredBadge();
  // The mirrored badge is the same picture flipped by a negative horizontal scale.
  EXPECT_LT(left->getScaleX(), 0);
  EXPECT_GT(right->getScaleX(), 0);
  EXPECT_LT(left->getPositionX(), right->getPositionX());
  EXPECT_TRUE(left->isVisible() && right->isVisible());
  // Closing takes the popup off the stack, which could drop the last reference to it. The extra
  // one keeps the popup and its badges readable until the release() below.
  popup->retain();

  press(popup->getCloseButton());
  EXPECT_TRUE(stack->getStates().empty());
  EXPECT_FALSE(left->isVisible());
  EXPECT_FALSE(right->isVisible());
  EXPECT_EQ(popup->getPage(), nullptr);
  EXPECT_EQ(popup->getPageKind(), ArenaMenuPopup::kNoPage);
  popup->release();

  // The badges were hidden on the old popup alone, so a newly made one must show its own.
  ArenaMenuPopup* again = open(ArenaMenuPopup::kConfirmationPage);
  EXPECT_TRUE(again->getMirroredBadge()->isVisible());
  EXPECT_TRUE(again->getUnmirroredBadge()->isVisible());
  EXPECT_NE(dynamic_cast<ConfirmArenaSelectionLayer*>(again->getPage()), nullptr);
}

TEST_F(ArenaMenuPopupTest, AnArenaWithoutRulesShowsTheHeadingAndStartButtonOnly) {
  writeArenas({ArenaRow{"arena"}});
  // Without an arena there are no rules to list, not even the two lines that an arena with an
  // empty rules text gets.
  ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kRulesPage, nullptr);
  ASSERT_NE(popup, nullptr);
  ArenaRulesLayer* rules = rulesOf(popup);
  ASSERT_NE(rules, nullptr);
  EXPECT_TRUE(rules->getRuleLabels().empty());
  EXPECT_NE(rules->getStartButton(), nullptr);
}

}  // namespace arena_menu_popup_test
}  // namespace vorrak::test
