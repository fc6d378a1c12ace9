/*
 * Drives the row of three ability slots, the overview with its portraits and counters, and the
 * count badge through a running scene, with touches and time stepped by hand. The selection
 * handler and the receiver for message 119 write into one shared log, so a single comparison shows
 * both what was reported and that nothing else was. A test that expects message 119 has to
 * register that receiver before the press. Long presses and pulses advance with stepped time, so
 * the waits are chosen to fall just before or after a threshold.
 */
#include "hud/AbilitySlotView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "hud/AbilityOverview.h"
#include "hud/AbilitySlotPortrait.h"
#include "nodes/GxScene.h"
#include "solvane/gx/BitmapLabel.h"
#include "tests/hud/AbilityScreenTestSupport.h"
#include "tests/ui/SelectionTestSupport.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/UpgradeIndicator.h"

namespace {

using vorrak::AbilitySlotPortrait;
using vorrak::AbilitySlotView;
using vorrak::test::Log;

class AbilitySlotViewTest : public vorrak::test::AbilityScreenTest {
 protected:
  // Makes a new row on each call and leaves the earlier ones in the scene, which the frame variant
  // test relies on. The step runs one frame before a test touches the slots.
  AbilitySlotView* view() {
    AbilitySlotView* made = AbilitySlotView::create(&handler);
    made->setPosition(gx::GxPoint(240, 100));
    scene->addChild(made);
    step();
    return made;
  }
  // Takes the payload of message 119 as it is dispatched.
  void hearDescriptions() {
    // A log entry is the receiver's name, a colon and the message number, so this name yields
    // "119:119".
    m_descriptions = std::make_unique<vorrak::test::RecordingReceiver>(&log, "119");
    m_descriptions->onEvent = [this](const vorrak::Message& message) {
      const auto* asked = dynamic_cast<const vorrak::CustomValuesMessage<const vorrak::Character*, const vorrak::AbilityData*>*>(&message);
      // A message with another payload type fails the cast and leaves the last recorded ability in
      // place.
      if (asked) described = asked->getValue2();
    };
    vorrak::GameEventDispatcher::getInstance()->addReceiver(m_descriptions.get(), 119, 0);
  }
  void TearDown() override {
    // The dispatcher is shared by the whole process and is handed a plain pointer, so the receiver
    // is taken off before the unique_ptr frees it. Tests that did not call hearDescriptions have
    // nothing to remove.
    if (m_descriptions) vorrak::GameEventDispatcher::getInstance()->removeReceiver(m_descriptions.get());
    AbilityScreenTest::TearDown();
  }

  vorrak::test::RecordingSelectionHandler handler{&log};
  const vorrak::AbilityData* described = nullptr;

 private:
  std::unique_ptr<vorrak::test::RecordingReceiver> m_descriptions;
};

TEST_F(AbilitySlotViewTest, AbilitiesFillTheFirstFreeSlotUntilAllThreeAreTaken) {
  AbilitySlotView* slots = view();
  EXPECT_EQ(slots->addAbility(character, "strike"), slots->getSlot(0));
  EXPECT_EQ(slots->addAbility(character, "banner"), slots->getSlot(1));
  // Taking out the first ability leaves a gap and does not move the others up: "banner" keeps slot
  // 1, so "extra" lands in slot 0 and "secret" after it in slot 2.
  slots->removeAbility(character, "strike");
  EXPECT_FALSE(slots->getSlot(0)->hasAbility());
  EXPECT_EQ(slots->getSlotIndex(character, "strike"), -1);
  EXPECT_EQ(slots->addAbility(character, "extra"), slots->getSlot(0));
  EXPECT_EQ(slots->addAbility(character, "secret"), slots->getSlot(2));
  // A full row refuses the ability with a null result and replaces nothing, as slot 2 still holds
  // "secret" afterwards.
  EXPECT_EQ(slots->addAbility(character, "strike"), nullptr);
  EXPECT_EQ(slots->getSlotIndex(character, "secret"), 2);
  EXPECT_EQ(slots->getSlot(3), nullptr);
  // Removing an ability that sits in no slot leaves all three filled.
  slots->removeAbility(character, "ward");
  EXPECT_TRUE(slots->getSlot(0)->hasAbility() && slots->getSlot(1)->hasAbility() && slots->getSlot(2)->hasAbility());
}

TEST_F(AbilitySlotViewTest, ATapTakesAnAbilityOutAndALongPressAsksForItsPage) {
  hearDescriptions();
  AbilitySlotView* slots = view();
  slots->addAbility(character, "strike");
  stepFor(0.6);
  gx::GxPoint at = centreOf(slots->getSlot(0));
  tap(at.x, at.y);
  EXPECT_EQ(log, (Log{"unequip strike"}));

  log.clear();
  touchDown(at.x, at.y);
  // The press is held for 0.45 s in silence and reported by 0.55 s, which brackets the long press
  // threshold.
  stepFor(0.45);
  EXPECT_TRUE(log.empty());
  stepFor(0.1);
  EXPECT_EQ(log, (Log{"119:119"}));
  EXPECT_EQ(described, ability("strike"));
  // Letting go after the long press must not count as a tap too, or the log would gain an "unequip
  // strike".
  touchUp(at.x, at.y);
  EXPECT_EQ(log, (Log{"119:119"}));

  // An empty slot takes no press of its own: a hold there only taps its plus button.
  log.clear();
  at = centreOf(slots->getSlot(1));
  touchDown(at.x, at.y);
  stepFor(0.6);
  touchUp(at.x, at.y);
  EXPECT_EQ(log, (Log{"empty slot"}));

  log.clear();
  // A slot created with true as its second argument reports nothing for a tap, neither an unequip
  // nor an empty slot.
  AbilitySlotPortrait* locked = AbilitySlotPortrait::create(&handler, true);
  locked->setPosition(gx::GxPoint(100, 250));
  scene->addChild(locked);
  step();
  at = centreOf(locked);
  tap(at.x, at.y);
  EXPECT_TRUE(log.empty());
}

TEST_F(AbilitySlotViewTest, ShowingACharacterPutsEachEquippedAbilityInItsOwnSlot) {
  AbilitySlotView* slots = view();
  slots->addAbility(character, "extra");
  // The position in this list is the slot index: "banner" goes to slot 2 although slot 1 is free,
  // unlike with addAbility. The "extra" added before is gone from slot 0 once the character is
  // shown.
  character->getStoredStrings() = {"strike", "", "banner"};
  slots->showCharacter(character);
  EXPECT_EQ(slots->getSlot(0)->getAbilityId(), "strike");
  EXPECT_FALSE(slots->getSlot(1)->hasAbility());
  EXPECT_EQ(slots->getSlot(2)->getAbilityId(), "banner");

  slots->setAbilityFocused(character, "banner", true);
  EXPECT_TRUE(slots->getSlot(2)->isSelected());
  // The flag does not switch the selection off: with false, too, the named ability's slot becomes
  // the selected one, and the slot selected before loses its mark.
  slots->setAbilityFocused(character, "strike", false);
  EXPECT_TRUE(slots->getSlot(0)->isSelected());
  EXPECT_FALSE(slots->getSlot(2)->isSelected());
}

TEST_F(AbilitySlotViewTest, SlotRowsCarryOnTheFrameVariantsOfTheRowsBeforeThem) {
  AbilitySlotView* first = view();
  // The start is read from the first row and not taken as 0, since the variant carries on from
  // rows made earlier. If its last slot shows variant 1, the next row has to show 2, 0, 1.
  int expected = (first->getSlot(2)->getFrameIndex() + 1) % 3;
  for (int row = 0; row < 2; ++row) {
    AbilitySlotView* next = view();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(next->getSlot(i)->getFrameIndex(), expected);
      expected = (expected + 1) % 3;
    }
  }
}

TEST_F(AbilitySlotViewTest, TheOverviewCountsUpgradesAndFreeSlotsOverEachPortrait) {
  vorrak::AbilityOverview* overview = vorrak::AbilityOverview::create(&handler, true);
  scene->addChild(overview);
  ASSERT_EQ(overview->getPortraits().size(), 1u);
  ASSERT_EQ(overview->getSlotCounters().size(), 1u);
  vorrak::UpgradeIndicator* upgrades = overview->getUpgradableCounters()[0];
  vorrak::UpgradeIndicator* free = overview->getSlotCounters()[0];
  vorrak::GroupMemberPortrait* portrait = overview->getPortrait(0);
  const gx::GxSize& size = portrait->getContentSize();
  // The counters are placed relative to the portrait in fractions of its size: for one 100 wide,
  // the free slot counter sits 68 to the left.
  EXPECT_FLOAT_EQ(free->getPositionX(), portrait->getPositionX() - 0.68f * size.width);
  EXPECT_FLOAT_EQ(upgrades->getPositionY(), portrait->getPositionY() + 0.55f * size.height);

  // Strike's second level, the first of banner, extra and the passive ward can be bought (secret
  // is not unlocked); one ability is learned and no slot is filled.
  overview->addCharacter(character);
  EXPECT_EQ(upgrades->getCount(), 4);
  // The count is capped by what the character has learned: three slots are empty, but one ability
  // could fill them, so it is 1 and not 3.
  EXPECT_EQ(free->getCount(), 1);
  EXPECT_TRUE(free->isVisible());
  ASSERT_NE(free->getContainer(), nullptr);

  overview->pulseCounters();
  stepFor(0.3);  // the swell takes 0.15 s and holds 0.75 s
  // At 0.3 s the pulse is past its swell and short of 0.15 + 0.75 = 0.9 s, so the scale rests at
  // its peak.
  EXPECT_NEAR(free->getContainer()->getScale(), 1.2f, 1e-4f);

  character->setAbilitySlot(-1, "strike", true);
  overview->refreshCounters(false);
  EXPECT_FALSE(free->isVisible());
  // Hiding the counter leaves its last count standing, so visibility and not the count tells
  // whether it has something to show.
  EXPECT_EQ(free->getCount(), 1);

  overview->setCharacterFocused(character, false);
  EXPECT_TRUE(portrait->isSelected());
}

TEST_F(AbilitySlotViewTest, ACountBadgeShowsOneToSixOnly) {
  vorrak::UpgradeIndicator* badge = vorrak::UpgradeIndicator::create(gx::GxSize(40, 40), 3, "available_abilities_bg_1");
  scene->addChild(badge);
  ASSERT_NE(badge->getContainer(), nullptr);
  EXPECT_FLOAT_EQ(badge->getContentSize().width, 42);
  EXPECT_FLOAT_EQ(badge->getContainer()->getRotation(), -45);
  EXPECT_FLOAT_EQ(badge->getContainer()->getScale(), 0.95f);
  // These are the first values outside the range on either side. The container is dropped for
  // them, so a pointer from getContainer must be fetched again after setCount.
  for (int count : {0, 7}) {
    badge->setCount(count);
    EXPECT_EQ(badge->getContainer(), nullptr);
  }
  badge->setCount(3);
  ASSERT_NE(badge->getContainer(), nullptr);
  if (badge->getLabel()) EXPECT_EQ(badge->getLabel()->getString(), std::string("3"));

  // A visible badge keeps its pulse when asked again without a restart.
  character->getAbilityProgressList()[1].setLevel(1);
  // With a second ability learned and the slots still empty, the count rises from one to two.
  badge->showFreeSlots(*character, true);
  EXPECT_EQ(badge->getCount(), 2);
  stepFor(1.6);
  // This moment has to fall while the scale is growing, because one more step must make it larger.
  // A pulse begun afresh would be back at its start and below this value.
  const float mid = badge->getContainer()->getScale();
  EXPECT_GT(mid, 1.0f);
  badge->showFreeSlots(*character, false);
  step();
  EXPECT_GT(badge->getContainer()->getScale(), mid);
}

}  // namespace
