/*
 * Runs the object scripts shipped with the game against a map and checks their rewards, casts,
 * flags and the moment they leave. Objects are built from data or from the game's own creation
 * functions, placed on a tile and then activated by a click, a move or a trap. What they send is
 * recorded as short lines, and flag messages are also written back into the battle services, so a
 * script that reads a flag sees what another one set. Leaving the map takes several frames, so
 * tests call settle before checking who is still there.
 */
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "battle/scripting/LuaApi.h"
#include "data/Effect.h"
#include "data/InventoryMessage.h"
#include "data/PlayerProfile.h"
#include "map/PotionLoot.h"

namespace vorrak::test {
namespace {

/// The game's own object scripts (content/lua) on a map: what each object gives and when it
/// goes.
class ObjectScriptsTest : public ScriptingTest {
 protected:
  // Unlike a plain recorder, the handler below changes state: it stores each flag it hears in the
  // services before noting it. The lever test depends on this, because the second lever learns of
  // the change from there.
  void SetUp() override {
    ScriptingTest::SetUp();
    runningMap = true;
    makeMap(8, 8);
    for (int type : {int(kMsgItemGained), int(kMsgGoldGainedOutsideBattle), int(kMsgSetGlobalKey), int(kMsgProcCast)})
      bus->addReceiver(&heard, type, 0);
    heard.onEvent = [this](const Message& message) {
      if (const auto* item = messageAs(message, kMsgItemGained)) {
        sent.push_back("gain " + std::to_string(item->getItem()) + " x" + std::to_string(item->getCount()));
      } else if (const auto* drop = messageAs(message, kMsgGoldGainedOutsideBattle)) {
        sent.push_back("drop " + std::to_string(drop->getValue2()) + " x" + std::to_string(drop->getValue3()));
      } else if (const auto* flag = messageAs(message, kMsgSetGlobalKey)) {
        // The battle's global keys take the flag.
        services.flags[flag->getValue1()] = flag->getValue2();
        sent.push_back("flag " + flag->getValue1() + (flag->getValue2() ? " on" : " off"));
      } else if (const auto* proc = messageAs(message, kMsgProcCast)) {
        const AbilityCastingInfo& cast = *proc->getCastingInfo();
        sent.push_back("proc " + cast.progress.getAbilityId() + " " + std::to_string(cast.progress.getLevel()) +
                       " at " + std::to_string(cast.targetTiles.begin()->x) + "," +
                       std::to_string(cast.targetTiles.begin()->y));
      }
    };
  }
  void TearDown() override {
    // The handler refers to this fixture, so it is taken off the bus before anything else is torn
    // down.
    bus->removeReceiver(&heard);
    ScriptingTest::TearDown();
  }

  /// Places the object on the map at the tile as the map does, announced with the flag.
  InteractableObject* place(InteractableObject* object, int x, int y, bool create = true) {
    ScriptingServices::get().placeObject(map, Coordinate{x, y}, object, create);
    return object;
  }
  // The file name also serves as the object's name. The object starts in the entering state, and
  // slots of the custom values that the caller leaves out stay empty, which some scripts take as a
  // choice of its own.
  InteractableObject* levelObject(const std::string& script, int activation, int rewardMode,
                                  std::array<std::string, 4> values = {}) {
    InteractableObjectData data = record(script, script, activation, InteractableObject::kEntering, rewardMode, 2);
    data.customValues = values;
    return makeObject(data);
  }
  /// Messages sent since the last call.
  Log takeSent() {
    Log taken;
    taken.swap(sent);
    return taken;
  }
  /// The posted messages and the host's update, then enough frames for any leaving object to go.
  void settle() {
    // The order matters: posted messages may make a script ask for its object's removal, and the
    // update after them carries it out. The 20 frames of 0.1 then move time on by 2, enough for
    // the leaving to finish.
    deliverPosted();
    host->update(0);
    for (int i = 0; i < 20; ++i) frame(0.1);
  }

  Log ignored;
  RecordingReceiver heard{&ignored, "heard"};
  Log sent;
};

TEST_F(ObjectScriptsTest, GoldAndPotionsAreTakenOnceAndGo) {
  InteractableObject* gold = place(createGoldDropData(350), 2, 2);
  InteractableObject* health = place(createPotionObject(1), 3, 3);
  InteractableObject* mana = place(createPotionObject(2), 4, 4);
  for (InteractableObject* loot : {gold, health, mana}) {
    // The object leaves the map further down but is still examined afterwards, so the test holds a
    // reference of its own.
    loot->retain();
    objects.push_back(loot);
    // Activated twice on purpose. The single gain per object expected below shows that the second
    // click has no effect, the click component being gone after the first.
    loot->activate(nullptr, kActivationClick);
    loot->activate(nullptr, kActivationClick);
    EXPECT_EQ(loot->getState(), InteractableObject::kTriggered);
    EXPECT_EQ(loot->getComponent("click_activation_component"), nullptr);
    EXPECT_GT(loot->getLootAnimationEnd(), uiTime);
  }
  EXPECT_EQ(takeSent(), (Log{"gain 1 x350", "gain 3 x1", "gain 4 x1"}));
  // Just the gold counts here; the two potions add nothing to the 350.
  EXPECT_EQ(services.goldCollected, 350);
  settle();
  for (InteractableObject* loot : {gold, health, mana}) EXPECT_EQ(loot->getParent(), nullptr);
  EXPECT_TRUE(host->getObjects().empty());
}

TEST_F(ObjectScriptsTest, ACrateDropsItsGoldBesideItselfAndBreaks) {
  // The first custom value fixes the amount, here 120. The second crate leaves it empty and so
  // drops a random amount, of which the test checks just the lower bound of 350.
  InteractableObject* fixed = place(levelObject("Crate.lua", 2, 1, {"120"}), 2, 2);
  InteractableObject* random = place(levelObject("Crate.lua", 2, 1), 5, 5);
  services.difficulty = 3;
  fixed->activate(nullptr, kActivationClick);
  random->activate(nullptr, kActivationClick);
  // The map takes each drop first and, with no tile of the test map in sight, grants its gold.
  const Log drops = takeSent();
  ASSERT_EQ(drops.size(), 4u);
  EXPECT_EQ(drops[0], "gain 1 x120");
  EXPECT_EQ(drops[1], "drop 1 x120");
  EXPECT_EQ(drops[3].rfind("drop 1 x", 0), 0u);
  // "drop 1 x" is 8 characters long, so the text from position 8 on is the amount. The gain noted
  // just before the drop must carry the same number.
  EXPECT_GE(std::stoi(drops[3].substr(8)), 350);
  EXPECT_EQ(drops[2], "gain 1 x" + drops[3].substr(8));
  settle();
  EXPECT_EQ(fixed->getParent(), nullptr);
  EXPECT_EQ(random->getParent(), nullptr);
  EXPECT_EQ(host->getRemovedObjectIds().size(), 1u);  // both are level objects without an id
}

TEST_F(ObjectScriptsTest, AChestGivesItsRewardOrSpringsItsTrapAndStaysSealedWhileTheFlagIsSet) {
  ProfileSandbox::resetSingletons();
  PlayerProfile::getInstance()->setBonus(ScriptManager::kDoubleScriptGoldBonus);
  // An empty first slot makes the chest a reward, with the gold in the third slot and the flag to
  // set in the fourth. A filled one makes it a trap that casts that ability at the level in the
  // second slot.
  InteractableObject* reward = place(levelObject("TrapOrReward.lua", 1, 1, {"", "", "200", "chest.opened"}), 2, 2);
  InteractableObject* trap = place(levelObject("TrapOrReward.lua", 1, 1, {"B", "2"}), 6, 1);

  services.flags["chests.sealed"] = true;
  // The flag is asked for at each check, so clearing it opens the same chest again without placing
  // it anew.
  EXPECT_FALSE(host->callCanInteract(reward));
  services.flags["chests.sealed"] = false;
  EXPECT_TRUE(host->callCanInteract(reward));

  reward->activate(nullptr, kActivationMove);
  // The purchased bonus doubles the gold from 200 to 400, while the experience stays at 25.
  EXPECT_EQ(takeSent(), (Log{"gain 1 x400", "gain 0 x25", "flag chest.opened on"}));
  trap->activate(nullptr, kActivationMove);
  ASSERT_NE(services.caster, nullptr);
  EXPECT_EQ(services.caster->log, Log{"108 B 2 1 1 6,1"});
  // The trap casts on its own tile (6, 1) and gives neither gold nor experience.
  EXPECT_EQ(takeSent(), Log{});
  // Opened chests stay on the map, used up.
  settle();
  EXPECT_EQ(reward->getParent(), map);
  EXPECT_EQ(reward->getComponent("move_activation_component"), nullptr);
}

// Two equal traps of the red side are placed: one is sprung by a blue unit, the other is left
// alone to run out.
TEST_F(ObjectScriptsTest, ATrapCountsItsSidesTurnsAndCastsOnTheUnitThatSpringsIt) {
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", true);
  InteractableObjectData data;
  SummonObjectEffect::initDefaults(data);
  data.scriptFile = "Trap.lua";
  data.abilityId = "sting";
  data.abilityLevel = 2;
  data.factionId = "red";
  InteractableObject* lasting = place(makeObject(data, true), 1, 1);
  InteractableObject* sprung = place(makeObject(data, true), 4, 2);
  EXPECT_EQ(lasting->getCustomValue(0), "0");

  sprung->activate(addUnit(blue, 4, 2), kActivationTrap);
  EXPECT_EQ(takeSent(), Log{"proc sting 2 at 4,2"});
  // Just turns of the trap's own side count. Red, blue, red, blue therefore brings the counter
  // from 0 to 2, not to 4.
  for (Player* side : {red, blue, red, blue}) {
    const PlayerMessage turn(kMsgTurnStarted, 0, 0, side);
    bus->dispatch(&turn);
  }
  EXPECT_EQ(lasting->getCustomValue(0), "2");
  settle();
  EXPECT_EQ(sprung->getParent(), nullptr);
  EXPECT_EQ(lasting->getParent(), map);
  // The third red turn ends the trap's time, and it leaves the map without having cast.
  const PlayerMessage third(kMsgTurnStarted, 0, 0, red);
  bus->dispatch(&third);
  settle();
  EXPECT_EQ(lasting->getParent(), nullptr);
}

TEST_F(ObjectScriptsTest, ALeverSetsItsFlagAndFollowsItWhenSomethingElseChangesIt) {
  InteractableObjectData data = record("Switch.lua", "lever", 3, InteractableObject::kNormal);
  // The first custom value names the flag. Both levers get the same one, which is all that links
  // them.
  data.customValues[0] = "bridge.down";
  InteractableObject* lever = place(makeObject(data), 3, 3);
  InteractableObject* twin = place(makeObject(data), 4, 3);
  lever->activate(nullptr, kActivationClick);
  EXPECT_EQ(lever->getState(), InteractableObject::kTriggered);
  EXPECT_EQ(takeSent(), Log{"flag bridge.down on"});
  settle();
  // The twin was not activated; it takes its state from the flag while settling. It sends nothing
  // itself, or the next check would find more than the one line.
  EXPECT_EQ(twin->getState(), InteractableObject::kTriggered);
  lever->activate(nullptr, kActivationClick);
  EXPECT_EQ(takeSent(), Log{"flag bridge.down off"});
  settle();
  EXPECT_EQ(twin->getState(), InteractableObject::kNormal);
  EXPECT_EQ(lever->getState(), InteractableObject::kNormal);
}

}  // namespace
}  // namespace vorrak::test
