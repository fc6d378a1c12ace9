/*
 * Checks where the HUD puts its corner widgets in each state, and how it picks units by selector
 * or by cycling. Positions are compared with the corner of the HUD and with a point one widget
 * size beyond it. A change made with setHudState(..., true) can be read at once, while an animated
 * one or a pushed state needs stepFor() first.
 */
#include <gtest/gtest.h>

#include "HudLayerTestSupport.h"
#include "hud/MoneyBox.h"
#include "hud/SkipReplayButton.h"
#include "hud/SubtitleNode.h"
#include "hud/UnitBar.h"
#include "ui/EndTurnButton.h"
#include "ui/MenuButton.h"

namespace vorrak::test {
namespace {

// What a state should show: the four corner widgets as one group, and the skip button on its own.
struct Placement {
  bool widgetsShown;
  bool skipShown;
};

class HudLayerVisibilityTest : public HudLayerTest {
 protected:
  gx::GxPoint shownEndTurn() const { return {hud->getContentSize().width, hud->getContentSize().height}; }
  // One button size past the corner on both axes: a 60 by 40 button on a 480 by 320 HUD would hide
  // at (540, 360).
  gx::GxPoint hiddenEndTurn() const {
    const gx::GxSize size = hud->getEndTurnButton()->getContentSize();
    return {hud->getContentSize().width + size.width, hud->getContentSize().height + size.height};
  }
  /// Where the corner widgets and the skip button stand.
  Placement placement() const {
    const gx::GxSize w = hud->getContentSize();
    const bool endTurn = hud->getEndTurnButton()->getPosition().equals(shownEndTurn());
    // The other three widgets must agree with the end turn button, which lets one flag stand for
    // all four. The skip button is compared with the same corner, because it takes the end turn
    // button's place during a replay.
    EXPECT_EQ(hud->getPauseButton()->getPosition().equals({0, w.height}), endTurn);
    EXPECT_EQ(hud->getUnitBar()->getPosition().equals({0, 0}), endTurn);
    EXPECT_EQ(hud->getMoneyBox()->isVisible(), endTurn);
    return {endTurn, hud->getSkipReplayButton()->getPosition().equals(shownEndTurn())};
  }
};

// State 1 shows the widgets, 2 only the skip button, and 0, 3 and 4 neither. State 1 comes last in
// the table, so that it has to bring the widgets back from a hidden state.
TEST_F(HudLayerVisibilityTest, EachStatePlacesTheCornerWidgets) {
  makeHud();
  EXPECT_EQ(hud->getHudState(), 1);
  ASSERT_GT(hud->getEndTurnButton()->getContentSize().width, 0);
  const struct {
    int state;
    Placement expected;
  } cases[] = {{0, {false, false}}, {2, {false, true}}, {3, {false, false}}, {4, {false, false}}, {1, {true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    hud->setHudState(c.state, true);
    const Placement placed = placement();
    EXPECT_EQ(placed.widgetsShown, c.expected.widgetsShown);
    EXPECT_EQ(placed.skipShown, c.expected.skipShown);
    // State 2 counts as hidden although the skip button and the subtitles are there.
    EXPECT_EQ(hud->isHudHidden(), !c.expected.widgetsShown);
    EXPECT_EQ(hud->getSubtitleNode()->isVisible(), c.expected.widgetsShown || c.expected.skipShown);
  }
  const gx::GxSize w = hud->getContentSize();
  hud->setHudState(0, true);
  const gx::GxSize pause = hud->getPauseButton()->getContentSize();
  EXPECT_TRUE(hud->getEndTurnButton()->getPosition().equals(hiddenEndTurn()));
  EXPECT_TRUE(hud->getPauseButton()->getPosition().equals({-pause.width, w.height + pause.height}));
  EXPECT_TRUE(hud->getUnitBar()->getPosition().equals({0, -hud->getUnitBar()->getContentSize().height}));
  EXPECT_FALSE(hud->getPauseButton()->getButton()->isClickable());
}

TEST_F(HudLayerVisibilityTest, APushedStateSlidesTheWidgetsOutAndItsPopBringsThemBackBeforeTheDeferredWork) {
  makeHud();
  int deferredRuns = 0;
  util::UiState* popup = util::UiState::create();
  hud->pushState(popup);
  // At 0.1 s the button is between its two places; at 0.25 s in total the slide is over.
  stepFor(0.1);
  const gx::GxPoint halfway = hud->getEndTurnButton()->getPosition();
  EXPECT_FALSE(halfway.equals(shownEndTurn()));
  EXPECT_FALSE(halfway.equals(hiddenEndTurn()));
  stepFor(0.15);
  EXPECT_TRUE(hud->getEndTurnButton()->getPosition().equals(hiddenEndTurn()));
  EXPECT_FALSE(hud->getMoneyBox()->isVisible());

  // Registered while the widgets are out, so it has to wait for the slide back to end and not
  // merely for the pop.
  hud->deferUntilShown([&deferredRuns] { ++deferredRuns; });
  hud->popState(popup);
  stepFor(0.1);
  EXPECT_EQ(deferredRuns, 0);
  stepFor(0.15);
  EXPECT_TRUE(hud->getEndTurnButton()->getPosition().equals(shownEndTurn()));
  EXPECT_EQ(deferredRuns, 1);
  // Hiding and showing once more would run the work again if it were still queued.
  hud->setHudState(0, true);
  hud->setHudState(1, true);
  EXPECT_EQ(deferredRuns, 1);  // run once, then forgotten
}

TEST_F(HudLayerVisibilityTest, RuleFlagNineKeepsTheMoneyBoxAwayAndSixKeepsTheSkipButtonStill) {
  // Both flags are set before the HUD is made, so it is built under them.
  flags.setFlag(9, true);
  flags.setFlag(6, true);
  makeHud();
  EXPECT_FALSE(hud->getMoneyBox()->isVisible());
  const gx::GxPoint skipAt = hud->getSkipReplayButton()->getPosition();
  // State 2 would normally move the skip button to the corner; flag 6 leaves it where it was even
  // after the slide has had its time.
  hud->setHudState(2, false);
  stepFor(0.3);
  EXPECT_TRUE(hud->getSkipReplayButton()->getPosition().equals(skipAt));
  hud->setHudState(1, false);
  stepFor(0.3);
  EXPECT_FALSE(hud->getMoneyBox()->isVisible());
  EXPECT_TRUE(hud->getEndTurnButton()->getPosition().equals(shownEndTurn()));
}

TEST_F(HudLayerVisibilityTest, RuleFlagOneDisablesEndTurnUntilAUnitHasActed) {
  flags.setFlag(1, true);
  makeHud();
  EXPECT_FALSE(hud->isEndTurnEnabled());
  EXPECT_TRUE(hud->getEndTurnButton()->isSuppressed());
  // One unit with this resource at 0 is enough; the first knight's is untouched.
  second->setResource(1, 0, nullptr);
  hud->updateEndTurnButton();
  EXPECT_TRUE(hud->isEndTurnEnabled());
  EXPECT_FALSE(hud->getEndTurnButton()->isSuppressed());
}

// Presses the key in states 1, 2 and 0. The first two each send their own message; all three
// together ask the scene only once about continuing.
TEST_F(HudLayerVisibilityTest, TheBackKeyWithoutStateDependsOnTheState) {
  makeHud();
  record({kMsgBattleBackKey, kMsgSkipReplay});
  hud->onBackKeyWithoutState();
  hud->setHudState(2, true);
  hud->onBackKeyWithoutState();
  hud->setHudState(0, true);
  hud->onBackKeyWithoutState();
  EXPECT_EQ(heard(), (std::vector<int>{kMsgBattleBackKey, kMsgSkipReplay}));
  EXPECT_EQ(stub.continueAsks, 1);
}

TEST_F(HudLayerVisibilityTest, UnitSelectorsResolveByBracesPartyIndexOrDefinitionName) {
  makeHud();
  Unit* third = makeKnight(human);
  // Gives the first knight a name of its own for the selector without braces.
  first->setName("knight_a");
  const struct {
    const char* text;
    Unit* expected;
  } cases[] = {{"{current_unit}", first}, {"{base_unit}", first}, {"{party1}", second},  {"{party2}", third},
               {"{party12}", nullptr},   {"{partyX}", nullptr},   {"{party}", nullptr},   {"{someone}", nullptr},
               {"{}", nullptr},          {"knight_a", first},     {"nobody", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hud->resolveUnitSelector(c.text), c.expected);
  }
  hud->setCurrentUnit(second);
  EXPECT_EQ(hud->resolveUnitSelector("{current_unit}"), second);
  second->setChangedFaction(true);
  EXPECT_EQ(hud->getBaseUnit(), first);
}

// With the list first, second, third, a step is subtracted from the index and wraps round: from
// first (0) a step of 2 gives -2, which wraps to 1, the second knight. From third (2) a step of -1
// gives 3, which wraps to 0.
TEST_F(HudLayerVisibilityTest, APositiveCycleStepMovesTowardsTheFrontOfTheList) {
  makeHud();
  Unit* third = makeKnight(human);
  EXPECT_EQ(hud->cycleUnit(1), first);  // no current unit
  hud->setCurrentUnit(second);
  EXPECT_EQ(hud->cycleUnit(1), first);
  EXPECT_EQ(hud->cycleUnit(-1), third);
  hud->setCurrentUnit(first);
  EXPECT_EQ(hud->cycleUnit(1), third);
  EXPECT_EQ(hud->cycleUnit(2), second);
  hud->setCurrentUnit(third);
  EXPECT_EQ(hud->cycleUnit(-1), first);
}

TEST_F(HudLayerVisibilityTest, ElementNamesOfTheQuestFilesMapToHudElements) {
  const auto& names = HudLayer::hudElementNames();
  EXPECT_EQ(names.size(), 17u);
  // at() throws for a missing name, so a lost entry fails the test instead of being added.
  EXPECT_EQ(names.at("POTION_HEALTH"), kHudPotionHealth);
  EXPECT_EQ(names.at("ABILITY_SLOT_3"), kHudAbilitySlot3);
  EXPECT_EQ(names.at("GOLD_DROP"), kHudGoldDrop);
}

}  // namespace
}  // namespace vorrak::test
