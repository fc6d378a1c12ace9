/*
 * Invokes the two kinds of summon effect on a map and checks what comes out of them. A unit summon
 * sends one spawn request, for a tile it draws from those of the cast; an object summon places an
 * interactable on each tile. The fixture's receiver stores requests as text and placed objects as
 * pointers, which the tests compare afterwards. A cast that did not hit produces neither. Because
 * the tile is drawn at random, the state of the game's generator is checked along with the
 * request.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObject.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/SummonListMessage.h"

namespace vorrak::test {
namespace {

/// The summon effects on a 6 x 6 map: what they ask the map to spawn (69) and the objects they
/// place (213).
class SummonEffectsTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    makeMap(6, 6);
    // The single known list. A lookup of any other id finds nothing, which the "bats" case relies
    // on.
    levelStores().spawnLists.resize(1);
    levelStores().spawnLists[0].name = "wolves";
    bus->addReceiver(&heard, kMsgSummonUnits, 0);
    bus->addReceiver(&heard, kMsgInteractableCreated, 0);
    heard.onEvent = [this](const Message& message) {
      if (const auto* request = messageAs(message, kMsgSummonUnits)) requests.push_back(describe(*request));
      if (const auto* created = messageAs(message, kMsgInteractableCreated)) {
        placed.push_back(created->getValue1());
        EXPECT_TRUE(created->getValue2());
      }
    };
  }
  void TearDown() override {
    // The receiver is a member of the fixture and its handler uses the fixture, so it has to leave
    // the bus before either goes away.
    bus->removeReceiver(&heard);
    levelStores().spawnLists.clear();
    EffectTest::TearDown();
  }

  /// A hitting cast of level 3 over the tiles.
  AbilityTargetInfo castOn(const std::vector<Coordinate>& tiles, int isHit = 1) {
    // Level 3 is what the requests and the placed objects report back as their ability level.
    AbilityTargetInfo info = targetsOf({}, 3);
    info.isHit = isHit;
    for (const Coordinate& tile : tiles) info.tileTargets.push_back(AbilityTileTarget{0, map->getTile(tile)});
    return info;
  }
  // Flag 4 limits the caster to one living summon. The lifetime is a formula's text.
  static std::unique_ptr<SummonUnitEffect> summonUnits(int flags, const std::string& lifetime = "-1") {
    auto effect = makeEffect<SummonUnitEffect>(0);
    effect->spawnListId = "wolves";
    effect->summonFlags = flags;
    effect->lifetime.setExpression(lifetime);
    return effect;
  }
  static std::string describe(const SummonListMessage& request) {
    // Spells out a missing summoner or list, so that requests without them can be compared as
    // well.
    return (request.getSummoner() ? request.getSummoner()->getName() : std::string("none")) + " " +
           (request.getSpawnList() ? request.getSpawnList()->name : std::string("no list")) + " at " +
           std::to_string(request.getTile().x) + "," + std::to_string(request.getTile().y) + " as " +
           request.getName() + " level " + std::to_string(request.getAbility().getLevel()) + " flags " +
           std::to_string(request.getValue()) + " lifetime " + std::to_string(request.getFormulaValue());
  }

  Log ignored;
  // Needs a log to write to, but the tests read requests and placed instead.
  RecordingReceiver heard{&ignored, "heard"};
  Log requests;
  std::vector<InteractableObject*> placed;
};

TEST_F(SummonEffectsTest, OnlyOneSummonMayLiveWhenTheEffectSaysSo) {
  const AbilityCastingInfo cast(nullptr, AbilityProgress());
  Unit* summon = unitOf("north", "wolf");
  // Makes the wolf a living summon of the caster, which blocks the next cast with flag 4.
  summon->setSummoner(caster, 4);
  EXPECT_FALSE(summonUnits(4)->canBeCastBy(caster, cast));
  EXPECT_TRUE(summonUnits(0)->canBeCastBy(caster, cast));
  // The limit counts the summons of the one who casts; the ally has none.
  EXPECT_TRUE(summonUnits(4)->canBeCastBy(ally, cast));
  TestActor notAUnit;
  // A caster that is not a unit is not held to the limit.
  EXPECT_TRUE(summonUnits(4)->canBeCastBy(&notAUnit, cast));
  summon->setState(0);  // dead summons do not count
  EXPECT_TRUE(summonUnits(4)->canBeCastBy(caster, cast));
}

TEST_F(SummonEffectsTest, AUnitSummonSpawnsItsListAtOneTileDrawnFromTheGamesGenerator) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::vector<Coordinate> tiles = {{1, 1}, {2, 1}, {3, 2}};
    // A copy, so that predicting the draw does not advance the game's own generator.
    RandomGenerator expected = Utility::getRandomGenerator();
    // The draw covers the indices 0 to 2, one for each of the three tiles.
    const Coordinate tile = tiles[static_cast<size_t>(expected.nextIntInRange(0, 2))];
    summonUnits(4 | 1, round % 2 ? "0" : "-1")->invoke(caster, castOn(tiles));
    // Equal states show that the effect drew exactly once, however many tiles it was given.
    EXPECT_EQ(Utility::getRandomGenerator().getState(), expected.getState());
    EXPECT_EQ(requests, Log{"caster wolves at " + std::to_string(tile.x) + "," + std::to_string(tile.y) +
                            " as caster_spawn level 3 flags 5 lifetime " + (round % 2 ? "0" : "-1")});
    requests.clear();
  }
  // An object summons under its own name, without a summoner; an unknown list is none.
  InteractableObjectData data;
  data.objectName = "totem";
  InteractableObject* totem = InteractableObject::create(data, true);
  auto stray = summonUnits(0);
  stray->spawnListId = "bats";
  stray->invoke(totem, castOn({{4, 4}}));
  EXPECT_EQ(requests, Log{"none no list at 4,4 as totem_spawn level 3 flags 0 lifetime -1"});
}

TEST_F(SummonEffectsTest, AMissedOrTilelessUnitSummonSpawnsNothingAndDrawsNothing) {
  const uint64_t before = Utility::getRandomGenerator().getState();
  // Two tiles but no hit, then a hit without tiles. Either way the effect has to stop before it
  // draws.
  summonUnits(0)->invoke(caster, castOn({{1, 1}, {2, 2}}, 0));
  summonUnits(0)->invoke(caster, castOn({}));
  EXPECT_EQ(requests, Log{});
  EXPECT_EQ(Utility::getRandomGenerator().getState(), before);
}

TEST_F(SummonEffectsTest, AnObjectSummonPlacesOneTrapPerTileForTheCastersSide) {
  auto effect = makeEffect<SummonObjectEffect>(0);
  effect->spineFile = "objects/interactables/trap.json";
  effect->skin = "standard";
  effect->animation = "normal_idle";
  effect->scriptFile = "Trap.lua";
  effect->abilityId = "B";
  // The same tiles without a hit: nothing may be placed.
  effect->invoke(caster, castOn({{1, 1}, {2, 3}, {5, 0}}, 0));
  EXPECT_TRUE(placed.empty());

  effect->invoke(caster, castOn({{1, 1}, {2, 3}, {5, 0}}));
  ASSERT_EQ(placed.size(), 3u);
  const Coordinate tiles[] = {{1, 1}, {2, 3}, {5, 0}};
  // Objects are announced in the order of the cast's tiles, so the index links each trap to its
  // tile.
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    InteractableObject* trap = placed[i];
    EXPECT_EQ(trap->getTilePosition(), tiles[i]);
    EXPECT_EQ(trap->getParent(), map);
    EXPECT_EQ(trap->getName(), "summonObject");
    EXPECT_EQ(trap->getScriptName(), "Trap.lua");
    EXPECT_EQ(trap->getSpineFile() + " " + trap->getSkin() + " " + trap->getAnimation(),
              "objects/interactables/trap.json standard normal_idle");
    EXPECT_EQ(trap->getAbilityId() + " " + std::to_string(trap->getAbilityLevel()), "B 3");
    // Taken from the caster, which is how the trap knows whose side it is on.
    EXPECT_EQ(trap->getFactionId(), "north");
    EXPECT_EQ(trap->getLootKind(), InteractableObject::kSummonedObject);
    EXPECT_EQ(trap->getActivationRadius(), 1);
    EXPECT_EQ(trap->getRewardMode(), 1);
    EXPECT_EQ(trap->getState(), InteractableObject::kNormal);
    EXPECT_NE(trap->getComponent("trap_activation_component"), nullptr);
    // Folds both values into one number: layer 7 with order 1 gives 71.
    EXPECT_EQ(trap->getMapLayer() * 10 + trap->getLayerOrder(), 71);
    EXPECT_TRUE(trap->isCreatedAtRunTime());
    // The object can be found by its id, so it was registered as an actor and not just put on the
    // map.
    EXPECT_EQ(ActorObject::findActor(trap->getActorId()), trap);
  }
  EXPECT_EQ(effect->getSummonedAbility(), ability(1));
  effect->abilityId.clear();
  EXPECT_EQ(effect->getSummonedAbility(), nullptr);
  // A fixed benefit for both effects. Here it holds even though the object's ability id has just
  // been cleared.
  EXPECT_FLOAT_EQ(effect->computeBenefit(caster, castOn({{1, 1}})), 10000.0f);
  EXPECT_FLOAT_EQ(summonUnits(0)->computeBenefit(caster, castOn({{1, 1}})), 10000.0f);
}

}  // namespace
}  // namespace vorrak::test
