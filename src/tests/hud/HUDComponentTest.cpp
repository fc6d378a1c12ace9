/*
 * Tests the unit HUD as a listener: unit tasks, bus messages and direct calls go in, and bars,
 * pips, icons, tile marks and rising texts are read back. The fixture places three units on a map,
 * each with its own HUD, so a test can also check that a message about one unit leaves the others
 * alone. Bars, pips and texts change over time, and steps() moves that time in frames of a
 * sixtieth of a second. Many waits sit just before and just after a change to pin down when it
 * happens.
 */
#include <gtest/gtest.h>

#include <optional>

#include "abilities/AbilityMessages.h"
#include "actions/GxActionManager.h"
#include "battle/GameMessages.h"
#include "core/Blackboard.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/NodeContainer.h"
#include "hud/ActionPointDisplay.h"
#include "hud/HUDComponent.h"
#include "hud/HudServices.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "ui/LongpressIndicator.h"
#include "units/ResourceMessage.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"

namespace vorrak {
namespace {

/// What the HUD asks of the action recorder, switchable by the test.
class FakeHudServices : public HudServices {
 public:
  bool hasReplay() override { return replay; }
  bool replay = false;
};

// A player that reports itself as computer controlled. The fixture does not track it, so a test
// that makes one with new also releases it.
class ComputerPlayer : public test::TestPlayer {
 public:
  bool isAi() const override { return true; }
};

/// A map with a good unit, an evil unit with mana and one without; every unit carries a HUD.
class HUDComponentTest : public test::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    hudServicesScope.emplace(&hudServices);
    // Sprites are looked up by frame name, so every frame the three bar styles use is registered
    // before the first HUD is built.
    for (const char* frame : {"ingame_hp_socket_good", "ingame_hp_socket_evil_mana", "ingame_hp_socket_evil",
                              "ingame_hp_bar_0", "ingame_hp_bar_1", "ingame_mana_bar_0", "ingame_mana_bar_1",
                              "ingame_hp_bar_evil_mana_0", "ingame_hp_bar_evil_mana_1", "ingame_hp_bar_evil_0",
                              "ingame_hp_bar_evil_1", "ingame_mana_bar_evil_0", "ingame_mana_bar_evil_1"})
      test::registerFrame(frame, {30, 4});
    test::registerFrame("ingame_ap", {6, 6});
    test::registerFrame("HUD_ingame_selector_longpress", {40, 40});
    good.id = "south";
    good.side = "neutral";  // read as good
    evil.id = "north";
    evil.side = "evil";
    makeMap(8, 8);
    scene = gx::GxScene::create();
    scene->retain();
    director->runWithScene(scene);
    frame();
    human = makePlayer("human");
    enemy = makePlayer("enemy");
    // Factions are assigned before shown() runs, because the HUD takes its bar style from the side
    // of the unit's owner.
    services.factions[human] = &good;
    services.factions[enemy] = &evil;
    listPlayers({human, enemy});
    knight = shown(0, human, 2, 2);
    warlock = shown(0, enemy, 5, 5);
    tower = shown(1, enemy, 6, 2);
    scene->addChild(map);
    steps(1);  // the bars have risen from their first half to what the units hold
  }
  void TearDown() override {
    // HUDs are disabled first, while their units, the map and the HUD services still exist. The
    // release balances the retain in shown().
    for (HUDComponent* hud : huds) {
      hud->disable();
      hud->release();
    }
    huds.clear();
    // The blackboard is reached through a static call and not owned by the fixture, so the active
    // player is cleared before the players go.
    Utility::getBlackboard()->setObject(kKeyActivePlayer, nullptr);
    map->removeFromParentAndCleanup(true);
    GX_SAFE_RELEASE_NULL(scene);
    hudServicesScope.reset();
    UnitTest::TearDown();
  }
  // Puts a unit of the given definition on the map and gives it a HUD. Definition 0 has mana and
  // definition 1 has none. The tile position is set before occupyTiles, which needs to know where
  // the unit stands.
  Unit* shown(int definition, Player* owner, int x, int y) {
    Unit* unit = makeOwnedUnit(definition, owner);
    unit->setTilePosition(x, y);
    map->occupyTiles(unit);
    HUDComponent* hud = HUDComponent::create();
    hud->retain();
    EXPECT_TRUE(hud->init(unit, 50, "hud"));
    huds.push_back(hud);
    return unit;
  }
  // Finds the HUD by its unit; null means that the unit was not made through shown().
  HUDComponent* hudOf(Unit* unit) {
    for (HUDComponent* hud : huds)
      if (hud->getUnit() == unit) return hud;
    return nullptr;
  }
  static bool shows(gx::GxSprite* sprite, const char* frame) {
    return sprite->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
  }
  // Sends a resource message about one unit. Kind 0 is health, 1 action points and 2 mana. The
  // message lives on the stack and is handled before dispatch returns, so callers can check the
  // result on the next line.
  void resource(int type, Unit* unit, int kind, float value) {
    ResourceMessage message(type, unit, kind, 0, value);
    bus->dispatch(&message);
  }
  // The small tolerance absorbs rounding in the running sum: 0.45 s should be 27 frames, and a sum
  // a hair below 0.45 would otherwise add a 28th.
  void steps(double seconds) {
    for (double t = 0; t < seconds - 1e-6; t += 1.0 / 60) frame(1.0 / 60);
  }

  FakeHudServices hudServices;
  std::optional<ServiceScope<HudServices>> hudServicesScope;
  FactionData good;
  FactionData evil;
  gx::GxScene* scene = nullptr;
  Player* human = nullptr;
  Player* enemy = nullptr;
  Unit* knight = nullptr;
  Unit* warlock = nullptr;
  Unit* tower = nullptr;
  std::vector<HUDComponent*> huds;
};

TEST_F(HUDComponentTest, TheSideAndTheManaPickTheBarStyle) {
  // A "neutral" side ends in the good style. On the evil side the unit's mana decides: the warlock
  // has some and gets the style with a mana bar, the tower has none and gets the lower one, where
  // the icon row also moves down.
  const struct {
    Unit* unit;
    int style;
    const char* socket;
    float iconRow;
    bool manaShown;
  } cases[] = {{knight, HUDComponent::kStyleGood, "ingame_hp_socket_good", 5, true},
               {warlock, HUDComponent::kStyleEvilMana, "ingame_hp_socket_evil_mana", 3.5f, true},
               {tower, HUDComponent::kStyleEvil, "ingame_hp_socket_evil", 2, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.socket);
    HUDComponent* hud = hudOf(row.unit);
    EXPECT_EQ(hud->getBarStyle(), row.style);
    EXPECT_TRUE(shows(hud->getSocketSprite(), row.socket));
    EXPECT_FLOAT_EQ(hud->getBuffRowHolder()->getPositionY(), row.iconRow);
    // The mana bar exists even for the tower and is merely hidden, so code that updates it needs
    // no null check for units without mana.
    ASSERT_NE(hud->getManaBar(), nullptr);
    EXPECT_EQ(hud->getManaBar()->isVisible(), row.manaShown);
    EXPECT_EQ(hud->getContainer()->getParent(), map);
    EXPECT_EQ(hud->getContainer()->getMapLayer(), HUDComponent::kDrawLayer);
  }
  EXPECT_TRUE(shows(hudOf(knight)->getHealthBar(), "ingame_hp_bar_0"));
  // These units have no skeleton: their HUD stays at their foot instead of shrinking to a point.
  const gx::GxAffineTransform attach = hudOf(knight)->getAttachTransform();
  EXPECT_FLOAT_EQ(attach.a, 1);
  EXPECT_FLOAT_EQ(attach.d, 1);
  EXPECT_TRUE(shows(hudOf(warlock)->getManaPreviewBar(), "ingame_mana_bar_evil_1"));
}

TEST_F(HUDComponentTest, BarsShowCurrentOverMaximumAndAnEmptyMaximumGivesAnEmptyBar) {
  HUDComponent* hud = hudOf(knight);
  // The knight's maximum health is 40, so 10 gives 10 / 40 = 0.25. The bars are read after task
  // 21, which makes the HUD take over the unit's current values.
  knight->setResource(0, 10, knight);
  TaskData refresh(21);
  knight->executeTask(refresh);
  EXPECT_FLOAT_EQ(hud->getHealthBar()->getProgress(), 0.25f);
  EXPECT_FLOAT_EQ(hud->getHealthPreviewBar()->getProgress(), 0.25f);
  EXPECT_EQ(hud->getHealthBar()->getAnimation(), GxProgressSprite::kAnimatedWithFlash);  // restored
  // The tower has no mana: 0 of 0 is an empty bar, never NaN, on every path.
  HUDComponent* towerHud = hudOf(tower);
  EXPECT_FLOAT_EQ(towerHud->getManaBar()->getProgress(), 0);
  tower->executeTask(refresh);
  // Each of these messages would divide 0 by 0 if the empty maximum were not handled where the
  // fraction is computed.
  resource(kMsgResourcePreview, tower, 2, 0);
  resource(kMsgResourcePreviewEnded, tower, 2, 0);
  EXPECT_FLOAT_EQ(towerHud->getManaBar()->getProgress(), 0);
  EXPECT_FLOAT_EQ(towerHud->getManaPreviewBar()->getProgress(), 0);
}

TEST_F(HUDComponentTest, PreviewsOfDamageHealingAndActionPoints) {
  HUDComponent* hud = hudOf(knight);
  // 30 is below the current 40, so it is damage: the front bar drops to 30 / 40 = 0.75 and the
  // back bar at 1 shows what would be lost.
  resource(kMsgResourcePreview, knight, 0, 30);  // damage: the front bar moves, the back one stays
  EXPECT_FLOAT_EQ(hud->getHealthBar()->getProgress(), 0.75f);
  EXPECT_FLOAT_EQ(hud->getHealthPreviewBar()->getProgress(), 1);
  EXPECT_TRUE(hud->getHealthPreviewBar()->isVisible());
  EXPECT_NE(hud->getHealthPreviewBar()->getActionByTag(HUDComponent::kPreviewPulseTag), nullptr);
  // Ending the preview puts the front bar at the value given, 40 / 40, hides the back bar and
  // stops its pulse, so no action keeps running on a hidden node.
  resource(kMsgResourcePreviewEnded, knight, 0, 40);
  EXPECT_FLOAT_EQ(hud->getHealthBar()->getProgress(), 1);
  EXPECT_FALSE(hud->getHealthPreviewBar()->isVisible());
  EXPECT_EQ(hud->getHealthPreviewBar()->getActionByTag(HUDComponent::kPreviewPulseTag), nullptr);

  knight->setResource(0, 20, knight);
  TaskData refresh(21);
  knight->executeTask(refresh);
  steps(1);
  // Now 30 lies above the current 20, so the roles change: the front bar stays at 20 / 40 = 0.5
  // and the back bar goes to 0.75.
  resource(kMsgResourcePreview, knight, 0, 30);  // healing: the back bar shows the gain
  EXPECT_FLOAT_EQ(hud->getHealthPreviewBar()->getProgress(), 0.75f);
  EXPECT_FLOAT_EQ(hud->getHealthBar()->getProgress(), 0.5f);
  // Exactly the current value counts as damage.
  resource(kMsgResourcePreviewEnded, knight, 0, 20);
  steps(1);
  resource(kMsgResourcePreview, knight, 0, 20);
  // The back bar still holds 0.75 from the healing preview, because the damage path does not move
  // it. Treated as healing, the preview would have set it to 20 / 40 = 0.5.
  EXPECT_FLOAT_EQ(hud->getHealthPreviewBar()->getProgress(), 0.75f);

  resource(kMsgResourceChanged, knight, 1, 1);
  EXPECT_EQ(hud->getActionPointDisplay()->getCount(), 1);
  // One point is held and none would be left, so the first pip is the one that has to blink.
  resource(kMsgResourcePreview, knight, 1, 0);
  EXPECT_GT(hud->getActionPointDisplay()->getPip(0)->numberOfRunningActions(), 0u);
}

// The pips follow their own unit's owner only. A display whose map has gone while its unit
// lives on (the battle ended) may still be told of owners; what that starts on its nodes off
// the map must not outlive it.
TEST_F(HUDComponentTest, OnlyItsOwnUnitsNewOwnerFadesThePipsAndNothingStartedOffTheMapOutlivesThem) {
  ComputerPlayer* computer = new ComputerPlayer();
  services.factions[computer] = &evil;
  ActionPointDisplay* knightPips = hudOf(knight)->getActionPointDisplay();
  ActionPointDisplay* towerPips = hudOf(tower)->getActionPointDisplay();
  // A computer owner fades the pips out and a human owner fades them back in. The warlock shares
  // the new owner's faction and still must not react, as the change concerns the tower alone.
  tower->setPlayer(computer, 0);
  EXPECT_EQ(knightPips->numberOfRunningActions(), 0u);
  EXPECT_EQ(hudOf(warlock)->getActionPointDisplay()->numberOfRunningActions(), 0u);
  steps(0.6);
  EXPECT_EQ(towerPips->getOpacity(), 0);
  tower->setPlayer(human, 0);
  steps(0.6);
  EXPECT_EQ(towerPips->getOpacity(), 255);

  HUDComponent* hud = hudOf(knight);
  hud->getContainer()->removeFromParentAndCleanup(true);
  knight->setPlayer(computer, 0);
  // Makes sure that an action really was started off the map; without one, the check after dispose
  // would pass without proving anything.
  ASSERT_GT(knightPips->numberOfRunningActions(), 0u);  // waiting for a map that never comes
  // Keeps the pips alive past dispose, so that the action manager can be asked about a valid node.
  knightPips->retain();
  // The HUD stays in the fixture's list, so TearDown disables it once more; disable has to bear
  // being called twice, and after dispose.
  hud->disable();
  hud->dispose();
  EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(knightPips), 0u);
  knightPips->release();
  computer->release();
}

TEST_F(HUDComponentTest, TheTwoHideReasonsAreIndependentAndADeadUnitStaysHidden) {
  HUDComponent* hud = hudOf(knight);
  // Tasks 100 and 99 hide and show for one reason, 18 and 19 for the other. The HUD is shown when
  // neither reason holds, so undoing one of the two is not enough.
  TaskData conceal(100), reveal(99), hideTask(18), showTask(19);
  knight->executeTask(conceal);
  knight->executeTask(hideTask);
  EXPECT_FALSE(hud->isShown());
  // A hidden HUD is made transparent at its root, which is why opacity is checked besides
  // isShown().
  EXPECT_EQ(hud->getHudRoot()->getOpacity(), 0);
  knight->executeTask(reveal);
  EXPECT_FALSE(hud->isShown());
  knight->executeTask(showTask);
  EXPECT_TRUE(hud->isShown());
  EXPECT_EQ(hud->getHudRoot()->getOpacity(), 255);

  // State 0 marks the unit as dead. From here neither the start of a turn nor the show task, which
  // worked a moment ago, may bring the HUD back.
  knight->setState(0);
  PlayerMessage live(kMsgTurnStartComplete, 0, 0, human);
  bus->dispatch(&live);
  EXPECT_FALSE(hud->isShown());
  knight->executeTask(showTask);
  EXPECT_FALSE(hud->isShown());
}

TEST_F(HUDComponentTest, BuffIconsOverlapInAGroupAreSpacedBetweenGroupsAndNotRepeated) {
  std::vector<BuffData>& buffs = makeBuffs(4);
  // The category is the group. "buff_a" occurs in both groups, so it is also the case where a
  // repeat is found across a group border.
  const struct {
    const char* icon;
    int category;
  } defs[] = {{"buff_a", 1}, {"buff_b", 1}, {"buff_a", 2}, {"buff_c", 2}};
  for (size_t i = 0; i < buffs.size(); ++i) {
    buffs[i].iconFrame = defs[i].icon;
    buffs[i].category = defs[i].category;
  }
  for (const char* icon : {"buff_a", "buff_b", "buff_c"}) test::registerFrame(icon, {10, 12});
  // The unit is given the address of the entry in the list, so the list must not grow while the
  // buffs are in use.
  for (size_t i = 0; i < buffs.size(); ++i)
    knight->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &buffs[i]);
  HUDComponent* hud = hudOf(knight);
  UnitTaskData changed(119, knight);
  knight->executeTask(changed);
  gx::GxNode* row = hud->getBuffRow();
  ASSERT_EQ(row->getChildrenCount(), 3u);  // the second "buff_a" is skipped
  // x starts at 4; each icon moves it back 4 (overlap), a new group adds 3.5.
  const float expectedX[] = {0 + 5, 10 - 4 + 5, 16 + 3.5f - 4 + 5};
  // Icons are 10 wide and placed by their centres. The left edges are 4 - 4 = 0, then 10 - 4 = 6,
  // then 16 - 4 + 3.5 = 15.5 for the new group, which puts the centres at 5, 11 and 20.5.
  for (unsigned i = 0; i < 3; ++i) {
    auto* icon = static_cast<gx::GxNode*>(row->getChildren()->objectAtIndex(i));
    EXPECT_FLOAT_EQ(icon->getPositionX(), expectedX[i]) << i;
  }
  // The last icon ends at 15.5 + 10 = 25.5, and half of that moves the row left so that it is
  // centred over the HUD.
  EXPECT_FLOAT_EQ(row->getPositionX(), -(25.5f) / 2);
  EXPECT_FLOAT_EQ(row->getPositionY(), 6);
  // The anchor for texts is raised by the icons' height of 12, so that numbers do not cover them.
  EXPECT_FLOAT_EQ(hud->getEffectAnchor()->getPositionY(), 12);
}

TEST_F(HUDComponentTest, TileTasksMarkTheUnitsTileOnlyWhileTheHumansInputIsLive) {
  // A tile counts as marked when its selector is visible, so the effect is read from the map and
  // not from the HUD.
  auto marked = [this](Unit* unit) { return map->getTile(unit->getTilePosition())->getSelector()->isVisible(); };
  TaskData target(35, 1);     // highlight 8: the selection ring
  hudServices.replay = true;  // a recorded turn waits: blind
  warlock->executeTask(target);
  EXPECT_FALSE(marked(warlock));
  TaskData selected(29);  // task 29 acts also when blind
  warlock->executeTask(selected);
  EXPECT_TRUE(marked(warlock));
  hudServices.replay = false;

  Utility::getBlackboard()->setObject(kKeyActivePlayer, human);
  knight->executeTask(target);
  EXPECT_TRUE(marked(knight));

  ComputerPlayer* computer = new ComputerPlayer();
  // With a computer player active there is no human input to guide, so the same task that marked
  // the knight's tile does nothing for the tower.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, computer);
  tower->executeTask(target);
  EXPECT_FALSE(marked(tower));
  // The entry is cleared before the player is released, so that the blackboard is not left
  // pointing at it.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, nullptr);
  computer->release();
}

TEST_F(HUDComponentTest, ALongPressOnALivingUnitAsksForItsDescriptionWithTheRingsWorldRectangle) {
  test::Log log;
  test::RecordingReceiver receiver(&log, "bus");
  Unit* described = nullptr;
  gx::GxRect rect;
  receiver.onEvent = [&](const Message& message) {
    if (const auto* asked = dynamic_cast<const CustomValuesMessage<Unit*, gx::GxRect>*>(&message)) {
      described = asked->getValue1();
      rect = asked->getValue2();
    }
  };
  // The receiver is a local object, so it has to be taken off the bus at the end of the test,
  // before it is destroyed.
  bus->addReceiver(&receiver, kMsgShowDescription, 0);
  HUDComponent* hud = hudOf(knight);
  UnitMapRepresentation* figure = knight->getMapRepresentation();
  // The touch point is given in the figure's own space. The rectangle sent later is in world
  // space, which is why the expected centre is converted below.
  MapObjectMessage touch(kMsgMapObjectTouched, 10, 20, figure);
  bus->dispatch(&touch);
  ASSERT_NE(hud->getLongPressIndicator(), nullptr);
  // Nothing is sent at 0.45 s and the message is out by 0.55 s. Once it is sent, the ring is gone,
  // so one hold asks once.
  steps(0.45);
  EXPECT_TRUE(log.empty());
  steps(0.1);
  EXPECT_EQ(log, (test::Log{"bus:73"}));
  EXPECT_EQ(described, knight);
  const gx::GxPoint centre = figure->convertToWorldSpace({10, 20});
  EXPECT_NEAR(rect.getMidX(), centre.x, 0.5f);
  EXPECT_NEAR(rect.getMidY(), centre.y, 0.5f);
  EXPECT_EQ(hud->getLongPressIndicator(), nullptr);

  // A touch on another object cancels; a dead or concealed unit shows no ring.
  bus->dispatch(&touch);
  // The touch message reaches all HUDs, and the knight's takes one about another object as the end
  // of its own press.
  MapObjectMessage elsewhere(kMsgMapObjectTouched, 0, 0, warlock->getMapRepresentation());
  bus->dispatch(&elsewhere);
  EXPECT_EQ(hud->getLongPressIndicator(), nullptr);
  knight->setState(0);
  bus->dispatch(&touch);
  EXPECT_EQ(hud->getLongPressIndicator(), nullptr);
  bus->removeReceiver(&receiver);
}

TEST_F(HUDComponentTest, HitsRiseOneAfterAnotherAndAMissShowsAtTheEndOfTheCast) {
  HUDComponent* hud = hudOf(knight);
  DamageRecord hit;
  hit.amount = 12;
  hit.gradeFactor = 1;
  // The three hits arrive in the same frame. They are queued so that their numbers do not lie on
  // top of each other, and successive groups start 1.5 s apart.
  for (int i = 0; i < 3; ++i) hud->showDamage(hit);
  // One group plays, two wait invisible.
  EXPECT_EQ(hud->getQueuedEffectCount(), 2u);
  EXPECT_TRUE(hud->isEffectPlaying());
  steps(1.45);
  EXPECT_EQ(hud->getQueuedEffectCount(), 2u);
  steps(0.1);
  EXPECT_EQ(hud->getQueuedEffectCount(), 1u);  // the second starts at 1.5 s
  steps(1.5);
  EXPECT_EQ(hud->getQueuedEffectCount(), 0u);  // the third at 3 s
  // By now 5.35 s have passed. The third group began at 3 s and takes about 2.2 s to fade in, hold
  // and rise, so it has removed itself.
  steps(2.3);
  EXPECT_EQ(hud->getEffectLayer()->getChildrenCount(), 1u);  // only the HUD root is left
  EXPECT_FALSE(hud->isEffectPlaying());

  // A miss queues an empty slot and leaves the outcome open until the cast ends.
  AbilityTargetMessage start(kMsgAbilityStarted, nullptr, nullptr);
  // The outcome is tracked between the start and the end of a cast. A miss is merely noted as
  // pending, since something else may still land on the unit.
  bus->dispatch(&start);
  DamageRecord miss;
  miss.flags = DamageRecord::kNoEffect;
  hud->showDamage(miss);
  EXPECT_EQ(hud->getPendingOutcome(), 8u);
  EXPECT_FALSE(hud->isOutcomeShown());
  UnitBuffMessage landed(kMsgBuffAdded, nullptr, knight, nullptr, AbilityProgress());
  bus->dispatch(&landed);
  EXPECT_TRUE(hud->isOutcomeShown());  // a buff landed: no miss animation at 126
  AbilityTargetMessage end(kMsgAbilityEnded, nullptr, nullptr);
  // The end of the cast clears both the pending outcome and the shown mark, so the next cast
  // starts afresh.
  bus->dispatch(&end);
  EXPECT_EQ(hud->getPendingOutcome(), 0u);
  EXPECT_FALSE(hud->isOutcomeShown());
}

TEST_F(HUDComponentTest, AGroupFadesInHoldsAndRisesTwentyPointsWhileFadingOut) {
  HUDComponent* hud = hudOf(knight);
  gx::GxNode* marker = gx::GxNode::create();
  marker->setContentSize({10, 10});
  hud->queueEffect({marker}, 0);
  auto* group = static_cast<gx::GxNodeRGBA*>(marker->getParent());
  // The group takes itself off its parent when its actions are over, so a reference is held for
  // the last check.
  group->retain();
  const float startY = group->getPositionY();
  EXPECT_FLOAT_EQ(marker->getPositionY(), 20);
  steps(0.25);
  EXPECT_EQ(group->getOpacity(), 255);
  // 1.2 s after the start the group has not moved yet: the hold ends about here.
  steps(0.95);
  EXPECT_NEAR(group->getPositionY(), startY, 0.01f);
  steps(0.5);
  // Half a second into the final phase the group is halfway: 10 of the 20 points up and at about
  // 255 / 2 = 128 opacity. The tolerances allow for whole frames.
  EXPECT_NEAR(group->getPositionY(), startY + 10, 1.0f);
  EXPECT_NEAR(group->getOpacity(), 128, 10);
  steps(0.55);
  EXPECT_EQ(group->getParent(), nullptr);
  group->release();
}

TEST_F(HUDComponentTest, NearTheTopOfTheScreenTextsStartFortyFivePointsBelowItButNeverBelowZero) {
  std::vector<BuffData>& buffs = makeBuffs(1);
  buffs[0].iconFrame = "buff_a";
  test::registerFrame("buff_a", {10, 12});
  knight->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &buffs[0]);
  HUDComponent* hud = hudOf(knight);
  UnitTaskData changed(119, knight);
  knight->executeTask(changed);
  ASSERT_FLOAT_EQ(hud->getEffectAnchor()->getPositionY(), 12);  // texts start above the icons
  // Returns the height at which the next text starts with the figure at figureY. That is the
  // anchor's 12, lowered to the distance from the HUD to the screen's top less 45 where this is
  // smaller, and held at 0 from below. At 100 the top is 220 away, 175 remain, and 12 stands.
  auto startOfNextText = [&](float figureY) {
    knight->getMapRepresentation()->setPosition({100, figureY});
    // Waiting beyond the 1.5 s between groups matters: a text queued sooner would wait its turn
    // and not start at the new place.
    steps(1.6);  // the container takes the figure's place; the queue is free again
    gx::GxNode* text = gx::GxNode::create();
    hud->queueEffect({text}, 0);
    return text->getParent()->getPositionY();
  };
  EXPECT_FLOAT_EQ(startOfNextText(100), 12);  // well below the top
  EXPECT_FLOAT_EQ(startOfNextText(270), 5);   // the top is 50 above: 50 - 45
  EXPECT_FLOAT_EQ(startOfNextText(300), 0);   // the top is 20 above: not below the HUD's zero line
}

}  // namespace
}  // namespace vorrak
