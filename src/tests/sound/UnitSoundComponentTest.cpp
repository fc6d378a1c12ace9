/*
 * Checks which voice line a unit speaks for the tasks and messages it receives. The fixture gives
 * the unit one table of lines, attaches the component under test and records the sound messages it
 * sends on the bus as "pool name" strings, so no audio is played. Some lines go out at once and
 * others after a delay, so tests step the clock and compare the log on both sides of it. Flags for
 * hits and kills, and a running cooldown, carry over from one event to the next.
 */
#include "sound/UnitSoundComponent.h"

#include <gtest/gtest.h>

#include "../units/UnitVisualTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

class UnitSoundComponentTest : public UnitVisualTest {
 protected:
  void SetUp() override {
    UnitVisualTest::SetUp();
    UnitData& knight = levelStores().units[0];
    // An entry holds trigger, ability key, sound name and cooldown. Trigger 4 has a keyed and an
    // unkeyed entry and trigger 0 has two equal ones, to test the choice between them; the hit
    // line is the one with a cooldown.
    knight.sounds = {{4, "A", "keyed", 0},   {4, "", "unkeyed", 0},  {0, "", "select_1", 0}, {0, "", "select_2", 0},
                     {1, "", "go", 0},       {2, "", "arrived", 0},  {3, "", "engage", 0},    {5, "", "ouch", 2.0f},
                     {6, "", "dying", 0},    {7, "", "revived", 0},  {8, "", "kill", 0},      {9, "", "no_mana", 0},
                     {10, "", "hurting", 0}, {11, "", "refused", 0}};
    // Kind 1 gives a cast its voice. The third ability is left at kind 0 and stays silent.
    levelStores().abilities[0].unlockKind = 1;  // A
    levelStores().abilities[1].unlockKind = 1;  // B
    // A costs 5 of resource 2, mana, and B costs 1 of resource 1. The low-mana test relies on this
    // difference.
    levelStores().abilities[0].resourceCosts[2] = AbilityFormula("5");
    levelStores().abilities[1].resourceCosts[1] = AbilityFormula("1");
    services.costs[{"A", 2}] = 5;
    unit = makeShownUnit(0);
    voice = UnitSoundComponent::create(unit, 0, "sounds-and-vocals");
    unit->addComponent(voice);
    receiver.onEvent = [this](const Message& message) {
      const MapObjectSoundMessage* sound = messageAs(message, kMsgUnitSound);
      ASSERT_NE(sound, nullptr);
      ASSERT_EQ(sound->getMapObject(), unit->getMapRepresentation());
      // The receiver has already logged an entry of its own when this runs; it is overwritten with
      // the sound, so the log reads as a list of lines.
      heard.back() = sound->getSoundPool() + " " + sound->getSoundName();
    };
    bus->addReceiver(&receiver, kMsgUnitSound, 0);
  }
  void TearDown() override {
    // The bus holds a pointer to a member of this fixture, so it is taken off before the rest is
    // torn down.
    bus->removeReceiver(&receiver);
    UnitVisualTest::TearDown();
  }

  void cast(int abilityIndex) {
    // The task carries no ability; the component asks the view services for it, so this must be
    // set before the task runs.
    viewServices.castAbility = ability(static_cast<size_t>(abilityIndex));
    unit->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, unit, nullptr));
  }
  void abilityEnded(int abilityIndex, Unit* caster) {
    const AbilityMessage ended(kMsgAbilityEnded, ability(static_cast<size_t>(abilityIndex)), caster);
    bus->dispatch(&ended);
  }
  void damaged() { unit->executeTask(UnitDamageTaskData(OBJECT_TASK_DAMAGE_TAKEN, nullptr, unit, DamageRecord())); }
  /// Two players of hostile factions; the unit belongs to the first.
  Unit* enemy() {
    Player* mine = makePlayer("mine");
    Player* theirs = makePlayer("theirs");
    // The factions must differ, and both units need a player, for the other unit to count as
    // hostile.
    services.factions = {{mine, &north}, {theirs, &south}};
    unit->setPlayer(mine, 0);
    Unit* other = makeShownUnit(0);
    other->setPlayer(theirs, 0);
    return other;
  }

  Unit* unit = nullptr;
  UnitSoundComponent* voice = nullptr;
  Log heard;
  RecordingReceiver receiver{&heard, "voice"};
  FactionData north{"north", "good", {}};
  FactionData south{"south", "evil", {}};
};

TEST_F(UnitSoundComponentTest, CastsOfKindOnePlayTheirKeyedEntryElseTheUnkeyedOne) {
  cast(0);
  cast(1);
  cast(2);  // kind 0: no voice
  // A finds the entry with its own key. B has none and falls back to the entry with the empty key.
  EXPECT_EQ(heard, (Log{"vocals keyed", "vocals unkeyed"}));
}

TEST_F(UnitSoundComponentTest, SeveralEntriesOfOneTriggerAreDrawnFromTheGlobalGenerator) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    RandomGenerator expected(seed);
    // A second generator with the same seed predicts the pick. Comparing the states afterwards
    // proves that the component drew exactly once, which keeps other seeded results reproducible.
    const int index = expected.nextIntInRange(0, 1);
    heard.clear();
    unit->executeTask(TaskData(OBJECT_TASK_SELECTED, 0, 0));
    EXPECT_EQ(heard, (Log{index ? "vocals select_2" : "vocals select_1"}));
    EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState());
  }
  heard.clear();
  unit->executeTask(TaskData(OBJECT_TASK_SELECTED, 0, -1));  // a silent selection
  unit->setState(0);
  unit->executeTask(TaskData(OBJECT_TASK_SELECTED, 0, 0));
  EXPECT_TRUE(heard.empty());
}

TEST_F(UnitSoundComponentTest, ARevivalSpeaksLaterUnlessHiddenOrSwitchedOff) {
  const UnitMessage revived(kMsgUnitRevived, unit);
  bus->dispatch(&revived);
  // The line is due between 2.25 and 2.35 seconds after the message.
  step(2.25);
  EXPECT_TRUE(heard.empty());
  step(0.1);
  EXPECT_EQ(heard, (Log{"vocals revived"}));

  heard.clear();
  // Hidden is true only during the dispatch, so visibility counts when the message arrives and not
  // when the line is due.
  viewServices.hidden = true;
  bus->dispatch(&revived);
  viewServices.hidden = false;
  step(2.5);
  bus->dispatch(&revived);
  // Switched off after the dispatch: the sound option is looked at again when the delayed line is
  // due.
  PlayerProfile::getInstance()->setSoundOption(false);
  step(2.5);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(voice->tryToPlaySoundByTriggerDelayed(0, "", 0.0f));
}

TEST_F(UnitSoundComponentTest, AHitSetsTheHitFlagAndAFatalOneDoesNot) {
  damaged();
  EXPECT_TRUE(voice->hasHit());
  EXPECT_FLOAT_EQ(voice->getCooldown(), 2.0f);  // the entry's cooldown runs
  step(1.0);
  EXPECT_NEAR(voice->getCooldown(), 1.0f, 0.02f);
  // The start of an ability clears the hit flag, so a hit counts for the ability during which it
  // falls.
  const Message started(kMsgAbilityStarted);
  bus->dispatch(&started);
  EXPECT_FALSE(voice->hasHit());
  // With resource 0 at zero the next damage is fatal. The dying line is spoken although about a
  // second of the hit's cooldown is left, and the flag stays clear.
  unit->storeResource(0, 0);
  damaged();
  EXPECT_FALSE(voice->hasHit());
  EXPECT_EQ(heard, (Log{"vocals ouch", "vocals dying"}));
  // About 1.0 second was left, so 1.1 would overshoot; the cooldown ends at exactly zero and not
  // below it.
  step(1.1);
  EXPECT_EQ(voice->getCooldown(), 0.0f);
}

TEST_F(UnitSoundComponentTest, LowManaAfterACastSpeaksOnlyForAbilitiesThatCostMana) {
  // One mana is less than the 5 that A costs.
  unit->setResource(2, 1, unit);
  abilityEnded(1, unit);  // costs action points only
  step(1.1);
  EXPECT_TRUE(heard.empty());
  abilityEnded(0, unit);
  // The line comes about a second after the ability: silent at 0.95, spoken by 1.05.
  step(0.95);
  EXPECT_TRUE(heard.empty());
  step(0.1);
  EXPECT_EQ(heard, (Log{"vocals no_mana"}));

  heard.clear();
  AbilityMessage refused(kMsgAbilityRefused, ability(0), unit);
  // Refusals speak at once, without a step in between. Four reasons give three lines, so one of
  // them is silent.
  for (int reason : {8, 6, 7, 3}) {
    refused.setFirstValue(reason);
    bus->dispatch(&refused);
  }
  EXPECT_EQ(heard, (Log{"vocals no_mana", "vocals refused", "vocals refused"}));
}

TEST_F(UnitSoundComponentTest, InteractionsKillsAndHitsShapeTheLinesAfterwards) {
  Unit* other = enemy();
  unit->executeTask(UnitInteractionTaskData(OBJECT_TASK_UNIT_SPOTTED, unit, other));
  unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED));
  unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED));
  unit->executeTask(UnitInteractionTaskData(OBJECT_TASK_UNIT_SPOTTED, unit, other));
  unit->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED));
  // Six tasks give four lines: of the two arrivals in a row one speaks, and the second sighting of
  // the same enemy is silent. After a new move the arrival speaks again.
  EXPECT_EQ(heard, (Log{"vocals engage", "vocals arrived", "vocals go", "vocals arrived"}));

  heard.clear();
  const UnitInteractionMessage killed(kMsgUnitKilled, unit, other, 0);
  bus->dispatch(&killed);
  EXPECT_TRUE(voice->hasKill());
  // The end of the ability uses up the kill flag at once, while the kill line itself follows about
  // a second later.
  abilityEnded(0, unit);
  EXPECT_FALSE(voice->hasKill());
  step(1.05);
  EXPECT_EQ(heard, (Log{"vocals kill"}));

  heard.clear();
  damaged();
  // The limit is 0.35 * 40 = 14, so 10 counts as badly hurt. The ability that ends here is the
  // enemy's, and the line answers the hit just taken.
  unit->setHealth(10);  // below 0.35 of 40
  abilityEnded(0, other);
  step(1.05);
  EXPECT_EQ(heard, (Log{"vocals ouch", "vocals hurting"}));
}

}  // namespace
}  // namespace vorrak::test
