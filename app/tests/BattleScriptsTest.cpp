/*
 * Plays a level's scripted objects from their activation to what the person gains and what is left
 * on the map. The fixture brings the battle to the person's first turn and keeps the script host,
 * the person and one of their living units for the tests to use. A script's outcome arrives over
 * later frames, so a test reads a count or a health value first, activates the object, then pumps
 * frames until the value has moved or the bound is reached. The last two tests add objects of
 * their own, a gold drop and a trap, instead of using the level's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/ScriptingServices.h"
#include "core/ActorObject.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Effect.h"
#include "data/InventoryManager.h"
#include "data/LevelLayer.h"
#include "map/HexMap.h"
#include "units/Unit.h"

namespace {

using vorrak::InteractableObject;
using vorrak::InteractableObjectScriptManager;

// Item ids as count() hands them to the person's inventory.
constexpr int kGold = 1;
constexpr int kHealthPotion = 3;
// Each wait gets the whole bound afresh, so a reward that comes late takes nothing from the wait
// for the object's removal.
constexpr int kBattleScriptsFrameBound = 600;

// The objects of tutorial_crossing with their scripts, in the developer battle at the person's
// first turn.
class BattleScriptsTest : public vorrak::apptest::BattleAppTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use the three pointers
  // without checking them again.
  void SetUp() override {
    BattleAppTest::SetUp();
    // The frames run without drawing; the scripts' effects need none.
    options.skipDrawing = true;
    launch("tutorial_crossing");
    ASSERT_TRUE(pumpToFirstTurn(3000));
    scripts = InteractableObjectScriptManager::getInstance();
    ASSERT_NE(scripts, nullptr);
    person = scene()->getFirstHumanPlayer();
    ASSERT_NE(person, nullptr);
    // The first living unit in the person's list, whatever its kind; the tests need it as the one
    // who activates objects.
    knight = firstLivingUnit(person);
    ASSERT_NE(knight, nullptr);
  }
  static vorrak::Unit* firstLivingUnit(vorrak::Player* player) {
    for (vorrak::Unit* unit : player->getUnitList()) {
      if (unit->isAlive()) return unit;
    }
    return nullptr;
  }
  // The first player besides the person who still has a living unit, so a caller that gets a
  // player here can take firstLivingUnit() of it without a null check. It relies on person being
  // set.
  vorrak::Player* computer() const {
    for (vorrak::Player* player : scene()->getPlayers()) {
      if (player != person && firstLivingUnit(player)) return player;
    }
    return nullptr;
  }
  /// What the person holds, the profile's share (gold) included.
  uint64_t count(int item) const { return person->getInventory()->getTotalCount(item); }
  // Compares addresses and never looks into the object, so it can be asked about one that has
  // already gone.
  bool registered(InteractableObject* object) const {
    for (InteractableObject* each : scripts->getObjects()) {
      if (each == object) return true;
    }
    return false;
  }
  /// The drops made during the battle, in the host's order.
  std::vector<InteractableObject*> runTimeObjects() const {
    // A snapshot of raw pointers: after pumping frames or restoring, ask again instead of keeping
    // an old list.
    std::vector<InteractableObject*> found;
    for (InteractableObject* object : scripts->getObjects()) {
      if (object->isCreatedAtRunTime()) found.push_back(object);
    }
    return found;
  }

  // Set in SetUp and not owned; the fixture neither retains nor releases them.
  InteractableObjectScriptManager* scripts = nullptr;
  vorrak::Player* person = nullptr;
  vorrak::Unit* knight = nullptr;
};

TEST_F(BattleScriptsTest, TheLevelsObjectsAreTheHostsWithActorIdsOfTheirOwn) {
  EXPECT_EQ(scripts->getScene(), scene());
  std::set<std::string> names;
  std::set<int> ids;
  for (InteractableObject* object : scripts->getObjects()) {
    names.insert(object->getName());
    ids.insert(object->getActorId());
    EXPECT_EQ(vorrak::ActorObject::findActor(object->getActorId()), object) << object->getName();
  }
  EXPECT_EQ(names, (std::set<std::string>{"old_crate", "stream_potion", "lost_purse", "reward_chest"}));
  // Both are sets: a shared id would leave 3 ids against 4 names, and a second object with a name
  // already used but its own id would make 5 against 4.
  EXPECT_EQ(ids.size(), names.size());
  EXPECT_EQ(ids.count(-1), 0u);
}

TEST_F(BattleScriptsTest, ATakenPurseOrPotionOrAnOpenedChestGivesItsReward) {
  struct Case {
    const char* object;
    vorrak::ActivationType way;
    int item;
    // The smallest gain that passes; a larger one is accepted too.
    uint64_t least;
    // True waits for the object to leave the host; false makes no claim either way.
    bool goes;
  };
  const Case cases[] = {{"lost_purse", vorrak::kActivationClick, kGold, 25, true},
                        {"stream_potion", vorrak::kActivationClick, kHealthPotion, 1, true},
                        {"reward_chest", vorrak::kActivationMove, kGold, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    InteractableObject* object = scripts->findFirstObjectByName(c.object);
    ASSERT_NE(object, nullptr);
    // Read anew for each case, as the purse and the chest both give gold: the chest's 40 count
    // from a total that already holds the purse's 25.
    const uint64_t before = count(c.item);
    object->activate(knight, c.way);
    ASSERT_TRUE(pumpUntil([&] { return count(c.item) >= before + c.least; }, kBattleScriptsFrameBound))
        << "has " << count(c.item) << " of item " << c.item << ", had " << before;
    if (c.goes) EXPECT_TRUE(pumpUntil([&] { return !registered(object); }, kBattleScriptsFrameBound));
  }
  // The purse and the potion are gone for good, also from the save.
  const std::vector<std::string>& removed = scripts->getRemovedObjectIds();
  // The list holds ids, which differ from the names the objects were looked up by.
  EXPECT_NE(std::find(removed.begin(), removed.end(), "tutorial_gold"), removed.end());
  EXPECT_NE(std::find(removed.begin(), removed.end(), "tutorial_potion"), removed.end());
}

TEST_F(BattleScriptsTest, ABrokenCrateGivesItsGoldAndGoes) {
  InteractableObject* crate = scripts->findFirstObjectByName("old_crate");
  ASSERT_NE(crate, nullptr);
  // The wait below asks for exactly 30 more, so a crate that paid 60 at once would run into the
  // bound.
  const uint64_t gold = count(kGold);
  crate->activate(knight, vorrak::kActivationClick);
  // No free tile in sight beside the crate, so the gold goes straight to the person.
  ASSERT_TRUE(pumpUntil([&] { return count(kGold) == gold + 30; }, kBattleScriptsFrameBound)) << count(kGold);
  EXPECT_TRUE(pumpUntil([&] { return !scripts->findFirstObjectByName("old_crate"); }, kBattleScriptsFrameBound));
  // The gold was handed over directly, so no drop may lie on the map as well.
  EXPECT_TRUE(runTimeObjects().empty());
}

TEST_F(BattleScriptsTest, AGoldDropIsMadeAgainFromItsSavedFormAndCanBeTaken) {
  vorrak::HexMap* map = scene()->getMap();
  const vorrak::Coordinate tile = knight->getTilePosition();
  // As a slain unit leaves its gold on its tile.
  map->placeLootObject(tile, map->createLootObject(30, vorrak::kCurrencyGold), false);
  ASSERT_EQ(runTimeObjects().size(), 1u);
  EXPECT_EQ(runTimeObjects()[0]->getScriptName(), "GoldDrop.lua");
  frames(30);

  // The recorder's return to a recorded state makes the drop again from its saved form.
  vorrak::DataChunk* saved = scripts->toDataChunk();
  // Holds the chunk while the objects are rebuilt from it; the matching release comes after the
  // restore.
  saved->retain();
  // One record, though the level brings four objects of its own: just the drop is saved under this
  // chunk type.
  ASSERT_EQ(saved->getChildren(vorrak::kInteractableStateChunk).size(), 1u);
  scripts->restoreFromDataChunk(*saved);
  saved->release();
  ASSERT_EQ(runTimeObjects().size(), 1u);
  InteractableObject* again = runTimeObjects()[0];
  EXPECT_EQ(again->getParent(), scene()->getMap());
  EXPECT_EQ(again->getTilePosition(), tile);
  // The amount travels as text in the first custom value.
  EXPECT_EQ(again->getCustomValue(0), "30");
  EXPECT_EQ(again->getLootKind(), InteractableObject::kGoldLoot);

  const uint64_t before = count(kGold);
  again->activate(knight, vorrak::kActivationClick);
  ASSERT_TRUE(pumpUntil([&] { return count(kGold) == before + 30; }, kBattleScriptsFrameBound)) << count(kGold);
  EXPECT_TRUE(pumpUntil([&] { return runTimeObjects().empty(); }, kBattleScriptsFrameBound));
}

TEST_F(BattleScriptsTest, ATrapCountsFromItsCreationAndHurtsTheUnitThatSpringsIt) {
  vorrak::Player* enemySide = computer();
  ASSERT_NE(enemySide, nullptr);
  vorrak::Unit* victim = firstLivingUnit(enemySide);
  // The trap as the bone snare places it under the unit.
  vorrak::InteractableObjectData data;
  // Defaults go in first, so that the fields set below override them.
  vorrak::SummonObjectEffect::initDefaults(data);
  data.name = "objects/interactables/trap.json";
  data.skin = "standard";
  data.animation = "normal_idle";
  data.scriptFile = "Trap.lua";
  data.abilityId = "spring_trap";
  data.abilityLevel = 1;
  data.factionId = person->getFactionId();
  // Text that is no number, so the "0" expected below must have been written after this point.
  data.customValues[0] = "unset";
  InteractableObject* trap = InteractableObject::create(data, true);
  ASSERT_NE(trap, nullptr);
  trap->setTilePosition(victim->getTilePosition());
  vorrak::ActorObject::registerActor(trap);
  vorrak::ScriptingServices::get().placeObject(scene()->getMap(), victim->getTilePosition(), trap, true);
  EXPECT_EQ(trap->getCustomValue(0), "0");

  const int health = victim->getHealth();
  trap->activate(victim, vorrak::kActivationTrap);
  // Its cast waits for the move that sprang it to end, as every proc does.
  const vorrak::Coordinate tile = victim->getTilePosition();
  // The victim does not walk in this test; the message, with the tile it already stands on,
  // supplies the end of a move.
  const vorrak::UnitMessage moved(vorrak::kMsgMovementEnded, tile.x, tile.y, victim);
  vorrak::GameEventDispatcher::getInstance()->dispatch(&moved);
  ASSERT_TRUE(pumpUntil([&] { return victim->getHealth() < health; }, kBattleScriptsFrameBound)) << victim->getHealth();
  EXPECT_TRUE(pumpUntil([&] { return !registered(trap); }, kBattleScriptsFrameBound));
}

}  // namespace
