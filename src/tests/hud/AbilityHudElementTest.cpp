/*
 * Checks the ability buttons of the HUD bar: the look they take from the state of the selected
 * unit, the messages a press sends, and the marks that point a player to a button. Each test
 * starts with a knight selected in a fresh bar, changes the unit, its cooldowns or the rule flags,
 * and then reads the button. Cooldowns are written directly to the unit's store, so the tests send
 * a turn message afterwards to make the buttons look again. The numbers of the sent messages are
 * compared in order.
 */
#include <gtest/gtest.h>

#include "HudBarTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/FlagMessage.h"
#include "effects/GxProgressTimer.h"
#include "map/CircleSegmentsNode.h"
#include "quests/HudElement.h"
#include "quests/MapMarker.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "units/ResourceMessage.h"

namespace vorrak::test {
namespace {

bool sameColour(const gx::gxColor3B& a, const gx::gxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class AbilityHudElementTest : public HudBarTest {
 protected:
  void SetUp() override {
    HudBarTest::SetUp();
    // The bar is in the scene before the knight is selected, so it is there to take up the
    // selection.
    bar = AbilitySelection::create();
    scene->addChild(bar);
    knight = makeKnight(human);
    select(knight);
  }
  // Slots count from 0 here, so button(0) belongs to the flag kAbilitySlot1 and button(1) to
  // kAbilitySlot2.
  AbilityHudElement* button(int slot) const { return bar->getElements()[static_cast<size_t>(slot)]; }

  AbilitySelection* bar = nullptr;
  Unit* knight = nullptr;
};

TEST_F(AbilityHudElementTest, TheIconIsTintedByWhyTheAbilityCannotBeUsed) {
  // One state of the unit with the code, icon tint and lock it must lead to. Only an ability not
  // learned and a slot closed by the rules show the lock; the other states just change the tint.
  struct Row {
    const char* name;
    std::function<void(Unit*)> setUp;
    int code;
    gx::gxColor3B tint;
    bool lock;
  } rows[] = {
      {"usable", [](Unit*) {}, Unit::kUsable, {255, 255, 255}, false},
      {"short of mana", [](Unit* u) { u->setResource(2, 3, nullptr); }, Unit::kNotEnoughMana, {96, 96, 160}, false},
      {"short of action points",
       [](Unit* u) { u->setResource(1, 0, nullptr); },
       Unit::kNotEnoughActionPoints,
       {160, 160, 96},
       false},
      {"stunned",
       [](Unit* u) {
         u->setBaseStateFlags(1u << Unit::kStunned);
         u->recalculateStats();
       },
       Unit::kCastingBlocked,
       {96, 96, 96},
       false},
      {"not learned",
       [](Unit* u) {
         u->setAbilityLevel(ability(0), 0);
         u->executeTask(ResourceTaskData(OBJECT_TASK_RESOURCE_CHANGED, u, 0, 0));
       },
       Unit::kNotLearned,
       {128, 128, 128},
       true},
      {"slot locked by the rules",
       [this](Unit*) { flags.setFlag(FlagHandler::kAbilitySlot1, true); },
       Unit::kSlotDisabled,
       {128, 128, 128},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new knight for each row keeps the stun or the missing mana of one row out of the next.
    Unit* unit = makeKnight(human);
    select(unit);
    row.setUp(unit);
    // The tint is read only after half a second, while other tests read the code directly after
    // the message.
    stepFor(0.5);
    EXPECT_EQ(button(0)->getLastCode(), row.code);
    ASSERT_NE(button(0)->getIcon(), nullptr);
    EXPECT_TRUE(sameColour(button(0)->getIcon()->getColor(), row.tint));
    EXPECT_EQ(button(0)->getLockIcon()->isVisible(), row.lock);
    // The flag belongs to the fixture and not to the unit, so a new knight would not clear it.
    flags.setFlag(FlagHandler::kAbilitySlot1, false);
  }
  // The remaining codes of the table: the dead, refused conditions and the cooldown's grey.
  EXPECT_TRUE(sameColour(AbilityHudElement::tintOf(Unit::kDead), {64, 64, 96}));
  for (int code : {Unit::kOnCooldown, Unit::kConditionsRefuse}) {
    EXPECT_TRUE(sameColour(AbilityHudElement::tintOf(code), {128, 128, 128}));
  }
  EXPECT_TRUE(sameColour(AbilityHudElement::tintOf(AbilityHudElement::kNoContent), {255, 255, 255}));
}

TEST_F(AbilityHudElementTest, ACooldownShowsItsRestAsNumberShareAndSegments) {
  cooldownsOf(knight)->setCooldown(ability(0), 2);  // of 3 turns
  send(Message(kMsgTurnStartComplete));
  AbilityHudElement* frost = button(0);
  EXPECT_EQ(frost->getLastCode(), Unit::kOnCooldown);
  ASSERT_NE(frost->getCooldownNumber(), nullptr);
  EXPECT_STREQ(frost->getCooldownNumber()->getString(), "2");
  EXPECT_TRUE(frost->getCooldownNumber()->isVisible());
  EXPECT_TRUE(frost->getCooldownShine()->isVisible());
  EXPECT_TRUE(frost->getCooldownFill()->isVisible());
  // The fill shows the share that has passed, (3 − 2) / 3 or about 33 percent, while the number
  // and the visible segments show the 2 turns still to wait.
  EXPECT_NEAR(frost->getCooldownFill()->getPercentage(), 100.0f / 3, 0.01f);
  EXPECT_TRUE(frost->getCooldownSegments()->isVisible());
  EXPECT_EQ(frost->getCooldownSegments()->getSegmentCount(), 3);
  EXPECT_EQ(frost->getCooldownSegments()->getVisibleSegments(), 2);
  stepFor(0.5);
  EXPECT_TRUE(sameColour(frost->getIcon()->getColor(), {128, 128, 128}));

  // The cooldown runs out: the display goes.
  cooldownsOf(knight)->setCooldown(ability(0), 0);
  // The store alone does not change the display here; the turn message follows so that the button
  // reads the 0.
  send(Message(kMsgTurnStartComplete));
  EXPECT_FALSE(frost->getCooldownFill()->isVisible());
  EXPECT_FALSE(frost->getCooldownNumber()->isVisible());
  EXPECT_FALSE(frost->getCooldownSegments()->isVisible());
}

TEST_F(AbilityHudElementTest, ACooldownWhoseFormulaGivesNoMaximumShowsNoShare) {
  // "gale" has a cooldown formula of 0 but is on cooldown all the same.
  Unit* unit = makeKnight(human, {"gale"});
  select(unit);
  // The index 3 picks "gale" from the test's abilities, while its button is 0 because it is the
  // only ability this knight has.
  cooldownsOf(unit)->setCooldown(ability(3), 1);
  send(Message(kMsgTurnStartComplete));
  AbilityHudElement* gale = button(0);
  EXPECT_TRUE(gale->getCooldownNumber()->isVisible());
  // The number needs only the turns left. The fill and the segments need a maximum to divide by,
  // and with 0 they stay hidden.
  EXPECT_FALSE(gale->getCooldownFill()->isVisible());
  EXPECT_FALSE(gale->getCooldownSegments()->isVisible());
  EXPECT_EQ(gale->getCooldownSegments()->getSegmentCount(), 0);
}

TEST_F(AbilityHudElementTest, ADeadUnitShowsTheDeadLookAndNoCooldown) {
  cooldownsOf(knight)->setCooldown(ability(0), 2);
  // Kind 0 is life, and bringing it to 0 puts the knight in life state 0. The cooldown of 2 set
  // before must not win over that.
  knight->setResource(0, 0, nullptr);
  ASSERT_EQ(knight->getLifeState(), 0);
  send(Message(kMsgTurnStartComplete));
  stepFor(0.5);
  AbilityHudElement* frost = button(0);
  EXPECT_EQ(frost->getLastCode(), Unit::kDead);
  // The icon of a dead unit ends in this green, which differs from the (64, 64, 96) that tintOf()
  // gives for the same code.
  EXPECT_TRUE(sameColour(frost->getIcon()->getColor(), {0, 128, 0}));
  EXPECT_FALSE(frost->getCooldownFill()->isVisible());
  EXPECT_FALSE(frost->getCooldownNumber()->isVisible());
  EXPECT_FALSE(frost->getLockIcon()->isVisible());
}

TEST_F(AbilityHudElementTest, ARuleFlagRefreshesOnlyItsSlot) {
  // A raised flag closes the slot. No message is sent by hand here, so the button must react to
  // the flag change itself, and its neighbours must stay as they were.
  flags.setFlag(FlagHandler::kAbilitySlot2, true);
  EXPECT_FALSE(button(0)->getLockIcon()->isVisible());
  EXPECT_TRUE(button(1)->getLockIcon()->isVisible());
  EXPECT_FALSE(button(2)->getLockIcon()->isVisible());
  EXPECT_EQ(button(1)->getLastCode(), Unit::kSlotDisabled);
  EXPECT_EQ(button(0)->getLastCode(), Unit::kUsable);
}

TEST_F(AbilityHudElementTest, PressesSendTheirMessagesInOrder) {
  // Only the listed types are noted, and heard() returns those that came since it was last called,
  // so each check below covers a single press.
  record({kMsgHudElementUsed, kMsgAbilityChosen, kMsgAbilityTargetingEnded, kMsgAbilityRefused, kMsgAbilityAbandoned,
          kMsgAbilityDeselected, kMsgCloseTooltipKind, kMsgAbilityButtonPressed});
  // Nothing selected: the slot's element, the selection, targeting.
  button(1)->press();
  EXPECT_EQ(heard(), (std::vector<int>{258, 212, 113}));
  EXPECT_EQ(bar->getSelectedElement(), button(1));
  EXPECT_TRUE(button(1)->isActive());

  // Another one selected: it is cancelled first, and each button closes a tooltip on 114.
  button(0)->press();
  EXPECT_EQ(heard(), (std::vector<int>{258, 116, 114, 201, 201, 201, 201, 212, 113}));
  EXPECT_EQ(bar->getSelectedElement(), button(0));
  EXPECT_FALSE(button(1)->isActive());

  // The selected one again: cancelled, then pressed again (117), and no longer selected.
  button(0)->press();
  EXPECT_EQ(heard(), (std::vector<int>{258, 116, 114, 201, 201, 201, 201, 117}));
  EXPECT_EQ(bar->getSelectedElement(), nullptr);

  // An unusable ability is selected all the same and says why not.
  knight->setResource(2, 0, nullptr);
  button(2)->press();
  EXPECT_EQ(heard(), (std::vector<int>{258, 212, 115}));
  EXPECT_EQ(bar->getSelectedElement(), button(2));
}

TEST_F(AbilityHudElementTest, AnUnusableButtonReportsItsCodeWithTheMessage) {
  knight->setResource(2, 0, nullptr);
  int code = -1;
  RecordingReceiver receiver(&log, "r");
  receiver.onEvent = [&code](const Message& message) { code = message.getFirstValue(); };
  GameEventDispatcher::getInstance()->addReceiver(&receiver, kMsgAbilityRefused, 0);
  button(0)->press();
  // The dispatcher was given the address of a local object whose handler writes to a local
  // variable, so it has to be removed before the test returns.
  GameEventDispatcher::getInstance()->removeReceiver(&receiver);
  EXPECT_EQ(code, Unit::kNotEnoughMana);
}

TEST_F(AbilityHudElementTest, TargetingPreviewsTheCostsInKindOrder) {
  std::vector<std::string> previews;
  RecordingReceiver receiver(&log, "r");
  receiver.onEvent = [&previews](const Message& message) {
    // The cast holds because the receiver is registered only for the two preview types, and those
    // carry a resource message.
    const auto& resource = static_cast<const ResourceMessage&>(message);
    previews.push_back(std::to_string(message.getType()) + " " + std::to_string(resource.getKind()) + " " +
                       std::to_string(int(resource.getOldValue())) + " " + std::to_string(int(resource.getNewValue())));
  };
  for (int type : {int(kMsgResourcePreview), int(kMsgResourcePreviewEnded)}) {
    GameEventDispatcher::getInstance()->addReceiver(&receiver, type, 0);
  }
  button(0)->press();
  button(0)->cancelAbility();
  GameEventDispatcher::getInstance()->removeReceiver(&receiver);
  // Action points 2 and mana 10; frost costs 1 and 4.
  EXPECT_EQ(previews, (std::vector<std::string>{"70 1 2 1", "70 2 10 6", "71 1 1 2", "71 2 4 10"}));
}

TEST_F(AbilityHudElementTest, EnoughManaAgainRestartsTheChosenAbility) {
  // Frost costs 4 mana, so with 3 the press selects the button without starting its targeting.
  knight->setResource(2, 3, nullptr);
  button(0)->press();
  ASSERT_EQ(bar->getSelectedElement(), button(0));
  record({kMsgAbilityChosen, kMsgAbilityAbandoned});
  knight->setResource(2, 10, nullptr);  // message 72 refreshes the buttons
  // Once the mana is enough, the waiting choice is given up (116) and made again (113) with no
  // second press. The button stays selected and is now active.
  EXPECT_EQ(heard(), (std::vector<int>{116, 113}));
  EXPECT_EQ(bar->getSelectedElement(), button(0));
  EXPECT_TRUE(button(0)->isActive());
}

TEST_F(AbilityHudElementTest, MarksAskTheBarForOneMarkerAndPressingClearsOnlyTheSlotMark) {
  record({kMsgMarkAbilitySlot});
  // The name is put into the player's saved list before the mark message goes out, and taken out
  // again before the unmark message at the end.
  human->getSavedStringsA().push_back("strike");
  send(CustomValueMessage<std::string>(kMsgMarkAbilityButton, "strike"));
  EXPECT_EQ(heard(), (std::vector<int>{262}));
  ASSERT_NE(bar->getSlotMarker(1), nullptr);
  send(CustomValueMessage<std::string>(kMsgMarkAbilityButton, "strike"));
  // The button is marked already, so it does not ask the bar for a second marker.
  EXPECT_TRUE(heard().empty());

  // The slot is marked as well; a press clears only that mark, so the marker stays.
  CustomHudElementInfo slot;
  slot.element = kHudAbilitySlot2;
  send(CustomValueMessage<CustomHudElementInfo>(kMsgHighlightHudElement, slot));
  // The marks are bits: 1 for the marked ability and 2 for the marked slot, together 3. A press
  // clears the 2 and leaves 1, and the marker goes only when no bit is left.
  EXPECT_EQ(button(1)->getMarks(), 3u);
  button(1)->press();
  EXPECT_EQ(button(1)->getMarks(), 1u);
  EXPECT_NE(bar->getSlotMarker(1), nullptr);

  // Unmarked by the player: the marker hides and goes.
  human->getSavedStringsA().clear();
  send(CustomValueMessage<std::string>(kMsgUnmarkAbilityButton, "strike"));
  EXPECT_EQ(button(1)->getMarks(), 0u);
  EXPECT_EQ(bar->getSlotMarker(1), nullptr);
}

TEST_F(AbilityHudElementTest, ASelectionOfAnotherUnitEndsTheActiveTargeting) {
  button(0)->press();
  ASSERT_TRUE(button(0)->isActive());
  // Recording starts after the press, so the only message expected is the one caused by selecting
  // the other unit.
  record({kMsgAbilityTargetingEnded});
  select(makeKnight(human));
  EXPECT_EQ(heard(), (std::vector<int>{114}));
  EXPECT_FALSE(button(0)->isActive());
}

TEST_F(AbilityHudElementTest, AnEmptyButtonPressesNothingAndKeepsTheNoContentLook) {
  // Two abilities fill the first two buttons, which leaves the third one without content.
  Unit* unit = makeKnight(human, {"frost", "strike"});
  select(unit);
  AbilityHudElement* empty = button(2);
  EXPECT_EQ(empty->getAbility(), nullptr);
  EXPECT_EQ(empty->getIcon(), nullptr);
  EXPECT_EQ(empty->getLastCode(), AbilityHudElement::kNoContent);
  record({kMsgHudElementUsed, kMsgAbilityButtonPressed});
  // With no ability behind it, the press stops before either recorded message is sent.
  empty->press();
  EXPECT_TRUE(heard().empty());
}

}  // namespace
}  // namespace vorrak::test
