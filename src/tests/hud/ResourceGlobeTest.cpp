/*
 * Tests the globe that shows the selected unit's health and mana and drinks potions for it. The
 * fixture builds a unit bar, takes the globe from it and selects a knight; from then on the globe
 * reacts to button handlers, inventory changes, flags and messages that name its unit. Results are
 * read from the unit, the two halves, the count labels and the recorded messages. Resource kind 0
 * is health and 2 is mana throughout. The profile sandbox and the level properties are shared by
 * the rows of a table test, which resets both between rows.
 */
#include <gtest/gtest.h>

#include <optional>

#include "HudBarTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/ITaskHandler.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/PlayerProfile.h"
#include "gxextensions/GxProgressSprite.h"
#include "hud/ResourceGlobe.h"
#include "hud/ResourceProgress.h"
#include "hud/TooltipLayer.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "hud/UnitBar.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "quests/MapMarker.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButton.h"
#include "units/ResourceMessage.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {
namespace {

/// Logs the resource changes its unit is told about (task 128).
class ResourceTaskLog : public ITaskHandler {
 public:
  void handleTask(const TaskData& task) override {
    if (const auto* change = dynamic_cast<const ResourceTaskData*>(&task)) {
      // Writes the kind and the signed change, so a health gain of 100 becomes "0 100".
      changes.push_back(std::to_string(change->getKind()) + " " + std::to_string(change->getChange()));
    }
  }
  int getId() override { return 0; }
  std::vector<std::string> changes;
};

/// The globe of a unit bar of the human player, whose knight has 1000 health and 500 mana; the
/// player holds two potions of each kind.
class ResourceGlobeTest : public HudBarTest {
 protected:
  void SetUp() override {
    HudBarTest::SetUp();
    // Held in an optional so that a test can replace it midway by calling `emplace` again.
    sandbox.emplace();
    // Has to come before `makeKnight`, since the knight takes its maximum health of 1000 and mana
    // of 500 from here.
    setStats(levelStores().units[0], {{0, "1000"}, {1, "2"}, {2, "500"}});
    registerFrame("hud_mana_hp_circle", gx::GxSize(88, 88));
    for (const char* name : {"hud_hp", "hud_hp_preview", "hud_mana", "hud_mana_preview"}) {
      registerFrame(name, gx::GxSize(40, 76));
    }
    for (const char* name : {"hp_potion", "hp_potion_pressed", "mana_potion", "mana_potion_pressed"}) {
      registerFrame(name, gx::GxSize(30, 36));
    }
    registerFrame("hp_potion_glow", gx::GxSize(36, 40));
    registerFrame("mana_potion_glow", gx::GxSize(36, 40));
    // Set before the bar is created, so the labels start at "2" without the pop that a later rise
    // brings.
    inventory()->setCount(kItemHealthPotion, 2);
    inventory()->setCount(kItemManaPotion, 2);
    UnitBar* unitBar = UnitBar::create(human);
    scene->addChild(unitBar);
    globe = dynamic_cast<ResourceGlobe*>(unitBar->getResourceGlobe());
    // A failure here ends `SetUp`, and the test body, which uses `globe` unchecked, is not run.
    ASSERT_NE(globe, nullptr);
    knight = makeKnight(human);
    knight->registerTaskHandler(OBJECT_TASK_RESOURCE_CHANGED, &resourceTasks);
    // Selecting the unit is what ties the globe to it.
    select(knight);
  }
  void TearDown() override {
    // The sandbox ends before the base fixture is torn down, the reverse of the order in `SetUp`.
    sandbox.reset();
    HudBarTest::TearDown();
  }
  const std::shared_ptr<InventoryManager>& inventory() const { return human->getInventory(); }
  // Calls the button's handler directly, without a touch, so the button's clickable state plays no
  // part.
  void pressHealth() { globe->onHealthPotionPressed(globe->getHealthButton()); }
  void pressMana() { globe->onManaPotionPressed(globe->getManaButton()); }

  std::optional<ProfileSandbox> sandbox;
  ResourceGlobe* globe = nullptr;
  Unit* knight = nullptr;
  ResourceTaskLog resourceTasks;
};

TEST_F(ResourceGlobeTest, TheCircleCarriesBothHalvesWithTheButtonsBeside) {
  // The circle's 88 plus a 30-wide button on each side makes 148, and the holder sits at half of
  // that, 74.
  EXPECT_TRUE(globe->getContentSize().equals(gx::GxSize(88 + 30 + 30, 88)));
  EXPECT_TRUE(globe->getHolder()->getPosition().equals(gx::GxPoint(74, 0)));
  EXPECT_TRUE(globe->getHealthGlobe()->getPosition().equals(gx::GxPoint(0, 44)));
  // Health is anchored at the middle of its right edge and mana at the middle of its left edge, so
  // health lies left of its position and mana right of it. The height 44 is half of the circle's
  // 88.
  EXPECT_TRUE(globe->getHealthGlobe()->getAnchorPoint().equals(gx::GxPoint(1, 0.5f)));
  EXPECT_TRUE(globe->getManaGlobe()->getAnchorPoint().equals(gx::GxPoint(0, 0.5f)));
  EXPECT_TRUE(globe->getHealthButton()->getPosition().equals(gx::GxPoint(-47, 15)));
  EXPECT_TRUE(globe->getManaButton()->getPosition().equals(gx::GxPoint(46, 15)));
  ASSERT_NE(globe->getHealthCount(), nullptr);
  EXPECT_STREQ(globe->getHealthCount()->getString(), "2");
  EXPECT_TRUE(globe->getManaCount()->getPosition().equals(gx::GxPoint(48, 43.5f)));
  EXPECT_EQ(globe->getUnit(), knight);
  EXPECT_FLOAT_EQ(globe->getHealthGlobe()->getValue(), 1);
}

TEST_F(ResourceGlobeTest, APotionRefillsByTheLevelsEfficiencyOrByTheGameRule) {
  struct Row {
    const char* name;
    int current;
    const char* efficiency;  // null: the game rule
    std::vector<int> bonuses;
    // Against a maximum of 1000: 950 + 100 stops at 1000; an efficiency of 0.25 adds 250; 0.3333
    // adds 333.3, cut to 333, so 300 becomes 633. Bonuses 4 and 5 together raise the rule's 100 to
    // 400.
    int after;
  } rows[] = {
      {"rule: one hundred", 300, nullptr, {}, 400},
      {"rule: up to the maximum", 950, nullptr, {}, 1000},
      {"rule: two upgrades give four hundred", 300, nullptr, {4, 5}, 700},
      {"a quarter of the maximum", 300, "0.25", {}, 550},
      {"a third, truncated", 300, "0.3333", {}, 633},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int bonus : row.bonuses) PlayerProfile::getInstance()->setBonus(bonus);
    if (row.efficiency) map->getLevelProperties().setValue("PotionEfficiency", row.efficiency);
    knight->setResource(0, row.current, nullptr);
    // Cleared after the starting value is set, so that only the potion's own change is left in the
    // log.
    resourceTasks.changes.clear();
    // The counter runs on across the rows, so each row checks for one more and not for a total.
    const int drunk = hudServices.potionsDrunk;
    globe->drinkPotion(0);
    EXPECT_EQ(knight->getHealth(), row.after);
    // The change reported is what was really gained: in the row that starts at 950 it is 50, not
    // 100.
    EXPECT_EQ(resourceTasks.changes, (std::vector<std::string>{"0 " + std::to_string(row.after - row.current)}));
    EXPECT_EQ(hudServices.potionsDrunk, drunk + 1);
    EXPECT_NEAR(globe->getHealthGlobe()->getValue(), row.after / 1000.0f, 1e-5f);
    // Drops the row's efficiency, and the new sandbox drops its bonuses, so that the next row
    // starts from the plain rule.
    map->getLevelProperties() = solvane::Properties();
    sandbox.emplace();
  }
}

TEST_F(ResourceGlobeTest, APressSpendsAPotionOnlyWhenTheResourceIsNotFull) {
  record({kMsgHudElementUsed, kMsgPotionOffer, kMsgPotionButtonPressed});
  pressHealth();  // full health
  // 258 is the used HUD element and 253 the pressed button. Both are sent although nothing is
  // drunk. `heard` returns only what came since it was last asked, as the identical list after the
  // next press shows.
  EXPECT_EQ(heard(), (std::vector<int>{258, 253}));
  EXPECT_EQ(inventory()->getTotalCount(kItemHealthPotion), 2u);
  EXPECT_EQ(hudServices.potionsDrunk, 0);

  knight->setResource(2, 100, nullptr);
  pressMana();
  EXPECT_EQ(heard(), (std::vector<int>{258, 253}));
  EXPECT_EQ(inventory()->getTotalCount(kItemManaPotion), 1u);
  // The rule's hundred on top of 100; mana stays below 500, so the next press spends the second
  // potion too.
  EXPECT_EQ(knight->getMana(), 200);

  // The last potion: the shop's offer (252) follows, with the item's cap.
  InventoryManager* offeredFrom = nullptr;
  uint64_t offeredCount = 0;
  RecordingReceiver offer(&log, "offer");
  offer.onEvent = [&](const Message& message) {
    // The cast holds because this receiver is registered for the offer message alone.
    const auto& out = static_cast<const InventoryMessage&>(message);
    offeredFrom = out.getOwner().get();
    offeredCount = out.getCount();
  };
  GameEventDispatcher::getInstance()->addReceiver(&offer, kMsgPotionOffer, 0);
  pressMana();
  // The receiver and the variables it writes to are locals, so it is taken off the dispatcher
  // before they go.
  GameEventDispatcher::getInstance()->removeReceiver(&offer);
  // The offer goes out between the other two messages, before the button's own.
  EXPECT_EQ(heard(), (std::vector<int>{258, 252, 253}));
  EXPECT_EQ(offeredFrom, inventory().get());
  EXPECT_EQ(offeredCount, InventoryManager::getCap(kItemManaPotion));
}

TEST_F(ResourceGlobeTest, NoOfferWhilePurchasesAreOffOrPotionsUnlimited) {
  knight->setResource(0, 100, nullptr);
  inventory()->setCount(kItemHealthPotion, 1);
  // With this flag set the last potion is still spent, but no offer follows.
  flags.setFlag(FlagHandler::kGold, true);
  record({kMsgPotionOffer, kMsgPotionButtonPressed});
  pressHealth();
  EXPECT_EQ(heard(), (std::vector<int>{253}));
  EXPECT_EQ(inventory()->getTotalCount(kItemHealthPotion), 0u);

  // Unlimited: drinks without spending and offers nothing; the counts show infinity.
  flags.setFlag(FlagHandler::kGold, false);
  flags.setFlag(FlagHandler::kUnlimitedPotions, true);
  // The labels react to the flag at once, without a step.
  EXPECT_STREQ(globe->getHealthCount()->getString(), "\u221e");
  knight->setResource(0, 100, nullptr);
  // The inventory is empty by now, yet the press still heals by 100.
  pressHealth();
  EXPECT_EQ(heard(), (std::vector<int>{253}));
  EXPECT_EQ(knight->getHealth(), 200);
  // Switched off again, the labels keep the sign until a count changes.
  flags.setFlag(FlagHandler::kUnlimitedPotions, false);
  EXPECT_STREQ(globe->getHealthCount()->getString(), "\u221e");
  inventory()->setCount(kItemHealthPotion, 3);
  // A rising count is written to the label during the pop, so it takes a moment to appear.
  stepFor(0.3);
  EXPECT_STREQ(globe->getHealthCount()->getString(), "3");
}

TEST_F(ResourceGlobeTest, WithoutRebuyingAnEmptyPotionButtonDoesNothingAtAll) {
  map->getLevelProperties().setValue("PotionRebuyEnabled", "0");
  inventory()->setCount(kItemHealthPotion, 0);
  knight->setResource(0, 100, nullptr);
  record({kMsgHudElementUsed, kMsgPotionOffer, kMsgPotionButtonPressed});
  pressHealth();
  // Not even the messages for a used element or a pressed button go out, unlike a press at full
  // health.
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(knight->getHealth(), 100);
}

TEST_F(ResourceGlobeTest, AUnitThatCannotDrinkGreysBothButtons) {
  struct Row {
    const char* name;
    std::function<void(Unit*)> setUp;
  } rows[] = {
      {"stunned", [](Unit* u) { u->setBaseStateFlags(1u << Unit::kStunned); }},
      {"frozen", [](Unit* u) { u->setBaseStateFlags(1u << Unit::kFrozen); }},
      {"dead", [](Unit* u) { u->setResource(0, 0, nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row spoils a knight of its own, which leaves the fixture's knight fit for the check
    // after the loop.
    Unit* unit = makeKnight(human);
    row.setUp(unit);
    // Run before the unit is selected, so that the new base flags count in the state the globe
    // looks at.
    unit->recalculateStats();
    select(unit);
    for (MenuButton* button : {globe->getHealthButton(), globe->getManaButton()}) {
      EXPECT_FALSE(button->isClickable());
      EXPECT_EQ(button->getColor().r, 96);
      EXPECT_EQ(button->getColor().b, 96);
    }
  }
  // Selecting a fit unit undoes the greying: the colour returns from 96 to 255.
  select(knight);
  EXPECT_TRUE(globe->getHealthButton()->isClickable());
  EXPECT_EQ(globe->getHealthButton()->getColor().r, 255);
}

TEST_F(ResourceGlobeTest, AUnitWithoutManaFillsNothingInsteadOfDividingByZero) {
  Unit* ghoul = makeUnit(1, human);
  select(ghoul);
  ASSERT_EQ(ghoul->getMaxMana(), 0);
  // With a maximum of 0 a share cannot be computed. Preview, change and potion each have to leave
  // the mana half at 0.
  send(ResourceMessage(kMsgResourcePreview, ghoul, 2, 0, -4));
  EXPECT_FLOAT_EQ(globe->getManaGlobe()->getPreviewValue(), 0);
  send(ResourceMessage(kMsgResourceChanged, ghoul, 2, 0, 3));
  EXPECT_FLOAT_EQ(globe->getManaGlobe()->getValue(), 0);
  ghoul->setResource(0, 10, nullptr);
  globe->drinkPotion(2);
  EXPECT_FLOAT_EQ(globe->getManaGlobe()->getValue(), 0);
}

TEST_F(ResourceGlobeTest, CostPreviewsShowAndEnd) {
  send(ResourceMessage(kMsgResourcePreview, knight, 2, 500, 250));
  // The cost would leave 250 of 500 mana, so the preview stands at one half.
  EXPECT_FLOAT_EQ(globe->getManaGlobe()->getPreviewValue(), 0.5f);
  EXPECT_TRUE(globe->getManaGlobe()->getPreviewBar()->isVisible());
  send(ResourceMessage(kMsgResourcePreviewEnded, knight, 2, 250, 500));
  // The end message carries 500 as its new value, which fills the half again.
  EXPECT_FLOAT_EQ(globe->getManaGlobe()->getValue(), 1);
  // Another unit's resources leave the globe alone.
  send(ResourceMessage(kMsgResourceChanged, makeKnight(human), 0, 1000, 10));
  EXPECT_FLOAT_EQ(globe->getHealthGlobe()->getValue(), 1);
}

TEST_F(ResourceGlobeTest, ACountThatRisesPopsAndGlows) {
  inventory()->setCount(kItemHealthPotion, 4);
  // The label still shows the old count right after the change; the new one is written during the
  // animation.
  EXPECT_STREQ(globe->getHealthCount()->getString(), "2");
  // Taken after the rise, so it already includes the glow. That is why one child fewer is expected
  // once the glow has ended.
  const auto childCount = globe->getHealthButton()->getChildrenCount();
  step();
  EXPECT_EQ(globe->getHealthButton()->getChildrenCount(), childCount);  // the glow is a child
  stepFor(0.2);
  EXPECT_STREQ(globe->getHealthCount()->getString(), "4");
  stepFor(0.3);
  EXPECT_EQ(globe->getHealthButton()->getChildrenCount(), childCount - 1);  // and gone

  // The label is delayed for a fall too, but the number of children does not change.
  inventory()->setCount(kItemHealthPotion, 1);  // a fall: no glow
  EXPECT_EQ(globe->getHealthButton()->getChildrenCount(), childCount - 1);
  stepFor(0.2);
  EXPECT_STREQ(globe->getHealthCount()->getString(), "1");
}

TEST_F(ResourceGlobeTest, APotionBeyondTheCapIsDrunkAtOnce) {
  knight->setResource(0, 100, nullptr);
  // Sent by hand in place of the inventory; the globe answers by drinking, which takes health from
  // 100 to 200.
  send(InventoryMessage(kMsgInventoryCapped, inventory(), kItemHealthPotion, 0));
  EXPECT_EQ(knight->getHealth(), 200);
}

TEST_F(ResourceGlobeTest, ALongPressOnTheCircleAsksForTheUnitsDescription) {
  Unit* described = nullptr;
  gx::GxNode* at = nullptr;
  RecordingReceiver receiver(&log, "description");
  receiver.onEvent = [&](const Message& message) {
    const auto& show = static_cast<const CustomValuesMessage<Unit*, gx::GxNode*>&>(message);
    described = show.getValue1();
    at = show.getValue2();
  };
  GameEventDispatcher::getInstance()->addReceiver(&receiver, kMsgShowDescription, 0);
  record({kMsgShowDescription, kMsgMapObjectTouched});
  const gx::GxPoint centre = centreOf(globe->getCircle());
  touchDown(centre.x, centre.y);
  // Held for 0.3 s nothing happens; at 0.55 s the description is requested, while the finger is
  // still down.
  stepFor(0.3);
  EXPECT_TRUE(heard().empty());
  stepFor(0.25);
  EXPECT_EQ(heard(), (std::vector<int>{73}));
  EXPECT_EQ(described, knight);
  EXPECT_EQ(at, globe->getCircle());
  // The indicator of the running press is gone once the request has been sent.
  EXPECT_EQ(globe->getLongPressIndicator(), nullptr);
  touchUp(centre.x, centre.y);
  // Releasing afterwards sends only the touch message, 23, and does not ask for the description
  // again.
  EXPECT_EQ(heard(), (std::vector<int>{23}));
  GameEventDispatcher::getInstance()->removeReceiver(&receiver);
}

TEST_F(ResourceGlobeTest, MarkersAndTooltipsFollowTheRequestsThatMatchTheUnit) {
  // A marker on the health button for knights.
  CustomHudElementInfo mark;
  mark.element = kHudPotionHealth;
  mark.targetKey = "knight";
  send(CustomValueMessage<CustomHudElementInfo>(kMsgHighlightHudElement, mark));
  MapMarker* marker = globe->getMarker(kHudPotionHealth);
  ASSERT_NE(marker, nullptr);
  // The button's own position, raised by 18, half of its height of 36.
  EXPECT_TRUE(marker->getPosition().equals(gx::GxPoint(-47, 15 + 18)));
  EXPECT_EQ(globe->getMarker(kHudPotionMana), nullptr);

  // A tooltip on the mana button for any unit, shown at once.
  scene->addChild(TooltipLayer::create());
  std::vector<TooltipNode*> shown;
  RecordingReceiver tooltips(&log, "tooltips");
  tooltips.onEvent = [&shown](const Message& message) {
    shown.push_back(static_cast<const TooltipDisplayMessage&>(message).getNode());
  };
  GameEventDispatcher::getInstance()->addReceiver(&tooltips, kMsgShowTooltip, 0);
  // No target key is set, so this request fits whichever unit is selected.
  CustomTooltipInfo request;
  request.kind = kHudPotionMana;
  request.text = "T_DRINK";
  send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, request));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getTarget(), globe->getManaButton());
  EXPECT_EQ(globe->getTooltip(kHudPotionMana), shown[0]);

  // A ghoul of the player: the knights' marker goes, the tooltip for any unit stays.
  select(makeUnit(1, human));
  EXPECT_EQ(globe->getMarker(kHudPotionHealth), nullptr);
  EXPECT_EQ(globe->getTooltip(kHudPotionMana), shown[0]);
  // Changing the unit keeps the same node and does not show the tooltip a second time.
  EXPECT_EQ(shown.size(), 1u);

  // Closed by the player: the request is forgotten.
  shown[0]->invokeCloseCallback();
  stepFor(0.6);
  EXPECT_EQ(globe->getTooltip(kHudPotionMana), nullptr);
  EXPECT_TRUE(globe->getTooltipRequests().empty());
  select(knight);
  EXPECT_EQ(shown.size(), 1u);
  // The marker's request was only out of use while the ghoul was selected, so it comes back with
  // the knight. The closed tooltip does not.
  EXPECT_NE(globe->getMarker(kHudPotionHealth), nullptr);

  // The hints 11 and 12 point at the halves for 30 seconds.
  send(TooltipMessage(kMsgHintRequested, 12, nullptr));
  // The hint adds a second node. It names no unit and points at a half of the globe, not at a
  // button.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1]->getId(), 12);
  EXPECT_EQ(shown[1]->getTarget(), globe->getManaGlobe());
  EXPECT_FLOAT_EQ(shown[1]->getTimeout(), 30);
  GameEventDispatcher::getInstance()->removeReceiver(&tooltips);

  // A press removes the button's marker.
  pressHealth();
  EXPECT_EQ(globe->getMarker(kHudPotionHealth), nullptr);
}

}  // namespace
}  // namespace vorrak::test
