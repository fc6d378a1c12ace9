/*
 * Tests the round HUD corner buttons from two sides. The first fixture puts them in a scene and
 * sends real taps, so placement, the wait between presses and disabling are seen as a player would
 * meet them. The second builds the end-turn button outside any scene and drives it by messages on
 * the bus and direct click calls, with a real player and unit behind it. Both read the outcome
 * from button state and from a log of message types, and both register sprite frames before
 * creating a button.
 */
#include <gtest/gtest.h>

#include "abilities/AbilityMessages.h"
#include "battle/GameMessages.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "hud/TooltipNode.h"
#include "nodes/GxScene.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "ui/EndTurnButton.h"
#include "ui/KTZButton.h"

namespace vorrak {
namespace {

// The sizes feed the expected numbers: the holder's 60 × 40 decides where the button sits and how
// large the whole node is. Frames must be registered before a button is created, so both fixtures
// call this in SetUp.
void registerCornerFrames() {
  test::registerFrame(KTZButton::kDefaultHolderFrame, {60, 40});
  for (const char* frame : {"hud_button_nextturn_out", "hud_button_nextturn_in", "hud_ingame_menu_button_out",
                            "hud_ingame_menu_button_in", "corner_out"})
    test::registerFrame(frame, {30, 30});
  test::registerFrame("HUD_ingame_selector_longpress", {20, 20});
  test::registerFrame("HUD_ingame_quest_arrow", {16, 24});
}

class KTZButtonTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    registerCornerFrames();
  }
};

// Each corner is the same picture flipped by negative scale, with the anchor moved to the matching
// corner of the holder. The button sits at 0.33 of the holder's width and 0.33 of its height down
// from the top, plus small nudges: corner 0 gives x = 19.8 − 1 = 18.8 and y = 40 − 13.2 + 0.5 =
// 27.3. Flipping in x drops the −1, so x becomes 19.8; flipping in y adds one more point, so y
// becomes 28.3.
TEST_F(KTZButtonTest, EachCornerMirrorsItsHolderAndButtonAndPlacesTheButtonOnIt) {
  const struct {
    int corner;
    gx::GxPoint anchor;
    float scaleX, scaleY;
    gx::GxPoint buttonAt;
  } corners[] = {
      {0, {0, 0}, 1, 1, {60 * 0.33f - 1, 40 - 40 * 0.33f + 0.5f}},
      {1, {1, 0}, -1, 1, {60 * 0.33f, 40 - 40 * 0.33f + 0.5f}},
      {2, {0, 1}, 1, -1, {60 * 0.33f - 1, 40 - 40 * 0.33f + 1.5f}},
      {3, {1, 1}, -1, -1, {60 * 0.33f, 40 - 40 * 0.33f + 1.5f}},
  };
  for (const auto& row : corners) {
    SCOPED_TRACE("corner " + std::to_string(row.corner));
    auto* button = new KTZButton("corner_out", "", row.corner, nullptr, nullptr, 0, "");
    ASSERT_TRUE(button->init());
    button->autorelease();
    gx::GxSprite* holder = button->getHolder();
    EXPECT_TRUE(holder->getAnchorPoint().equals(row.anchor));
    EXPECT_FLOAT_EQ(holder->getScaleX(), row.scaleX);
    EXPECT_FLOAT_EQ(holder->getScaleY(), row.scaleY);
    // The button is mirrored like its holder, so its own pictures show the right way round.
    EXPECT_FLOAT_EQ(button->getButton()->getScaleX(), row.scaleX);
    EXPECT_FLOAT_EQ(button->getButton()->getScaleY(), row.scaleY);
    EXPECT_FLOAT_EQ(button->getButton()->getPositionX(), row.buttonAt.x);
    EXPECT_FLOAT_EQ(button->getButton()->getPositionY(), row.buttonAt.y);
    // The node takes the holder's unflipped size in every corner; negative scale must not leak
    // into it.
    EXPECT_TRUE(button->getContentSize().equals(gx::GxSize(60, 40)));
  }
}

// The taps fall at about 0, 0.2 and 0.8 seconds. The second comes inside the half second, the
// third after it, yet the log holds one 198 and one 258: once used, the button stays unclickable
// until a human turn starts, and no such message is sent here.
TEST_F(KTZButtonTest, TapsWithinHalfASecondEndTheTurnOnceAndTheButtonThenWaits) {
  listen({198, 258});
  EndTurnButton* button = EndTurnButton::create();
  ASSERT_NE(button, nullptr);
  button->setPosition({300, 200});
  scene->addChild(button);
  step();
  const gx::GxPoint at = centreOf(button->getButton());
  tap(at.x, at.y);
  step(0.2);
  tap(at.x, at.y);
  step(0.6);
  tap(at.x, at.y);
  EXPECT_EQ(log, (test::Log{"ui:198", "ui:258"}));
  EXPECT_FALSE(button->getButton()->isClickable());
}

// Checks that the disabled state stops the press itself and not just the look: the tap on the
// disabled button must log nothing, and the same tap must log 236 after enabling.
TEST_F(KTZButtonTest, ADisabledCornerButtonKeepsItsColoursButRefusesPresses) {
  listen({236});
  PauseMenuButton* button = PauseMenuButton::create();
  button->setPosition({100, 200});
  scene->addChild(button);
  step();
  button->disable();
  EXPECT_EQ(button->getButton()->getButtonState(), MenuButton::Disabled);
  const gx::GxPoint at = centreOf(button->getButton());
  tap(at.x, at.y);
  EXPECT_TRUE(log.empty());
  button->enable();
  // Waits longer than the half second between presses, so the earlier refused tap cannot be what
  // decides the next one.
  step(0.6);
  tap(at.x, at.y);
  EXPECT_EQ(log, (test::Log{"ui:236"}));
}

// Differs from the ordinary test player only in answering true to isAi, which is what the button
// must tell apart when a turn starts.
class ComputerPlayer : public test::TestPlayer {
 public:
  bool isAi() const override { return true; }
};

/// The end-turn button against players with real units, without drawing.
class EndTurnButtonTest : public test::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    registerCornerFrames();
    human = makePlayer("human");
    knight = makeOwnedUnit(0, human);
    human->addUnit(knight);
    button = EndTurnButton::create();
    // The button has no parent here, so this reference is what keeps it alive until TearDown
    // releases it.
    button->retain();
    receiver = std::make_unique<test::RecordingReceiver>(&log, "bus");
    for (int type : {198, 205, 258}) bus->addReceiver(receiver.get(), type, 0);
  }
  // The bus was given a raw pointer to the receiver, so the receiver is taken off the bus before
  // it is destroyed. The button goes before the base class tears down what lies beneath it.
  void TearDown() override {
    bus->removeReceiver(receiver.get());
    receiver.reset();
    human->removeUnit(knight, true);
    GX_SAFE_RELEASE_NULL(button);
    UnitTest::TearDown();
  }
  // Announces that the given player's turn has begun. The message lives on the stack and is valid
  // only while dispatch runs.
  void turnStarts(Player* player) {
    PlayerMessage started(kMsgTurnStartComplete, 0, 0, player);
    bus->dispatch(&started);
  }

  Player* human = nullptr;
  Unit* knight = nullptr;
  EndTurnButton* button = nullptr;
  // Declared before the receiver, which holds a pointer to it, so that the log is destroyed after
  // the receiver.
  test::Log log;
  std::unique_ptr<test::RecordingReceiver> receiver;
};

// Follows one whole turn: normal while the knight can still act, highlighted with a moving ring
// once it cannot, quiet after the press, and clickable again at the next human turn.
TEST_F(EndTurnButtonTest, WhenTheLastUnitHasSpentItsActionsTheButtonLightsUpWithItsRing) {
  turnStarts(human);
  EXPECT_EQ(button->getButton()->getButtonState(), MenuButton::Normal);
  EXPECT_FALSE(button->getHint()->isVisible());

  knight->setResource(1, 0, knight);
  // The resource is already spent at this point; the movement message is what makes the button
  // look at the player's units again.
  UnitMessage moved(kMsgMovementEnded, knight);
  bus->dispatch(&moved);
  EXPECT_EQ(button->getButton()->getButtonState(), MenuButton::Highlighted);
  EXPECT_TRUE(button->getHint()->isVisible());
  EXPECT_GE(button->getHint()->numberOfRunningActions(), 2u);

  button->onButtonClicked(button->getButton());
  EXPECT_FALSE(button->getHint()->isVisible());
  EXPECT_EQ(button->getHint()->numberOfRunningActions(), 0u);
  // The order counts as well as the content: 198 goes out before 258. Type 205 is also listened
  // for and must not appear.
  EXPECT_EQ(log, (test::Log{"bus:198", "bus:258"}));
  // A second press before the next human turn does nothing.
  button->onButtonClicked(button->getButton());
  EXPECT_EQ(log.size(), 2u);
  turnStarts(human);
  EXPECT_TRUE(button->getButton()->isClickable());
}

// The first click makes the button unclickable, so a turn start that got through would show as
// clickable again. The knight is spent as well, so a refresh would show as Highlighted. Both must
// stay as they were while the button is suppressed.
TEST_F(EndTurnButtonTest, ASuppressedButtonIgnoresTurnsAndAComputerPlayersEventsChangeNothing) {
  button->onButtonClicked(button->getButton());
  button->setSuppressed(true);
  knight->setResource(1, 0, knight);
  turnStarts(human);
  EXPECT_FALSE(button->getButton()->isClickable());
  EXPECT_EQ(button->getButton()->getButtonState(), MenuButton::Normal);

  button->setSuppressed(false);
  ComputerPlayer* computer = new ComputerPlayer();
  // Suppression is lifted by now, so only the player being a computer can keep the button
  // unclickable.
  turnStarts(computer);
  EXPECT_FALSE(button->getButton()->isClickable());
  computer->release();
}

TEST_F(EndTurnButtonTest, AnEndedCastRefreshesOnlyForAUnitCaster) {
  // Spent before either message, so that any refresh at all would light the button. Staying Normal
  // after the first message therefore proves that a null caster was skipped.
  knight->setResource(1, 0, knight);
  // A cast by something that is not a unit (a map object's script) has no player to refresh.
  AbilityTargetMessage scripted(kMsgAbilityEnded, nullptr, nullptr);
  bus->dispatch(&scripted);
  EXPECT_EQ(button->getButton()->getButtonState(), MenuButton::Normal);
  AbilityTargetMessage cast(kMsgAbilityEnded, knight, nullptr);
  bus->dispatch(&cast);
  EXPECT_EQ(button->getButton()->getButtonState(), MenuButton::Highlighted);
}

// Both buttons hear every message on the bus and must pick out their own element. The third row
// names an element that belongs to neither, so nothing may be logged or added.
TEST_F(EndTurnButtonTest, TutorialTooltipsAndMarkersReachOnlyTheButtonTheyName) {
  PauseMenuButton* pause = PauseMenuButton::create();
  pause->retain();
  const struct {
    int element;
    bool endTurn, pauseMenu;
  } cases[] = {
      {kHudButtonNext, true, false}, {kHudButtonMenu, false, true}, {kHudApDisplay, false, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE("element " + std::to_string(row.element));
    log.clear();
    CustomValueMessage<CustomTooltipInfo> tooltip(208, CustomTooltipInfo{row.element, "", "T_HINT", 0});
    bus->dispatch(&tooltip);
    EXPECT_EQ(log.size(), (row.endTurn || row.pauseMenu) ? 1u : 0u);
    // Markers from earlier rows may still hang on a holder, so the test compares child counts
    // before and after the message instead of expecting fixed totals.
    const unsigned endTurnChildren = button->getHolder()->getChildrenCount();
    const unsigned pauseChildren = pause->getHolder()->getChildrenCount();
    CustomValueMessage<CustomHudElementInfo> marker(kMsgHighlightHudElement, CustomHudElementInfo{static_cast<HudElement>(row.element), "", 0});
    bus->dispatch(&marker);
    EXPECT_EQ(button->getHolder()->getChildrenCount() - endTurnChildren, row.endTurn ? 1u : 0u);
    EXPECT_EQ(pause->getHolder()->getChildrenCount() - pauseChildren, row.pauseMenu ? 1u : 0u);
  }
  // Using the button takes its marker away.
  pause->onButtonClicked(pause->getButton());
  EXPECT_EQ(pause->getHolder()->getChildrenCount(), 1u);
  pause->release();
}

}  // namespace
}  // namespace vorrak
